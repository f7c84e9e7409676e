// Scaling and the CPU load monitor from the main dialog: ticked rows become
// the scale list, the scaling choice stores what the engine left, and the
// monitor's graphs and labels come from the load histories; both (and the
// application speeds) at a high resolution too.
#include "scripted_dialogs.h"

#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "DlgAppSpeeds.h"
#include "DlgCPUMonitor.h"
#include "DlgScaling.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <commctrl.h>

using namespace corvanta;

namespace {

const wchar_t kScaleSaved[] = L"CConfig::SaveScaleFavorites() Saving";

// A tap on a row's check box: the tap, then the change it makes.
void TapCheck(HWND hDlg, int nRow, BOOL bCheck)
{
    HWND hList = GetDlgItem(hDlg, IDC_SCALING_LIST);
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = hList;
    nm.hdr.idFrom = IDC_SCALING_LIST;
    nm.hdr.code = NM_CLICK;
    nm.iItem = nRow;
    SendMessageW(hDlg, WM_NOTIFY, IDC_SCALING_LIST, (LPARAM)&nm);
    ListView_SetCheckState(hList, nRow, bCheck);
}

bool Listed(HWND h) { return ListView_GetItemCount(GetDlgItem(h, IDC_SCALING_LIST)) == CConfig::Favorites.nCount; }

class ScalingTest : public ScriptedDialogsTest {
protected:
    static void SeedScaleList(const std::vector<DWORD>& settings)
    {
        SetProfile(L"ScaleFavorites", DWORD(settings.size()));
        for (size_t i = 0; i < settings.size(); ++i)
            SetProfile(FormatText(L"ScaleFavorite%d", int(i + 1)).c_str(), settings[i]);
    }
    static std::vector<DWORD> StoredScaleList()
    {
        std::vector<DWORD> settings;
        for (DWORD i = 1; i <= Profile(L"ScaleFavorites", 0); ++i)
            settings.push_back(Profile(FormatText(L"ScaleFavorite%d", int(i)).c_str()));
        return settings;
    }
};

}  // namespace

