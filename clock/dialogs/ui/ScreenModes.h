// corvanta's screen modes: the eight screen sizes it lays out for, and the
// high-resolution flag that doubles its pixel lengths. They stand in for the
// shared painting's six (ScreenMetrics.h), so the declarations match those.
#pragma once

#include "ceplatform.h"

enum ScreenMode {
    smOther = 0,
    sm240x320 = 1,
    sm320x240 = 2,
    sm480x640 = 3,
    sm640x480 = 4,
    sm240x240 = 5,
    sm480x480 = 6,
    sm480x800 = 7,
    sm800x480 = 8,
};

// The mode of a screen size, and of the screen now.
ScreenMode ScreenModeOf(int nWidth, int nHeight);
int GetScreenMode();
BOOL IsHiResMode(ScreenMode mode);
// The process-wide flag, computed at its first use and by UpdateHiResFlag.
int IsHiResScreen();
int UpdateHiResFlag();
// n, doubled on high-resolution screens.
int ScaleForScreen(int n);
