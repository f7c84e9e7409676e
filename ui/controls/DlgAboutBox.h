// The About box of a program: its name, version, web site and support
// address over the animated credits, and a Close button that ends it with
// IDOK. It only shows. The program gives its template, ids, layout and
// title icons, and the texts.
#pragma once

#include "CreditsCtrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"

#include <afxwin.h>

#include <vector>

struct ABOUTINFO {
    UINT nTemplate;
    int nCloseID, nCreditsID;
    int nProductID, nVersionID, nSiteID, nSupportID;
    UINT nIconLo, nIconHi;
    // Tables ending with an id of 0; the Close button's row is bound to the
    // box's own button.
    const DLGLAYOUTITEM* pPortrait;
    const DLGLAYOUTITEM* pLandscape;
    const DLGLAYOUTITEM* pSquare;
};

struct ABOUTTEXTS {
    CString strTitle, strSubtitle;  // the title band
    CString strProduct, strVersion, strSite, strSupport;
    std::vector<CString> credits;  // the credit pages, the title page first
};

class CDlg_AboutBox : public CDialog {
public:
    CDlg_AboutBox(const ABOUTINFO& info, CWnd* pParent);
    ~CDlg_AboutBox() override;

    CFlatButton m_btnClose;
    CCreditsCtrl m_ctlCredits;
    CString m_strProduct, m_strVersion, m_strSite, m_strSupport;
    DlgLayout m_layout;

protected:
    // Read once when the box opens.
    virtual ABOUTTEXTS LoadTexts() const = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Close ends the box with IDOK.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    const ABOUTINFO& m_info;
    CString m_strTitle, m_strSubtitle;

    std::vector<DLGLAYOUTITEM> Table(const DLGLAYOUTITEM* pItems);
};
