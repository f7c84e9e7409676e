// Message dialog 269: "Yes", "No", "Yes to all", "No to all" and "Cancel"
// (the five-button kinds). It never offers "Don't show again".
#pragma once

#include "MsgBox.h"
#include "MsgBoxFrame.h"

class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();

protected:
    DWORD LookKind() const override
    {
        return m_dwKind > eMsgKind_YesNoAll && m_dwKind <= eMsgKind_YesNoAllError ? m_dwKind : eMsgKind_YesNoAll;
    }
    UINT FocusButton() const override;
    int TitleStyle() const override { return 4; }
};
