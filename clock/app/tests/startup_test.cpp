// Start and end of the program: the log banner, the program path, the crash
// markers with safe mode after a run that hung the device, the stored tuning
// and a profile with values that do not fit.
#include "app_fixture.h"

#include "AppServices.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "ce/soc.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "ce/agent.h"
#include "CorvantaApp.h"
#include "ProgramStart.h"

using namespace corvanta;

using AppStartupTest = AppTest;

TEST_F(AppStartupTest, CleanRunLogsBannerRegistersPathAndLeavesCleanMarkers)
{
    RunProgram([](CCorvantaDlg& dlg) {
        EXPECT_EQ(Profile(L"CleanShutdown"), 1u) << "the running dialog marks the run";
        EXPECT_EQ(dlg.GetRowCode(0), irXScaleSpeeds) << "PXA25x: the speed configuration row comes first";
        EXPECT_EQ(dlg.GetRowCount(), 6);
    });
    EXPECT_EQ(Profile(L"CleanShutdown"), 0u);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u);
    std::wstring path;
    ASSERT_TRUE(SettingsStore::GetString(path, L"Software\\Quorvantile", L"CV_APP", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(path, GetProgramPath().GetString());
    EXPECT_TRUE(Logged(L"Corvanta v4.33.051 (WM6, ARM) startup..."));
    EXPECT_TRUE(Logged(L"  Application path: \"" + std::wstring(GetProgramFolder()) + L"\""));
    EXPECT_TRUE(Logged(L"  CPU ARM ID: 0x")) << "the identification lines";
    EXPECT_TRUE(Logged(L"CConfig::GetPlatformType() Platform type"));
    EXPECT_TRUE(Logged(L"Last shutdown was clean, proceeding..."));
    EXPECT_TRUE(Logged(L"  IDT_LOWRES set to 200ms..."));
    EXPECT_EQ(Profile(L"FTS_v4.33.051"), 1u);
    std::vector<std::wstring> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(L"]: Finished."), std::wstring::npos) << "the log ends with the stop";
    EXPECT_FALSE(Logged(L"Stopping timers...")) << "lines after the log stopped are dropped";
}

// The next start after a run that the model's hang ended, in a child process
// that really ends: safe mode before the dialog, its notice, no speed applied.
TEST(AppHangChild, DISABLED_RunThatHangs)
{
    InstallProgramHooks();
    ce::soc::ResetDevice();
    corvanta::SettingsStore::SetProfileName(L"Default");
    ce::soc::Device().GetFaults().hangAboveMHz = 450;
    CCorvantaDlg dlg;
    ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
        if (templateId == IDD_CORVANTA_DIALOG)
            PostMessageW(h, WM_COMMAND, ID_FAVORITE_FIRST + 1, 0);  // 497 MHz hangs
        else
            AnswerMessageDlg(h, templateId, IDOK);
    });
    StartEngine();
    dlg.DoModal();
}

TEST_F(AppStartupTest, HungRunStartsNextInSafeMode)
{
    SeedFavorites();
    SetProfile(L"EnableAppSS", 1);
    SetProfile(L"DS9", IDYES);  // "stop the application speeds?" answered before
    SetProfile(L"LastSettingIsStable", 1);
    SetProfile(L"XScaleSticky", FAVORITE_398MHZ);

    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = std::wstring(L"\"") + exe +
                       L"\" --gtest_also_run_disabled_tests --gtest_filter=AppHangChild.DISABLED_RunThatHangs";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(testkit::RunToEnd(pi), 0xDEADu) << "the child did not hang";
    EXPECT_EQ(Profile(L"CleanShutdown"), 1u);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);

    RunProgram([this](CCorvantaDlg&) {
        EXPECT_TRUE(testkit::PumpUntil([this] {
            for (const std::wstring& box : m_Boxes)
                if (box.find(L"Corvanta did not shut down correctly.") == 0)
                    return true;
            return false;
        })) << "no safe-mode notice";
    });
    EXPECT_EQ(m_dwScaleAtDialog, 0u) << "safe mode is written before the dialog";
    EXPECT_EQ(m_dwWritesAtDialog, 0u) << "no speed was applied";
    EXPECT_EQ(Profile(L"EnableAppSS"), 0u);
    EXPECT_TRUE(Logged(L"WARNING! Last shutdown wasn't clean. Entering safe mode..."));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "the setting that hung is not applied again";
    EXPECT_FALSE(g_bLastShutdownClean);
}

TEST_F(AppStartupTest, DisabledAutoSafeModeKeepsSwitchesAndLogsIt)
{
    SetProfile(L"CleanShutdown", 1);
    SetProfile(L"DisableAutoSafeMode", 1);
    SetProfile(L"EnableAppSS", 1);
    SetProfile(L"LastSettingIsStable", 1);
    RunProgram([](CCorvantaDlg&) {});
    EXPECT_EQ(Profile(L"EnableAppSS"), 1u);
    EXPECT_TRUE(
        Logged(L"WARNING! Last shutdown wasn't clean. Auto safe mode is disabled, skipping entering safe mode..."));
    for (const std::wstring& box : m_Boxes)
        EXPECT_EQ(box.find(L"did not shut down correctly"), std::wstring::npos);
}

