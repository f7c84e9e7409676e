// A device program that raw-writes one sector of a card, as the checker's
// repairs or the defragmenter would, and reports whether the card's file view
// was there before the write and gone after it.
//   storage_rawwrite <device> <sector> <byte> <folder that only the file view holds>
// The report goes to \Temp\rawwrite.txt.
#include "ceplatform.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: storage_rawwrite <device> <sector> <byte> <folder>\n");
        return 2;
    }
    DWORD sector = wcstoul(argv[2], nullptr, 0);
    BYTE value = (BYTE)wcstoul(argv[3], nullptr, 0);
    bool viewBefore = GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES;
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
    CloseHandle(h);
    bool viewAfter = GetFileAttributesW(argv[4]) != INVALID_FILE_ATTRIBUTES;
    // The report goes to a file: a device program's console is not the caller's.
    char text[200];
    int len = snprintf(text, sizeof text, "view before: %s\nwrite: %s %lu\nview after: %s\n", viewBefore ? "yes" : "no",
                       ok ? "ok" : "failed", ok ? 0ul : error, viewAfter ? "yes" : "no");
    HANDLE f = CreateFileW(L"\\Temp\\rawwrite.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD n = 0;
        WriteFile(f, text, (DWORD)len, &n, nullptr);
        CloseHandle(f);
    }
    fputs(text, stdout);
    return ok ? 0 : 1;
}
