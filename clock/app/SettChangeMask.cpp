#include "SettChangeMask.h"

#include "SettSheetRes.h"

DWORD g_dwSettChangeMask = 0;

// Labels take the bold font of the other controls on a high-resolution screen.
const SETTSHEETINFO g_SettSheet = {IDC_SETT_OK, IDC_SETT_CANCEL, &g_dwSettChangeMask, SETT_CHANGED_BUTTONS, 134};
