// tarnwell's system services (the CSystem operations of restart, special
// restart, power off, hibernation, heap compaction and program start; the
// application and process lists are shared, RunningApps.h). CSystem itself
// is declared in ProgramStart.h.
#pragma once

#include "ProgramStart.h"
#include "RunningApps.h"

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
