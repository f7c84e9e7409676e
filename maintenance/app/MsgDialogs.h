// The three message dialogs of the message-box engine: one button (853),
// "Yes"/"No" with "Don't show again" (1011), and five buttons (1013).
#pragma once

#include "ControlsHost.h"
#include "DlgMsgBoxBase.h"
#include "StandardButton.h"

// Close (kinds 0-3), "Don't show again" when the message has an id.
class CDlg_MsgBox_Notice : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_Notice();

protected:
    DWORD LookKind() const override { return m_dwKind <= 3 ? m_dwKind : 0; }
    UINT FocusButton() const override;
};

// "Yes" and "No" (kinds 4-8), "Don't show again" when the message has an id.
class CDlg_MsgBox_DontShow : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_DontShow();

protected:
    DWORD LookKind() const override { return m_dwKind >= 5 && m_dwKind <= 8 ? m_dwKind : 4; }
    UINT FocusButton() const override;
};

// "Yes", "No", "Yes to all", "No to all" and "Cancel" (kinds 9-14).
class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();

protected:
    DWORD LookKind() const override { return m_dwKind >= 10 && m_dwKind <= 14 ? m_dwKind : 9; }
    UINT FocusButton() const override;
    int TitleStyle() const override { return 4; }
};

// tarnwell's standard buttons for InitStandardButton: kinds 0 "Next" ... 14
// "Info" and 16 icon only.
const STANDARDBUTTONLOOK* StandardButtonLooks();
// The message box of the request's kind, as the shared controls' ShowMessageDlg
// asks for it (tarnwell installs it with its other hooks).
int RunMessageDlg(const MSGDLGREQUEST& req, BOOL& bDontShow);
