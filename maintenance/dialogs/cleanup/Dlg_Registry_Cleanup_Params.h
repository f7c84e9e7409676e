// First page of the registry cleanup: which scans run. It starts from the
// seven registry-cleanup switches of the configuration; Next stores them and
// saves the configuration at once.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"

class CDlg_Registry_Cleanup_Params : public CDialog {
public:
    CDlg_Registry_Cleanup_Params();

    // The switches as ticked; valid after Next.
    const CFG_REGCLEANUP& GetOptions() const { return m_options; }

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
    afx_msg void OnRuleBox();
    DECLARE_MESSAGE_MAP()

    BOOL IsTicked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    void ApplyEnablingRule();
    void ReadBoxes();

    CFG_REGCLEANUP m_options;
};
