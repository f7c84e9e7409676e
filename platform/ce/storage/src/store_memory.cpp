// Object store and memory figures of the device, from its profile.
#include "storage_internal.h"

#include "ce/device.h"
#if __has_include("ce/fs.h")
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"
#define CE_STORAGE_HAVE_FS 1
#endif

#include <cwctype>
#include <set>

namespace ce {

namespace {

constexpr DWORD kDefaultStoreSize = 32u * 1024 * 1024;

std::wstring UpperText(std::wstring s)
{
    for (auto& c : s)
        c = (wchar_t)towupper(c);
    return s;
}

// Bytes of the files under a folder (a device path), skipping ROM files and the mounts.
ULONGLONG UsedBytes(const std::wstring& devicePath, const std::wstring& hostPath, const std::set<std::wstring>& mounts,
                    int depth)
{
    if (depth > 64)
        return 0;
    ULONGLONG sum = 0;
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW((hostPath + L"*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring dev = devicePath + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                continue;
            if (mounts.count(UpperText(dev)))
                continue;
            sum += UsedBytes(dev + L"\\", hostPath + name + L"\\", mounts, depth + 1);
            continue;
        }
#ifdef CE_STORAGE_HAVE_FS
        if (RomAttributes(dev))
            continue;
#endif
        sum += ((ULONGLONG)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
    } while (::FindNextFileW(find, &fd));
    ::FindClose(find);
    return sum;
}

}  // namespace

bool StoreFigures(ULONGLONG& size, ULONGLONG& freeBytes)
{
    size = storage::ProfileDword(L"store", L"Size", kDefaultStoreSize);
    freeBytes = size;
    // Outside a device there is no root to count.
    if (DeviceDir().empty())
        return true;
    std::set<std::wstring> mounts;
    for (auto& kv : storage::ProfileSection(L"mounts")) {
        std::wstring m = kv.second;
        if (m.empty() || m[0] != L'\\')
            m.insert(m.begin(), L'\\');
        while (m.size() > 1 && m.back() == L'\\')
            m.pop_back();
        mounts.insert(UpperText(m));
    }
    std::wstring root = L"\\";
#ifdef CE_STORAGE_HAVE_FS
    root = ToHostPath(L"\\");
    if (root.empty() || root.back() != L'\\')
        root += L'\\';
#endif
    ULONGLONG used = UsedBytes(L"\\", root, mounts, 0);
    freeBytes = used >= size ? 0 : size - used;
    return true;
}

}  // namespace ce

extern "C" {

BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG size = 0, freeBytes = 0;
    ce::StoreFigures(size, freeBytes);
    info->dwStoreSize = (DWORD)size;
    info->dwFreeSize = (DWORD)freeBytes;
    return TRUE;
}

void WINAPI ce_GlobalMemoryStatus(CE_MEMORYSTATUS* status)
{
    if (!status)
        return;
    using ce::storage::ProfileDword;
    CE_MEMORYSTATUS m{};
    m.dwLength = sizeof(m);
    m.dwTotalPhys = ProfileDword(L"memory", L"TotalPhys", 64u * 1024 * 1024);
    m.dwAvailPhys = ProfileDword(L"memory", L"AvailPhys", 32u * 1024 * 1024);
    if (m.dwAvailPhys > m.dwTotalPhys)
        m.dwAvailPhys = m.dwTotalPhys;
    m.dwTotalPageFile = ProfileDword(L"memory", L"TotalPageFile", 0);
    m.dwAvailPageFile = ProfileDword(L"memory", L"AvailPageFile", 0);
    m.dwTotalVirtual = ProfileDword(L"memory", L"TotalVirtual", 32u * 1024 * 1024);
    m.dwAvailVirtual = ProfileDword(L"memory", L"AvailVirtual", 24u * 1024 * 1024);
    DWORD load = m.dwTotalPhys ? (DWORD)(100 - (ULONGLONG)m.dwAvailPhys * 100 / m.dwTotalPhys) : 0;
    m.dwMemoryLoad = ProfileDword(L"memory", L"MemoryLoad", load);
    *status = m;
}

}  // extern "C"
