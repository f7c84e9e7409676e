// corvanta's message boxes as the suite's engine (MsgBox.h) asks for them;
// the program installs the handler with its other hooks.
#pragma once

#include "ControlsHost.h"

// The box of the request's kind: one button, two buttons or the tip, five
// buttons; -1 without a window for the kinds after the tip.
int RunMessageDlg(const MSGDLGREQUEST& req, BOOL& bDontShow);
