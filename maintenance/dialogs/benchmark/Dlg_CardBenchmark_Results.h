// Benchmark results (dialog 1049): the two indexes and the average speed of
// every test that was measured, filled shortly after the first paint.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FlshBench.h"
#include "ListCtrlEx.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_Results : public CDialog {
public:
    CDlg_CardBenchmark_Results();
    ~CDlg_CardBenchmark_Results() override;

    CListCtrlEx m_lstResults;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    CString m_strVolume;
    UINT_PTR m_nTimer;
    BENCHSTATS* m_pStats;
    BOOL m_bFirstPaint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void FillResults();
};
