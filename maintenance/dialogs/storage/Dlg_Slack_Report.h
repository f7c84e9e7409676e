// Slack report (dialog 1027): the slack share and the wasted space of one
// volume for each cluster size from 512 bytes to 64 KB, the volume's own
// cluster size marked by its icon. The figures are those the slack
// analysis page measured, copied in before DoModal.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSStats.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "StorageDlgsRes.h"

class CDlg_Slack_Report : public CDialog {
public:
    CDlg_Slack_Report();
    ~CDlg_Slack_Report() override;

    void SetVolume(LPCWSTR pszVolume) { m_strVolume = pszVolume; }

    CListCtrlEx m_lstSizes;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    CString m_strVolume;
    // Input, set before DoModal.
    CFSSTATS m_stats;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void FillList();
};
