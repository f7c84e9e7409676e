// The file-system walk through the system's find-first/find-next search.
#include "FSUtil.h"
#include "AppLog.h"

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

void Walk(const std::wstring& strFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive,
          std::vector<FolderId>& arrAncestors);

}  // namespace

BOOL CFSUtil::EnumFS(LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive)
{
    if (pEnumFS == NULL) {
        AppLogWarn(L"  pEnumFS is NULL, exiting...");
        return FALSE;
    }
    std::vector<FolderId> arrAncestors;
    Walk(pszFolder ? pszFolder : L"", pszMask, pEnumFS, bRecursive, arrAncestors);
    return TRUE;
}

namespace {

void Walk(const std::wstring& strFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive,
          std::vector<FolderId>& arrAncestors)
{
    // A folder reached again below itself (a link to an ancestor) is walked
    // once: otherwise every file below it would be met over and over, each
    // time under a new path, as if it were a copy of itself.
    FolderId id = bRecursive ? IdentifyFolder(strFolder) : FolderId(0, 0);
    if (id.second != 0) {
        for (const FolderId& a : arrAncestors)
            if (a == id) {
                AppLogWarn(L"  Folder '%s' leads back to a folder above it, not walked again", strFolder.c_str());
                return;
            }
    }
    arrAncestors.push_back(id);
    std::wstring strBase = strFolder;
    if (strBase.empty() || strBase.back() != L'\\')
        strBase += L'\\';
    std::wstring strSearch = strBase + (pszMask ? pszMask : L"");
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(strSearch.c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE) {
        arrAncestors.pop_back();
        return;
    }
    do {
        if (!pEnumFS->EnumItem(&fd, strFolder.c_str()))
            break;
        if (bRecursive && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(fd.cFileName, L".") != 0 &&
            wcscmp(fd.cFileName, L"..") != 0) {
            Walk(strBase + fd.cFileName, pszMask, pEnumFS, bRecursive, arrAncestors);
        }
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
    arrAncestors.pop_back();
}

}  // namespace
