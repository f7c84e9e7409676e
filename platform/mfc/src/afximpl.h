// Library-internal helpers shared between the source files.
#pragma once

#include "afxwin.h"

// Runs the dialog init hook (the device shell's full-screen sizing).
void AfxCallDialogInitHook(HWND hDlg, BOOL bFullScreen);
