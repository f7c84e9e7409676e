// The three message dialogs of the message-box engine: one button (853),
// "Yes"/"No" with "Don't show again" (1011), and five buttons (1013).
#pragma once

#include "ControlsHost.h"
#include "DlgMsgBoxBase.h"
#include "MsgBox.h"
#include "StandardButton.h"

// Close (the one-button kinds), "Don't show again" when the message has an id.
class CDlg_MsgBox_Notice : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_Notice();

protected:
    DWORD LookKind() const override { return m_dwKind <= eMsgKind_Error ? m_dwKind : eMsgKind_Notice; }
    UINT FocusButton() const override;
};

// "Yes" and "No" (the two-button kinds), "Don't show again" when the message has an id.
class CDlg_MsgBox_DontShow : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_DontShow();

protected:
    DWORD LookKind() const override
    {
        return m_dwKind > eMsgKind_Question && m_dwKind <= eMsgKind_ConfirmError ? m_dwKind : eMsgKind_Question;
    }
    UINT FocusButton() const override;
};

// "Yes", "No", "Yes to all", "No to all" and "Cancel" (the five-button kinds,
// the tip and any kind after it).
class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();

protected:
    DWORD LookKind() const override
    {
        return m_dwKind > eMsgKind_YesNoAll && m_dwKind <= eMsgKind_Tip ? m_dwKind : eMsgKind_YesNoAll;
    }
    UINT FocusButton() const override;
    int TitleStyle() const override { return 4; }
};

// tarnwell's standard buttons for InitStandardButton: SB_NEXT to SB_INFO and
// SB_ICON_ONLY.
const STANDARDBUTTONLOOK* StandardButtonLooks();
// The message box of the request's kind, as the shared controls' ShowMessageDlg
// asks for it (tarnwell installs it with its other hooks).
int RunMessageDlg(const MSGDLGREQUEST& req, BOOL& bDontShow);
