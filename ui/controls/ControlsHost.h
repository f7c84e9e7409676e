// What the program that links the shared controls lends them: its message
// dialogs, its standard buttons, its screen modes, and where it keeps the look
// switches of buttons and progress bars. Each program installs its own at
// start (and its tests do); without one, message boxes answer IDCANCEL,
// standard buttons keep their captions, the six screen modes apply and every
// switch reads as off.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// One message box as ShowMessageDlg asks for it; empty texts keep the
// dialog's own captions.
struct MSGDLGREQUEST {
    DWORD dwKind;  // eMsgKind (MsgBox.h)
    CString strText, strTitle, strSubtitle;
    DWORD dwMsgId;  // 0: no "Don't show again"
    CString strButton1, strButton2, strYesToAll, strNoToAll, strCancel;
};

// Shows the box and returns the button pressed; bDontShow tells whether the
// user ticked "Don't show again".
typedef int (*PFN_RUNMESSAGEDLG)(const MSGDLGREQUEST& req, BOOL& bDontShow);
// Caption, icons and look of a button by its standard kind.
typedef void (*PFN_INITSTANDARDBUTTON)(HWND hButton, BOOL bKeepCaption, int nKind);
// The program's text of a system error code, for its log lines.
typedef CString (*PFN_ERRORTEXT)(DWORD dwError);

struct SCREENMODEINFO;
struct STANDARDBUTTONLOOK;

struct CONTROLSHOST {
    PFN_RUNMESSAGEDLG pfnRunMessageDlg;
    // Null: InitStandardButton (StandardButton.h) with the looks below.
    PFN_INITSTANDARDBUTTON pfnInitStandardButton;
    // The program's standard buttons by kind; null: none has a look.
    const STANDARDBUTTONLOOK* pStandardButtons;
    // The program's switches, read at each use so that a changed setting shows
    // on the next control; null reads as off.
    const DWORD* pBtn_Is_Flat;
    const DWORD* pBtn_Draw_Flat_Border;
    const DWORD* pBtn_Draw_Flat_Focus;
    const DWORD* pBtn_Has_Icons;
    const DWORD* pPrgCtrl_Is_Gradient;
    const DWORD* pPrgCtrl_Show_Status;
    const DWORD* pPrgCtrl_Show_Total_Time;
    const DWORD* pUseClearType;  // fonts the cache creates from then on
    // The program's own high-resolution test; null: IsHiResScreen.
    int (*pfnIsHiResScreen)();
    // The screen sizes the program lays out for (ScreenModes.h); null: the six
    // of ScreenModes.cpp.
    const SCREENMODEINFO* pScreenModes;
    // Pixels per 4 and 8 dialog units of the layout tables on a low-resolution
    // screen, doubled on a high-resolution one; 0: the system's dialog units.
    int nLayoutUnitX, nLayoutUnitY;
    // Null: "Error code: 0x%x, description: %s" with the system's message.
    PFN_ERRORTEXT pfnErrorText;
};

void InstallControlsHost(const CONTROLSHOST& host);
const CONTROLSHOST& ControlsHost();
// TRUE when the switch is installed and not 0.
BOOL IsSwitchOn(const DWORD* pSwitch);
// Whether the controls double their pixel metrics, by the program's screen modes.
BOOL ControlsHiRes();
// The text of a system error code, by the program's own rule when it gave one.
CString ControlsErrorText(DWORD dwError);
