// The uninstall module: one page, no report.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppLog.h"
#include "Dlg_App_Uninstall.h"

BOOL CTarnwellProDlg::ACT_Uninstall()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_Uninstall()...");
    CDlg_App_Uninstall dlg;
    dlg.m_onUnloadRun = [] { IgnoreNextCloseRequest(GetTickCount()); };
    dlg.m_pfnWaitPopup = ShowWaitPopup;
    dlg.DoModal();
    AppLogTrace(L"CTarnwellProDlg::ACT_Uninstall()");
    return TRUE;
}
