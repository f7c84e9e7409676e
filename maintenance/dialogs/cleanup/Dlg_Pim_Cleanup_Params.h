// First page of the Outlook cleanup: what the scan looks for. It starts from
// the six "PIM_Cleanup_" settings of the configuration and writes them back,
// in memory, on Next; Back and Cancel leave them alone.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"

class CDlg_Pim_Cleanup_Params : public CDialog {
public:
    CDlg_Pim_Cleanup_Params();

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    // The six boxes, in the order of the settings block.
    BOOL m_bChkDupAppointments, m_bChkDupContacts, m_bChkDupTasks;
    BOOL m_bChkMailFiles, m_bChkAttachmentFiles, m_bChkDbIntegrity;
    DlgLayout m_layout;
    CFG_PIMCLEANUP m_options;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    afx_msg void OnOptionBox();
    DECLARE_MESSAGE_MAP()

    void ApplyNextRule();
};
