#include "System.h"

#include "AppLog.h"
#include "RegHelper.h"
#include "SystemError.h"

namespace {

PFN_RESTART g_pfnRestart = NULL;
RESTARTHANDLER g_restartHandler = {};
BOOL g_bRestartAsked = FALSE;

LPCWSTR BoolText(BOOL b) { return b ? L"TRUE" : L"FALSE"; }

DWORD OsMajor()
{
    DWORD dwMajor, dwMinor, dwBuild;
    CString strSP;
    CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    return dwMajor;
}

}  // namespace

void SetRestartHookForTests(PFN_RESTART pfn) { g_pfnRestart = pfn; }

BOOL CTarnwellSystem::__SoftReset()
{
    AppLogNotice(L"CSystem::__SoftReset()");
    RegHelper::FlushAllHives();
    if (g_pfnRestart) {
        if (g_pfnRestart())
            return TRUE;
    } else if (OsMajor() > 4) {
        ExitWindowsEx(EWX_REBOOT, 0);
    } else {
        KernelIoControl(IOCTL_HAL_REBOOT, NULL, 0, NULL, 0, NULL);
    }
    Sleep(5000);
    return FALSE;
}

void SetRestartHandler(const RESTARTHANDLER& handler) { g_restartHandler = handler; }

BOOL CTarnwellSystem::AskSoftReset(BOOL bAsk)
{
    if (bAsk) {
        if (!g_restartHandler.pfnConfirm) {
            AppLogErr(L"CTarnwellSystem::AskSoftReset(): the program installed no restart question, not restarting");
            return FALSE;
        }
        if (!g_restartHandler.pfnConfirm())
            return FALSE;
    }
    __SoftReset();
    return TRUE;
}

BOOL CTarnwellSystem::RebootSpecial(DWORD eMode, int, int)
{
    AppLogTrace(L"CSystem::RebootSpecial(eMode = 0x%x)", eMode);
    g_bRestartAsked = TRUE;
    if (g_restartHandler.pfnScheduleStart)
        g_restartHandler.pfnScheduleStart();
    RegHelper::SetGlobalDWORD(L"RebootMode", eMode);
    AskSoftReset(TRUE);
    g_bRestartAsked = FALSE;
    // Still running: declined, or the restart did not happen. Nothing may be
    // left for a later start.
    if (g_restartHandler.pfnWithdrawStart)
        g_restartHandler.pfnWithdrawStart();
    RegHelper::SetGlobalDWORD(L"RebootMode", 0);
    AppLogTrace(L"CSystem::RebootSpecial()");
    return TRUE;
}

BOOL CTarnwellSystem::IsRestartAsked() { return g_bRestartAsked; }

void CTarnwellSystem::PowerOffDevice()
{
    AppLogTrace(L"CSystem::PowerOffDevice()...");
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    AppLogTrace(L"CSystem::PowerOffDevice()");
}

BOOL CTarnwellSystem::HibernateApp(HWND hWnd, LPCWSTR pszName)
{
    AppLogTrace(L"CSystem::HibernateApp(hWnd = 0x%08x, strName = '%s')...", HandleToULong(hWnd), pszName);
    AppLogNotice(L"  Hibernating '%s'...", pszName);
    // A hung application must not hang us.
    DWORD_PTR dwResult = 0;
    if (!SendMessageTimeoutW(hWnd, WM_HIBERNATE, 0, 0, SMTO_ABORTIFHUNG, HIBERNATE_TIMEOUT_MS, &dwResult))
        AppLogNotice(L"  '%s' did not answer...", pszName);
    AppLogTrace(L"CSystem::HibernateApp()");
    return TRUE;
}

BOOL CTarnwellSystem::HibernateApps(BOOL bEnum)
{
    AppLogTrace(L"CSystem::HibernateApps(bEnum = %s)...", BoolText(TRUE));
    (void)bEnum;
    CSystem::EnumApps();
    MEMORYSTATUS ms = {sizeof ms};
    GlobalMemoryStatus(&ms);
    DWORD dwBefore = (DWORD)ms.dwAvailPhys;
    std::vector<RUNAPPINFO> apps = CSystem::s_arrApps;
    for (const RUNAPPINFO& info : apps)
        HibernateApp(ULongToHandle(info.dwValue3) ? (HWND)ULongToHandle(info.dwValue3) : NULL, info.strText2);
    Sleep(1000);
    GlobalMemoryStatus(&ms);
    AppLogNotice(L"  Memory before: %d bytes, memory after: %d bytes...", (int)dwBefore, (int)ms.dwAvailPhys);
    AppLogTrace(L"CSystem::HibernateApps()");
    return TRUE;
}

BOOL CTarnwellSystem::CompactHeaps(DWORD dwProcessID, LPCWSTR pszName)
{
    AppLogTrace(L"CSystem::CompactHeaps('%s', dwProcessID = 0x%08x)...", pszName, dwProcessID);
    BOOL bResult = FALSE;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, dwProcessID);
    if (hSnap == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Error creating a heap snapshot (%s)...", (LPCWSTR)GetSystemErrorText(GetLastError()));
    } else {
        HEAPLIST32 hl = {};
        hl.dwSize = sizeof hl;
        if (!Heap32ListFirst(hSnap, &hl)) {
            AppLogErr(L"  Error enumerating heaps (%s)...", (LPCWSTR)GetSystemErrorText(GetLastError()));
        } else {
            do {
                AppLogNotice(L"  Compacting heap 0x%08x...", hl.th32HeapID);
                // The device simulates compaction of another process's heap;
                // the brackets are kept so the order stays as on the device.
                DWORD dwOldPerm = SetProcPermissions(0xFFFFFFFF);
                BOOL bOldMode = SetKMode(TRUE);
                HeapCompact(ULongToHandle(hl.th32HeapID), 1);
                SetKMode(bOldMode);
                SetProcPermissions(dwOldPerm);
                Sleep(50);
            } while (Heap32ListNext(hSnap, &hl));
            bResult = TRUE;
        }
        CloseToolhelp32Snapshot(hSnap);
    }
    AppLogTrace(L"CSystem::CompactHeaps()");
    return bResult;
}

BOOL CTarnwellSystem::ExecFile(LPCWSTR pchFullPath, LPCWSTR pchParams, BOOL bExplore, BOOL bWait)
{
    AppLogTrace(L"CSystem::ExecFile(pchFullPath = %s, pchParams = %s, bExplore = %s)...",
                pchFullPath ? pchFullPath : L"NULL", pchParams ? pchParams : L"NULL", BoolText(bExplore));
    BOOL bResult = ::ExecFile(pchFullPath, pchParams, bExplore, bWait, (HWND)NULL);
    AppLogTrace(L"CSystem::ExecFile()");
    return bResult;
}

void CTarnwellSystem::ExploreFolder(LPCWSTR pszFolder)
{
    AppLogTrace(L"CSystem::ExploreFolder(%s)...", pszFolder);
    // The folder is one argument, whatever blanks it holds.
    CString strParams;
    strParams.Format(L"\"%s\"", pszFolder);
    ExecFile(L"fexplore", strParams, TRUE, FALSE);
    AppLogTrace(L"CSystem::ExploreFolder()");
}
