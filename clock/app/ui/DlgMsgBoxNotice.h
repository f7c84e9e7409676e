// Message dialog 268: a notice with one button, "Close", and "Don't show
// again" when the message has an id (kinds 0-3).
#pragma once

#include "MsgBoxFrame.h"

class CDlg_MsgBox_Notice : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_Notice();

protected:
    DWORD LookKind() const override { return m_dwKind <= 3 ? m_dwKind : 0; }
    UINT FocusButton() const override;
};
