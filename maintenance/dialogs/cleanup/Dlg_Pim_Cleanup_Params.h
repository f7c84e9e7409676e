// First page of the Outlook cleanup: what the scan looks for. It starts from
// the six "PIM_Cleanup_" settings of the configuration and writes them back,
// in memory, on Next; Back and Cancel leave them alone.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "Dlg_OptionsPage.h"

class CDlg_Pim_Cleanup_Params : public CDlg_OptionsPage {
public:
    CDlg_Pim_Cleanup_Params();

    // The six boxes, in the order of the settings block.
    BOOL m_bChkDupAppointments, m_bChkDupContacts, m_bChkDupTasks;
    BOOL m_bChkMailFiles, m_bChkAttachmentFiles, m_bChkDbIntegrity;
    CFG_PIMCLEANUP m_options;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnOptionBox();
    DECLARE_MESSAGE_MAP()

    void ApplyNextRule();
};
