// Benchmark save page (dialog 1051): the run's description, details, file
// name and card type, written as a ".benchmark" file into the local results
// folder; a check box skips saving.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FlshBench.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_Save : public CDialog {
public:
    CDlg_CardBenchmark_Save();
    ~CDlg_CardBenchmark_Save() override;

    CComboBox m_cmbCardType;
    CEdit m_edtFileName, m_edtDetails, m_edtDescription;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    CString m_strDescription;
    CString m_strDetails;
    CString m_strFileName;
    int m_bNoSave;
    DlgLayout m_layout;
    int m_nEditFocusCount;
    BENCHSTATS* m_pStats;
    // Set while InitFields writes the texts: their change notices must not
    // read the boxes back half-filled.
    BOOL m_bFilling;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnEditSetFocus();
    DECLARE_MESSAGE_MAP()

    void InitFields();
    void UpdateControls();
};
