// The pages' answer to a write-protected card: every page that would write
// to a card stops before its first write and says why, asking nothing.
#pragma once

#include <windows.h>

#include "afxstr.h"

#include <vector>

// TRUE when the card of the volume (or the raw device, for a card without a
// volume) is write-protected; the user is told so unless bQuiet (an
// unattended run, which only logs it).
BOOL StopIfWriteProtected(LPCWSTR pszVolume, LPCWSTR pszDevice, BOOL bQuiet);

// TRUE when any of the paths lies on a write-protected card: one notice names
// every such card. Each card folder is asked once, however many paths it holds.
BOOL StopIfAnyWriteProtected(const std::vector<CString>& arrPaths);
