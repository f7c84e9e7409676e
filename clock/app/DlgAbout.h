// The About box: the program's name, version, web site and support address
// over the animated credits. It only shows; Close ends it with IDOK.
#pragma once

#include "CorvantaRes.h"
#include "CreditsCtrl.h"
#include "FlatButton.h"
#include "DlgLayout.h"

#include <afxwin.h>

class CDlgAbout : public CDialog {
public:
    explicit CDlgAbout(CWnd* pParent = NULL);
    ~CDlgAbout() override;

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
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()
};
