// Slack analysis dialog (dialog 1026): walks one volume with CFSStats right
// after it is shown and charts, for the eight cluster sizes from 512 bytes to
// 64 KB, the share of the files' space lost to partly used clusters; the
// chart grows during the walk and a summary follows.
#pragma once

#include "afxwin.h"
#include "ChartCtrl.h"
#include "DlgLayout.h"
#include "FSStats.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"
#include "WaitPopupHook.h"


class CDlg_Slack : public CDialog, public IFSStatsNotify {
public:
    CDlg_Slack();
    ~CDlg_Slack() override;

    void SetVolume(LPCWSTR pszVolume) { m_strVolume = pszVolume; }

    // IFSStatsNotify: the live chart, at most every 1,501 ms.
    void OnItem(CFSSTATS* pStats) override;
    void OnDone() override {}

    // The value axis for a slack share at 64 KB: maximum and step in percent.
    static void ChartAxis(float fSlack64K, int& nMax, int& nStep);
    // "512", "1K" ... "64K"; a star marks the volume's own cluster size.
    static CString PointLabel(DWORD dwClusterSize, DWORD dwCurrent);

    // Input, set before DoModal; without it no popup is shown.
    PFN_WAIT_POPUP m_pfnWaitPopup;

    CFlatButton m_btnBack, m_btnNext, m_btnCancel;
    CChartCtrl m_ctlChart;
    DlgLayout m_layout;
    CString m_strVolume;
    CFSStats m_FSStats;
    // Result, read after DoModal.
    CFSSTATS m_stats;
    UINT_PTR m_nTimer;
    DWORD m_dwLastUpdate;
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

    void RunAnalysis();
    void UpdateChart();
    void RedrawChart();
};
