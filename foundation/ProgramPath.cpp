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

CString GetProgramFolder()
{
    CString strPath = GetProgramPath();
    int n = strPath.ReverseFind(L'\\');
    if (n < 0)
        return CString(L"\\");
    return strPath.Left(n);
}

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
    CString str(buf);
    int n = str.ReverseFind(L'\\');
    return n < 0 ? CString(L"\\") : str.Left(n);
}

CString GetWindowsFolder()
{
    HMODULE h = GetModuleHandleW(L"coredll.dll");
    return h ? GetModuleFolder(h) : CString(L"\\Windows");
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
