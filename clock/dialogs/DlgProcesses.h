// Running processes (dialog 151): every device process with its threads,
// modules, ids, memory base and folder; "Stop process" ends one after the
// user confirmed it, never this program itself.
#pragma once

#include "DlgRunningList.h"

#include <string>

class CDlgProcesses : public CDlgRunningList {
public:
    explicit CDlgProcesses(CWnd* pParent = NULL);

    afx_msg void Refresh() override;
    afx_msg void OnStopProcess();
    // A refresh is filling the list.
    BOOL IsRefreshing() const { return m_bRefreshing; }

protected:
    void OnOK() override {}
    void AddColumns() override;
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void WidenNameColumn();

    BOOL m_bRefreshing = FALSE;
    BOOL m_bRefreshAgain = FALSE;
};
