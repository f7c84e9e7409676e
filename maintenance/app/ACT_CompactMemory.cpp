// The Free RAM module: the compaction page, and after a run its report; Back
// from the report shows the same page again, with its last figures.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_CompactMemory.h"
#include "Dlg_Report.h"
#include "TarnwellRes.h"

namespace {

enum eStep { eStepPage, eStepReport, eStepEnd };

CString ByteCount(ULONGLONG qwBytes)
{
    CString str;
    str.Format(L"%I64u", qwBytes);
    return str;
}

}  // namespace

void FillCompactMemoryReport(CDlg_Report& rep, const CDlg_CompactMemory& page)
{
    rep.AddIntRow(LoadResString(IDS_CMR_APPS), (int)page.m_dwApps, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_CMR_PROCESSES), (int)page.m_dwProcesses, L"", eRepInfo);
    // 64-bit figures: a device with more than 2 GB free must not show a negative size.
    CString strBytes = LoadResString(IDS_CMR_BYTES);
    rep.AddTextRow(LoadResString(IDS_CMR_FREE_BEFORE), ByteCount(page.m_qwFreeBefore), strBytes, eRepInfo);
    rep.AddTextRow(LoadResString(IDS_CMR_FREE_AFTER), ByteCount(page.m_qwFreeAfter), strBytes, eRepInfo);
    rep.AddTextRow(LoadResString(IDS_CMR_RECLAIMED), ByteCount(page.m_qwReclaimed), strBytes, eRepInfo);
}

BOOL CTarnwellProDlg::ACT_CompactMemory()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_CompactMemory()...");
    CDlg_CompactMemory page;
    eStep step = eStepPage;
    while (step != eStepEnd) {
        if (step == eStepPage) {
            step = page.DoModal() == WIZ_NEXT ? eStepReport : eStepEnd;
            continue;
        }
        CDlg_Report rep;
        rep.SetTitles(LoadResString(IDS_CMR_TITLE), LoadResString(IDS_CMR_SUBTITLE));
        FillCompactMemoryReport(rep, page);
        rep.SetCompleted();
        step = rep.DoModal() == WIZ_BACK ? eStepPage : eStepEnd;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_CompactMemory()");
    return TRUE;
}
