// A file's information from its own queries. The system's call also asks the
// mount manager for the volume serial each time, which under Wine costs
// milliseconds per file: a search over thousands of files spent most of its
// time there. The serial is the drive's, so it is asked once per drive; a card's
// view answers from the card.
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"
#include "ce/cardentry.h"

#include <winternl.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_serialLock;
std::map<WCHAR, DWORD> g_serials;

// Path of an open file as the system reached it, links followed ("D:\..."),
// empty when it is on no drive.
std::wstring FinalPathOf(HANDLE file)
{
    WCHAR path[MAX_PATH + 8];
    DWORD n = GetFinalPathNameByHandleW(file, path, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n < 6 || n >= MAX_PATH + 8 || wcsncmp(path, L"\\\\?\\", 4) != 0 || path[5] != L':')
        return std::wstring();
    return std::wstring(path + 4, n - 4);
}

// A file in a card's view is known by the card's serial and the entry's
// first cluster, with the card's number above it: the view numbers its
// entries per path, so that one folder reached again through an entry
// pointing back at it would pass for another.
void CardIdentity(const std::wstring& finalPath, LPBY_HANDLE_FILE_INFORMATION info)
{
    std::wstring device = ce::ToDevicePath(finalPath);
    if (device.empty() || device[0] != L'\\')
        return;
    bool inMount = false;
    for (const std::wstring& m : ce::MountFolders())
        if (device.size() >= m.size() && _wcsnicmp(device.c_str(), m.c_str(), m.size()) == 0 &&
            (device.size() == m.size() || device[m.size()] == L'\\'))
            inMount = true;
    DWORD serial = 0, number = 0, cluster = 0;
    if (!inMount || !ce::CardEntryIdentity(device, serial, number, cluster))
        return;
    info->dwVolumeSerialNumber = serial;
    info->nFileIndexHigh = cluster ? number : 0;
    info->nFileIndexLow = cluster;
}

}  // namespace

extern "C" BOOL WINAPI ce_GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK io;
    std::wstring finalPath;
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)) ||
        NtQueryInformationFile(file, &io, &internal, sizeof(internal), FileInternalInformation) != 0 ||
        (finalPath = FinalPathOf(file)).empty())
        return GetFileInformationByHandle(file, info);  // not a file on a drive: the system answers
    WCHAR drive = (WCHAR)towupper(finalPath[0]);

    DWORD serial = 0;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(g_serialLock);
        auto it = g_serials.find(drive);
        if (it != g_serials.end()) {
            serial = it->second;
            known = true;
        }
    }
    if (!known) {
        BY_HANDLE_FILE_INFORMATION full;
        if (!GetFileInformationByHandle(file, &full))
            return FALSE;
        serial = full.dwVolumeSerialNumber;
        std::lock_guard<std::mutex> lock(g_serialLock);
        g_serials[drive] = serial;
    }

    ZeroMemory(info, sizeof(*info));
    info->dwFileAttributes = basic.FileAttributes;
    info->ftCreationTime.dwLowDateTime = basic.CreationTime.LowPart;
    info->ftCreationTime.dwHighDateTime = (DWORD)basic.CreationTime.HighPart;
    info->ftLastAccessTime.dwLowDateTime = basic.LastAccessTime.LowPart;
    info->ftLastAccessTime.dwHighDateTime = (DWORD)basic.LastAccessTime.HighPart;
    info->ftLastWriteTime.dwLowDateTime = basic.LastWriteTime.LowPart;
    info->ftLastWriteTime.dwHighDateTime = (DWORD)basic.LastWriteTime.HighPart;
    info->dwVolumeSerialNumber = serial;
    info->nFileSizeHigh = (DWORD)standard.EndOfFile.HighPart;
    info->nFileSizeLow = standard.EndOfFile.LowPart;
    info->nNumberOfLinks = standard.NumberOfLinks;
    info->nFileIndexHigh = (DWORD)internal.IndexNumber.HighPart;
    info->nFileIndexLow = internal.IndexNumber.LowPart;
    CardIdentity(finalPath, info);
    return TRUE;
}
