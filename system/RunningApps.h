// The running applications (top-level windows) and processes, listed into
// CSystem::s_arrApps and CSystem::s_arrProcesses (CSystem is declared in
// ProgramStart.h).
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
