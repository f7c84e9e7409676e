// Benchmark general settings (dialog 1052): whether the charts and the
// comparison are shown; Next only when the volume has room for the selected
// file-system tests.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_Params : public CDialog {
public:
    CDlg_CardBenchmark_Params();
    ~CDlg_CardBenchmark_Params() override;

    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    CString m_strVolume;
    int m_bSkipCharts;
    int m_bSkipComparisons;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()
};
