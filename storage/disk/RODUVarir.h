// The storage manager's settings, written into the log once at start-up: the
// plug-and-play timing values and, for each storage profile, how the device
// mounts that kind of card or disk. Reads only.
#pragma once

#include "ProgramStart.h"

class RODUVarir {
public:
    virtual ~RODUVarir() {}

    static void Initialize();
    static void Finalize();
    static void GetSystemInfo();
    // One profile ("" for the Profiles key itself) under its title.
    static void DumpSMProfileSettings(LPCWSTR pszProfile, LPCWSTR pszTitle);
};
