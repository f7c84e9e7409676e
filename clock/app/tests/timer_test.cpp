// The main dialog's timer driving the engine: an application speed follows
// another program coming to the front and leaving it, and the monitor pane
// shows the running clock, the load and who set the clock.
#include "app_fixture.h"

#include "CCorvanta.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "SpeedTypes.h"
#include "ce/agent.h"
#include "ce/soc.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

using namespace corvanta;

namespace {

const wchar_t kFrontTitle[] = L"Front program";

LRESULT CALLBACK FrontWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Another program with a titled top-level window, from a copy of this test
// program under a name of its own; ended by closing its window.
class CFrontProgram {
public:
    // Empty when the program runs; else what failed.
    std::string Start()
    {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        // On the device's own drive, so that the device counts it among its processes.
        const std::wstring strCopy = L"\\Temp\\frontwin.exe";
        if (!CopyFileW(self, strCopy.c_str(), FALSE))
            return "copy of " + testkit::Utf8(self) + " to " + testkit::Utf8(strCopy) + " failed, error " +
                   std::to_string(GetLastError());
        std::wstring cmd =
            L"\"" + strCopy +
            L"\" --gtest_also_run_disabled_tests --gtest_filter=AppFrontChild.DISABLED_WindowUntilClosed";
        STARTUPINFOW si = {sizeof(si)};
        if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            return "start failed, error " + std::to_string(GetLastError());
        if (!testkit::PumpUntil([this] { return (m_hWnd = FindWindowW(nullptr, kFrontTitle)) != nullptr; }))
            return "no window";
        // The path as the program's scan reads it from the process.
        wchar_t path[MAX_PATH + 1] = {};
        DWORD n = GetModuleFileName((HMODULE)m_pi.hProcess, path, MAX_PATH);
        m_strPath.assign(path, n < DWORD(MAX_PATH) ? n : MAX_PATH);
        return m_strPath.empty() ? "no module path" : "";
    }
    ~CFrontProgram()
    {
        if (m_pi.hProcess) {
            if (m_hWnd)
                PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            testkit::RunToEnd(m_pi);
        }
    }
    HWND m_hWnd = nullptr;
    std::wstring m_strPath;
    PROCESS_INFORMATION m_pi = {};
};

// The last scan's programs, for a failure's message.
std::string RunningProgramsText()
{
    std::string s;
    for (int i = 0; i < CCorvanta::RunningProgramCount; ++i)
        s += testkit::Utf8(CCorvanta::RunningPrograms[i].strPath) +
             (CCorvanta::RunningPrograms[i].bForeground ? " (front); " : "; ");
    return s;
}

std::wstring ControlText(HWND hDlg, int nId) { return ce::agent::ReadControl(hDlg, nId).text; }

}  // namespace

// The window of the program above, run in the copy.
TEST(AppFrontChild, DISABLED_WindowUntilClosed)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FrontWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FrontProgramWindow";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND h = CreateWindowExW(0, wc.lpszClassName, kFrontTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(h);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

using AppTimerTest = AppTest;

TEST_F(AppTimerTest, ApplicationSpeedFollowsTheProgramInFront)
{
    CFrontProgram front;
    ASSERT_EQ(front.Start(), "");
    SeedFavorites();
    // In front the program runs at 497 MHz; otherwise the default, the slowest favourite (398 MHz).
    SetProfile(L"AppSpds", 2);
    SetProfile(L"AppSpd000", APPSPEED_FOREGROUND_ONLY | FAVORITE_497MHZ);
    SettingsStore::SetProfileString(L"AppName000", front.m_strPath);
    SetProfile(L"AppSpd001", APPSPEED_SLOWEST);
    SettingsStore::SetProfileString(L"AppName001", L"<Default>");
    SetProfile(L"EnableAppSS", 1);
    auto coreAt = [](double mhz) { return [mhz] { return SharedCoreMHz() > mhz - 1 && SharedCoreMHz() < mhz + 1; }; };
    RunProgram([&](CCorvantaDlg& dlg) {
        ASSERT_TRUE(testkit::PumpUntil(coreAt(398.13))) << "core at " << SharedCoreMHz() << " MHz";
        EXPECT_EQ(CCorvanta::AppSpeedText, L"<Default>");

        ASSERT_TRUE(SetForegroundWindow(front.m_hWnd));
        ASSERT_TRUE(testkit::PumpUntil(coreAt(497.66)))
            << "core at " << SharedCoreMHz() << " MHz, scan: " << RunningProgramsText();
        EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_APPLICATION);
        EXPECT_TRUE(Logged(L"Speed change was forced by applicaton \"" + front.m_strPath + L"\"..."));
        // Kept while the program stays in front: the setting is marked stable.
        ASSERT_TRUE(testkit::PumpUntil([] { return Profile(L"LastSettingIsStable") == 1; }));
        EXPECT_TRUE(coreAt(497.66)());

        ASSERT_TRUE(SetForegroundWindow(dlg.m_hWnd));
        ASSERT_TRUE(testkit::PumpUntil(coreAt(398.13))) << "core at " << SharedCoreMHz() << " MHz";
        EXPECT_EQ(CCorvanta::AppSpeedText, L"<Default>");
    });
}

TEST_F(AppTimerTest, MonitorPaneShowsTheRunningClockLoadAndSource)
{
    SeedFavorites();
    SetProfile(L"ShowMonitorPane", 1);
    RunProgram([&](CCorvantaDlg& dlg) {
        HWND h = dlg.m_hWnd;
        EXPECT_EQ(ControlText(h, IDC_STATUS_LOAD).rfind(L"CPU load: ", 0), 0u) << "filled at start";
        EXPECT_EQ(ControlText(h, IDC_STATUS_SPEED).rfind(L"CPU:", 0), 0u);
        EXPECT_EQ(ControlText(h, IDC_STATUS_DRIVE), L"Speed source: N/A");

        PostMessageW(h, WM_COMMAND, ID_FAVORITE_FIRST + 1, 0);
        ASSERT_TRUE(testkit::PumpUntil([h] {
            return ControlText(h, IDC_STATUS_SPEED).rfind(L"CPU:498MHz", 0) == 0 &&
                   ControlText(h, IDC_STATUS_DRIVE) == L"Speed source: Forced by user";
        })) << testkit::Utf8(ControlText(h, IDC_STATUS_SPEED));

        // Switched off the lines go; switched on they are written at once.
        SendMessageW(h, WM_COMMAND, ID_VIEW_MONITOR_PANE, 0);
        EXPECT_EQ(ControlText(h, IDC_STATUS_SPEED), L"");
        SendMessageW(h, WM_COMMAND, ID_VIEW_MONITOR_PANE, 0);
        EXPECT_EQ(ControlText(h, IDC_STATUS_SPEED).rfind(L"CPU:498MHz", 0), 0u);
        EXPECT_EQ(ControlText(h, IDC_STATUS_DRIVE), L"Speed source: Forced by user");
        EXPECT_EQ(ControlText(h, IDC_STATUS_LOAD).rfind(L"CPU load: ", 0), 0u);
    });
}
