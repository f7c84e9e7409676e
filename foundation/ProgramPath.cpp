// Kept apart from the other program services so that a program linking one
// of them does not pull in the others.
#include "ProgramStart.h"

CString GetProgramPath()
{
    WCHAR szPath[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    if (n >= MAX_PATH)
        n = MAX_PATH - 1;
    szPath[n] = 0;
    return CString(szPath);
}

CString FolderOfPath(const CString& strPath)
{
    int n = strPath.ReverseFind(L'\\');
    return n < 0 ? CString(L"\\") : strPath.Left(n);
}

CString GetProgramFolder() { return FolderOfPath(GetProgramPath()); }

CString GetProgramFileName()
{
    CString strPath = GetProgramPath();
    int n = strPath.ReverseFind(L'\\');
    if (n < 0)
        return CString();
    return strPath.Mid(n);
}

CString GetModuleFolder(HMODULE hModule)
{
    wchar_t buf[MAX_PATH] = L"";
    GetModuleFileNameW(hModule, buf, MAX_PATH);
    return FolderOfPath(buf);
}

CString GetWindowsFolder()
{
    HMODULE h = GetModuleHandleW(L"coredll.dll");
    return h ? GetModuleFolder(h) : CString(L"\\Windows");
}

BOOL FileExists(LPCWSTR pszPath)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pszPath, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    return TRUE;
}

CString GetSpecialFolder(int nCsidl)
{
    WCHAR buf[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPath(NULL, buf, nCsidl, FALSE))
        return CString();
    CString str(buf);
    if (str.GetLength() > 1 && str[str.GetLength() - 1] == L'\\')
        str = str.Left(str.GetLength() - 1);
    return str;
}
