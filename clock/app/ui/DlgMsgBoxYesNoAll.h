// Message dialog 269: "Yes", "No", "Yes to all", "No to all" and "Cancel"
// (kinds 9-13). It never offers "Don't show again".
#pragma once

#include "DlgMsgBoxBase.h"

#define IDYESTOALL 36880
#define IDNOTOALL 36881

class CDlg_MsgBox_YesNoAll : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_YesNoAll();
    void SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle)
    {
        SetTexts(dwKind, pszText, pszTitle, pszSubtitle);
    }
    void SetYesText(LPCWSTR pszText) { SetCaption(0, pszText); }
    void SetNoText(LPCWSTR pszText) { SetCaption(1, pszText); }
    void SetYesToAllText(LPCWSTR pszText) { SetCaption(2, pszText); }
    void SetNoToAllText(LPCWSTR pszText) { SetCaption(3, pszText); }
    void SetCancelText(LPCWSTR pszText) { SetCaption(4, pszText); }

protected:
    DWORD LookKind() const override { return m_dwKind >= 9 && m_dwKind <= 13 ? m_dwKind : 9; }
    UINT FocusButton() const override;
    int TitleStyle() const override { return 4; }
};
