// A message page of the module frame (dialog 1063): a title band and one
// block of text with Next, Back and Cancel. The relocation wizard confirms
// its request with it.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"

class CDlg_Relloc_Intro : public CDialog {
public:
    CDlg_Relloc_Intro();

    void SetMessage(LPCWSTR pszMessage) { m_strMessage = pszMessage; }
    void SetTitles(LPCWSTR pszTitle, LPCWSTR pszSubtitle)
    {
        m_strTitle = pszTitle;
        m_strSubtitle = pszSubtitle;
    }
    void SetIcons(UINT nIconHi, UINT nIconLo)
    {
        m_nIconHi = nIconHi;
        m_nIconLo = nIconLo;
    }

    CString m_strMessage, m_strTitle, m_strSubtitle;
    UINT m_nIconHi, m_nIconLo;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};
