// Deleting, moving and writing files with the device's host links in mind.
// Under Wine a host link to a file lists as a plain file, and deleting or
// moving it acts on what it leads to; a folder link removed as a folder
// removes the folder it leads to once that is empty. A device program may
// act on the link only, and on nothing outside the device's folders.
#define CE_FS_NO_REDIRECT
#define CE_STORAGE_NO_REDIRECT
#include "ce/fs.h"
#include "ce/device.h"

#include <cwctype>
#include <mutex>
#include <vector>

namespace ce {

namespace {

bool HasDrive(const std::wstring& p) { return p.size() >= 2 && p[1] == L':' && iswalpha(p[0]); }

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), (int)a.size(), b.c_str(), (int)b.size(), TRUE) == CSTR_EQUAL;
}

bool StartsWithFolder(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() < folder.size() || !EqualNoCase(path.substr(0, folder.size()), folder))
        return false;
    return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

// The full host path: drive added, "." and ".." resolved, no trailing separator.
std::wstring FullHostPath(const std::wstring& path)
{
    std::wstring host = ToHostPath(path);
    if (host.size() > 4 && host.compare(0, 4, L"\\\\?\\") == 0)
        host = host.substr(4);
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(host.c_str(), ARRAYSIZE(buf), buf, nullptr);
    if (n == 0 || n >= ARRAYSIZE(buf))
        return host;
    std::wstring full(buf, n);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

std::wstring ParentOf(const std::wstring& full)
{
    size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return std::wstring();
    return full.substr(0, slash == 2 ? 3 : slash);
}

// Where an existing path leads, every link followed: "D:\x" on a drive, or
// "unix\..." where no drive shows it. False when it cannot be opened.
bool FinalPath(const std::wstring& full, std::wstring& final)
{
    HANDLE h = CreateFileW(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetFinalPathNameByHandleW(h, buf, ARRAYSIZE(buf), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n < 5 || n >= ARRAYSIZE(buf) || wcsncmp(buf, L"\\\\?\\", 4) != 0)
        return false;
    final.assign(buf + 4, n - 4);
    while (final.size() > 3 && final.back() == L'\\')
        final.pop_back();
    return true;
}

// The places a device program's files may lie: the device's drives (its
// root, its folder with the cards' views below the root, Wine's own C:) and
// what the device folder's own links lead to: the tooling lays those, as a
// test's data folders.
struct DevicePlaces {
    std::wstring dir;
    std::vector<std::wstring> drives;
    std::vector<std::wstring> linked;
};

// Read again only when the process is given another device.
DevicePlaces Places()
{
    static std::mutex lock;
    static DevicePlaces places;
    std::wstring dir = DeviceDir();
    std::lock_guard<std::mutex> guard(lock);
    if (places.dir == dir && !places.drives.empty())
        return places;
    places = DevicePlaces{dir, {RootDrive(), L"C:"}, {}};
    if (HasDrive(dir))
        places.drives.push_back(dir.substr(0, 2));
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return places;
    do {
        std::wstring final;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && FinalPath(dir + fd.cFileName, final) &&
            !HasDrive(final))
            places.linked.push_back(final);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return places;
}

bool InsideDevice(const std::wstring& final)
{
    const DevicePlaces places = Places();
    if (HasDrive(final)) {
        for (auto& d : places.drives)
            if (!d.empty() && EqualNoCase(final.substr(0, 2), d))
                return true;
        return false;
    }
    for (auto& l : places.linked)
        if (StartsWithFolder(final, l))
            return true;
    return false;
}

// Whether a name the folder listing hides is there all the same: Wine hides
// a link that leads nowhere, yet creating a file by its name creates the
// file where it leads. A fresh file by that name is made and at once removed.
bool HiddenEntry(const std::wstring& full)
{
    HANDLE h = CreateFileW(full.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool InDevice() { return !DeviceDir().empty(); }

// Where the path leads, or the nearest folder above it that exists. False
// (and why in the text) when it leads nowhere known.
bool PlaceOf(const std::wstring& full, bool forWrite, std::wstring& where)
{
    std::wstring final;
    if (FinalPath(full, final)) {
        where = final;
        return true;
    }
    std::wstring parent = ParentOf(full);
    if (parent.empty() || parent == full) {
        where = full;
        return true;
    }
    if (!PlaceOf(parent, false, where))
        return false;
    // Probed only in a folder of the device: the probe makes a file.
    if (forWrite && InsideDevice(where) && GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES &&
        HiddenEntry(full)) {
        where = L"a link that leads nowhere";
        return false;
    }
    return true;
}

// Removes a file link itself: a fresh file of our own takes the link's name
// (a rename replaces the name, not what it led to) and is then deleted
// through its own handle.
BOOL RemoveFileLink(const std::wstring& full)
{
    wchar_t name[64];
    swprintf(name, 64, L"\\~link%lx%lx.tmp", GetCurrentProcessId(), GetTickCount());
    std::wstring temp = ParentOf(full) + name;
    HANDLE h = CreateFileW(temp.c_str(), DELETE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    std::vector<BYTE> buf(sizeof(FILE_RENAME_INFO) + full.size() * sizeof(wchar_t));
    auto rename = (FILE_RENAME_INFO*)buf.data();
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = (DWORD)(full.size() * sizeof(wchar_t));
    memcpy(rename->FileName, full.c_str(), rename->FileNameLength);
    BOOL renamed = SetFileInformationByHandle(h, FileRenameInfo, rename, (DWORD)buf.size());
    DWORD error = GetLastError();
    FILE_DISPOSITION_INFO gone = {TRUE};
    SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof(gone));
    CloseHandle(h);
    if (!renamed)
        SetLastError(error);
    return renamed;
}

}  // namespace

bool LeadsOutsideDevice(const std::wstring& path, bool forWrite, std::wstring* where)
{
    if (!InDevice())
        return false;
    std::wstring full = FullHostPath(path);
    // The system's device and pipe names are no files.
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\')
        return false;
    std::wstring place;
    bool known = PlaceOf(full, forWrite, place);
    if (where)
        *where = place;
    return !known || !InsideDevice(place);
}

bool RefuseOutsideDevice(const wchar_t* action, const std::wstring& path, bool forWrite)
{
    std::wstring where;
    if (!LeadsOutsideDevice(path, forWrite, &where))
        return false;
    RecordEvent(L"refused", std::wstring(action) + L"\t" + path + L"\tleads outside the device: " + where);
    SetLastError(CE_ERROR_OUTSIDE_DEVICE);
    return true;
}

EntryKind KindOfEntry(const std::wstring& path)
{
    std::wstring full = FullHostPath(path);
    if (IsMountFolder(ToDevicePath(full)))
        return EntryKind::Mount;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(full.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return EntryKind::Missing;
    FindClose(h);
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    // A plain entry leads where its folder leads, under its own name.
    std::wstring final, parentFinal;
    std::wstring parent = ParentOf(full);
    if (!FinalPath(full, final) || parent.empty() || !FinalPath(parent, parentFinal))
        return EntryKind::Link;
    if (parentFinal.back() != L'\\')
        parentFinal += L'\\';
    return EqualNoCase(final, parentFinal + fd.cFileName) ? EntryKind::Plain : EntryKind::Link;
}

bool EmptyFolderTree(const std::wstring& folder, int maxDepth, TreeRemoval& removal)
{
    std::vector<WIN32_FIND_DATAW> entries;
    WIN32_FIND_DATAW fd;
    // The device's listing, which marks the cards' folders.
    HANDLE h = ce_FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    do
        entries.push_back(fd);
    while (ce_FindNextFileW(h, &fd));
    ce_FindClose(h);
    bool all = true;
    for (const WIN32_FIND_DATAW& e : entries) {
        std::wstring path = folder + L"\\" + e.cFileName;
        DWORD attrs = e.dwFileAttributes;
        bool folderLink = (attrs & FILE_ATTRIBUTE_DIRECTORY) && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
        bool mount = (attrs & CE_FILE_ATTRIBUTE_MOUNT) == CE_FILE_ATTRIBUTE_MOUNT;
        bool gone;
        if (folderLink || mount)
            gone = false;
        else if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
            // What stays below is named on its own; the folder then stays too.
            if (maxDepth > 0)
                EmptyFolderTree(path, maxDepth - 1, removal);
            gone = maxDepth > 0 && ce_RemoveDirectoryW(path.c_str());
        } else if ((gone = ce_DeleteFileW(path.c_str()) != FALSE)) {
            ++removal.files;
            removal.bytes += ((ULONGLONG)e.nFileSizeHigh << 32) | e.nFileSizeLow;
        }
        if (!gone) {
            removal.kept.push_back(path);
            all = false;
        }
    }
    return !entries.empty() && all;
}

}  // namespace ce

using namespace ce;

namespace {

bool Refused(const wchar_t* action, const wchar_t* path, bool forWrite)
{
    return RefuseOutsideDevice(action, path ? path : L"", forWrite);
}

// A link or a card's folder, which the call would act through: refused.
bool RefusedAsLink(const wchar_t* action, const wchar_t* path, const wchar_t* linkWhy)
{
    EntryKind kind = KindOfEntry(path);
    if (kind != EntryKind::Link && kind != EntryKind::Mount)
        return false;
    RecordEvent(L"refused", std::wstring(action) + L"\t" + path + L"\t" +
                                (kind == EntryKind::Link ? linkWhy : L"a card's folder"));
    SetLastError(CE_ERROR_LINK);
    return true;
}

}  // namespace

extern "C" {

BOOL WINAPI ce_DeleteFileW(LPCWSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (RomAttributes(ToDevicePath(ToHostPath(path))) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The link itself goes, wherever it leads.
    if (KindOfEntry(path) == EntryKind::Link)
        return RemoveFileLink(FullHostPath(path));
    if (Refused(L"delete", path, false))
        return FALSE;
    return DeleteFileW(ToHostPath(path).c_str());
}

BOOL WINAPI ce_RemoveDirectoryW(LPCWSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Removing a folder link removes the folder it leads to.
    if (RefusedAsLink(L"remove folder", path, L"a link: what it leads to is not removed") ||
        Refused(L"remove folder", path, false))
        return FALSE;
    return RemoveDirectoryW(ToHostPath(path).c_str());
}

BOOL WINAPI ce_CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa)
{
    if (Refused(L"create folder", path, true))
        return FALSE;
    return CreateDirectoryW(ToHostPath(path ? path : L"").c_str(), sa);
}

BOOL WINAPI ce_MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Moving a link moves what it leads to: the link cannot go as a link. A
    // link at the destination is replaced as a name; its folder must be the device's.
    std::wstring dest = FullHostPath(to);
    if (RefusedAsLink(L"move", from, L"a link: it cannot be moved as a link") || Refused(L"move", from, false) ||
        Refused(L"move to", ParentOf(dest).c_str(), true))
        return FALSE;
    return MoveFileExW(ToHostPath(from).c_str(), dest.c_str(), flags);
}

BOOL WINAPI ce_MoveFileW(LPCWSTR from, LPCWSTR to) { return ce_MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL WINAPI ce_CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    if (Refused(L"copy to", to, true))
        return FALSE;
    return CopyFileW(ToHostPath(from ? from : L"").c_str(), ToHostPath(to ? to : L"").c_str(), failIfExists);
}

}  // extern "C"
