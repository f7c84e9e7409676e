// The nesting wait cursor of long jobs on the user-interface thread, which
// pump their messages between steps (the foundation's PumpMessages).
#pragma once

#include "ceplatform.h"
#include "MessageLoop.h"

void BeginWaitCursor();
void EndWaitCursor();
int GetWaitCursorCount();
