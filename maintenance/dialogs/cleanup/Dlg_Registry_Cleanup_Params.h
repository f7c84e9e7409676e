// First page of the registry cleanup: which scans run. It starts from the
// seven registry-cleanup switches of the configuration; Next stores them and
// saves the configuration at once.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "Dlg_OptionsPage.h"

class CDlg_Registry_Cleanup_Params : public CDlg_OptionsPage {
public:
    CDlg_Registry_Cleanup_Params();

    // The switches as ticked; valid after Next.
    const CFG_REGCLEANUP& GetOptions() const { return m_options; }

protected:
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnRuleBox();
    DECLARE_MESSAGE_MAP()

    BOOL IsTicked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    void ApplyEnablingRule();
    void ReadBoxes();

    CFG_REGCLEANUP m_options;
};
