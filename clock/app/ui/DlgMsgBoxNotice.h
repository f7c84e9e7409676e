// Message dialog 268: a notice with one button, "Close", and "Don't show
// again" when the message has an id (the one-button kinds).
#pragma once

#include "MsgBox.h"
#include "MsgBoxFrame.h"

class CDlg_MsgBox_Notice : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_Notice();

protected:
    DWORD LookKind() const override { return m_dwKind <= eMsgKind_Error ? m_dwKind : eMsgKind_Notice; }
    UINT FocusButton() const override;
};
