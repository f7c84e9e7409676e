// The notification queue module: options page, viewer and report, with Back
// from the report listing the queue again with the same options.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_Notify_Queue.h"
#include "Dlg_Notify_Queue_Params.h"
#include "Dlg_Report.h"
#include "TarnwellRes.h"

#include <memory>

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
    for (BOOL bOptions = TRUE; bOptions;) {
        CDlg_Notify_Queue_Params params;
        if (params.DoModal() != WIZ_NEXT)
            break;
        CFG_NOTIFQUEUE options = params.GetOptions();
        for (;;) {
            std::unique_ptr<CDlg_Notify_Queue> pPage(new CDlg_Notify_Queue);
            pPage->m_Options = options;
            pPage->m_pfnWaitPopup = ShowWaitPopup;
            INT_PTR nResult = pPage->DoModal();
            if (nResult == WIZ_BACK)
                break;
            if (nResult != WIZ_NEXT) {
                bOptions = FALSE;
                break;
            }
            CDlg_Report rep;
            rep.SetTitles(LoadResString(IDS_NQR_TITLE), LoadResString(IDS_NQR_SUBTITLE));
            FillNotifyQueueReport(rep, *pPage);
            rep.SetCompleted();
            if (rep.DoModal() != WIZ_BACK) {
                bOptions = FALSE;
                break;
            }
        }
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_NotifiyQueue()");
    return TRUE;
}
