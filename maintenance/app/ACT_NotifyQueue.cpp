// The notification queue module: options page, viewer and report, with Back
// from the report listing the queue again with the same options.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_Notify_Queue.h"
#include "Dlg_Notify_Queue_Params.h"
#include "Dlg_Report.h"
#include "ParamsPageReport.h"
#include "TarnwellRes.h"

void FillNotifyQueueReport(CDlg_Report& rep, const CDlg_Notify_Queue& page)
{
    CString strBytes = CString(L" ") + LoadResString(IDS_NQR_BYTES);
    rep.AddIntRow(LoadResString(IDS_NQR_SCANNED), page.m_nScanned, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_NQR_DUPLICATES), page.m_nDuplicates, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_NQR_DANGLING), page.m_nDangling, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_NQR_EXPIRED), page.m_nExpired, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_NQR_DELETED), page.m_nDeleted, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_NQR_RECLAIMED), (int)page.m_dwBytesReclaimed, strBytes, eRepInfo);
}

BOOL CTarnwellProDlg::ACT_NotifiyQueue()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_NotifiyQueue()...");
    RunParamsPageReport<CDlg_Notify_Queue_Params, CDlg_Notify_Queue>(IDS_NQR_TITLE, IDS_NQR_SUBTITLE,
                                                                     FillNotifyQueueReport);
    AppLogTrace(L"CTarnwellProDlg::ACT_NotifiyQueue()");
    return TRUE;
}
