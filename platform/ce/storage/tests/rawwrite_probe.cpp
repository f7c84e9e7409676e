// A device program that raw-writes one sector of a card, as the checker's
// repairs or the defragmenter would, and reports whether the card's file view
// was there before the write, gone after it while the device stays open, and
// back once the device is closed. With a file of the view to hold, it keeps
// that file open over the write and writes a second time.
//   storage_rawwrite <device> <sector> <byte> <folder that only the file view holds> [file to hold]
// The report goes to \Temp\rawwrite.txt.
#include "ceplatform.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: storage_rawwrite <device> <sector> <byte> <folder> [file to hold]\n");
        return 2;
    }
    DWORD sector = wcstoul(argv[2], nullptr, 0);
    BYTE value = (BYTE)wcstoul(argv[3], nullptr, 0);
    bool viewBefore = GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES;
    HANDLE held = INVALID_HANDLE_VALUE;
    if (argc == 6) {
        held = CreateFileW(argv[5], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            printf("hold failed %lu\n", GetLastError());
            return 3;
        }
    }
    HANDLE h = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        printf("open failed %lu\n", GetLastError());
        return 3;
    }
    std::vector<BYTE> data(512, value);
    SG_REQ req = {};
    req.sr_start = sector;
    req.sr_num_sec = 1;
    req.sr_num_sg = 1;
    req.sr_sglist[0].sb_buf = data.data();
    req.sr_sglist[0].sb_len = 512;
    DWORD got = 0;
    BOOL ok = DeviceIoControl(h, DISK_IOCTL_WRITE, &req, sizeof(req), nullptr, 0, &got, nullptr);
    DWORD error = GetLastError();
    BOOL okAgain = FALSE;
    DWORD errorAgain = 0;
    if (held != INVALID_HANDLE_VALUE) {
        okAgain = DeviceIoControl(h, DISK_IOCTL_WRITE, &req, sizeof(req), nullptr, 0, &got, nullptr);
        errorAgain = GetLastError();
        CloseHandle(held);
    }
    bool viewAfter = GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES;
    CloseHandle(h);
    // The writer is done: the view the write took away comes back by itself.
    bool viewBack = viewAfter;
    for (DWORD start = GetTickCount(); !viewBack && viewBefore && GetTickCount() - start < 120000; Sleep(100))
        viewBack = GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES;
    // The report goes to a file: a device program's console is not the caller's.
    char text[200];
    int len = snprintf(text, sizeof text, "view before: %s\nwrite: %s %lu\nview after: %s\nview back: %s\n",
                       viewBefore ? "yes" : "no", ok ? "ok" : "failed", ok ? 0ul : error, viewAfter ? "yes" : "no",
                       viewBack ? "yes" : "no");
    if (held != INVALID_HANDLE_VALUE)
        len += snprintf(text + len, sizeof text - len, "again: %s %lu\n", okAgain ? "ok" : "failed",
                        okAgain ? 0ul : errorAgain);
    HANDLE f = CreateFileW(L"\\Temp\\rawwrite.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n = 0;
        WriteFile(f, text, (DWORD)len, &n, nullptr);
        CloseHandle(f);
    }
    fputs(text, stdout);
    return ok ? 0 : 1;
}
