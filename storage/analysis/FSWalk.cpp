// The file-system walk through the system's find-first/find-next search.
#include "FSUtil.h"
#include "AppLog.h"

#include <string>

BOOL CFSUtil::EnumFS(LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive)
{
    if (pEnumFS == NULL) {
        AppLogWarn(L"  pEnumFS is NULL, exiting...");
        return FALSE;
    }
    std::wstring strFolder = pszFolder ? pszFolder : L"";
    std::wstring strBase = strFolder;
    if (strBase.empty() || strBase.back() != L'\\')
        strBase += L'\\';
    std::wstring strSearch = strBase + (pszMask ? pszMask : L"");
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(strSearch.c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return TRUE;
    do {
        if (!pEnumFS->EnumItem(&fd, strFolder.c_str()))
            break;
        if (bRecursive && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(fd.cFileName, L".") != 0 &&
            wcscmp(fd.cFileName, L"..") != 0) {
            std::wstring strSub = strBase + fd.cFileName;
            EnumFS(strSub.c_str(), pszMask, pEnumFS, bRecursive);
        }
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
    return TRUE;
}
