// Paths, special folders, mount folders and ROM files of the device namespace.
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"
#include "ce/fsresolve.h"
#include "ce/device.h"
#define CE_TOOLHELP_NO_REDIRECT
#include "ce/toolhelp.h"

#include <algorithm>
#include <cwctype>
#include <mutex>

namespace ce {

namespace {

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(buf, n);
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), (int)a.size(), b.c_str(), (int)b.size(), TRUE) == CSTR_EQUAL;
}

bool HasDrive(const std::wstring& p) { return p.size() >= 2 && p[1] == L':' && iswalpha(p[0]); }

// "\\Storage Card\\" and "/Storage Card" both become "\Storage Card".
std::wstring Normalise(std::wstring p)
{
    std::replace(p.begin(), p.end(), L'/', L'\\');
    while (p.size() > 1 && p.back() == L'\\')
        p.pop_back();
    return p;
}

using Section = std::vector<std::pair<std::wstring, std::wstring>>;

// Key=value lines of one profile section.
Section ReadSection(const std::wstring& ini, const wchar_t* section)
{
    Section out;
    std::vector<wchar_t> buf(32768);
    DWORD n = GetPrivateProfileSectionW(section, buf.data(), (DWORD)buf.size(), ini.c_str());
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1) {
        std::wstring line(p);
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            out.emplace_back(line, std::wstring());
        else
            out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

// Walks ask for every entry, so the sections are read again only when the
// profile file changes.
struct ProfileCache {
    std::wstring path;
    FILETIME written = {};
    ULONGLONG size = 0;
    Section mounts, rom;
};

std::mutex g_cacheLock;
ProfileCache g_cache;

// Both sections with one look at the profile file.
void ProfileSections(Section& mounts, Section& rom)
{
    mounts.clear();
    rom.clear();
    std::wstring ini = ProfilePath();
    if (ini.empty())
        return;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(ini.c_str(), GetFileExInfoStandard, &data))
        return;
    ULONGLONG size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    std::lock_guard<std::mutex> lock(g_cacheLock);
    if (g_cache.path != ini || CompareFileTime(&g_cache.written, &data.ftLastWriteTime) != 0 || g_cache.size != size) {
        g_cache.path = ini;
        g_cache.written = data.ftLastWriteTime;
        g_cache.size = size;
        g_cache.mounts = ReadSection(ini, L"mounts");
        g_cache.rom = ReadSection(ini, L"rom");
    }
    mounts = g_cache.mounts;
    rom = g_cache.rom;
}

// A spelling that a plain comparison of names can miss: a short name (each
// one the system makes holds a tilde), a "." or ".." name, a doubled
// separator, or a name ending in a dot or a blank, which the system drops.
bool MaySpellOtherwise(const std::wstring& p)
{
    if (p.find(L'~') != std::wstring::npos || p.find(L"\\\\") != std::wstring::npos)
        return true;
    size_t start = 0;
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != L'\\')
            continue;
        std::wstring name = p.substr(start, i - start);
        start = i + 1;
        if (!name.empty() && (name == L"." || name == L".." || name.back() == L'.' || name.back() == L' '))
            return true;
    }
    return false;
}

std::vector<std::wstring> MountFoldersOf(const Section& mounts)
{
    std::vector<std::wstring> out;
    for (auto& kv : mounts) {
        std::wstring folder = Normalise(kv.second);
        if (folder.size() > 1 && folder[0] == L'\\')
            out.push_back(folder);
    }
    return out;
}

}  // namespace

std::wstring ProfilePath()
{
    std::wstring dir = DeviceDir();
    return dir.empty() ? dir : dir + L"profile.ini";
}

std::wstring RootDrive()
{
    std::wstring root = Env(L"CE_DEVICE_ROOT");
    if (!root.empty())
        return root.substr(0, 2);
    return DeviceDir().empty() ? std::wstring() : std::wstring(L"D:");
}

namespace {

std::wstring ToDevicePathOn(const std::wstring& drive, const std::wstring& path)
{
    if (drive.empty() || path.size() < 2 || !EqualNoCase(path.substr(0, 2), drive))
        return path;
    std::wstring rest = path.substr(2);
    if (rest.empty())
        return L"\\";
    return rest;
}

}  // namespace

