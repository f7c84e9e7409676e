// First page of the relocation wizard (dialog 1059): what to relocate and
// which parts of the job run. The choices are stored options, so the page
// opens with the last run's.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"

class CDlg_Relloc_Params : public CDialog {
public:
    CDlg_Relloc_Params();

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    CButton m_btnShortcuts, m_btnUnload;
    DlgLayout m_layout;
    // Bound to the controls: the kind's radio index and the four options.
    int m_nKind;
    int m_bRelocateFiles, m_bUpdateRegistry, m_bUpdateShortcuts, m_bUpdateUnloadFiles;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    afx_msg void OnChoice();
    DECLARE_MESSAGE_MAP()

    void ApplyEnablingRule();
};
