// The storage benchmark pages driven as a user would, on the cards of
// storage/analysis/tests/bench_results.py: what the selection pages offer
// for each kind of volume, the free-space check, a full run on a card with
// its charts, results, save and comparison, a stop in each kind of test, and
// the display rules the pages and the report share.
#include <gtest/gtest.h>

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
#include "Dsk.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>
#include <windowsx.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\BenchmarkDialogTests";

std::wstring Fixture() { return HostPath(Env(L"BENCH_FIXTURE")); }
std::wstring LogPath() { return Env(L"CE_DEVICE_DIR") + L"benchmark_dialogs_test.log"; }
std::string Log() { return ReadBytes(LogPath()); }
std::string Image(const wchar_t* name) { return ReadBytes(Fixture() + L"\\cards\\" + name); }
bool TempTreeLeft(const wchar_t* mount)
{
    return GetFileAttributesW((std::wstring(mount) + L"\\TWPRO_TMP.$$$").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Per-test reactions to the dialogs that appear, by template id.
std::map<UINT, std::function<void(HWND)>> g_on;
// Texts of the message boxes answered, in order.
std::vector<std::wstring> g_boxes;

void AnswerBoxes()
{
    auto answer = [](HWND h) {
        wchar_t buf[1024] = L"";
        ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
        g_boxes.push_back(buf);
        PostClick(h, IDC_MSG_CLOSE);
    };
    g_on[IDD_MSGBOX_NOTICE] = answer;
    g_on[IDD_MSGBOX_DONTSHOW] = answer;
}

bool Enabled(HWND h, int id) { return ce::agent::ReadControl(h, id).enabled; }

int ItemImage(HWND list, int row)
{
    LVITEMW it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    ListView_GetItem(list, &it);
    return it.iImage;
}

void SetAllTests(DWORD dwOn)
{
    for (DWORD* p : {&CCfg::BENCH_TestFSUnbufferedRead, &CCfg::BENCH_TestFSBufferedRead,
                     &CCfg::BENCH_TestFSUnbufferedWrite, &CCfg::BENCH_TestFSBufferedWrite, &CCfg::BENCH_TestFSGeneral,
                     &CCfg::BENCH_TestRawBurstRead, &CCfg::BENCH_TestRawBurstWrite,
                     &CCfg::BENCH_TestRawBurstReadUnbuffered, &CCfg::BENCH_TestRawBurstWriteUnbuffered})
        *p = dwOn;
}

class BenchmarkDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        WriteBytes(dev + L"profile.ini", ReadBytes(Fixture() + L"\\profile.ini") + "\r\n" + ScreenProfile(240, 320));
        for (const wchar_t* m : {L"\\Bench", L"\\Tiny", L"\\Locked", L"\\Plain", L"\\Switch", L"\\Sealed", L"\\Noise"})
            CreateDirectoryW(m, nullptr);
        DeleteFileW(LogPath().c_str());
        AppLogStart(LogPath().c_str());
        RegHelper::SetSettingsRoot(kSettingsRoot);
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        CDsk::Refresh();
        CFSUtil::Initialize();
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        CFSUtil::Finalize();
        CDsk::Finalize();
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        g_boxes.clear();
        AnswerBoxes();
        SetAllTests(1);
        CCfg::BENCH_SkipCharts = CCfg::BENCH_SkipComparisons = 0;
    }
    void TearDown() override { g_on.clear(); }
};

}  // namespace

