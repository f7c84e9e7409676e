// The device's file namespace: paths without drive letters, the device's
// special folders, mount folders and ROM files as the device reports them,
// text shortcuts, and program start with the device's command-line rules.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

// CE-only attribute bits. On the desktop the same bits mean DEVICE, OFFLINE and
// NOT_CONTENT_INDEXED, so the bridge never passes Wine's values of them on.
#define CE_FILE_ATTRIBUTE_INROM 0x00000040
#define CE_FILE_ATTRIBUTE_ROMSTATICREF 0x00001000
#define CE_FILE_ATTRIBUTE_ROMMODULE 0x00002000
#define CE_FILE_ATTRIBUTE_ROMBITS                                                                                      \
    (CE_FILE_ATTRIBUTE_INROM | CE_FILE_ATTRIBUTE_ROMSTATICREF | CE_FILE_ATTRIBUTE_ROMMODULE)
#ifndef FILE_ATTRIBUTE_INROM
#define FILE_ATTRIBUTE_INROM CE_FILE_ATTRIBUTE_INROM
#define FILE_ATTRIBUTE_ROMSTATICREF CE_FILE_ATTRIBUTE_ROMSTATICREF
#define FILE_ATTRIBUTE_ROMMODULE CE_FILE_ATTRIBUTE_ROMMODULE
#endif
// What a mount folder reports: a folder that is a volume.
#define CE_FILE_ATTRIBUTE_MOUNT (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)

// Why the bridge refused to act on a path: it leads outside the device, or
// it is a link or a card's folder that the call would act through.
#define CE_ERROR_OUTSIDE_DEVICE ERROR_ACCESS_DENIED
#define CE_ERROR_LINK ERROR_CANT_ACCESS_FILE

extern "C" {

DWORD WINAPI ce_GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size);
BOOL WINAPI ce_SHGetSpecialFolderPathW(HWND owner, LPWSTR buf, int csidl, BOOL create);
HRESULT WINAPI ce_SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl);
BOOL WINAPI ce_SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path);
DWORD WINAPI ce_GetTempPathW(DWORD size, LPWSTR buf);
HANDLE WINAPI ce_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// The same listing; the level and the large-fetch flag are passed to the system.
HANDLE WINAPI ce_FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data, FINDEX_SEARCH_OPS op,
                                  LPVOID filter, DWORD flags);
BOOL WINAPI ce_FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL WINAPI ce_FindClose(HANDLE find);
DWORD WINAPI ce_GetFileAttributesW(LPCWSTR path);
BOOL WINAPI ce_GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);
BOOL WINAPI ce_SetFileAttributesW(LPCWSTR path, DWORD attributes);
// Deleting, moving, copying onto and making folders, with the device's
// links and its bounds kept (ce::KindOfEntry, ce::LeadsOutsideDevice): a
// file link is deleted itself, never what it leads to; a folder link, a
// card's folder or a link is never removed or moved as what it leads to
// (CE_ERROR_LINK); nothing outside the device is deleted, moved, written or
// made (CE_ERROR_OUTSIDE_DEVICE). Each refusal is a "refused" line in the
// device's events.log naming the call, the path and why.
BOOL WINAPI ce_DeleteFileW(LPCWSTR path);
BOOL WINAPI ce_RemoveDirectoryW(LPCWSTR path);
BOOL WINAPI ce_CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa);
BOOL WINAPI ce_MoveFileW(LPCWSTR from, LPCWSTR to);
BOOL WINAPI ce_MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL WINAPI ce_CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL WINAPI ce_ShellExecuteExW(SHELLEXECUTEINFOW* info);
BOOL WINAPI ce_CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                              LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                              LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                              LPPROCESS_INFORMATION processInfo);
LPWSTR WINAPI ce_GetCommandLineW(void);
// The device form: a path may carry parameters, and a CE shortcut shows its target's icon.
DWORD_PTR WINAPI ce_SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
// The system's answer, with the volume serial asked once per drive.
BOOL WINAPI ce_GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
// The system's long and short (8.3) forms of a device path, as device paths.
DWORD WINAPI ce_GetLongPathNameW(LPCWSTR path, LPWSTR buf, DWORD size);
DWORD WINAPI ce_GetShortPathNameW(LPCWSTR path, LPWSTR buf, DWORD size);

