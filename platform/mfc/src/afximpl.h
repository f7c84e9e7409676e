// Library-internal helpers shared between the source files.
#pragma once

#include "afxwin.h"

// Runs the dialog init hook (the device shell's full-screen sizing).
void AfxCallDialogInitHook(HWND hDlg, BOOL bFullScreen);

// The owner of a dialog: its parent, or, without one, the innermost modal
// dialog running on this thread (the page the user works in), else the main
// window, so that closing the dialog returns to that page.
HWND AfxGetDialogOwner(CWnd* pParentWnd, CWnd* pSelf);
