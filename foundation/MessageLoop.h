// The message pump that long jobs on the user-interface thread call between
// steps, so that their windows keep painting and answering.
#pragma once

#include "ceplatform.h"

// Handles up to nMax waiting messages, of any window, while hWnd (or, when
// NULL, any window) has one waiting; through the program's own pump when it has
// one. FALSE when one of them was the quit request, which is posted again
// (exit code 0) for the outer loop.
BOOL PumpMessages(HWND hWnd = NULL, int nMax = 100);
