// Benchmark general settings (dialog 1052): whether the charts and the
// comparison are shown; Next only when the volume has room for the selected
// file-system tests.
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"
#include "BenchmarkDlgsRes.h"

class CDlg_CardBenchmark_Params : public CDlg_OptionsPage {
public:
    CDlg_CardBenchmark_Params();
    ~CDlg_CardBenchmark_Params() override;

    CString m_strVolume;
    int m_bSkipCharts;
    int m_bSkipComparisons;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CString PageSubtitle() const override;
    void OnNext() override;
    DECLARE_MESSAGE_MAP()
};