// The device shell's text shortcuts: "<count>#<command line>".
BOOL WINAPI SHCreateShortcut(LPWSTR shortcut, LPWSTR target);
BOOL WINAPI SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int cchMax);

}  // extern "C"

namespace ce {

// Drive of the device root ("D:"), or empty outside a device. CE_DEVICE_ROOT
// overrides it; otherwise a device program's root is D:.
std::wstring RootDrive();

// "D:\Windows\x.exe" -> "\Windows\x.exe" for paths on the device root; other
// paths are returned as they are.
std::wstring ToDevicePath(const std::wstring& path);

// "\Windows\x.exe" -> "D:\Windows\x.exe" inside a device, so that a path without
// a drive never lands on another drive; other paths are returned as they are.
std::wstring ToHostPath(const std::wstring& path);

// Mount folders of the device ("\Storage Card", ...) from the profile's [mounts].
std::vector<std::wstring> MountFolders();

// The device path as the file system reads it: "/" as "\", "." and "..",
// doubled separators and a name's trailing dots and blanks resolved, every
// short (8.3) name of what exists replaced by its long name, no trailing
// separator. What does not exist is kept as written.
std::wstring LongDevicePath(const std::wstring& devicePath);

// TRUE when the device path, in any spelling, is one of the mount folders.
bool IsMountFolder(const std::wstring& devicePath);

// CE ROM attribute bits of a file listed in the profile's [rom] manifest, 0 otherwise.
DWORD RomAttributes(const std::wstring& devicePath);

// The root drive, mount folders and ROM manifest read once, for a caller that
// asks about many paths: a listing asks about every entry, and each read of
// the profile and the environment costs more than the entry itself.
class DeviceProfile {
public:
    DeviceProfile();
    // Both take any spelling of the path, short names included.
    bool IsMountFolder(const std::wstring& devicePath) const;
    DWORD RomAttributes(const std::wstring& devicePath) const;
    // Whether a mount folder or a ROM file lies right in the folder: a listing
    // of any other folder shows what Wine reports.
    bool NamesAnythingIn(const std::wstring& deviceFolder) const;
    const std::vector<std::wstring>& MountFolders() const { return m_mounts; }

private:
    // The path as the file system reads it.
    std::wstring Resolved(const std::wstring& devicePath) const;

    std::wstring m_drive;
    std::vector<std::wstring> m_mounts;
    std::vector<std::pair<std::wstring, std::wstring>> m_rom;  // normalised path, CE bits
};

// The file text of a CE shortcut to the target, and the target read back from a
// shortcut file's bytes (ANSI or UTF-16); false when the bytes are no shortcut.
std::string ShortcutText(const std::wstring& target);
bool ParseShortcut(const std::string& bytes, std::wstring& target);

// Splits a CE command line "\"prog path\" args" or "prog args" into the program and its arguments.
void SplitCommandLine(const std::wstring& commandLine, std::wstring& program, std::wstring& arguments);

// The arguments of a full command line whose first token names the given
// module; a command line that does not start with the module is returned whole.
std::wstring ArgumentsOnly(const std::wstring& commandLine, const std::wstring& modulePath);

// Path of the device profile (profile.ini in the device folder), empty outside a device.
std::wstring ProfilePath();

// What a name in a folder is: a plain file or folder, a link (a host link
// inside the device, to a file or a folder, which Wine may list as a plain
// entry), a card's mount folder, or nothing. Asks the file system (a lookup
// and two opens): a walk tells folder links and mount folders by their
// attributes and asks only about what it is about to act on.
enum class EntryKind { Missing, Plain, Link, Mount };
EntryKind KindOfEntry(const std::wstring& path);

// Whether a path, every link on the way followed, leads outside the device's
// folders (its root with the cards' views, its device folder, Wine's own C:).
// A path that does not exist is judged by the folder it would be made in;
// for a write, a name that hides a link leading nowhere leads outside too.
// Always false outside a device. The place it leads to goes to *where.
bool LeadsOutsideDevice(const std::wstring& path, bool forWrite, std::wstring* where = nullptr);

// What emptying a folder tree did: the files deleted (a file link counts,
// deleted itself) with their bytes, and what stayed: folder links and
// cards' folders, never entered nor removed, and what could not be deleted.
struct TreeRemoval {
    unsigned files = 0;
    ULONGLONG bytes = 0;
    std::vector<std::wstring> kept;
};

// Deletes everything below the folder, down to maxDepth folders, and keeps
// the folder: what every job that empties a folder does. True when the
// folder held something and all of it went.
bool EmptyFolderTree(const std::wstring& folder, int maxDepth, TreeRemoval& removal);

// The same, refused: records why in the device's events.log, sets
// CE_ERROR_OUTSIDE_DEVICE and returns true.
bool RefuseOutsideDevice(const wchar_t* action, const std::wstring& path, bool forWrite);

}  // namespace ce

