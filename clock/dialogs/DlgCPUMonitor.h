// CPU load monitor (dialog 140): the load meter's instant and average load as
// two moving graphs, copied from its histories four times a second, with the
// engine's status lines. It only displays.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "MonitorGraphCtrl.h"
#include "afxwin.h"
#include "DlgLayout.h"

#include <string>

class CDlgCPUMonitor : public CDialog {
public:
    explicit CDlgCPUMonitor(CWnd* pParent = NULL);

    // At most this many samples per graph.
    static const int MAX_GRAPH_SAMPLES = 640;

    CFlatButton m_btnClose;
    CMonitorGraphCtrl m_graphInstant, m_graphAverage;
    std::wstring m_strLoad, m_strSpeed, m_strSource;
    DlgLayout m_layout;

    // One refresh: both graphs and their labels from the histories, the status lines.
    void RefreshGraphs();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    UINT_PTR m_nTimer = 0;
    BOOL m_bLayoutReady = FALSE;
    BOOL m_bGraphsReady = FALSE;
};
