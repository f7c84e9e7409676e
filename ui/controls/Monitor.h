// The process-wide processor-load sampler behind the header bar's graph: the
// load since the previous sample, from the system's idle time or, where the
// system cannot tell, from the run time of a lowest-priority probe thread.
#pragma once

#include "ceplatform.h"

class CMonitor {
public:
    enum { eHistory = 640 };

    // Chooses the method; a probe thread of an earlier call is stopped first.
    static BOOL InitCPUMonitor();
    static BOOL Initialize();
    // One sample, stored first in the history; the load 0-100.
    static int SampleCPULoad();
    // Stops the probe thread and waits for it to end.
    static BOOL Finalize();

    // Load i samples ago (0: the current one).
    static int GetLoad(int i);
    static BOOL HasProbeThread();

    // The two measures: the probe's run time in the last second is idle time,
    // and the idle share of the time since the previous sample.
    static int ProbeLoad(ULONGLONG qwUserNow, ULONGLONG qwUserBefore);
    static int IdleLoad(DWORD dwIdleNow, DWORD dwIdleBefore, DWORD dwTickNow, DWORD dwTickBefore);
};
