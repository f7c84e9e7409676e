// First page of the relocation wizard (dialog 1059): what to relocate and
// which parts of the job run. The choices are stored options, so the page
// opens with the last run's.
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"

class CDlg_Relloc_Params : public CDlg_OptionsPage {
public:
    CDlg_Relloc_Params();

    CButton m_btnShortcuts, m_btnUnload;
    // Bound to the controls: the kind's radio index and the four options.
    int m_nKind;
    int m_bRelocateFiles, m_bUpdateRegistry, m_bUpdateShortcuts, m_bUpdateUnloadFiles;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnChoice();
    DECLARE_MESSAGE_MAP()

    void ApplyEnablingRule();
};