#ifndef CE_FS_NO_REDIRECT
#undef GetModuleFileName
#undef SHGetSpecialFolderPath
#undef GetTempPath
#undef SHGetPathFromIDList
#undef FindFirstFile
#undef FindFirstFileEx
#undef FindNextFile
#undef GetFileAttributes
#undef GetFileAttributesEx
#undef SetFileAttributes
#undef DeleteFile
#undef RemoveDirectory
#undef CreateDirectory
#undef MoveFile
#undef MoveFileEx
#undef CopyFile
#undef ShellExecuteEx
#undef CreateProcess
#undef GetCommandLine
#undef SHGetFileInfo
#undef GetLongPathName
#undef GetShortPathName
#define GetModuleFileName ce_GetModuleFileNameW
#define GetModuleFileNameW ce_GetModuleFileNameW
#define SHGetSpecialFolderPath ce_SHGetSpecialFolderPathW
#define SHGetSpecialFolderPathW ce_SHGetSpecialFolderPathW
#define SHGetSpecialFolderLocation ce_SHGetSpecialFolderLocation
#define SHGetPathFromIDList ce_SHGetPathFromIDListW
#define SHGetPathFromIDListW ce_SHGetPathFromIDListW
#define GetTempPath ce_GetTempPathW
#define GetTempPathW ce_GetTempPathW
#define FindFirstFile ce_FindFirstFileW
#define FindFirstFileW ce_FindFirstFileW
#define FindFirstFileEx ce_FindFirstFileExW
#define FindFirstFileExW ce_FindFirstFileExW
#define FindNextFile ce_FindNextFileW
#define FindNextFileW ce_FindNextFileW
#define FindClose ce_FindClose
#define GetFileAttributes ce_GetFileAttributesW
#define GetFileAttributesW ce_GetFileAttributesW
#define GetFileAttributesEx ce_GetFileAttributesExW
#define GetFileAttributesExW ce_GetFileAttributesExW
#define SetFileAttributes ce_SetFileAttributesW
#define SetFileAttributesW ce_SetFileAttributesW
#define DeleteFile ce_DeleteFileW
#define DeleteFileW ce_DeleteFileW
#define RemoveDirectory ce_RemoveDirectoryW
#define RemoveDirectoryW ce_RemoveDirectoryW
#define CreateDirectory ce_CreateDirectoryW
#define CreateDirectoryW ce_CreateDirectoryW
#define MoveFile ce_MoveFileW
#define MoveFileW ce_MoveFileW
#define MoveFileEx ce_MoveFileExW
#define MoveFileExW ce_MoveFileExW
#define CopyFile ce_CopyFileW
#define CopyFileW ce_CopyFileW
#define ShellExecuteEx ce_ShellExecuteExW
#define ShellExecuteExW ce_ShellExecuteExW
#define CreateProcess ce_CreateProcessW
#define CreateProcessW ce_CreateProcessW
#define GetCommandLine ce_GetCommandLineW
#define GetCommandLineW ce_GetCommandLineW
#define SHGetFileInfo ce_SHGetFileInfoW
#define SHGetFileInfoW ce_SHGetFileInfoW
#define GetFileInformationByHandle ce_GetFileInformationByHandle
#define GetLongPathName ce_GetLongPathNameW
#define GetLongPathNameW ce_GetLongPathNameW
#define GetShortPathName ce_GetShortPathNameW
#define GetShortPathNameW ce_GetShortPathNameW
#endif
