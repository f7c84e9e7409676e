// The popups of long jobs on the user-interface thread, as their callers drive
// them, and the standard buttons they carry.
#include "app_fixture.h"

#include "BenchProgressView.h"
#include "Benchmark.h"
#include "CCfg.h"
#include "CCorvanta.h"
#include "DlgBenchProgress.h"
#include "DlgPleaseWait.h"
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"
#include "ScreenModes.h"
#include "StandardButton.h"


namespace {

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[256] = L"";
    GetWindowTextW(hWnd, text, 256);
    return text;
}

// Opens the benchmark popup as the benchmark does.
void OpenBenchProgress(CDlgBenchProgress& dlg)
{
    dlg.m_bFullScreen = FALSE;
    ASSERT_TRUE(dlg.Create(IDD_BENCH_PROGRESS, NULL));
    dlg.ShowWindow(SW_SHOW);
    testkit::PumpMessages();
}

}  // namespace

using PopupsTest = AppTest;

TEST_F(PopupsTest, BenchProgressShowsEachStepInTheFontOfTheScreen)
{
    struct Case {
        int w, h;
        DWORD font;
    } const cases[] = {{240, 320, 7}, {480, 640, 134}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        UseScreen(c.w, c.h);
        CDlgBenchProgress dlg;
        OpenBenchProgress(dlg);
        EXPECT_EQ((HFONT)dlg.m_wndSpeed.SendMessage(WM_GETFONT), FontCache::GetFont(c.font));
        EXPECT_EQ((HFONT)dlg.m_wndStatus.SendMessage(WM_GETFONT), FontCache::GetFont(c.font));
        EXPECT_EQ(TextOf(dlg.m_btnCancel.m_hWnd), L"Cancel");

        dlg.m_strHeading = L"Benchmarking...";
        dlg.m_strSpeed = L"398MHz, Turbo";
        dlg.m_strStatus = L"CPU Integer Performance...";
        dlg.m_progress.SendMessage(PBM_SETPOS, 40);
        EXPECT_TRUE(dlg.UpdateStatus());
        EXPECT_EQ(TextOf(dlg.m_wndSpeed.m_hWnd), L"398MHz, Turbo");
        EXPECT_EQ(TextOf(dlg.m_wndStatus.m_hWnd), L"CPU Integer Performance...");
        EXPECT_EQ(dlg.m_progress.SendMessage(PBM_GETPOS), 40);

        // Tapping Cancel stops nothing: the popup stays until its job closes it.
        testkit::Click(dlg.m_hWnd, IDC_BENCH_CANCEL);
        testkit::PumpMessages();
        EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
        dlg.DestroyWindow();
    }
    UseScreen(240, 320);
}

TEST_F(PopupsTest, BenchProgressHandsAQuitRequestOn)
{
    CDlgBenchProgress dlg;
    OpenBenchProgress(dlg);
    PostQuitMessage(0);
    EXPECT_FALSE(dlg.UpdateStatus());
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request is posted again";
    dlg.DestroyWindow();
}

// The program lends the benchmark its popup: it opens for the run, shows the
// engine's texts and position, and is gone when the run ends.
TEST_F(PopupsTest, BenchmarkRunsUnderItsProgressPopup)
{
    ASSERT_NE(corvanta::GetBenchmarkProgress(), nullptr) << "not installed with the program's hooks";
    corvanta::CBenchmark::Sizes = {2000, 500, 65536, 0};
    // Recorded as it is made: a short run closes it before it could be answered.
    std::vector<HWND> opened;
    ce::agent::SetCreationListener([&](HWND h, UINT id) {
        if (id == IDD_BENCH_PROGRESS)
            opened.push_back(h);
    });
    corvanta::CCorvanta::BenchmarkPerformanceUI(FALSE);
    ce::agent::SetCreationListener(nullptr);
    corvanta::CBenchmark::ResetState();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(::IsWindow(opened[0])) << "closed at the end of the run";

    CBenchProgressView view;
    view.Open();
    ASSERT_NE(view.GetDialog(), nullptr);
    view.SetCaption(L"398MHz, Turbo");
    view.SetStep(L"Memory Performance...");
    view.SetPos(50);
    view.Refresh();
    CDlgBenchProgress& dlg = *view.GetDialog();
    EXPECT_EQ(TextOf(dlg.m_wndSpeed.m_hWnd), L"398MHz, Turbo");
    EXPECT_EQ(TextOf(dlg.m_wndStatus.m_hWnd), L"Memory Performance...");
    EXPECT_EQ(dlg.m_progress.SendMessage(PBM_GETPOS), 50);
    HWND hDlg = dlg.m_hWnd;
    view.Close();
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(view.GetDialog(), nullptr);
}

TEST_F(PopupsTest, PleaseWaitShowsItsTextOrNone)
{
    for (LPCWSTR text : {L"Initializing speeds, please wait...", L""}) {
        CDlgPleaseWait dlg;
        dlg.m_bFullScreen = FALSE;
        dlg.m_strText = text;
        ASSERT_TRUE(dlg.Create(IDD_PLEASE_WAIT, NULL));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(TextOf(::GetDlgItem(dlg.m_hWnd, IDC_PLEASE_WAIT_TEXT)), text);
        dlg.DestroyWindow();
    }
}

TEST_F(PopupsTest, StandardButtonsByCode)
{
    CDlgBenchProgress dlg;  // a dialog with one flat button to dress
    OpenBenchProgress(dlg);
    CFlatButton& button = dlg.m_btnCancel;
    const DWORD dwFlat = CCfg::Btn_Is_Flat;
    struct Case {
        int code;
        BOOL keepCaption;
        LPCWSTR caption;
        int result;
    } const cases[] = {
        {SB_OK, FALSE, L"Ok", 1},         {SB_YES_TO_ALL, FALSE, L"Yes to all", 1},
        {SB_BROWSE, FALSE, L"Browse", 1}, {SB_CLOSE, TRUE, L"Browse", 1},
        {99, FALSE, L"Browse", 0},        {SB_TEST, FALSE, L"Test", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CCfg::Btn_Is_Flat = !button.m_bFlat;
        const BOOL bFlatBefore = button.m_bFlat;
        EXPECT_EQ(InitStandardButton(button.m_hWnd, c.keepCaption, c.code), c.result);
        EXPECT_EQ(TextOf(button.m_hWnd), c.caption);
        EXPECT_EQ(button.m_bFlat != 0, c.result ? CCfg::Btn_Is_Flat != 0 : bFlatBefore != 0) << "the flat setting";
    }
    CCfg::Btn_Is_Flat = dwFlat;
    dlg.DestroyWindow();
}
