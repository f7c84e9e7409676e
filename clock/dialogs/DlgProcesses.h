// Running processes (dialog 151): every device process with its threads,
// modules, ids, memory base and folder; "Stop process" ends one after the
// user confirmed it, never this program itself.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

#include <string>

class CDlgProcesses : public CDialog {
public:
    explicit CDlgProcesses(CWnd* pParent = NULL);

    CFlatButton m_btnRefresh, m_btnClose;
    CListCtrlEx m_lstProcesses;
    DlgLayout m_layout;

    afx_msg void Refresh();
    afx_msg void OnStopProcess();
    // A refresh is filling the list.
    BOOL IsRefreshing() const { return m_bRefreshing; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void WidenNameColumn();

    UINT_PTR m_nTimer = 0;
    BOOL m_bRefreshing = FALSE;
    BOOL m_bRefreshAgain = FALSE;
};
