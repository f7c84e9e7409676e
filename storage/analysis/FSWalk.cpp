// The file-system walk through the system's find-first/find-next search.
#include "FSUtil.h"
#include "AppLog.h"
#include "FinderEvents.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A folder's identity on its volume; a link back to an ancestor has the
// ancestor's. Zero when the folder cannot be opened.
typedef std::pair<DWORD, ULONGLONG> FolderId;

FolderId IdentifyFolder(const std::wstring& strFolder)
{
    HANDLE h = ::CreateFileW(strFolder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FolderId(0, 0);
    BY_HANDLE_FILE_INFORMATION info;
    FolderId id(0, 0);
    if (::GetFileInformationByHandle(h, &info))
        id = FolderId(info.dwVolumeSerialNumber, ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow);
    ::CloseHandle(h);
    return id;
}

// The deepest chain of folders walked: no path of the device is longer than
// MAX_PATH characters, so a chain deeper than this comes round again (a card
// whose folder entry points back at an ancestor, in a view that cannot tell).
const size_t kMaxDepth = MAX_PATH / 2;

// A folder of the path being walked; identified only once a loop is possible.
struct Ancestor {
    std::wstring strPath;
    BOOL bIdentified;
    FolderId id;
};

// A folder is reached again below itself only through a link, or on a card,
// whose folder entries may point anywhere; a plain folder of the device
// below plain folders never closes a loop. So the folders are opened to be
// identified only from the first link or card down, not once each.
BOOL MayLink(DWORD dwAttr)
{
    return (dwAttr & FILE_ATTRIBUTE_REPARSE_POINT) || (dwAttr & FINDER_ATTR_MOUNT) == FINDER_ATTR_MOUNT;
}

struct WalkOptions {
    LPCWSTR pszMask;
    IEnumFS* pEnumFS;
    BOOL bRecursive;
    BOOL bEnterMounts;
};

void Walk(const std::wstring& strFolder, const WalkOptions& options, BOOL bBelowLink,
          std::vector<Ancestor>& arrAncestors);

}  // namespace

BOOL CFSUtil::IsInMountFolder(LPCWSTR pszPath)
{
    for (const std::wstring& strMount : ce::MountFolders())
        if (CFSUtil::IsPathInFolder(pszPath, strMount.c_str(), TRUE))
            return TRUE;
    return FALSE;
}

BOOL CFSUtil::EnumFS(LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive, BOOL bEnterMounts)
{
    if (pEnumFS == NULL) {
        AppLogWarn(L"  pEnumFS is NULL, exiting...");
        return FALSE;
    }
    std::vector<Ancestor> arrAncestors;
    std::wstring strFolder = pszFolder ? pszFolder : L"";
    // A card is another volume than the folder holding its mount folder: it
    // is walked by a walk over the whole device, or from its own folder,
    // never as part of a job on a folder that holds it.
    CString strCanonical;
    BOOL bWholeDevice = strFolder.empty() || (CanonicalPath(strFolder.c_str(), strCanonical) && strCanonical == L"\\");
    Walk(strFolder, WalkOptions{pszMask, pEnumFS, bRecursive, bEnterMounts && bWholeDevice},
         IsInMountFolder(strFolder.c_str()), arrAncestors);
    return TRUE;
}

namespace {

// A folder reached again below itself (a link to an ancestor) is walked
// once: otherwise every file below it would be met over and over, each
// time under a new path, as if it were a copy of itself.
BOOL LeadsBack(const std::wstring& strFolder, std::vector<Ancestor>& arrAncestors)
{
    FolderId id = IdentifyFolder(strFolder);
    if (id.second == 0)
        return FALSE;
    for (Ancestor& a : arrAncestors) {
        if (!a.bIdentified) {
            a.id = IdentifyFolder(a.strPath);
            a.bIdentified = TRUE;
        }
        if (a.id == id) {
            AppLogWarn(L"  Folder '%s' leads back to a folder above it, not walked again", strFolder.c_str());
            return TRUE;
        }
    }
    return FALSE;
}

void Walk(const std::wstring& strFolder, const WalkOptions& options, BOOL bBelowLink,
          std::vector<Ancestor>& arrAncestors)
{
    if (bBelowLink && LeadsBack(strFolder, arrAncestors))
        return;
    if (arrAncestors.size() >= kMaxDepth) {
        AppLogWarn(L"  Folder '%s' lies %d folders deep, not walked", strFolder.c_str(), (int)arrAncestors.size());
        return;
    }
    arrAncestors.push_back(Ancestor{strFolder, FALSE, FolderId(0, 0)});
    std::wstring strBase = strFolder;
    if (strBase.empty() || strBase.back() != L'\\')
        strBase += L'\\';
    std::wstring strSearch = strBase + (options.pszMask ? options.pszMask : L"");
    WIN32_FIND_DATAW fd;
    // No short names: nothing here reads them, and making them costs per entry.
    HANDLE hFind = ::FindFirstFileExW(strSearch.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, NULL,
                                      FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE) {
        arrAncestors.pop_back();
        return;
    }
    do {
        if (!options.pEnumFS->EnumItem(&fd, strFolder.c_str()))
            break;
        BOOL bMount = (fd.dwFileAttributes & FINDER_ATTR_MOUNT) == FINDER_ATTR_MOUNT;
        // What lies behind a folder link is reached by its own name, never
        // through the link: one file met twice could pass for two, and a job
        // on this folder would act on another.
        BOOL bLink = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (options.bRecursive && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(fd.cFileName, L".") != 0 &&
            wcscmp(fd.cFileName, L"..") != 0 && (options.bEnterMounts || !bMount) && !bLink) {
            Walk(strBase + fd.cFileName, options, bBelowLink || MayLink(fd.dwFileAttributes), arrAncestors);
        }
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
    arrAncestors.pop_back();
}

}  // namespace
