#include "Monitor.h"

#include "AppLog.h"
#include "ce/power.h"

#include <cstring>

namespace {

const int kLowestPriority = 255;

BYTE g_history[CMonitor::eHistory];
BOOL g_bIdleSupported = FALSE;
HANDLE g_hProbe = NULL;
volatile LONG g_lStopProbe = 0;
ULONGLONG g_qwPrevProbe = 0;
DWORD g_dwPrevIdle = 0, g_dwPrevTick = 0;

// Runs whenever nothing else wants the processor, until told to stop.
DWORD WINAPI ProbeThread(LPVOID)
{
    while (!InterlockedCompareExchange(&g_lStopProbe, 0, 0)) {}
    return 0;
}

ULONGLONG ProbeUserTime()
{
    FILETIME ftCreate, ftExit, ftKernel, ftUser;
    if (!g_hProbe || !GetThreadTimes(g_hProbe, &ftCreate, &ftExit, &ftKernel, &ftUser))
        return 0;
    return ((ULONGLONG)ftUser.dwHighDateTime << 32) | ftUser.dwLowDateTime;
}

void StopProbe()
{
    if (!g_hProbe)
        return;
    // A stop flag and a join rather than a termination: under emulation the
    // loop takes a whole host core, and nothing may outlive the window.
    InterlockedExchange(&g_lStopProbe, 1);
    WaitForSingleObject(g_hProbe, INFINITE);
    CloseHandle(g_hProbe);
    g_hProbe = NULL;
}

}  // namespace

BOOL CMonitor::InitCPUMonitor()
{
    AppLogTrace(L"CMonitor::InitCPUMonitor()...");
    StopProbe();
    if (GetIdleTime() == 0xFFFFFFFF) {
        AppLogNotice(L"  GetIdleTime() not supported...");
        g_bIdleSupported = FALSE;
        g_qwPrevProbe = 0;
        InterlockedExchange(&g_lStopProbe, 0);
        g_hProbe = CreateThread(NULL, 0, ProbeThread, NULL, 0, NULL);
        if (g_hProbe)
            CeSetThreadPriority(g_hProbe, kLowestPriority);
    } else {
        AppLogNotice(L"  GetIdleTime() supported...");
        g_bIdleSupported = TRUE;
    }
    AppLogTrace(L"CMonitor::InitCPUMonitor()");
    return TRUE;
}

BOOL CMonitor::Initialize()
{
    BOOL bResult = InitCPUMonitor();
    AppLogTrace(L"CMonitor::Initialize()");
    return bResult;
}

BOOL CMonitor::Finalize()
{
    StopProbe();
    return TRUE;
}

BOOL CMonitor::HasProbeThread() { return g_hProbe != NULL; }

int CMonitor::GetLoad(int i) { return (i >= 0 && i < eHistory) ? g_history[i] : 0; }

int CMonitor::ProbeLoad(ULONGLONG qwUserNow, ULONGLONG qwUserBefore)
{
    DWORD dwMs = (DWORD)((qwUserNow - qwUserBefore) / 10000);
    if (dwMs > 1000)
        dwMs = 1000;
    return 100 - (int)(dwMs / 10);
}

int CMonitor::IdleLoad(DWORD dwIdleNow, DWORD dwIdleBefore, DWORD dwTickNow, DWORD dwTickBefore)
{
    if (dwTickBefore == 0)
        return 0;
    DWORD dwElapsed = dwTickNow - dwTickBefore;
    if (dwElapsed == 0)
        return 0;
    DWORD dwShare = (DWORD)((ULONGLONG)(dwIdleNow - dwIdleBefore) * 100 / dwElapsed);
    return dwShare <= 100 ? 100 - (int)dwShare : 0;
}

int CMonitor::SampleCPULoad()
{
    int nLoad = 0;
    if (g_hProbe) {
        ULONGLONG qwUser = ProbeUserTime();
        nLoad = ProbeLoad(qwUser, g_qwPrevProbe);
        g_qwPrevProbe = qwUser;
    } else {
        DWORD dwIdle = GetIdleTime(), dwTick = GetTickCount();
        nLoad = IdleLoad(dwIdle, g_dwPrevIdle, dwTick, g_dwPrevTick);
        g_dwPrevIdle = dwIdle;
        g_dwPrevTick = dwTick;
    }
    memmove(g_history + 1, g_history, eHistory - 1);
    g_history[0] = (BYTE)nLoad;
    return nLoad;
}
