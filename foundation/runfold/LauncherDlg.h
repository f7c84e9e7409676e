// The launcher's only window: a minimised, empty dialog whose initialisation
// handles the launch request and then ends the program.
#pragma once

#include "afxwin.h"

class CLauncherDlg : public CDialog {
public:
    CLauncherDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;
    BOOL RunLaunchRequest();

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HICON m_hIcon;
};

// "Runfold.log" in the program's folder, emptied at every start.
BOOL StartLauncherLog();
void StopLauncherLog();
