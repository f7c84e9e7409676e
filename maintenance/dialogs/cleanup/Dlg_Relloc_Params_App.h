// Application page of the relocation wizard (dialog 1061): the installed
// applications outside ROM with their sizes and folders. Choosing one sets
// the source; an application whose folder is not its own cannot be chosen.
#pragma once

#include "afxwin.h"
#include "AppInstlTools.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"

class CDlg_Relloc_Params_App : public CDialog {
public:
    CDlg_Relloc_Params_App();

    void LoadApps();

    CAppInstlTools m_tools;
    CListCtrlEx m_wndList;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;
    BOOL m_bPainted;
    UINT_PTR m_nTimer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void OnSelection();
    void EnableButtons(BOOL bEnable);
};
