#include "RunningApps.h"

#include "AppLog.h"
#include "ProgramStart.h"
#include "SystemError.h"

std::vector<RUNAPPINFO> CSystem::s_arrApps;
std::vector<RUNAPPINFO> CSystem::s_arrProcesses;

namespace {

BOOL CALLBACK EnumAppsProc(HWND hWnd, LPARAM)
{
    LONG lStyle = GetWindowLongW(hWnd, GWL_STYLE);
    if (!(lStyle & WS_VISIBLE) || hWnd == GetDesktopWindow() || (lStyle & WS_CHILD) ||
        (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        return TRUE;
    wchar_t szTitle[256] = L"";
    if (!GetWindowTextW(hWnd, szTitle, 256))
        return TRUE;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    RUNAPPINFO info;
    // Reading the module path needs no more than the query right.
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (hProcess) {
        wchar_t szPath[MAX_PATH] = L"";
        GetModuleFileNameW((HMODULE)hProcess, szPath, MAX_PATH);
        info.strText1 = szPath;
        info.dwValue1 = HandleToULong(hProcess);
        CloseHandle(hProcess);
    }
    info.strText2 = szTitle;
    info.dwValue2 = dwPid;
    info.dwValue3 = HandleToULong(hWnd);
    CSystem::s_arrApps.push_back(info);
    return TRUE;
}

}  // namespace

BOOL CSystem::EnumApps()
{
    AppLogTrace(L"CSystem::EnumApps()...");
    s_arrApps.clear();
    EnumWindows(EnumAppsProc, 0);
    AppLogTrace(L"CSystem::EnumApps()");
    return TRUE;
}

BOOL CSystem::EnumProcesses()
{
    AppLogTrace(L"CSystem::EnumProcesses()...");
    s_arrProcesses.clear();
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Failed to create toolhelp32 snapshot (%s)...", (LPCWSTR)GetSystemErrorText(GetLastError()));
        AppLogTrace(L"CSystem::EnumProcesses()");
        return FALSE;
    }
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL bOk = Process32First(hSnap, &pe); bOk; bOk = Process32Next(hSnap, &pe)) {
        CString strFolder = L"\\";
        HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
        if (hProcess) {
            strFolder = GetModuleFolder((HMODULE)hProcess);
            CloseHandle(hProcess);
        }
        if (strFolder.IsEmpty())
            strFolder = L"\\";
        RUNAPPINFO info;
        info.strText1 = pe.szExeFile;
        if (strFolder == L"\\")
            info.strText2.Format(L"\\%s", pe.szExeFile);
        else
            info.strText2.Format(L"%s\\%s", (LPCWSTR)strFolder, pe.szExeFile);
        info.dwValue1 = pe.th32ProcessID;
        info.dwValue2 = pe.cntThreads;
        info.dwValue3 = pe.th32DefaultHeapID;
        s_arrProcesses.push_back(info);
    }
    CloseToolhelp32Snapshot(hSnap);
    AppLogTrace(L"CSystem::EnumProcesses()");
    return TRUE;
}

// A bare file name matches a module path only at a backslash boundary, so
// "mail.exe" never matches "\Windows\tmail.exe".
BOOL CSystem::FindRunningApp(LPCWSTR pszApp, RUNAPPINFO* pInfo)
{
    EnumApps();
    CString strApp(pszApp ? pszApp : L"");
    BOOL bPath = strApp.Find(L'\\') >= 0;
    for (const RUNAPPINFO& info : s_arrApps) {
        const CString& strModule = info.strText1;
        BOOL bMatch;
        if (bPath) {
            bMatch = strModule.CompareNoCase(strApp) == 0;
        } else {
            int nTail = strApp.GetLength(), nLen = strModule.GetLength();
            bMatch = nTail > 0 && nTail < nLen && strModule[nLen - nTail - 1] == L'\\' &&
                     strModule.Right(nTail).CompareNoCase(strApp) == 0;
        }
        if (bMatch) {
            if (pInfo)
                *pInfo = info;
            return TRUE;
        }
    }
    return FALSE;
}
