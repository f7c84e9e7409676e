// Message dialog 269: "Yes", "No", "Yes to all", "No to all" and "Cancel"
// (kinds 9-13). It never offers "Don't show again".
#pragma once

#include "MsgBoxFrame.h"

#define IDYESTOALL 36880
#define IDNOTOALL 36881

class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();

protected:
    DWORD LookKind() const override { return m_dwKind >= 9 && m_dwKind <= 13 ? m_dwKind : 9; }
    UINT FocusButton() const override;
    int TitleStyle() const override { return 4; }
};
