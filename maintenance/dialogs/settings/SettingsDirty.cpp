#include "SettingsDirty.h"

#include "SettingsDlgsRes.h"

DWORD g_dwSettingsDirty = 0;

// Labels keep the plain small font on a high-resolution screen.
const SETTSHEETINFO g_SettingsSheet = {IDC_SETT_OK, IDC_SETT_CANCEL, &g_dwSettingsDirty, SETT_DIRTY_BUTTONS, 6};
