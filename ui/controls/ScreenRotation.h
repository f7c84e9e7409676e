// Turning the display by the programs' rotation commands.
#pragma once

#include "ceplatform.h"

// Requests: 0 portrait, 1 a quarter turn counter-clockwise, 2 clockwise, 3 a
// half turn, 90/180/270 that landscape or portrait; another value keeps the
// orientation. FALSE when the display cannot turn.
BOOL RotateScreen(int nRequest);
// 0, 90, 180 or 270; 0xFFFF when the display cannot turn.
DWORD GetScreenOrientation();
// The orientation (CE code 0, 1, 2 or 4) a request gives from the current one
// on a display that supports the turns of dwSupported.
DWORD NextOrientation(int nRequest, DWORD dwCurrent, DWORD dwSupported);
