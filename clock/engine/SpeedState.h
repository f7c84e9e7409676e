// Who drives the clock: the reason of the last clock change and the
// application speed in effect. The drivers, scaling and the application speeds
// all read or write it, so it sits below all three.
#pragma once

#include "SpeedTypes.h"

namespace corvanta {

class CSpeedState {
public:
    static int LastSpeedDrive;
    // Set by a driver's switch: the requested setting now runs (applied or already running).
    static BOOL LastSwitchApplied;
    static BOOL AppSpeedsOn;
    static DWORD AppSpeedSI;     // SI of the application speed in effect (0: none)
    static BOOL AppSpeedForced;  // a forced application speed is in effect

    static void ResetState();
};

}  // namespace corvanta