std::wstring ToDevicePath(const std::wstring& path) { return ToDevicePathOn(RootDrive(), path); }

std::wstring ToHostPath(const std::wstring& path)
{
    if (path.empty() || HasDrive(path) || (path[0] != L'\\' && path[0] != L'/'))
        return path;
    // UNC and device namespaces ("\\.\", "\\?\") are not device files.
    if (path.size() >= 2 && (path[1] == L'\\' || path[1] == L'/'))
        return path;
    std::wstring drive = RootDrive();
    return drive.empty() ? path : drive + path;
}

std::wstring LongDevicePath(const std::wstring& devicePath)
{
    std::wstring host = ToHostPath(devicePath);
    DWORD n = GetFullPathNameW(host.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    if (n == 0 || (n = GetFullPathNameW(host.c_str(), n, &full[0], nullptr)) == 0 || n >= full.size())
        return Normalise(devicePath);
    full.resize(n);
    // Each existing name as the file system keeps it, which its short name
    // finds too; from the first name that is not there on, the rest as written.
    size_t start = 3;
    if (!HasDrive(full) || full.size() < start || full[2] != L'\\')
        start = full.size();
    std::wstring path = full.substr(0, start);
    while (start < full.size()) {
        size_t end = std::min(full.find(L'\\', start), full.size());
        std::wstring name = full.substr(start, end - start);
        WIN32_FIND_DATAW fd;
        HANDLE h = name.find_first_of(L"*?") == std::wstring::npos ? FindFirstFileW((path + name).c_str(), &fd)
                                                                   : INVALID_HANDLE_VALUE;
        if (h == INVALID_HANDLE_VALUE) {
            path += full.substr(start);
            break;
        }
        FindClose(h);
        path += fd.cFileName + full.substr(end, 1);
        start = end + 1;
    }
    std::wstring dev = ToDevicePath(path);
    // Outside a device the system puts its current drive before a path without one.
    if (!HasDrive(devicePath) && HasDrive(dev))
        dev = dev.substr(2);
    return Normalise(dev);
}

std::wstring ResolvedDevicePath(const std::wstring& devicePath)
{
    std::wstring spelled = LongDevicePath(devicePath);
    // The longest part that exists is asked where it leads; the rest is kept.
    std::wstring existing = spelled, rest;
    DWORD attrs;
    while ((attrs = GetFileAttributesW(ToHostPath(existing).c_str())) == INVALID_FILE_ATTRIBUTES) {
        size_t slash = existing.find_last_of(L'\\');
        if (slash == std::wstring::npos || existing.size() <= 1 || (HasDrive(existing) && existing.size() <= 3))
            return spelled;
        rest = existing.substr(slash) + rest;
        existing = existing.substr(0, slash);
        if (existing.empty() || (HasDrive(existing) && existing.size() == 2))
            existing += L'\\';
    }
    std::wstring host = ToHostPath(existing);
    HANDLE h = CreateFileW(host.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        // A link that leads nowhere names no place of the device.
        return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? std::wstring() : spelled;
    WCHAR buf[MAX_PATH + 8];
    DWORD n = GetFinalPathNameByHandleW(h, buf, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n < 6 || n >= MAX_PATH + 8 || wcsncmp(buf, L"\\\\?\\", 4) != 0)
        return (attrs & FILE_ATTRIBUTE_REPARSE_POINT) ? std::wstring() : spelled;
    std::wstring target = ToDevicePath(std::wstring(buf + 4, n - 4));
    if (!HasDrive(devicePath) && HasDrive(target)) {
        // Outside a device the path's own drive is the root; any other leads away.
        wchar_t full[MAX_PATH];
        DWORD m = GetFullPathNameW(host.c_str(), MAX_PATH, full, nullptr);
        if (RootDrive().empty() && m >= 2 && m < MAX_PATH && EqualNoCase(target.substr(0, 2), std::wstring(full, 2)))
            target = target.substr(2);
        else
            return std::wstring();
    }
    if (target.empty())
        target = L"\\";
    if (target.back() == L'\\' && !rest.empty())
        target.pop_back();
    return Normalise(target + rest);
}

std::vector<std::wstring> MountFolders()
{
    Section mounts, rom;
    ProfileSections(mounts, rom);
    return MountFoldersOf(mounts);
}

DeviceProfile::DeviceProfile() : m_drive(RootDrive())
{
    Section mounts, rom;
    ProfileSections(mounts, rom);
    m_mounts = MountFoldersOf(mounts);
    for (auto& kv : rom)
        m_rom.emplace_back(Normalise(kv.first), kv.second);
}

// A listing asks about the names the system gave, which need no resolving:
// the file system is asked only about a path spelled another way.
std::wstring DeviceProfile::Resolved(const std::wstring& devicePath) const
{
    std::wstring p = Normalise(ToDevicePathOn(m_drive, devicePath));
    return MaySpellOtherwise(p) ? Normalise(ToDevicePathOn(m_drive, LongDevicePath(p))) : p;
}

bool DeviceProfile::IsMountFolder(const std::wstring& devicePath) const
{
    if (m_mounts.empty())
        return false;
    std::wstring p = Resolved(devicePath);
    for (auto& m : m_mounts)
        if (m.size() == p.size() && EqualNoCase(m, p))
            return true;
    return false;
}

// The manifest lists device paths; a value gives the CE bits in hex, otherwise
// modules (.exe, .dll) are ROM modules and other files are plain ROM files.
DWORD DeviceProfile::RomAttributes(const std::wstring& devicePath) const
{
    if (m_rom.empty())
        return 0;
    std::wstring p = Resolved(devicePath);
    for (auto& kv : m_rom) {
        if (kv.first.size() != p.size() || !EqualNoCase(kv.first, p))
            continue;
        if (!kv.second.empty())
            return (DWORD)wcstoul(kv.second.c_str(), nullptr, 16) & CE_FILE_ATTRIBUTE_ROMBITS;
        std::wstring ext = p.size() >= 4 ? p.substr(p.size() - 4) : std::wstring();
        if (EqualNoCase(ext, L".exe") || EqualNoCase(ext, L".dll"))
            return CE_FILE_ATTRIBUTE_INROM | CE_FILE_ATTRIBUTE_ROMMODULE;
        return CE_FILE_ATTRIBUTE_INROM;
    }
    return 0;
}

bool DeviceProfile::NamesAnythingIn(const std::wstring& deviceFolder) const
{
    std::wstring folder = Normalise(ToDevicePathOn(m_drive, deviceFolder));
    if (folder == L"\\")
        folder.clear();
    auto in = [&](const std::wstring& path) {
        size_t slash = path.find_last_of(L'\\');
        return slash != std::wstring::npos && slash == folder.size() && EqualNoCase(path.substr(0, slash), folder);
    };
    for (auto& m : m_mounts)
        if (in(m))
            return true;
    for (auto& kv : m_rom)
        if (in(kv.first))
            return true;
    return false;
}

bool IsMountFolder(const std::wstring& devicePath) { return DeviceProfile().IsMountFolder(devicePath); }

DWORD RomAttributes(const std::wstring& devicePath) { return DeviceProfile().RomAttributes(devicePath); }

}  // namespace ce

using namespace ce;

namespace {

// Copies text into a caller's buffer the way the path calls do: the length on
// success, or the size needed (with the terminator) when it does not fit.
DWORD CopyOut(const std::wstring& text, LPWSTR buf, DWORD size)
{
    if (buf && size > text.size()) {
        wcscpy(buf, text.c_str());
        return (DWORD)text.size();
    }
    return (DWORD)text.size() + 1;
}

}  // namespace

extern "C" {

DWORD WINAPI ce_GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size)
{
    wchar_t path[32768];
    DWORD n = GetModuleFileNameW(module, path, ARRAYSIZE(path));
    if (n == 0 && module) {
        // The device idiom: a process handle in place of a module handle.
        DWORD len = ARRAYSIZE(path);
        if (QueryFullProcessImageNameW((HANDLE)module, 0, path, &len))
            n = len;
    }
    if (n == 0 && module && (UINT_PTR)module <= 0xFFFFFFFFu) {
        // The device idiom too: a process id, for the device's processes only.
        const DWORD pid = (DWORD)(UINT_PTR)module;
        HANDLE process =
            ce::IsDeviceProcess(pid) ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
        if (process) {
            DWORD len = ARRAYSIZE(path);
            if (QueryFullProcessImageNameW(process, 0, path, &len))
                n = len;
            CloseHandle(process);
        }
    }
    if (n == 0 || n >= ARRAYSIZE(path))
        return 0;
    std::wstring dev = ToDevicePath(std::wstring(path, n));
    if (size == 0 || !buf) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (dev.size() >= size) {
        // Truncated and terminated, as GetModuleFileName does.
        wcsncpy(buf, dev.c_str(), size - 1);
        buf[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wcscpy(buf, dev.c_str());
    SetLastError(ERROR_SUCCESS);
    return (DWORD)dev.size();
}

BOOL WINAPI ce_SHGetSpecialFolderPathW(HWND, LPWSTR buf, int csidl, BOOL create)
{
    static const struct {
        int csidl;
        const wchar_t* path;
    } folders[] = {
        {CSIDL_PROGRAMS, L"\\Windows\\Start Menu\\Programs"},
        {CSIDL_PERSONAL, L"\\My Documents"},
        {CSIDL_STARTUP, L"\\Windows\\StartUp"},
        {CSIDL_STARTMENU, L"\\Windows\\Start Menu"},
        {CSIDL_MYMUSIC, L"\\My Documents\\My Music"},
        {CSIDL_APPDATA, L"\\Application Data"},
        {CSIDL_PROGRAM_FILES, L"\\Program Files"},
        {CSIDL_WINDOWS, L"\\Windows"},
    };
    if (!buf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int id = csidl & ~CSIDL_FLAG_CREATE;
    if (csidl & CSIDL_FLAG_CREATE)
        create = TRUE;
    for (auto& f : folders) {
        if (f.csidl != id)
            continue;
        if (create) {
            // Create each missing level below the root.
            std::wstring path(f.path);
            for (size_t pos = path.find(L'\\', 1);; pos = path.find(L'\\', pos + 1)) {
                CreateDirectoryW(ToHostPath(path.substr(0, pos)).c_str(), nullptr);
                if (pos == std::wstring::npos)
                    break;
            }
        }
        wcscpy(buf, f.path);
        return TRUE;
    }
    buf[0] = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

HRESULT WINAPI ce_SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl)
{
    if (!pidl)
        return E_INVALIDARG;
    *pidl = nullptr;
    wchar_t path[MAX_PATH];
    if (!ce_SHGetSpecialFolderPathW(owner, path, csidl, FALSE))
        return E_INVALIDARG;
    // The item list names the folder inside the device; the folder need not exist yet.
    *pidl = (PIDLIST_ABSOLUTE)SHSimpleIDListFromPath(ToHostPath(path).c_str());
    return *pidl ? S_OK : E_FAIL;
}

BOOL WINAPI ce_SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path)
{
    if (!path)
        return FALSE;
    wchar_t host[MAX_PATH];
    if (!SHGetPathFromIDListW(pidl, host)) {
        path[0] = 0;
        return FALSE;
    }
    lstrcpynW(path, ToDevicePath(host).c_str(), MAX_PATH);
    return TRUE;
}

DWORD WINAPI ce_GetTempPathW(DWORD size, LPWSTR buf) { return CopyOut(L"\\Temp\\", buf, size); }

}  // extern "C"

namespace {

// One of the system's path forms of a device path, as a device path.
DWORD PathForm(DWORD(WINAPI* form)(LPCWSTR, LPWSTR, DWORD), LPCWSTR path, LPWSTR buf, DWORD size)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring host = ToHostPath(path);
    DWORD n = form(host.c_str(), nullptr, 0);
    std::wstring out(n, L'\0');
    if (n == 0 || (n = form(host.c_str(), &out[0], n)) == 0 || n >= out.size())
        return 0;
    out.resize(n);
    return CopyOut(ToDevicePath(out), buf, size);
}

}  // namespace

extern "C" {

DWORD WINAPI ce_GetLongPathNameW(LPCWSTR path, LPWSTR buf, DWORD size)
{
    return PathForm(GetLongPathNameW, path, buf, size);
}

DWORD WINAPI ce_GetShortPathNameW(LPCWSTR path, LPWSTR buf, DWORD size)
{
    return PathForm(GetShortPathNameW, path, buf, size);
}

}  // extern "C"
