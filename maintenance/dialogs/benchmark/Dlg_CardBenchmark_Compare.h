// Benchmark comparison (dialog 1050): this run's hardware index beside up to
// four saved or shipped samples, each row's sample chosen in its combo; with
// none stored, a notice in the rows' place.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FlshBench.h"
#include "TextProgressCtrl.h"
#include "BenchmarkDlgsRes.h"

#define BENCH_COMPARE_ROWS 4
// Bars show the indexes scaled into this range.
#define BENCH_COMPARE_RANGE 10000

class CDlg_CardBenchmark_Compare : public CDialog {
public:
    CDlg_CardBenchmark_Compare();
    ~CDlg_CardBenchmark_Compare() override;

    // The bar position of an index against the largest shown one.
    static int BarPosition(ULONGLONG qwIndex, ULONGLONG qwMax);

    CComboBox m_cmbSamples[BENCH_COMPARE_ROWS];
    CTextProgressCtrl m_barThisRun;
    CTextProgressCtrl m_barSamples[BENCH_COMPARE_ROWS];
    CFlatButton m_btnNext, m_btnBack, m_btnCancel;
    CString m_strThisRun;
    DlgLayout m_layout;
    BENCHSTATS* m_pStats;
    CFlshBench m_bench;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnSelChange1();
    afx_msg void OnSelChange2();
    afx_msg void OnSelChange3();
    afx_msg void OnSelChange4();
    DECLARE_MESSAGE_MAP()

    void Initialize();
    void FillSampleCombo(CComboBox& cmb);
    void ShowNoSamples();
    void ShowSample(CTextProgressCtrl& bar, const BENCHSAMPLE* pSample, CComboBox* pCombo, ULONGLONG qwMax);
    void UpdateBars();
    void OnSelChange(int nRow);
};
