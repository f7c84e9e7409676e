// The finished reports of Scan Disk, Defragment and the storage benchmark at
// every screen shape, with figures as wide as a large card gives: every item
// and every value read whole, the page's controls on the screen, clear of
// each other and reached by a tap, the title band clear of the icon; Next
// answers a tap.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "BenchmarkTexts.h"
#include "Dlg_Report.h"
#include "FlshBench.h"
#include "ModuleDlgFrame.h"
#include "ScanDisk.h"
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "tests/title_band_faults.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const UINT kReportDialog = 1015;
const int kReportList = 1071;

DEFRAGSTATS WideDefragStats(float frag, DWORD n)
{
    DEFRAGSTATS s = {};
    s.m_fTotalFragmentation = s.m_fFileFragmentation = s.m_fFolderFragmentation = frag;
    s.m_dwFiles = s.m_dwFragmentedFiles = s.m_dwFileClusters = s.m_dwFragmentedFileClusters = n;
    s.m_dwFolders = s.m_dwFragmentedFolders = s.m_dwFolderClusters = s.m_dwFragmentedFolderClusters = n;
    s.m_dwClustersMoved = n;
    s.m_dwFilesDefragmented = s.m_dwFoldersDefragmented = n;
    s.m_dwDefragTime = 3723000;
    return s;
}

// What keeps a report's row from a person: an item or a value cut (an item
// cut short may read like the next row's), the page's controls off the
// screen, on each other or out of a finger's reach, the title band on the
// icon. Where both columns are wider than the list, it scrolls sideways.
std::vector<std::wstring> RowFaults(HWND page)
{
    std::vector<std::wstring> faults = PageProblems(page);
    for (const std::wstring& f : TitleBandFaults(page))
        faults.push_back(f);
    return faults;
}

struct Report {
    const wchar_t* name;
    const wchar_t* title;
    std::function<void(CDlg_Report&)> fill;
};

}  // namespace

TEST(ReportShapes, FinishedReportsShowEveryRowWholeAndNextAnswersATap)
{
    CScanDisk sd;
    for (LONG& l : sd.m_lCounters)
        l = 1234567;
    sd.m_arrCrossLinked.resize(3);
    sd.m_arrBadDots.resize(2);
    FATCACHESTATS cache = {};
    cache.m_bFATCached = TRUE;
    cache.m_dwFATCacheBytes = 1048576;
    cache.m_qwClusterCacheBytes = 6553600000ull;
    cache.m_dwFATHits = 4000000000u;
    cache.m_dwFATMisses = 123456789;
    CStringArray errors;
    errors.Add(L"Could not move \\Storage Card\\My Documents\\Pictures\\holiday_2006_0001.jpg");
    BENCHSTATS bench;
    CFlshBench::ResetStats(&bench);
    bench.m_qwHardwareIndex = 1234567;
    bench.m_qwFileIndex = 7654321;
    bench.m_dwGeneralIndex = 123456789;

    const Report reports[] = {
        {L"scandisk_report", L"Scan Disk report",
         [&](CDlg_Report& rep) { FillScanDiskReport(rep, L"Storage Card", sd); }},
        {L"defragment_report", L"Defragment report",
         [&](CDlg_Report& rep) {
             FillDefragReport(rep, WideDefragStats(99.99f, 123456789), WideDefragStats(0.0f, 123456789), cache,
                              errors);
         }},
        {L"benchmark_report", L"Report",
         [&](CDlg_Report& rep) { FillCardBenchmarkReport(rep, bench); }},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        CScreenShape shaped(shape);
        UpdateHiResFlag();
        for (const Report& report : reports) {
            SCOPED_TRACE(Utf8(std::wstring(report.name) + L" at " + shape.name));
            CDlg_Report rep;
            rep.SetTitles(report.title, L"Storage device \"Storage Card\"");
            report.fill(rep);
            rep.SetCompleted();
            const int rows = rep.GetRowCount();
            bool tapped = false;
            ce::agent::SetDialogListener([&](HWND h, UINT id) {
                if (id != kReportDialog)
                    return;
                When(
                    h,
                    [h, rows] {
                        return ListView_GetItemCount(GetDlgItem(h, kReportList)) == rows && TitleBandPainted(h) &&
                               IsWindowEnabled(h) && InFront(h);
                    },
                    [&, h] {
                        // The columns are fitted after the rows are in, on the same tick.
                        PumpMessages();
                        for (const std::wstring& f : RowFaults(h))
                            ADD_FAILURE() << Utf8(f);
                        EXPECT_TRUE(KeepShapeShot(h, std::wstring(report.name) + L"_" + shape.name));
                        tapped = TapAtCentre(GetDlgItem(h, IDC_HDR_NEXT));
                        if (!tapped && IsWindow(h))
                            ce::agent::EndWith(h, -1);
                    });
            });
            EXPECT_EQ(MODULE_END_NEXT, rep.DoModal());
            ce::agent::SetDialogListener(nullptr);
            EXPECT_TRUE(tapped) << "Next took no tap";
        }
    }
    UpdateHiResFlag();
}
