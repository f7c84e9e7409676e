#include "ProgramLinks.h"

#include "ProgramStart.h"
#include "RegHelper.h"

namespace {

const int kTargetBufferSize = 260;

}  // namespace

CString CutAtFirstOf(const CString& str, LPCWSTR pszStops)
{
    for (LPCWSTR p = pszStops; *p; p++) {
        int n = str.Find(*p);
        if (n >= 0)
            return str.Left(n);
    }
    return str;
}

CString CutShortcutTarget(const CString& strRaw)
{
    int nFirst = strRaw.Find(L'"');
    if (nFirst >= 0) {
        int nLast = strRaw.ReverseFind(L'"');
        return nLast > nFirst ? strRaw.Mid(nFirst + 1, nLast - nFirst - 1) : CString();
    }
    return CutAtFirstOf(strRaw, L" ?,\r\n");
}

BOOL GetRawShortcutTarget(LPCWSTR pszName, LPCWSTR pszFolder, CString& strTarget)
{
    CString strPath;
    strPath.Format(L"%s\\%s", pszFolder, pszName);
    wchar_t buf[kTargetBufferSize] = L"";
    if (!SHGetShortcutTarget(strPath, buf, kTargetBufferSize)) {
        strTarget.Empty();
        return FALSE;
    }
    strTarget = buf;
    return TRUE;
}

BOOL GetShortcutTarget(LPCWSTR pszName, LPCWSTR pszFolder, CString& strTarget)
{
    if (!GetRawShortcutTarget(pszName, pszFolder, strTarget))
        return FALSE;
    strTarget = CutShortcutTarget(strTarget);
    return TRUE;
}

BOOL FindLinkToProgram(LPCWSTR pszFolder)
{
    CString strProgram = GetProgramPath(), strPattern;
    strPattern.Format(L"%s\\*.lnk", pszFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(strPattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bFound = FALSE;
    do {
        CString strTarget;
        bFound = GetShortcutTarget(fd.cFileName, pszFolder, strTarget) && strTarget.CompareNoCase(strProgram) == 0;
    } while (!bFound && FindNextFileW(h, &fd));
    FindClose(h);
    return bFound;
}

BOOL IsProgramLinked()
{
    return FindLinkToProgram(GetSpecialFolder(CSIDL_PROGRAMS)) || FindLinkToProgram(GetSpecialFolder(CSIDL_STARTMENU));
}

BOOL CreateStartMenuLink(LPCWSTR pszLinkName, BOOL (*pfnDelete)(LPCWSTR pszPath))
{
    CString strLink, strTarget;
    strLink.Format(L"%s\\%s", (LPCWSTR)GetSpecialFolder(CSIDL_STARTMENU), pszLinkName);
    if (GetFileAttributesW(strLink) != INVALID_FILE_ATTRIBUTES)
        (pfnDelete ? pfnDelete : DeleteFileW)(strLink);
    strTarget.Format(L"\"%s\"", (LPCWSTR)GetProgramPath());
    return SHCreateShortcut(strLink.GetBuffer(0), strTarget.GetBuffer(0));
}

BOOL RegisterProgramPath(LPCWSTR pszKey, LPCWSTR pszValue)
{
    return RegHelper::SetString(GetProgramPath(), pszKey, pszValue, HKEY_LOCAL_MACHINE);
}
