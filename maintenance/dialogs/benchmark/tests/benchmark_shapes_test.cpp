// The storage benchmark pages on every screen shape: the test selection and
// option pages, the run page while it measures and once it has finished, and
// the charts, results, save and comparison pages of that run. Each control
// lies on the screen and inside its page, none over another, whole and
// reached by a tap at its centre, the title band clear of the header icon;
// the header buttons that leave each page answer a tap.
#include <gtest/gtest.h>

#include "AppLog.h"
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
#include "ProgramStart.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "page_checks.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\BenchmarkShapeTests";

std::wstring Fixture() { return HostPath(Env(L"BENCH_FIXTURE")); }

void UseShape(const ScreenShape& shape)
{
    WriteDeviceProfile(ReadBytes(Fixture() + L"\\profile.ini") + "\r\n" + ScreenProfile(shape.width, shape.height));
    UpdateHiResFlag();
}

// Per-page reactions, by template id; message boxes are closed by a tap.
std::map<UINT, std::function<void(HWND)>> g_on;
std::function<void()> g_afterBox;

int ItemImage(HWND list, int row)
{
    LVITEMW it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    ListView_GetItem(list, &it);
    return it.iImage;
}

// No benchmark is stored before the walk's runs: the comparison page says so,
// and the notice reads whole wherever it shows, a list disabled to carry it too.
void CheckNoSamplesNotice(HWND page)
{
    const std::wstring notice = (LPCWSTR)LoadResString(IDS_BENCH_NO_SAMPLES);
    int shown = 0;
    for (HWND c = ::GetWindow(page, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        wchar_t cls[64] = L"";
        GetClassNameW(c, cls, 64);
        wchar_t text[256] = L"";
        if (_wcsicmp(cls, WC_COMBOBOXW) == 0) {
            for (const std::wstring& f : ClippedChoices(c))
                ADD_FAILURE() << Utf8(f);
            const int chosen = (int)SendMessageW(c, CB_GETCURSEL, 0, 0);
            if (chosen >= 0 && SendMessageW(c, CB_GETLBTEXTLEN, chosen, 0) < 256)
                SendMessageW(c, CB_GETLBTEXT, chosen, (LPARAM)text);
        } else {
            GetWindowTextW(c, text, 256);
        }
        if (notice == text)
            ++shown;
    }
    EXPECT_LT(0, shown) << "the page does not say that nothing is stored to compare with";
}

class BenchmarkShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        UseShape(kScreenShapes[0]);
        for (const wchar_t* m : {L"\\Bench", L"\\Tiny", L"\\Locked", L"\\Plain", L"\\Switch", L"\\Sealed", L"\\Noise"})
            CreateDirectoryW(m, nullptr);
        AppLogStart((dev + L"benchmark_shapes_test.log").c_str());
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
        UseShape(kScreenShapes[0]);
        CFSUtil::Finalize();
        CDsk::Finalize();
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        g_afterBox = nullptr;
        // A box's wait replaces the page's: the page's next wait is armed again
        // once the box is closed.
        for (UINT box : {(UINT)IDD_MSGBOX_NOTICE, (UINT)IDD_MSGBOX_DONTSHOW})
            g_on[box] = [this](HWND h) {
                When(
                    h, [h] { return TitleBandPainted(h); },
                    [this, h] {
                        TapOrEnd(h, IDC_MSG_CLOSE, m_bBoxTapped);
                        if (g_afterBox)
                            g_afterBox();
                    });
            };
        // A short run: one file test and one raw test, on a card that has both.
        for (DWORD* p :
             {&CCfg::BENCH_TestFSUnbufferedRead, &CCfg::BENCH_TestFSBufferedRead, &CCfg::BENCH_TestFSUnbufferedWrite,
              &CCfg::BENCH_TestFSBufferedWrite, &CCfg::BENCH_TestRawBurstRead, &CCfg::BENCH_TestRawBurstWrite,
              &CCfg::BENCH_TestRawBurstReadUnbuffered, &CCfg::BENCH_TestRawBurstWriteUnbuffered})
            *p = 0;
        CCfg::BENCH_TestFSGeneral = CCfg::BENCH_TestRawBurstRead = 1;
        CCfg::BENCH_SkipCharts = CCfg::BENCH_SkipComparisons = 0;
    }
    void TearDown() override
    {
        g_on.clear();
        UseShape(kScreenShapes[0]);
    }
    bool m_bBoxTapped = false;
};

}  // namespace

// The pages before a run: each fits and leaves by a tapped Cancel.
TEST_F(BenchmarkShapes, SelectionAndOptionPagesFitAndCancelAnswersATap)
{
    struct Page {
        const wchar_t* name;
        UINT dialog;
        std::function<INT_PTR()> run;
    };
    const Page pages[] = {
        {L"filesystem", IDD_BENCH_FILESYSTEM,
         [] {
             CDlg_CardBenchmark_FileSystem dlg;
             dlg.m_strVolume = L"Bench";
             return dlg.DoModal();
         }},
        {L"lowlevel", IDD_BENCH_LOWLEVEL,
         [] {
             CDlg_CardBenchmark_LowLevel dlg;
             dlg.m_strVolume = L"Bench";
             return dlg.DoModal();
         }},
        {L"options", IDD_BENCH_PARAMS,
         [] {
             CDlg_CardBenchmark_Params dlg;
             dlg.m_strVolume = L"Bench";
             return dlg.DoModal();
         }},
    };
    for (const ScreenShape& shape : kScreenShapes) {
        UseShape(shape);
        for (const Page& page : pages) {
            SCOPED_TRACE(Utf8(std::wstring(page.name) + L" at " + shape.name));
            bool tapped = false;
            g_on[page.dialog] = [&](HWND h) {
                When(
                    h, [h] { return TitleBandPainted(h); },
                    [&, h] {
                        CheckPage(h, std::wstring(page.name) + L"_" + shape.name);
                        TapOrEnd(h, IDC_HDR_CANCEL, tapped);
                    });
            };
            EXPECT_EQ(IDCANCEL, page.run());
            EXPECT_TRUE(tapped) << "Cancel took no tap";
            g_on.erase(page.dialog);
        }
    }
}

