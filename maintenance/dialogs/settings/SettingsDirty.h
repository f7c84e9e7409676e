// The groups of settings tarnwell's pages mark while the sheet runs.
#pragma once

#include "DlgSettPage.h"

// The Settings command clears the word before the sheet and re-applies the
// groups set after OK.
enum {
    SETT_DIRTY_DEBUG = 0x001,
    SETT_DIRTY_DEFRAG = 0x002,
    SETT_DIRTY_FAT_CACHE = 0x004,
    SETT_DIRTY_CLUSTER_CACHE = 0x008,
    SETT_DIRTY_PROGRESS = 0x010,
    SETT_DIRTY_BUTTONS = 0x020,
    SETT_DIRTY_FAT_MAP = 0x040,
    SETT_DIRTY_SOUNDS = 0x080,
    SETT_DIRTY_ACTIVATION = 0x100,
    SETT_DIRTY_CLEARTYPE = 0x200,
    SETT_DIRTY_UNINSTALL = 0x400,
    SETT_DIRTY_SAFETY = 0x800,
};
extern DWORD g_dwSettingsDirty;

// What every page of tarnwell's sheet is given: its button ids, the word above.
extern const SETTSHEETINFO g_SettingsSheet;
