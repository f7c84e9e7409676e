// Benchmark charts (dialog 1047): one bar chart page per measured test and
// per pair of tests measured together, the speed for each block size;
// Next and Back step through the pages and leave the dialog at either end.
#pragma once

#include "afxwin.h"
#include "ChartCtrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FlshBench.h"
#include "BenchmarkDlgsRes.h"

// Page kinds 0-11; the end mark follows the last page.
#define BENCH_CHART_KINDS 12
#define BENCH_CHART_END 12
#define BENCH_CHART_MAX_PAGES 32

class CDlg_CardBenchmark_Chart : public CDialog {
public:
    CDlg_CardBenchmark_Chart();
    ~CDlg_CardBenchmark_Chart() override;

    // The grid step of a page whose largest value is qwMax.
    static ULONGLONG GridStep(ULONGLONG qwMax);

    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    CChartCtrl m_ctlChart;
    DlgLayout m_layout;
    BOOL m_bReady;
    int m_arrPages[BENCH_CHART_MAX_PAGES];
    int m_nPage;
    CString m_strVolume;
    BENCHSTATS* m_pStats;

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

    void DrawPage();
};