// A run at each shape: the page while the first test measures and once all
// have finished (the bar full), then the pages that show its results.
TEST_F(BenchmarkShapes, RunAndResultPagesFitAndTheirButtonsAnswerATap)
{
    for (const ScreenShape& shape : kScreenShapes) {
        UseShape(shape);
        const std::wstring at = std::wstring(L"_") + shape.name;
        SCOPED_TRACE(Utf8(at));
        BENCHSTATS stats;
        CFlshBench::ResetStats(&stats);

        CDlg_CardBenchmark run;
        run.m_strVolume = L"Bench";
        run.m_pStats = &stats;
        bool nextTapped = false;
        int finishedBar = -1;
        m_bBoxTapped = false;
        g_on[IDD_BENCH_RUN] = [&](HWND h) {
            HWND list = ::GetDlgItem(h, IDC_BENCH_TESTS);
            When(
                h,
                [h, list] {
                    return TitleBandPainted(h) && ListView_GetItemCount(list) > 0 &&
                           ItemImage(list, 0) == eBenchRunning;
                },
                [&, h] {
                    CheckPage(h, L"run_measuring" + at);
                    // The run ends with its notice; the finished page is read once it is closed.
                    g_afterBox = [&, h] {
                        When(
                            h,
                            [h] {
                                return IsWindowEnabled(::GetDlgItem(h, IDC_HDR_NEXT)) && IsWindowEnabled(h) &&
                                       TitleBandPainted(h);
                            },
                            [&, h] {
                                finishedBar = (int)SendDlgItemMessageW(h, IDC_BENCH_MAIN_BAR, PBM_GETPOS, 0, 0);
                                CheckPage(h, L"run_finished" + at);
                                TapOrEnd(h, IDC_HDR_NEXT, nextTapped);
                            });
                    };
                });
        };
        ASSERT_EQ(MODULE_END_NEXT, run.DoModal());
        EXPECT_TRUE(nextTapped) << "Next took no tap";
        EXPECT_TRUE(m_bBoxTapped) << "the closing notice took no tap";
        EXPECT_EQ(100, finishedBar) << "a finished run leaves a full bar";
        g_afterBox = nullptr;

        struct Page {
            const wchar_t* name;
            UINT dialog;
            std::function<INT_PTR(std::function<bool(HWND)>&)> run;
        };
        const Page pages[] = {
            {L"chart", IDD_BENCH_CHART,
             [&](std::function<bool(HWND)>& ready) {
                 CDlg_CardBenchmark_Chart dlg;
                 dlg.m_strVolume = L"Bench";
                 dlg.m_pStats = &stats;
                 ready = [&dlg](HWND) { return dlg.m_ctlChart.IsDataReady() != FALSE; };
                 return dlg.DoModal();
             }},
            {L"results", IDD_BENCH_RESULTS,
             [&](std::function<bool(HWND)>& ready) {
                 CDlg_CardBenchmark_Results dlg;
                 dlg.m_strVolume = L"Bench";
                 dlg.m_pStats = &stats;
                 ready = [](HWND h) { return ListView_GetItemCount(::GetDlgItem(h, IDC_BENCH_RESULTS)) > 0; };
                 return dlg.DoModal();
             }},
            {L"save", IDD_BENCH_SAVE,
             [&](std::function<bool(HWND)>& ready) {
                 CDlg_CardBenchmark_Save dlg;
                 dlg.m_pStats = &stats;
                 ready = [](HWND) { return true; };
                 return dlg.DoModal();
             }},
            {L"compare", IDD_BENCH_COMPARE,
             [&](std::function<bool(HWND)>& ready) {
                 CDlg_CardBenchmark_Compare dlg;
                 dlg.m_pStats = &stats;
                 ready = [](HWND) { return true; };
                 return dlg.DoModal();
             }},
        };
        for (const Page& page : pages) {
            SCOPED_TRACE(Utf8(page.name));
            std::function<bool(HWND)> ready;
            bool tapped = false;
            g_on[page.dialog] = [&](HWND h) {
                When(
                    h, [&, h] { return ready && ready(h) && TitleBandPainted(h); },
                    [&, h] {
                        CheckPage(h, page.name + at);
                        if (page.dialog == IDD_BENCH_COMPARE)
                            CheckNoSamplesNotice(h);
                        TapOrEnd(h, IDC_HDR_CANCEL, tapped);
                    });
            };
            EXPECT_EQ(IDCANCEL, page.run(ready));
            EXPECT_TRUE(tapped) << "Cancel took no tap";
            g_on.erase(page.dialog);
        }
    }
}
