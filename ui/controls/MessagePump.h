// The message pump that long jobs on the user-interface thread call between
// steps, and the nesting wait cursor.
#pragma once

#include "ceplatform.h"

// Handles up to 100 waiting messages; FALSE when one of them was the quit
// request (which is posted again for the outer loop).
BOOL PumpMessages(HWND hWnd = NULL);
void BeginWaitCursor();
void EndWaitCursor();
int GetWaitCursorCount();
