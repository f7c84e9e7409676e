#include "FSEmptyFolderEnumerator.h"
#include "AppLog.h"
#include "FinderRules.h"
#include "SystemError.h"

namespace {

// TRUE when the folder exists and its listing works, whether or not it has
// entries; the walk alone cannot tell a failed listing from an empty one.
BOOL CanListFolder(LPCWSTR pszFolder)
{
    DWORD dwAttr = ::GetFileAttributesW(pszFolder);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    CString strSearch = FinderRules::JoinPath(pszFolder, L"*.*");
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(strSearch, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        ::FindClose(h);
        return TRUE;
    }
    DWORD dwErr = ::GetLastError();
    if (dwErr == ERROR_FILE_NOT_FOUND || dwErr == ERROR_NO_MORE_FILES)
        return TRUE;
    AppLogWarn(L"  Folder '%s' cannot be listed, %s", pszFolder, (LPCWSTR)GetSystemErrorText(dwErr));
    return FALSE;
}

}  // namespace

CFSEmptyFolderEnumerator::CFSEmptyFolderEnumerator() : m_dwFiles(0), m_dwFolders(0) {}

CFSEmptyFolderEnumerator::~CFSEmptyFolderEnumerator() {}

BOOL CFSEmptyFolderEnumerator::IsFolderEmpty(LPCWSTR pszFolder)
{
    m_dwFiles = 0;
    m_dwFolders = 0;
    if (!CanListFolder(pszFolder))
        return FALSE;
    // The folder's own entries settle it: a sub-folder, empty or not, is
    // already something, so nothing below it needs reading.
    CFSUtil::EnumFS(pszFolder, L"*.*", this, FALSE);
    if (m_dwFiles != 0 || m_dwFolders != 0)
        return FALSE;
    AppLogNotice(L"  Folder '%s' is empty...", pszFolder);
    return TRUE;
}

BOOL CFSEmptyFolderEnumerator::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    (void)pszFolder;
    if (!(pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_dwFiles++;
        return FALSE;  // one file answers the question for this folder
    }
    if (wcscmp(pFindData->cFileName, L".") != 0 && wcscmp(pFindData->cFileName, L"..") != 0)
        m_dwFolders++;
    return TRUE;
}