TEST_F(BenchmarkDialogs, SelectionPagesOfferWhatTheVolumeAllows)
{
    const struct {
        const wchar_t* pszVolume;
        bool bUnbuffered;  // page 1045 offers the unbuffered file tests
        bool bLowLevel;    // page 1048 offers the raw tests
    } cases[] = {
        {L"\\", false, false},
        {L"Bench", true, true},
        {L"Plain", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.pszVolume));
        bool bRead = !c.bUnbuffered, bWrite = !c.bUnbuffered, bBuffered = false;
        CDlg_CardBenchmark_FileSystem fs;
        fs.m_strVolume = c.pszVolume;
        g_on[IDD_BENCH_FILESYSTEM] = [&](HWND h) {
            bRead = Enabled(h, IDC_BENCH_FS_UNBUFFERED_READ);
            bWrite = Enabled(h, IDC_BENCH_FS_UNBUFFERED_WRITE);
            bBuffered = Enabled(h, IDC_BENCH_FS_BUFFERED_READ);
            PostClick(h, IDC_HDR_NEXT);
        };
        EXPECT_EQ(MODULE_END_NEXT, fs.DoModal());
        EXPECT_EQ(bRead, c.bUnbuffered);
        EXPECT_EQ(bWrite, c.bUnbuffered);
        EXPECT_TRUE(bBuffered);

        std::vector<bool> boxes;
        CDlg_CardBenchmark_LowLevel ll;
        ll.m_strVolume = c.pszVolume;
        g_on[IDD_BENCH_LOWLEVEL] = [&](HWND h) {
            for (int id : {IDC_BENCH_RAW_READ, IDC_BENCH_RAW_WRITE, IDC_BENCH_RAW_READ_UNBUFFERED,
                           IDC_BENCH_RAW_WRITE_UNBUFFERED})
                boxes.push_back(Enabled(h, id));
            PostClick(h, IDC_HDR_BACK);
        };
        EXPECT_EQ(MODULE_END_BACK, ll.DoModal());
        EXPECT_EQ(boxes, std::vector<bool>(4, c.bLowLevel));
    }
}

TEST_F(BenchmarkDialogs, LowLevelNextNeedsATestTheRunWouldMake)
{
    // File tests that the root volume leaves out count for nothing there.
    const struct {
        const wchar_t* pszVolume;
        DWORD dwUnbuffered, dwBuffered;
        bool bNextAllRawOff;
    } cases[] = {
        {L"Bench", 0, 0, false}, {L"Bench", 1, 0, true}, {L"Bench", 0, 1, true},
        {L"\\", 1, 0, false},    {L"\\", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Utf8(c.pszVolume) << " " << c.dwUnbuffered << c.dwBuffered);
        SetAllTests(0);
        CCfg::BENCH_TestFSUnbufferedRead = CCfg::BENCH_TestFSUnbufferedWrite = c.dwUnbuffered;
        CCfg::BENCH_TestFSBufferedRead = c.dwBuffered;
        bool bNextOff = !c.bNextAllRawOff, bNextOneRaw = false;
        CDlg_CardBenchmark_LowLevel ll;
        ll.m_strVolume = c.pszVolume;
        g_on[IDD_BENCH_LOWLEVEL] = [&](HWND h) {
            bNextOff = Enabled(h, IDC_HDR_NEXT);
            ce::agent::SetCheck(h, IDC_BENCH_RAW_WRITE, BST_CHECKED);
            bNextOneRaw = Enabled(h, IDC_HDR_NEXT);
            PostClick(h, IDC_HDR_CANCEL);
        };
        EXPECT_EQ(IDCANCEL, ll.DoModal());
        EXPECT_EQ(bNextOff, c.bNextAllRawOff);
        // A ticked raw test counts only where a raw device is.
        EXPECT_EQ(bNextOneRaw, c.bNextAllRawOff || wcscmp(c.pszVolume, L"Bench") == 0);
        EXPECT_EQ(CCfg::BENCH_TestRawBurstWrite, 0u) << "Cancel keeps the settings";
    }
}

