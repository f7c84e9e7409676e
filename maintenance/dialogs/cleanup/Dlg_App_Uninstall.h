// The uninstaller's screen (dialog 1055): the installed applications with
// their sizes and folders, removed one at a time or, in batch mode, all
// ticked ones. A running application blocks the whole request.
#pragma once

#include "afxwin.h"
#include "AppInstlTools.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "WaitPopupHook.h"

#include <functional>

class CDlg_App_Uninstall : public CDialog {
public:
    CDlg_App_Uninstall();

    void LoadApps();
    void UpdateButtons();
    BOOL IsAppRunning(const INSTALLEDAPPINFO& app);

    // Called once for every run of the system unloader, whose windows send
    // close requests the program must not take as the user's.
    std::function<void()> m_onUnloadRun;

    CAppInstlTools m_tools;
    CListCtrlEx m_wndList;
    CFlatButton m_btnClose, m_btnUnused, m_btnUninstall;
    DlgLayout m_layout;
    BOOL m_bBusy;
    BOOL m_bPainted;
    UINT_PTR m_nTimer;
    // The program's wait popup while an application is removed (none: the wait cursor only).
    PFN_WAIT_POPUP m_pfnWaitPopup;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnUninstall();
    afx_msg void OnClose();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    const INSTALLEDAPPINFO& AppOfRow(int nRow) const;
    // The unloader and the native removal of one application.
    BOOL Uninstall(const INSTALLEDAPPINFO& app);
    void UninstallSelected();
    void UninstallChecked();
    void WarnRunning(const INSTALLEDAPPINFO& app);
    // What the native removal deletes and keeps, for the confirmation: the
    // folder, the files outside it (at most nMaxLines lines), and the folder
    // and files kept with their reasons.
    CString RemovalText(const INSTALLEDAPPINFO& app, int nMaxLines);
    int ConfirmOne(const INSTALLEDAPPINFO& app);
    // The result box of one application, with what its removal left.
    void ReportOne(BOOL bDone, const INSTALLEDAPPINFO& app);
    void EnableButtons(BOOL bEnable);
};
