#include "ProgramStart.h"

#include <stdio.h>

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

BOOL CSystem::ExecFile(LPCWSTR pszFile, LPCWSTR pszParams, BOOL bExplore, BOOL bWait, HWND hOwner)
{
    SHELLEXECUTEINFOW sei;
    ZeroMemory(&sei, sizeof(sei));
    sei.cbSize = sizeof(sei);
    // No error box: the launcher runs unattended at boot, where a box nobody
    // answers would hold it (and the request) forever.
    sei.fMask = SEE_MASK_FLAG_NO_UI | (bWait ? SEE_MASK_NOCLOSEPROCESS : 0);
    sei.hwnd = hOwner;
    sei.lpVerb = bExplore ? L"explore" : L"open";
    sei.lpFile = pszFile;
    sei.lpParameters = pszParams ? pszParams : L"";
    sei.lpDirectory = L"";
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&sei))
        return FALSE;
    if (bWait && sei.hProcess) {
        // Block on the handle instead of polling the exit code, so the
        // started program gets the processor while we wait.
        Sleep(1000);
        WaitForSingleObject(sei.hProcess, INFINITE);
    }
    if (sei.hProcess)
        CloseHandle(sei.hProcess);
    return TRUE;
}

CString LoadResString(UINT nID, ...)
{
    WCHAR szFormat[1024] = L"";
    if (LoadStringW(AfxGetResourceHandle(), nID, szFormat, 1024) <= 0)
        szFormat[0] = 0;
    WCHAR szText[1024];
    va_list args;
    va_start(args, nID);
    _vsnwprintf(szText, 1023, szFormat, args);
    va_end(args);
    szText[1023] = 0;
    return CString(szText);
}

BOOL ExpandTokens(CString& strText, ITokenResolver* pResolver, WCHAR chDelimiter)
{
    CString strResult;
    int nLen = strText.GetLength();
    for (int i = 0; i < nLen; ++i) {
        WCHAR ch = strText[i];
        if (ch != chDelimiter) {
            strResult += ch;
            continue;
        }
        int nEnd = strText.Find(chDelimiter, i + 1);
        if (nEnd < 0)
            nEnd = nLen;
        CString strToken = strText.Mid(i + 1, nEnd - i - 1);
        i = nEnd;
        if (pResolver) {
            CString strValue;
            if (!pResolver->Resolve(strToken, strValue)) {
                strResult.Empty();
                break;
            }
            strResult += strValue;
        }
    }
    strText = strResult;
    return TRUE;
}
