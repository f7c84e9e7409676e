// The Card benchmark module: volume chooser, the three selection pages, the
// run, the charts and results, save and compare, then a report of speeds and
// indexes. Pages that have nothing to show are passed over in both directions.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "Cfg.h"
#include "Dlg_CardBenchmark.h"
#include "Dlg_CardBenchmark_Chart.h"
#include "Dlg_CardBenchmark_Compare.h"
#include "Dlg_CardBenchmark_FileSystem.h"
#include "Dlg_CardBenchmark_LowLevel.h"
#include "Dlg_CardBenchmark_Params.h"
#include "Dlg_CardBenchmark_Results.h"
#include "Dlg_CardBenchmark_Save.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Report.h"
#include "MessagePump.h"
#include "ProgramStart.h"
#include "TarnwellRes.h"

#include <memory>

void FillCardBenchmarkReport(CDlg_Report& rep, const BENCHSTATS& stats)
{
    for (const BENCHRESULTROW& r : GetBenchResultRows(stats, TRUE))
        rep.AddTextRow(r.strItem, r.strValue, L"", eRepInfo);
}

namespace {

BOOL IsBenchStepPassedOver(int nStep, const BENCHSTATS& stats)
{
    if (nStep == eBenchStepChart) {
        BOOL bAnySpeed = FALSE;
        for (ULONGLONG qw : stats.m_qwTotals)
            bAnySpeed = bAnySpeed || qw != 0;
        return CCfg::BENCH_SkipCharts || !bAnySpeed;
    }
    if (nStep == eBenchStepCompare)
        return CCfg::BENCH_SkipComparisons || stats.m_qwHardwareIndex == 0;
    return FALSE;
}

}  // namespace

int NextBenchStep(int nStep, INT_PTR nResult, const BENCHSTATS& stats)
{
    if (nResult != WIZ_NEXT && nResult != WIZ_BACK)
        return eBenchStepEnd;
    // Passed-over steps are skipped in both directions, so that Back always
    // reaches a page the user saw.
    int nDir = nResult == WIZ_NEXT ? 1 : -1;
    do
        nStep += nDir;
    while (IsBenchStepPassedOver(nStep, stats));
    return nStep < eBenchStepChoose ? eBenchStepEnd : nStep;
}

namespace {

template <class T>
INT_PTR RunVolumePage(LPCWSTR pszVolume)
{
    T page;
    page.m_strVolume = pszVolume;
    return page.DoModal();
}

template <class T>
INT_PTR RunResultsPage(LPCWSTR pszVolume, BENCHSTATS* pStats)
{
    T page;
    page.m_strVolume = pszVolume;
    page.m_pStats = pStats;
    return page.DoModal();
}

template <class T>
INT_PTR RunStatsPage(BENCHSTATS* pStats)
{
    T page;
    page.m_pStats = pStats;
    return page.DoModal();
}

INT_PTR RunReport(LPCWSTR pszVolume, const BENCHSTATS& stats, BOOL bLastStep)
{
    CDlg_Report rep;
    rep.SetLastStep(bLastStep);
    rep.SetTitles(LoadResString(IDS_CI_REPORT_TITLE), GetBenchReportSubtitle(pszVolume));
    ::BeginWaitCursor();
    FillCardBenchmarkReport(rep, stats);
    ::EndWaitCursor();
    rep.SetCompleted();
    return rep.DoModal();
}

}  // namespace

BOOL CTarnwellProDlg::ACT_CardBenchmark()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_CardBenchmark()...");
    std::unique_ptr<BENCHSTATS> pStats(new BENCHSTATS);
    CFlshBench::ResetStats(pStats.get());
    CStringArray arrVolumes;
    CString strVolume;
    int nStep = eBenchStepChoose;
    while (nStep != eBenchStepEnd) {
        INT_PTR nResult = IDCANCEL;
        switch (nStep) {
        case eBenchStepChoose: {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_Benchmark);
            BOOL bChosen =
                dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes) && arrVolumes.GetSize() > 0;
            if (bChosen)
                strVolume = arrVolumes[0];
            nResult = bChosen ? WIZ_NEXT : IDCANCEL;
            break;
        }
        case eBenchStepFileSystem:
            nResult = RunVolumePage<CDlg_CardBenchmark_FileSystem>(strVolume);
            break;
        case eBenchStepLowLevel:
            nResult = RunVolumePage<CDlg_CardBenchmark_LowLevel>(strVolume);
            break;
        case eBenchStepParams:
            nResult = RunVolumePage<CDlg_CardBenchmark_Params>(strVolume);
            break;
        case eBenchStepRun:
            nResult = RunResultsPage<CDlg_CardBenchmark>(strVolume, pStats.get());
            break;
        case eBenchStepChart:
            nResult = RunResultsPage<CDlg_CardBenchmark_Chart>(strVolume, pStats.get());
            break;
        case eBenchStepResults:
            nResult = RunResultsPage<CDlg_CardBenchmark_Results>(strVolume, pStats.get());
            break;
        case eBenchStepSave:
            nResult = RunStatsPage<CDlg_CardBenchmark_Save>(pStats.get());
            break;
        case eBenchStepCompare:
            nResult = RunStatsPage<CDlg_CardBenchmark_Compare>(pStats.get());
            break;
        case eBenchStepReport:
            nResult = RunReport(strVolume, *pStats, arrVolumes.GetSize() <= 1);
            // The report's Next ends the module.
            if (nResult == WIZ_NEXT)
                nResult = IDCANCEL;
            break;
        }
        nStep = NextBenchStep(nStep, nResult, *pStats);
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_CardBenchmark()");
    return TRUE;
}
