// The groups of settings corvanta's pages mark while the sheet runs.
#pragma once

#include "DlgSettPage.h"

// OnSettings clears the mask before the sheet and applies the marked groups
// after Ok.
enum {
    SETT_CHANGED_LOG = 0x001,
    SETT_CHANGED_SCALING = 0x002,
    SETT_CHANGED_LOAD_METER = 0x004,
    SETT_CHANGED_STARTUP = 0x008,
    SETT_CHANGED_BUTTONS = 0x020,
    SETT_CHANGED_SOUNDS = 0x080,
    SETT_CHANGED_ACTIVATION = 0x100,
    SETT_CHANGED_FONTS = 0x200,
    SETT_CHANGED_XSCALE = 0x400,
};
extern DWORD g_dwSettChangeMask;

// What every page of corvanta's sheet is given: its button ids, the mask above.
extern const SETTSHEETINFO g_SettSheet;
