// The storage pages' answer to a write-protected card: every page that would
// write to the card stops before its first write and says why.
#pragma once

#include <windows.h>

// TRUE when the card of the volume (or the raw device, for a card without a
// volume) is write-protected; the user is told so unless bQuiet (an
// unattended run, which only logs it).
BOOL StopIfWriteProtected(LPCWSTR pszVolume, LPCWSTR pszDevice, BOOL bQuiet);
