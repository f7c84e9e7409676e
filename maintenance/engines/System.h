// tarnwell's system services (the CSystem operations of restart, special
// restart, power off, application and process lists, hibernation, heap
// compaction and program start). CSystem itself is declared in ProgramStart.h.
#pragma once

#include "ProgramStart.h"

#include <vector>

// One running application or one process.
struct RUNAPPINFO {
    CString strText1;    // module path (applications) / executable name (processes)
    CString strText2;    // window title / full path
    DWORD dwValue1 = 0;  // process handle value / process id
    DWORD dwValue2 = 0;  // process id / thread count
    DWORD dwValue3 = 0;  // top-level window / default heap id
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

// What the program does around a restart it asks CSystem for: the question to
// the user (TRUE: go ahead), and its own start after the restart, arranged
// before the question and withdrawn when the restart does not happen. The
// program installs its own at start; without a question an asked restart is
// declined.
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
