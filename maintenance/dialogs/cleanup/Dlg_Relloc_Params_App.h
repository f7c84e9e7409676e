// Application page of the relocation wizard (dialog 1061): the installed
// applications outside ROM with their sizes and folders. Choosing one sets
// the source; an application whose folder is not its own cannot be chosen.
#pragma once

#include "afxwin.h"
#include "AppInstlTools.h"
#include "Dlg_OptionsPage.h"
#include "ListCtrlEx.h"

class CDlg_Relloc_Params_App : public CDlg_OptionsPage {
public:
    CDlg_Relloc_Params_App();

    void LoadApps();

    CAppInstlTools m_tools;
    CListCtrlEx m_wndList;
    BOOL m_bPainted;
    UINT_PTR m_nTimer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    void OnNext() override;
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void OnSelection();
    void EnableButtons(BOOL bEnable);
};