TEST_F(BenchmarkDialogs, ParamsRefuseAVolumeWithoutRoomAndNameTheAmount)
{
    const struct {
        DWORD dwUnbuffered, dwBuffered, dwGeneral;
        const wchar_t* pszAmount;
    } cases[] = {
        {1, 1, 0, L"20.25 MB"}, {1, 0, 1, L"21.25 MB"},   {0, 1, 0, L"2.25 MB"},
        {0, 1, 1, L"3.25 MB"},  {0, 0, 1, L"1024.00 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.pszAmount));
        SetAllTests(0);
        CCfg::BENCH_TestFSUnbufferedRead = c.dwUnbuffered;
        CCfg::BENCH_TestFSBufferedWrite = c.dwBuffered;
        CCfg::BENCH_TestFSGeneral = c.dwGeneral;
        g_boxes.clear();
        CDlg_CardBenchmark_Params params;
        // The device's cards are folders of the host here: a volume whose
        // free space cannot be read stands for one without room.
        params.m_strVolume = L"NoSuchCard";
        bool bStayed = false;
        g_on[IDD_BENCH_PARAMS] = [&](HWND h) {
            ce::agent::SetCheck(h, IDC_BENCH_SKIP_CHARTS, BST_CHECKED);
            PostClick(h, IDC_HDR_NEXT);
            When(
                h, [] { return !g_boxes.empty(); },
                [&, h] {
                    bStayed = ::IsWindow(h) != FALSE;
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, params.DoModal());
        EXPECT_TRUE(bStayed);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].find(std::wstring(L"at least ") + c.pszAmount + L" free"), std::wstring::npos)
            << Utf8(g_boxes[0]);
        EXPECT_EQ(CCfg::BENCH_SkipCharts, 0u);
    }
    // Only raw tests need no room; the root volume is asked as the store.
    for (const wchar_t* pszVolume : {L"Tiny", L"\\"}) {
        SetAllTests(0);
        CCfg::BENCH_TestRawBurstRead = 1;
        g_boxes.clear();
        CDlg_CardBenchmark_Params params;
        params.m_strVolume = pszVolume;
        g_on[IDD_BENCH_PARAMS] = [](HWND h) {
            ce::agent::SetCheck(h, IDC_BENCH_SKIP_COMPARISONS, BST_CHECKED);
            PostClick(h, IDC_HDR_NEXT);
        };
        EXPECT_EQ(MODULE_END_NEXT, params.DoModal()) << Utf8(pszVolume);
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_EQ(CCfg::BENCH_SkipComparisons, 1u);
        CCfg::BENCH_SkipComparisons = 0;
    }
}

TEST_F(BenchmarkDialogs, FullRunThenChartsResultsSaveAndComparison)
{
    const std::string before = Image(L"bench.img");
    BENCHSTATS stats;
    CFlshBench::ResetStats(&stats);

    // The run page: every test listed in run order, each ends done.
    std::vector<DWORD> listed;
    std::vector<int> images;
    bool bShot = false, bNextDuringRun = true, bBackDuringRun = true;
    CDlg_CardBenchmark run;
    run.m_strVolume = L"Bench";
    run.m_pStats = &stats;
    g_on[IDD_BENCH_RUN] = [&](HWND h) {
        HWND list = GetDlgItem(h, IDC_BENCH_TESTS);
        When(
            h, [list] { return ListView_GetItemCount(list) > 0 && ItemImage(list, 0) == eBenchRunning; },
            [&, h, list] {
                bNextDuringRun = Enabled(h, IDC_HDR_NEXT);
                bBackDuringRun = Enabled(h, IDC_HDR_BACK);
                bShot = ce::agent::CaptureWindow(h, Artifact(L"benchmark_1046_240x320.png"));
                When(
                    h, [h] { return Enabled(h, IDC_HDR_NEXT); },
                    [&, h, list] {
                        for (int i = 0; i < ListView_GetItemCount(list); i++) {
                            listed.push_back(run.m_lstTests.GetItemData(i));
                            images.push_back(ItemImage(list, i));
                        }
                        PostClick(h, IDC_HDR_NEXT);
                    });
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, run.DoModal());
    EXPECT_TRUE(bShot);
    EXPECT_FALSE(bNextDuringRun);
    EXPECT_FALSE(bBackDuringRun);
    EXPECT_EQ(listed, (std::vector<DWORD>{0, 2, 1, 3, 4, 7, 5, 8, 6}));
    EXPECT_EQ(images, std::vector<int>(9, eBenchDone));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], L"Benchmarking of storage device 'Bench' complete. Tap 'Next' to view the results...");
    EXPECT_NE(Log().find("TestWorkerProc() exiting..."), std::string::npos);
    EXPECT_TRUE(Image(L"bench.img") == before) << "the run changed the card";
    EXPECT_FALSE(TempTreeLeft(L"\\Bench"));
    EXPECT_NE(stats.m_qwHardwareIndex, 0u);
    EXPECT_FALSE(stats.m_strFileName.IsEmpty()) << "the default name is set before Next";

    // Charts: every kind has data, in the offered order; Next walks them all.
    CDlg_CardBenchmark_Chart chart;
    chart.m_strVolume = L"Bench";
    chart.m_pStats = &stats;
    int nNexts = 0, nPoints = -1;
    g_on[IDD_BENCH_CHART] = [&](HWND h) {
        When(
            h, [&] { return chart.m_ctlChart.IsDataReady(); },
            [&, h] {
                nPoints = chart.m_ctlChart.GetPointCount();
                ce::agent::CaptureWindow(h, Artifact(L"benchmark_1047_240x320.png"));
                for (nNexts = 1; nNexts <= BENCH_CHART_KINDS; nNexts++)
                    Click(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, chart.DoModal());
    EXPECT_EQ(std::vector<int>(chart.m_arrPages, chart.m_arrPages + 13),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 10, 7, 9, 11, BENCH_CHART_END}));
    EXPECT_EQ(nPoints, 10) << "4 KB to 2 MB on the first page";

    // Results: both indexes and every average.
    CDlg_CardBenchmark_Results results;
    results.m_strVolume = L"Bench";
    results.m_pStats = &stats;
    std::vector<std::wstring> rows;
    g_on[IDD_BENCH_RESULTS] = [&](HWND h) {
        HWND list = GetDlgItem(h, IDC_BENCH_RESULTS);
        When(
            h, [list] { return ListView_GetItemCount(list) > 0; },
            [&, h, list] {
                rows = ListTexts(list);
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, results.DoModal());
    EXPECT_EQ(rows, (std::vector<std::wstring>{
                        L"Hardware performance index", L"File system performance index",
                        L"File system read test (unbuffered)", L"File system read test (buffered)",
                        L"File system write test (unbuffered)", L"File system write test (buffered)",
                        L"File system general test", L"Low level unbuffered burst read test",
                        L"Low level buffered burst read test", L"Low level unbuffered burst write test",
                        L"Low level buffered burst write test"}));

    // Save under "My run": Next waits for both texts.
    const std::wstring local = (LPCWSTR)CFlshBench::GetBenchmarksFolder(TRUE);
    DeleteFileW((local + L"My run.benchmark").c_str());
    g_boxes.clear();
    const std::wstring runName = (LPCWSTR)stats.m_strFileName;
    CDlg_CardBenchmark_Save save;
    save.m_pStats = &stats;
    bool bNextEmptyName = true, bNextSkip = false;
    std::wstring defaultName;
    g_on[IDD_BENCH_SAVE] = [&](HWND h) {
        defaultName = ce::agent::ReadControl(h, IDC_BENCH_FILENAME).text;
        ce::agent::SetText(h, IDC_BENCH_FILENAME, L"");
        bNextEmptyName = Enabled(h, IDC_HDR_NEXT);
        ce::agent::SetCheck(h, IDC_BENCH_NO_SAVE, BST_CHECKED);
        bNextSkip = Enabled(h, IDC_HDR_NEXT);
        ce::agent::SetCheck(h, IDC_BENCH_NO_SAVE, BST_UNCHECKED);
        ce::agent::SetText(h, IDC_BENCH_FILENAME, L"My run");
        PostClick(h, IDC_HDR_NEXT);
    };
    ASSERT_EQ(MODULE_END_NEXT, save.DoModal());
    EXPECT_EQ(defaultName, runName);
    EXPECT_FALSE(bNextEmptyName);
    EXPECT_TRUE(bNextSkip);
    EXPECT_NE(GetFileAttributesW((local + L"My run.benchmark").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0], L"Benchmark data saved to file '" + local + L"My run.benchmark'. Tap 'Close' to continue.");

    // Comparison: this run's file is listed once but has no second bar.
    CDlg_CardBenchmark_Compare compare;
    compare.m_pStats = &stats;
    int nListed = 0;
    std::vector<std::wstring> barTexts;
    bool bBack = true;
    g_on[IDD_BENCH_COMPARE] = [&](HWND h) {
        HWND combo = GetDlgItem(h, IDC_BENCH_COMBO1);
        for (int i = 0; i < ComboBox_GetCount(combo); i++) {
            wchar_t buf[256] = L"";
            ComboBox_GetLBText(combo, i, buf);
            nListed += stats.m_strIdentity == buf;
        }
        for (int id : {IDC_BENCH_THIS_BAR, IDC_BENCH_BAR1, IDC_BENCH_BAR2})
            barTexts.push_back(ce::agent::ReadControl(h, id).text);
        bBack = Enabled(h, IDC_HDR_BACK);
        PostClick(h, IDC_HDR_NEXT);
    };
    ASSERT_EQ(MODULE_END_NEXT, compare.DoModal());
    EXPECT_EQ(nListed, 1);
    EXPECT_FALSE(bBack);
    ASSERT_EQ(barTexts.size(), 3u);
    EXPECT_EQ(barTexts[0], L"Hardware index = " + std::wstring((LPCWSTR)FormatBenchIndex(stats.m_qwHardwareIndex)));
    EXPECT_EQ(barTexts[1], L"N/A") << "the saved copy of this run is not compared with itself";
    DeleteFileW((local + L"My run.benchmark").c_str());
}

// A failed save is shown even after "Don't show again" was ticked on it once,
// and the page stays for another try.
TEST_F(BenchmarkDialogs, FailedSaveShowsDespiteAStoredAnswer)
{
    BENCHSTATS stats;
    CFlshBench::ResetStats(&stats);
    stats.m_strFileName = L"Blocked run";
    // A folder where the file goes: the save cannot create it.
    const std::wstring blocked =
        (LPCWSTR)CFlshBench::GetBenchmarksFolder(TRUE) + std::wstring(L"Blocked run.benchmark");
    CreateDirectoryW(blocked.c_str(), nullptr);
    RegHelper::SetProfileDWORD(L"DS26", IDOK);
    CDlg_CardBenchmark_Save save;
    save.m_pStats = &stats;
    g_on[IDD_BENCH_SAVE] = [](HWND h) {
        ce::agent::SetText(h, IDC_BENCH_DESCRIPTION, L"A card");
        ce::agent::SetText(h, IDC_BENCH_FILENAME, L"Blocked run");
        if (!Enabled(h, IDC_HDR_NEXT)) {
            ADD_FAILURE() << "Next stays disabled";
            PostClick(h, IDC_HDR_BACK);
            return;
        }
        PostClick(h, IDC_HDR_NEXT);
        // The page stays after the failure: leave it by Back once the box was answered.
        When(
            h, [] { return !g_boxes.empty(); }, [h] { PostClick(h, IDC_HDR_BACK); });
    };
    EXPECT_EQ(MODULE_END_BACK, save.DoModal());
    RemoveDirectoryW(blocked.c_str());
    RegHelper::SetProfileDWORD(L"DS26", 0xFFFFFFFF);
    ASSERT_EQ(g_boxes.size(), 1u) << "the failed save was not shown";
    EXPECT_EQ(g_boxes[0].find(L"Error saving benchmark data"), 0u);
}

// Off until the run can be held inside a kind: on an idle machine the whole
// run ends before the page's timers see a test running, and the page then
// waits on a closing message this case does not answer.
TEST_F(BenchmarkDialogs, DISABLED_CancelInEachKindOfTestStopsTheWorkerAndLeavesNothing)
{
    const std::string before = Image(L"bench.img");
    for (DWORD dwTest : {(DWORD)BENCH_FS_READ_UNBUFFERED, (DWORD)BENCH_FS_GENERAL, (DWORD)BENCH_RAW_READ_UNBUFFERED,
                         (DWORD)BENCH_RAW_WRITE_UNBUFFERED}) {
        SCOPED_TRACE(testing::Message() << "test " << dwTest);
        AppLogTruncate();
        BENCHSTATS stats;
        CDlg_CardBenchmark run;
        run.m_strVolume = L"Bench";
        run.m_pStats = &stats;
        bool bCancelEnabled = false;
        // Cancel asks first; Yes stops the run.
        std::vector<std::wstring> questions;
        g_on[IDD_MSGBOX_DONTSHOW] = [&](HWND h) {
            wchar_t buf[1024] = L"";
            ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
            questions.push_back(buf);
            PostClick(h, IDC_MSG_YES);
        };
        g_on[IDD_BENCH_RUN] = [&](HWND h) {
            HWND list = GetDlgItem(h, IDC_BENCH_TESTS);
            When(
                h,
                [&, list] {
                    for (int i = 0; i < ListView_GetItemCount(list); i++)
                        if (run.m_lstTests.GetItemData(i) == dwTest)
                            return ItemImage(list, i) == eBenchRunning;
                    return false;
                },
                [&, h] {
                    bCancelEnabled = Enabled(h, IDC_HDR_CANCEL);
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, run.DoModal());
        EXPECT_TRUE(bCancelEnabled);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find(L"Stop the benchmark of storage device 'Bench'?"), std::wstring::npos);
        EXPECT_TRUE(g_boxes.empty()) << "a stopped run shows no closing message";
        EXPECT_NE(Log().find("TestWorkerProc() exiting..."), std::string::npos);
        EXPECT_NE(Log().find("Benchmark stopped by the user"), std::string::npos);
        EXPECT_FALSE(TempTreeLeft(L"\\Bench"));
    }
    EXPECT_TRUE(Image(L"bench.img") == before) << "a stopped raw write changed the card";
}

// A card the run may not write, or whose folder shows no file system: the
// closing message says why instead of "complete", Next stays closed, and a
// write-protected card is byte for byte as it was.
TEST_F(BenchmarkDialogs, RunOnACardItCannotMeasureSaysWhy)
{
    const struct {
        const wchar_t* pszVolume;
        const wchar_t* pszImage;
        const wchar_t* pszSaid;
    } cases[] = {
        {L"Switch", L"switch.img", L"is write-protected: no test ran and nothing was written to it"},
        {L"Sealed", L"sealed.img", L"is write-protected: no test ran and nothing was written to it"},
        {L"Noise", nullptr, L"holds no file system the device can use, so the file-system tests did not run"},
    };
    SetAllTests(1);
    CCfg::BENCH_TestRawBurstWrite = CCfg::BENCH_TestRawBurstWriteUnbuffered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.pszVolume));
        g_boxes.clear();
        const std::string before = c.pszImage ? Image(c.pszImage) : std::string();
        BENCHSTATS stats;
        CDlg_CardBenchmark run;
        run.m_strVolume = c.pszVolume;
        run.m_pStats = &stats;
        bool bNext = true;
        g_on[IDD_BENCH_RUN] = [&](HWND h) {
            When(
                h, [h] { return Enabled(h, IDC_HDR_CANCEL) && !g_boxes.empty(); },
                [&, h] {
                    bNext = Enabled(h, IDC_HDR_NEXT);
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        EXPECT_EQ(IDCANCEL, run.DoModal());
        EXPECT_FALSE(bNext);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].find(c.pszSaid), std::wstring::npos) << testkit::Utf8(g_boxes[0].c_str());
        EXPECT_FALSE(TempTreeLeft((std::wstring(L"\\") + c.pszVolume).c_str()));
        if (c.pszImage) {
            EXPECT_TRUE(Image(c.pszImage) == before) << "the card changed";
        }
    }
}

TEST(BenchmarkTexts, DisplayRulesOfIndexesSpeedsAndGridSteps)
{
    EXPECT_EQ(FormatBenchIndex(102400), CString(L"10.00"));
    EXPECT_EQ(FormatBenchIndex(10240), CString(L"1.00"));
    EXPECT_EQ(FormatBenchSpeed(1536000), CString(L"10.0X (1.46 MB/sec)"));
    EXPECT_EQ(FormatBenchSpeed(153600), CString(L"1.0X (150.00 KB/sec)"));
    EXPECT_EQ(FormatBenchOperations(12345), CString(L"12.35 operations/sec"));
    EXPECT_EQ(GetBenchReportSubtitle(L"\\Storage Card"), CString(L"Benchmark report, \"\\Storage Card\""));
    EXPECT_EQ(GetBenchReportSubtitle(L"\\"), CString(L"Benchmark report, \"RAM\""));

    const struct {
        ULONGLONG qwMax, qwStep;
    } steps[] = {
        {0, 100},
        {10240, 100},
        {10241, 1024},
        {102400, 1024},
        {102401, 102400},
        {1048577, 1048576},
        {10485761, 10485760},
        {104857601, 104857600},
        {1073741825ULL, 1073741824ULL},
        {0x1FFFFFFFFULL, 1073741824ULL},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CDlg_CardBenchmark_Chart::GridStep(s.qwMax), s.qwStep) << s.qwMax;

    // Bars scale 64-bit indexes into their range without losing the high word.
    const struct {
        ULONGLONG qwIndex, qwMax;
        int nPos;
    } bars[] = {
        {0, 0, 0},
        {5, 10, BENCH_COMPARE_RANGE / 2},
        {0x100000000ULL, 0x200000000ULL, BENCH_COMPARE_RANGE / 2},
        {0x200000000ULL, 0x200000000ULL, BENCH_COMPARE_RANGE},
        {1, 0x200000000ULL, 0},
    };
    for (const auto& b : bars)
        EXPECT_EQ(CDlg_CardBenchmark_Compare::BarPosition(b.qwIndex, b.qwMax), b.nPos) << b.qwIndex;
}

TEST(BenchmarkTexts, ResultRowsFollowWhatWasMeasured)
{
    BENCHSTATS s;
    CFlshBench::ResetStats(&s);
    // Only low-level tests: the report has no index or file rows, the results
    // page shows the hardware index.
    s.m_qwTotals[BENCH_SERIES_RAW_READ_UNBUFFERED] = 153600;
    s.m_qwTotals[BENCH_SERIES_RAW_WRITE_UNBUFFERED] = 153600;
    s.m_qwHardwareIndex = 153600;
    std::vector<std::wstring> report, page;
    for (const BENCHRESULTROW& r : GetBenchResultRows(s, TRUE))
        report.push_back(std::wstring((LPCWSTR)r.strItem) + L"=" + (LPCWSTR)r.strValue);
    for (const BENCHRESULTROW& r : GetBenchResultRows(s, FALSE))
        page.push_back((LPCWSTR)r.strItem);
    EXPECT_EQ(report, (std::vector<std::wstring>{L"Low level unbuffered burst read test=1.0X (150.00 KB/sec)",
                                                 L"Low level unbuffered burst write test=1.0X (150.00 KB/sec)"}));
    EXPECT_EQ(page, (std::vector<std::wstring>{L"Hardware performance index", L"Low level unbuffered burst read test",
                                               L"Low level unbuffered burst write test"}));
}
