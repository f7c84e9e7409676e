// The About box: product name, version, the maker's addresses, a Close
// button and the animated credits.
#pragma once

#include "CreditsCtrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"

#include <afxwin.h>

class CDlg_About : public CDialog {
public:
    CDlg_About();
    ~CDlg_About() override;

    CFlatButton m_btnClose;
    CCreditsCtrl m_ctlCredits;
    CString m_strProduct, m_strVersion, m_strSite, m_strSupport;
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};
