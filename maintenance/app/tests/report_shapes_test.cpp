// The finished reports of Scan Disk, Defragment and the storage benchmark at
// every screen shape, with figures as wide as a large card gives: every value
// on the screen inside the list without scrolling sideways and read whole,
// the page's controls on the screen, clear of each other and reached by a
// tap, the title band clear of the icon; Next answers a tap.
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

#include <algorithm>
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

// What keeps a report's value from a person: a value's text cut, outside the
// list or off the screen. The item column gives way on a narrow screen, so
// its cells may end in "..."; a value wider than the room the item column
// leaves at its narrowest (a quarter of the list) is reached by scrolling.
std::vector<std::wstring> ValueFaults(HWND page)
{
    std::vector<std::wstring> faults;
    HWND list = GetDlgItem(page, kReportList);
    RECT client;
    GetClientRect(list, &client);
    POINT corner = {client.right, 0};
    ClientToScreen(list, &corner);
    const int screenRight = GetSystemMetrics(SM_CXSCREEN);
    int widestShown = 0, widestItem = 0;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[512] = L"";
        ListView_GetItemText(list, i, 0, text, 512);
        widestItem = std::max(widestItem, ListView_GetStringWidth(list, text));
    }
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[512] = L"";
        ListView_GetItemText(list, i, 1, text, 512);
        RECT cell;
        ListView_GetSubItemRect(list, i, 1, LVIR_LABEL, &cell);
        const int need = ListView_GetStringWidth(list, text) + 12;
        if (need > client.right * 3 / 4)
            continue;
        widestShown = std::max(widestShown, need);
        const std::wstring row = L"value \"" + std::wstring(text) + L"\" of row " + std::to_wstring(i);
        if (cell.left < 0 || cell.left + need > client.right)
            faults.push_back(row + L" not wholly inside the list");
        else if (corner.x - (client.right - cell.left - need) > screenRight)
            faults.push_back(row + L" off the screen");
    }
    // The item column gives way only as far as the values it shows need.
    const int itemColumn = ListView_GetColumnWidth(list, 0);
    if (itemColumn < widestItem && itemColumn + widestShown < client.right - 2)
        faults.push_back(L"item column " + std::to_wstring(itemColumn) + L" wide where the values leave " +
                         std::to_wstring(client.right - widestShown));
    for (const std::wstring& f : PageProblems(page))
        if (f.find(L"list cell ") == std::wstring::npos || f.find(L",0: ") == std::wstring::npos)
            faults.push_back(f);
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

TEST(ReportShapes, FinishedReportsShowEveryValueAndNextAnswersATap)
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
                        for (const std::wstring& f : ValueFaults(h))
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
