// tarnwell's system services: restart, special restart, power off,
// hibernation, heap compaction and program start. The system facts and the
// application and process lists they work on are the suite's CSystem
// (CSystem.h).
#pragma once

#include "CSystem.h"
#include "ProgramStart.h"

class CTarnwellSystem {
public:
    static BOOL __SoftReset();
    static BOOL AskSoftReset(BOOL bAsk);
    static BOOL RebootSpecial(DWORD eMode, int nUnused1 = 0, int nUnused2 = 0);
    // TRUE while RebootSpecial asks for its restart: the start-up mode it set
    // is the next start's, not the running program's.
    static BOOL IsRestartAsked();
    static void PowerOffDevice();
    static BOOL HibernateApp(HWND hWnd, LPCWSTR pszName);
    static BOOL HibernateApps(BOOL bEnum);
    static BOOL CompactHeaps(DWORD dwProcessID, LPCWSTR pszName);
    static BOOL ExecFile(LPCWSTR pchFullPath, LPCWSTR pchParams, BOOL bExplore, BOOL bWait);
    static void ExploreFolder(LPCWSTR pszFolder);
};

// Jobs of the next start, stored as the global setting "RebootMode".
enum eStartUpMode {
    eStartUpMode_None = 0,
    eStartUpMode_RelocateIECache = 1,
    eStartUpMode_ScanDisk = 2,
    eStartUpMode_Defragment = 3,
};

// Time WM_HIBERNATE may take before an application counts as hung.
#define HIBERNATE_TIMEOUT_MS 2000

// What the program does around a restart it asks CTarnwellSystem for: the
// question to the user (TRUE: go ahead), and its own start after the restart,
// arranged before the question and withdrawn when the restart does not happen.
// The program installs its own at start; without a question an asked restart
// is declined.
struct RESTARTHANDLER {
    BOOL (*pfnConfirm)();
    BOOL (*pfnScheduleStart)();
    BOOL (*pfnWithdrawStart)();
};
void SetRestartHandler(const RESTARTHANDLER& handler);

// Tests count the restart attempts instead of restarting: when set, the
// restart call goes here (its result: TRUE when the "device" restarted).
typedef BOOL (*PFN_RESTART)();
void SetRestartHookForTests(PFN_RESTART pfn);
