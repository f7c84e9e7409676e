// The Outlook cleanup module: options page, results page and report, with
// Back from the report scanning again.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_Pim_Cleanup.h"
#include "Dlg_Pim_Cleanup_Params.h"
#include "Dlg_Report.h"
#include "FindersDlgsRes.h"
#include "ParamsPageReport.h"
#include "TarnwellRes.h"

namespace {

// "bytes", the word the finders' reports use as well.
const UINT kBytesWord = IDS_LFR_BYTES;

// Byte counts are 64-bit: shown whole, never wrapped.
CString ByteCount(ULONGLONG ullBytes)
{
    CString str;
    str.Format(L"%I64u", ullBytes);
    return str;
}

}  // namespace

void FillPimCleanupReport(CDlg_Report& rep, const CPimDupEnum& e)
{
    const CString strBytes = L" " + LoadResString(kBytesWord);
    auto countImage = [](ULONGLONG v) { return v ? eRepError : eRepSuccess; };
    auto doneImage = [](ULONGLONG v) { return v ? eRepSuccess : eRepInfo; };
    rep.AddIntRow(LoadResString(IDS_PIMR_ISSUES), (int)e.m_dwIssues, L"", countImage(e.m_dwIssues));
    rep.AddTextRow(LoadResString(IDS_PIMR_ISSUES_BYTES), ByteCount(e.m_ullIssuesBytes), strBytes,
                   countImage(e.m_ullIssuesBytes));
    const struct {
        UINT nItem;
        DWORD dwValue;
    } counts[] = {
        {IDS_PIMR_DUP_CONTACTS, e.m_dwDupContacts},
        {IDS_PIMR_DUP_TASKS, e.m_dwDupTasks},
        {IDS_PIMR_DUP_APPOINTMENTS, e.m_dwDupAppointments},
        {IDS_PIMR_DANGLING_MSGS, e.m_dwDanglingMsgs},
        {IDS_PIMR_DANGLING_HEADERS, e.m_dwDanglingHeaders},
        {IDS_PIMR_DANGLING_ATTACHS, e.m_dwDanglingAttachs},
        {IDS_PIMR_ORPHANED_MAIL_FILES, e.m_dwOrphanedMpbFiles},
        {IDS_PIMR_ORPHANED_ATTACHMENT_FILES, e.m_dwOrphanedAttFiles},
    };
    for (const auto& c : counts)
        rep.AddIntRow(LoadResString(c.nItem), (int)c.dwValue, L"", countImage(c.dwValue));
    rep.AddIntRow(LoadResString(IDS_PIMR_DELETED), (int)e.m_dwItemsDeleted, L"", doneImage(e.m_dwItemsDeleted));
    rep.AddTextRow(LoadResString(IDS_PIMR_RECLAIMED), ByteCount(e.m_ullBytesReclaimed), strBytes,
                   doneImage(e.m_ullBytesReclaimed));
}

BOOL CTarnwellProDlg::ACT_PimCleanup()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_PimCleanup()...");
    // The options page leaves its choices in the program's settings record, where the page reads them.
    RunParamsPageReport<CDlg_Pim_Cleanup_Params, CDlg_Pim_Cleanup>(
        IDS_PIMR_TITLE, IDS_PIMR_SUBTITLE,
        [](CDlg_Report& rep, const CDlg_Pim_Cleanup& page) { FillPimCleanupReport(rep, page.m_pimDupEnum); },
        [](const CDlg_Pim_Cleanup_Params&, CDlg_Pim_Cleanup&) {});
    AppLogTrace(L"CTarnwellProDlg::ACT_PimCleanup()");
    return TRUE;
}