TEST_F(ScalingTest, TickedRowsBecomeTheScaleListInFavoritesOrderAndFillingSavesNothing)
{
    SeedFavorites();
    Expect(
        IDD_SCALING,
        [&](HWND h) {
            HWND hList = GetDlgItem(h, IDC_SCALING_LIST);
            EXPECT_FALSE(Logged(kScaleSaved)) << "filling the list saved it";
            EXPECT_FALSE(ListView_GetCheckState(hList, 0));

            TapCheck(h, 1, TRUE);
            EXPECT_EQ(StoredScaleList(), std::vector<DWORD>({FAVORITE_497MHZ}));
            TapCheck(h, 0, TRUE);
            EXPECT_EQ(StoredScaleList(), std::vector<DWORD>({FAVORITE_398MHZ, FAVORITE_497MHZ}));
            EXPECT_EQ(CConfig::ScaleFavorites.nCount, 2);
            Screenshot(L"scaling_240x320.png");

            TapRow(h, IDC_SCALING_LIST, 0);
            Command(h, ID_SCALING_RESET);
            EXPECT_EQ(StoredScaleList(), std::vector<DWORD>({FAVORITE_497MHZ}));
            EXPECT_FALSE(ListView_GetCheckState(hList, 0));
            Command(h, ID_SCALING_SET);
            EXPECT_EQ(StoredScaleList(), std::vector<DWORD>({FAVORITE_398MHZ, FAVORITE_497MHZ}));

            TapRow(h, IDC_SCALING_LIST, -1);
            Command(h, ID_SCALING_SET);
            ASSERT_EQ(m_Boxes.size(), 1u);
            EXPECT_NE(m_Boxes[0].find(L"Please choose a valid speed setting first."), std::wstring::npos);
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        Listed);
    RunScript([](CCorvantaDlg& main) { main.OpenScaling(); });
}

struct ScalingChoiceCase {
    const char* name;
    std::vector<DWORD> scaleList;
    int nChoice;
    DWORD dwStored;
    BOOL bScaling;
    bool bWarned;
};

class ScalingChoiceTest : public ScalingTest, public ::testing::WithParamInterface<ScalingChoiceCase> {};

TEST_P(ScalingChoiceTest, StoresWhatTheEngineLeft)
{
    const ScalingChoiceCase& c = GetParam();
    SeedFavorites();
    SeedScaleList(c.scaleList);
    // Start from the other state, so that the choice changes something.
    SetProfile(L"EnableScale", c.nChoice == CDlgScaling::choiceNone ? 1 : 0);
    Expect(
        IDD_SCALING,
        [&](HWND h) {
            const size_t nBoxes = m_Boxes.size();
            ce::agent::SelectCombo(h, IDC_SCALING_CHOICE, c.nChoice);
            EXPECT_EQ(Profile(L"EnableScale"), c.dwStored);
            EXPECT_EQ(CScale::ScalingOn, c.bScaling);
            EXPECT_EQ(m_Boxes.size() > nBoxes, c.bWarned);
            // The choice follows the engine within a status tick.
            const int nShown = c.bScaling ? CDlgScaling::choiceDefault : CDlgScaling::choiceNone;
            EXPECT_TRUE(testkit::PumpUntil(
                [h, nShown] { return SendDlgItemMessageW(h, IDC_SCALING_CHOICE, CB_GETCURSEL, 0, 0) == nShown; }));
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        Listed);
    RunScript([](CCorvantaDlg& main) { main.OpenScaling(); });
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ScalingChoiceTest,
    ::testing::Values(
        ScalingChoiceCase{
            "DefaultStarts", {FAVORITE_398MHZ, FAVORITE_497MHZ}, CDlgScaling::choiceDefault, 1, TRUE, false},
        ScalingChoiceCase{"NoneStops", {FAVORITE_398MHZ, FAVORITE_497MHZ}, CDlgScaling::choiceNone, 0, FALSE, false},
        // Refused with one setting: the next start must not find it on.
        ScalingChoiceCase{"DefaultRefused", {FAVORITE_497MHZ}, CDlgScaling::choiceDefault, 0, FALSE, true}),
    [](const ::testing::TestParamInfo<ScalingChoiceCase>& info) { return std::string(info.param.name); });

namespace {

// Injected load: the meter's tick and idle counters, moved a second at a time.
DWORD g_dwTick = 0, g_dwIdle = 0;
DWORD WINAPI ScriptedTick() { return g_dwTick; }
DWORD ScriptedIdle() { return g_dwIdle; }

// A second of the timer hub's work with the device idle or busy for all of it.
void LoadSecond(bool bBusy)
{
    g_dwTick += 1000;
    g_dwIdle += bBusy ? 0 : 1000;
    CScale::ScaleStep(CCorvanta::SampleCPULoad());
}

}  // namespace

TEST_F(ScalingTest, NoneStopsTheClockFollowingTheLoad)
{
    SeedFavorites();
    SeedScaleList({FAVORITE_398MHZ, FAVORITE_497MHZ});
    SetProfile(L"EnableScale", 1);
    auto* const pfnTick = CCorvanta::pfnGetTickCount;
    auto* const pfnIdle = CCorvanta::pfnGetIdleTime;
    Expect(
        IDD_SCALING,
        [&](HWND h) {
            ASSERT_TRUE(CScale::ScalingOn);
            // The steps run here, between two turns of the message loop, so
            // the program's own timer takes no sample in between.
            CCorvanta::pfnGetTickCount = ScriptedTick;
            CCorvanta::pfnGetIdleTime = ScriptedIdle;
            g_dwTick = 100000;
            g_dwIdle = 0;
            CCorvanta::SampleCPULoad();
            // Scaling on: an idle device comes down to the slower entry.
            for (int i = 0; i < 30; ++i)
                LoadSecond(false);
            EXPECT_NEAR(SharedCoreMHz(), 398.13, 0.1) << "the injected load is followed";

            ce::agent::SelectCombo(h, IDC_SCALING_CHOICE, CDlgScaling::choiceNone);
            EXPECT_EQ(Profile(L"EnableScale"), 0u);
            EXPECT_FALSE(CScale::ScalingOn);
            const double fStopped = SharedCoreMHz();
            // Fifteen busy seconds take a following clock back to the top.
            for (int i = 0; i < 15; ++i)
                LoadSecond(true);
            EXPECT_EQ(SharedCoreMHz(), fStopped) << "the clock followed the load after \"None\"";
            for (int i = 0; i < 30; ++i)
                LoadSecond(i % 2 == 0);
            EXPECT_EQ(SharedCoreMHz(), fStopped);
            CCorvanta::pfnGetTickCount = pfnTick;
            CCorvanta::pfnGetIdleTime = pfnIdle;
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        Listed);
    RunScript([](CCorvantaDlg& main) { main.OpenScaling(); });
    CCorvanta::pfnGetTickCount = pfnTick;
    CCorvanta::pfnGetIdleTime = pfnIdle;
}

TEST_F(ScalingTest, TheMonitorShowsTheHistoriesNewestFirstWithTheirLabels)
{
    Expect(
        IDD_CPU_MONITOR,
        [&](HWND h) {
            CDlgCPUMonitor& dlg = Dlg<CDlgCPUMonitor>(h);
            // A known history, read at once: the load meter runs on the same thread.
            for (int i = 0; i < CCorvanta::RAW_HISTORY; ++i)
                CCorvanta::RawHistory[i] = BYTE(1 + i % 90);
            for (int i = 0; i < CCorvanta::SMOOTH_HISTORY; ++i)
                CCorvanta::SmoothHistory[i] = BYTE(50 - i % 40);
            CCorvanta::RawHistory[0] = 37;
            CCorvanta::SmoothHistory[0] = 12;
            dlg.RefreshGraphs();
            EXPECT_EQ(std::wstring(dlg.m_graphInstant.GetLabel()), L"CPU load: 37%");
            EXPECT_EQ(std::wstring(dlg.m_graphAverage.GetLabel()), L"Average CPU load: 12%");
            const int nWidth = dlg.m_graphInstant.GetPlotRect().Width();
            ASSERT_GT(nWidth, 2);
            for (int i : {0, 1, nWidth - 1})
                EXPECT_EQ(dlg.m_graphInstant.GetValue(i), CCorvanta::RawHistory[i + 1]) << i;
            EXPECT_EQ(dlg.m_graphInstant.GetValue(nWidth), 0) << "no more samples than pixels";
            EXPECT_EQ(dlg.m_graphAverage.GetValue(0), CCorvanta::SmoothHistory[1]);
            Screenshot(L"cpu_monitor_240x320.png");
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        [](HWND h) {
            CDlgCPUMonitor& dlg = Dlg<CDlgCPUMonitor>(h);
            return dlg.m_graphInstant.IsInitialized() && dlg.m_graphAverage.IsInitialized();
        });
    RunScript([](CCorvantaDlg& main) { main.OpenCPUMonitor(); });
}

TEST_F(ScalingTest, TheMonitorAndTheApplicationSpeedsFitAHighResolutionScreen)
{
    UseScreen(480, 640);
    SeedFavorites();
    SetProfile(L"AppSpds", 1);
    SetProfile(L"AppSpd000", FAVORITE_497MHZ);
    SettingsStore::SetProfileString(L"AppName000", L"<Default>");
    // The Close button is on the screen, above the menu bar.
    auto closeReachable = [](HWND h) { EXPECT_TRUE(testkit::ReachableAtCentre(GetDlgItem(h, IDC_SPEED_CLOSE))); };
    Expect(
        IDD_APP_SPEEDS,
        [&](HWND h) {
            closeReachable(h);
            Screenshot(L"app_speeds_480x640.png");
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        [](HWND h) { return ListView_GetItemCount(GetDlgItem(h, IDC_APP_SPEEDS_LIST)) == 1; });
    Expect(
        IDD_CPU_MONITOR,
        [&](HWND h) {
            closeReachable(h);
            Dlg<CDlgCPUMonitor>(h).RefreshGraphs();
            Screenshot(L"cpu_monitor_480x640.png");
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        [](HWND h) { return Dlg<CDlgCPUMonitor>(h).m_graphAverage.IsInitialized(); });
    RunScript([](CCorvantaDlg& main) {
        main.OpenAppSpeeds();
        main.OpenCPUMonitor();
    });
    UseScreen(240, 320);
}