TEST_F(AppStartupTest, StoredTuningIsHonouredAndBadValuesFallBack)
{
    struct Case {
        DWORD dwMax, dwUp, dwDown, dwDecay, dwDisable;
        EngineTuning expected;
        const wchar_t* logged;  // LoadTuning's line for an invalid value; null: none
    };
    const Case cases[] = {
        {80, 60, 30, 20, 1, {80, 60, 30, 20, 1}, nullptr},
        // down above up: the sheet's reset values
        {70, 50, 60, 10, 0, {70, 55, 45, 10, 0}, L"Invalid scale triggers 60/50/70, using the built-in defaults..."},
        {70, 55, 45, 0, 0, {70, 55, 45, 10, 0}, L"Invalid load decay 0, using 10..."},
        // would divide by zero
        {70, 55, 45, 0xFFFFFFFF, 0, {70, 55, 45, 10, 0}, L"Invalid load decay 4294967295, using 10..."},
        {150, 55, 45, 10, 7, {70, 55, 45, 10, 1}, L"Invalid scale triggers 45/55/150, using the built-in defaults..."},
    };
    for (const Case& c : cases) {
        SetProfile(L"ScaleDefTrigMax", c.dwMax);
        SetProfile(L"ScaleDefTrigUp", c.dwUp);
        SetProfile(L"ScaleDefTrigDown", c.dwDown);
        SetProfile(L"ScaleAvgnDecay", c.dwDecay);
        SetProfile(L"DisableBuiltInScaling", c.dwDisable);
        StartEngine();
        const EngineTuning& t = CConfig::Tuning;
        EXPECT_EQ(t.dwScaleTrigMax, c.expected.dwScaleTrigMax) << c.dwMax;
        EXPECT_EQ(t.dwScaleTrigUp, c.expected.dwScaleTrigUp) << c.dwUp;
        EXPECT_EQ(t.dwScaleTrigDown, c.expected.dwScaleTrigDown) << c.dwDown;
        EXPECT_EQ(t.dwScaleAvgDecay, c.expected.dwScaleAvgDecay) << c.dwDecay;
        EXPECT_EQ(t.dwDisableBuiltInScaling, c.expected.dwDisableBuiltInScaling);
        EXPECT_EQ(CCorvanta::ProbeThread != nullptr,
                  c.expected.dwDisableBuiltInScaling != 0 || !CConfig::IdleTimeSupported)
            << "the load meter measures with its probe while built-in scaling is off";
        const std::wstring line = L"CConfig::LoadTuning() " + std::wstring(c.logged ? c.logged : L"Invalid");
        EXPECT_EQ(c.logged != nullptr, Logged(line))
            << c.dwMax << "/" << c.dwUp << "/" << c.dwDown << "/" << c.dwDecay << ": " << testkit::Utf8(line);
        CScale::Fold(100);  // never divides by zero
        CCorvanta::StopLoadMeter();
    }
}

TEST_F(AppStartupTest, OversizedAndWrongTypedValuesStartNormally)
{
    std::wstring longFolder(300, L'x');
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SettingsStore::GetProfileKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, L"AppLog_Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(longFolder.c_str()),
                   DWORD((longFolder.size() + 1) * 2));
    const wchar_t text[] = L"12";
    RegSetValueExW(h, L"ScaleAvgnDecay", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    RegCloseKey(h);
    SetProfile(L"Favorites", 150);
    SetProfile(L"LauncherSliderPos", 5000);
    RunProgram([](CCorvantaDlg&) {});
    EXPECT_EQ(Profile(L"CleanShutdown"), 0u);
    EXPECT_EQ(std::wstring(GetLogFilePath()), std::wstring(GetProgramFolder()) + L"\\Corvanta.log") << "the oversized folder falls back";
    EXPECT_EQ(CConfig::Tuning.dwScaleAvgDecay, 10u);
    EXPECT_EQ(CConfig::Favorites.nCount, MAX_FAVORITES);
    EXPECT_EQ(Profile(L"LauncherSliderPos"), 0xFFFFFFFFu);
    DeleteFileW((std::wstring(GetProgramFolder()) + L"\\Corvanta.log").c_str());
}

TEST_F(AppStartupTest, MissingLogFolderLosesLinesButNotTheRun)
{
    SettingsStore::SetProfileString(L"AppLog_Folder", L"\\No Such Folder");
    RunProgram([](CCorvantaDlg&) {});
    EXPECT_EQ(Profile(L"CleanShutdown"), 0u);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u);
    EXPECT_EQ(GetFileAttributesW(L"\\No Such Folder"), INVALID_FILE_ATTRIBUTES);
}
