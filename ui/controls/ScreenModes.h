// Screen modes and the high-resolution flag. Which screen sizes a program lays
// out for, which of them double its pixel lengths and where its dialogs go
// there is the program's: it lends its table through ControlsHost.h, and
// without one the six of ScreenModes.cpp apply.
#pragma once

#include "ScreenMetrics.h"

// Modes beside the six of ScreenMetrics.h, for programs whose table has them.
enum {
    eScreenMode_480x800 = 7,
    eScreenMode_800x480 = 8,
};

// Layout tables of a dialog (DlgLayout.h), by the flag bit that says it is given.
enum {
    eLayoutTable_None = -1,
    eLayoutTable_240x320 = 0,
    eLayoutTable_320x240,
    eLayoutTable_480x640,
    eLayoutTable_640x480,
    eLayoutTable_240x240,
    eLayoutTable_Count,
};

// One screen size of a program. A table ends with a row of width 0.
struct SCREENMODEINFO {
    int nWidth, nHeight;
    int nMode;
    BOOL bHiRes;  // doubles pixel lengths and layout units
    // Where a laid-out dialog goes (x, y, width, height); all 0: it stays and
    // no control moves.
    RECT rcDialog;
    int nTable;  // the table laid out when the dialog gives it
    // Otherwise this one, when the dialog's flags hold dwFallback; a fallback
    // squeezed to the square screen's height when bSquash is set.
    int nFallback;
    DWORD dwFallback;
    BOOL bSquash;
};

// The row of the program's table for a mode or a size; null when it has none.
const SCREENMODEINFO* FindScreenMode(int nMode);
int ScreenModeOf(int nWidth, int nHeight);
BOOL IsHiResMode(int nMode);
// GetScreenMode, IsHiResScreen, UpdateHiResFlag (which returns the mode it
// found), SetHiResFlagForMode and ScaleForScreen, declared in ScreenMetrics.h,
// follow the same table.
