// Dynamic scaling: moves the clock along the scale list with the smoothed load.
#pragma once

#include "SpeedTypes.h"

namespace corvanta {

class CScale {
public:
    static int ScaleIndex;
    static DWORD ScaleSI;
    static BOOL ScalingOn;
    static WORD Average;

    static BOOL EnableScaling(BOOL bOn);
    static void Reset();
    static void ScaleStep(WORD wLoad);
    static BOOL SetSpeed(int nIndex, BOOL bForce);
    static void ReSetSpeed();
    // Folds the current load into the average once.
    static WORD Fold(WORD wLoad);
    static int GetCount();
    static int GetIndex();

    static void ResetState();
};

}  // namespace corvanta
