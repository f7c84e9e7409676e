// Slack analysis dialog (dialog 1026): walks one volume with CFSStats right
// after it is shown and charts, for the eight cluster sizes from 512 bytes to
// 64 KB, the share of the files' space lost to partly used clusters; the
// chart grows during the walk and a summary follows. The walk opens the volume
// itself: the page's own preparation is the walk (once), then the chart drawn
// again after a screen turn.
#pragma once

#include "afxwin.h"
#include "ChartCtrl.h"
#include "Dlg_VolumePage.h"
#include "FSStats.h"
#include "StorageDlgsRes.h"
#include "WaitPopupHook.h"


class CDlg_Slack : public CDlg_VolumePage, public IFSStatsNotify {
public:
    CDlg_Slack();
    ~CDlg_Slack() override;

    // IFSStatsNotify: the live chart, at most every 1,501 ms.
    void OnItem(CFSSTATS* pStats) override;
    void OnDone() override {}

    // The value axis for a slack share at 64 KB: maximum and step in percent.
    static void ChartAxis(float fSlack64K, int& nMax, int& nStep);
    // "512", "1K" ... "64K"; a star marks the volume's own cluster size.
    static CString PointLabel(DWORD dwClusterSize, DWORD dwCurrent);

    // Input, set before DoModal; without it no popup is shown.
    PFN_WAIT_POPUP m_pfnWaitPopup;

    CChartCtrl m_ctlChart;
    CFSStats m_FSStats;
    // Result, read after DoModal.
    CFSSTATS m_stats;
    DWORD m_dwLastUpdate;
    BOOL m_bAnalysisStarted;
    // The walk pumps messages: the header buttons wait for it.
    BOOL m_bBusy;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    BOOL IsBusy() const override { return m_bBusy; }
    void Prepare() override;
    void RunAnalysis();
    void UpdateChart();
    void RedrawChart();
};
