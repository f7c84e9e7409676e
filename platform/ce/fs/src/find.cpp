// Listings and attributes as the device reports them: no "." and ".." entries,
// mount folders as volumes (0x110) even while their file view is away, ROM files
// with the CE ROM bits, and ROM files refusing changes.
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"

#include <mutex>
#include <set>
#include <shlwapi.h>

using namespace ce;

namespace {

struct FindState {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

std::mutex g_findLock;
std::set<FindState*> g_finds;

// Folder part of a search pattern, with its trailing backslash ("" for a bare name).
std::wstring FolderOf(const std::wstring& pattern)
{
    size_t slash = pattern.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The device's view of what Wine reports for one path.
DWORD DeviceAttributes(const DeviceProfile& profile, const std::wstring& devicePath, DWORD wineAttributes)
{
    if (profile.IsMountFolder(devicePath))
        return CE_FILE_ATTRIBUTE_MOUNT;
    DWORD attrs = wineAttributes & ~CE_FILE_ATTRIBUTE_ROMBITS;
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY))
        attrs |= profile.RomAttributes(devicePath);
    return attrs;
}

void FillMount(WIN32_FIND_DATAW& fd, const std::wstring& name)
{
    ZeroMemory(&fd, sizeof(fd));
    fd.dwFileAttributes = CE_FILE_ATTRIBUTE_MOUNT;
    lstrcpynW(fd.cFileName, name.c_str(), MAX_PATH);
}

bool IsRom(LPCWSTR path) { return path && RomAttributes(ToDevicePath(path)) != 0; }

}  // namespace

extern "C" {

HANDLE WINAPI ce_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    return ce_FindFirstFileExW(pattern, FindExInfoStandard, data, FindExSearchNameMatch, nullptr, 0);
}

HANDLE WINAPI ce_FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data, FINDEX_SEARCH_OPS op,
                                  LPVOID filter, DWORD flags)
{
    if (!pattern || !data || (level != FindExInfoStandard && level != FindExInfoBasic) ||
        op != FindExSearchNameMatch || filter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring host = ToHostPath(pattern);
    std::wstring folder = ToDevicePath(FolderOf(host));
    std::wstring nameMask = NameOf(host);
    auto state = new FindState;
    std::set<std::wstring> listedMounts;
    // One read of the profile for the whole listing.
    const DeviceProfile profile;

    WIN32_FIND_DATAW fd;
    // Most folders hold no mount and no ROM file: their entries need no lookups.
    const bool adjust = profile.NamesAnythingIn(folder);
    HANDLE h = FindFirstFileExW(host.c_str(), level, &fd, op, nullptr, flags);
    DWORD wineError = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                continue;
            if (adjust) {
                std::wstring devicePath = folder + fd.cFileName;
                fd.dwFileAttributes = DeviceAttributes(profile, devicePath, fd.dwFileAttributes);
                if (fd.dwFileAttributes == CE_FILE_ATTRIBUTE_MOUNT)
                    listedMounts.insert(devicePath);
            } else {
                fd.dwFileAttributes &= ~CE_FILE_ATTRIBUTE_ROMBITS;
            }
            state->entries.push_back(fd);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // A mount folder whose file view is away is still listed.
    for (auto& m : profile.MountFolders()) {
        if (CompareStringOrdinal(FolderOf(m).c_str(), -1, folder.c_str(), -1, TRUE) != CSTR_EQUAL)
            continue;
        bool listed = false;
        for (auto& l : listedMounts)
            listed = listed || CompareStringOrdinal(l.c_str(), -1, m.c_str(), -1, TRUE) == CSTR_EQUAL;
        std::wstring name = NameOf(m);
        if (!listed && PathMatchSpecW(name.c_str(), nameMask.c_str())) {
            FillMount(fd, name);
            state->entries.push_back(fd);
        }
    }
    if (state->entries.empty()) {
        delete state;
        SetLastError(wineError == ERROR_SUCCESS ? ERROR_NO_MORE_FILES : wineError);
        return INVALID_HANDLE_VALUE;
    }
    *(LPWIN32_FIND_DATAW)data = state->entries[0];
    state->next = 1;
    std::lock_guard<std::mutex> lock(g_findLock);
    g_finds.insert(state);
    return (HANDLE)state;
}

BOOL WINAPI ce_FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    FindState* state = (FindState*)find;
    {
        std::lock_guard<std::mutex> lock(g_findLock);
        if (!g_finds.count(state))
            return FindNextFileW(find, data);
    }
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL WINAPI ce_FindClose(HANDLE find)
{
    FindState* state = (FindState*)find;
    {
        std::lock_guard<std::mutex> lock(g_findLock);
        if (!g_finds.erase(state))
            return FindClose(find);
    }
    delete state;
    return TRUE;
}

DWORD WINAPI ce_GetFileAttributesW(LPCWSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::wstring host = ToHostPath(path);
    std::wstring device = ToDevicePath(host);
    const DeviceProfile profile;
    if (profile.IsMountFolder(device))
        return CE_FILE_ATTRIBUTE_MOUNT;
    DWORD attrs = GetFileAttributesW(host.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return attrs;
    return DeviceAttributes(profile, device, attrs);
}

BOOL WINAPI ce_GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (!path || !info || level != GetFileExInfoStandard) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring host = ToHostPath(path);
    std::wstring device = ToDevicePath(host);
    auto data = (WIN32_FILE_ATTRIBUTE_DATA*)info;
    const DeviceProfile profile;
    if (!GetFileAttributesExW(host.c_str(), level, info)) {
        if (!profile.IsMountFolder(device))
            return FALSE;
        ZeroMemory(data, sizeof(*data));
    }
    data->dwFileAttributes = DeviceAttributes(profile, device, data->dwFileAttributes);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI ce_SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    if (IsRom(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The ROM bits cannot be set by a program.
    return SetFileAttributesW(ToHostPath(path ? path : L"").c_str(), attributes & ~CE_FILE_ATTRIBUTE_ROMBITS);
}

}  // extern "C"
