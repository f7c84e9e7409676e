// The launcher's overlays on the device shell's bars: the close button and
// task menu at the title bar's right end, the start button over the shell's
// own, and the automatic closing of programs left in the background. The
// running programs are the device's window helpers, in processes of their own.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsDlg.h"
#include "OptionsResource.h"
#include "QLCmnDefs.h"
#include "StartButton.h"
#include "TabBar.h"
#include "TaskCloseWnd.h"
#include "launcher_keys.h"

#include "ce/agent.h"
#include "ce/clock.h"
#include "ce/shell.h"
#include "ce/shellbars.h"
#include "ce/today.h"

#include "testkit/canvas.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

const wchar_t kHelper[] = L"D:\\Windows\\cewindowhelper.exe";

// A running device program with one window; it ends when the window gets WM_CLOSE.
struct Program {
    PROCESS_INFORMATION pi = {};
    HWND window = nullptr;

    bool Ended() const { return pi.hProcess && WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }
};

HWND WindowOfProcess(DWORD pid)
{
    struct Find {
        DWORD pid;
        HWND found;
    } find = {pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* f = (Find*)lp;
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == f->pid && IsWindowVisible(hwnd)) {
                f->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}

Program StartProgram(const wchar_t* title)
{
    Program p;
    std::wstring cmd = std::wstring(L"\"") + kHelper + L"\" " + title;
    STARTUPINFOW si = {sizeof si};
    if (!CreateProcessW(kHelper, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.pi))
        return p;
    testkit::PumpUntil([&] { return (p.window = WindowOfProcess(p.pi.dwProcessId)) != nullptr; });
    return p;
}

void StopProgram(Program& p)
{
    if (!p.pi.hProcess)
        return;
    if (!p.Ended()) {
        PostMessageW(p.window, WM_CLOSE, 0, 0);
        WaitForSingleObject(p.pi.hProcess, testkit::kDeadlineMs);
    }
    CloseHandle(p.pi.hProcess);
    CloseHandle(p.pi.hThread);
    p = Program{};
}

bool Front(HWND hwnd)
{
    SetForegroundWindow(hwnd);
    return testkit::PumpUntil([&] { return GetForegroundWindow() == hwnd; });
}

size_t ShellEvents(const char* what)
{
    std::vector<std::string> lines = testkit::DeviceEvents("shell");
    return (size_t)std::count(lines.begin(), lines.end(), std::string("shell\t") + what);
}

void SetOption(const wchar_t* name, DWORD value)
{
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
    LauncherShared().m_settings.Load();
}

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    return st;
}

// The popup menu a modal loop shows now, if any.
HWND OpenMenu() { return FindWindowW(L"#32768", nullptr); }

int OpenMenuItems()
{
    HWND menu = OpenMenu();
    HMENU handle = menu ? (HMENU)SendMessageW(menu, MN_GETHMENU, 0, 0) : nullptr;
    return handle ? GetMenuItemCount(handle) : -1;
}

class ShellOverlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        ASSERT_TRUE(testkit::WriteDeviceProfile(Profile()));
        HDC screen = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
        g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
        ASSERT_TRUE(m_shell.Create(true));
        // The Today screen fills the screen below the task bar.
        int width = GetSystemMetrics(SM_CXSCREEN), bar = ce::CShellBars::Scale(ce::kTaskBarLogicalHeight);
        ASSERT_TRUE(m_host.Create(0, bar, width, GetSystemMetrics(SM_CYSCREEN) - bar));
        m_item = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, 100, m_host.Window(), nullptr,
                                 nullptr, nullptr);
        CLauncherShared& shared = LauncherShared();
        shared.m_hModule = GetModuleHandleW(nullptr);
        shared.m_hItemWindow = m_item;
        shared.m_settings.Load();
        shared.CreateFonts();
        LoadSuiteImage(shared.m_smallIcons, screen, L"iconarray16.png", nullptr, L"LKImages\\");
        m_tool = CTaskCloseWnd::Instance();
        m_tool->LoadImages(screen);
        ReleaseDC(nullptr, screen);
        m_tool->Show();
        ASSERT_NE(m_tool->Window(), nullptr);
    }

    virtual std::string Profile() const { return testkit::ScreenProfile(240, 320); }

    void TearDown() override
    {
        for (Program& p : m_programs)
            StopProgram(p);
        m_tool->Hide();
        CTaskCloseWnd::DeleteInstance();
        ce::SetDeviceClockOffsetMs(0);
        CLauncherShared& shared = LauncherShared();
        shared.DeleteFonts();
        shared.m_smallIcons.Destroy();
        shared.m_hItemWindow = nullptr;
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        LauncherShared().m_settings.Load();
        testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
    }

    Program& Start(const wchar_t* title)
    {
        m_programs.push_back(StartProgram(title));
        EXPECT_NE(m_programs.back().window, nullptr) << title;
        return m_programs.back();
    }

    std::vector<std::wstring> ListedTitles()
    {
        m_tool->RefreshTasks();
        std::vector<std::wstring> titles;
        for (DWORD i = 0; i < m_tool->TaskCount(); ++i)
            if (m_tool->Task(i).listed)
                titles.push_back(m_tool->Task(i).title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // A pen-down on the close window at logical (x, y), and its pen-up when asked.
    void Pen(UINT msg, int x, int y) { SendMessageW(m_tool->Window(), msg, 0, MAKELPARAM(Scale(x), Scale(y))); }

    ce::CShellBars m_shell;
    ce::CTodayHost m_host;
    HWND m_item = nullptr;
    CTaskCloseWnd* m_tool = nullptr;
    std::deque<Program> m_programs;  // references to its programs stay valid
};

}  // namespace

TEST_F(ShellOverlays, TheCloseWindowSitsAtTheTitleBarsRightEnd)
{
    HWND tool = m_tool->Window();
    EXPECT_EQ(GetParent(tool), m_shell.TaskBar());
    wchar_t cls[32] = L"";
    GetClassNameW(tool, cls, ARRAYSIZE(cls));
    EXPECT_STREQ(cls, L"NXClsWnd");
    RECT r;
    GetWindowRect(tool, &r);
    EXPECT_EQ(r.left, 240 - Scale(29));
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.top, 0);
    // Only the marked close ends it.
    SendMessageW(tool, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(tool));
}

TEST_F(ShellOverlays, TheTaskMenuListsProgramWindowsOnceAndLeavesTheShellsOut)
{
    Program& first = Start(L"Notes");
    Program& second = Start(L"Notes");
    Start(L"Calc Pad");
    EXPECT_EQ(ListedTitles(), (std::vector<std::wstring>{L"Calc Pad", L"File Explorer", L"Notes"}));
    // Both "Notes" windows are in the list; the second is not shown.
    int notes = 0;
    for (DWORD i = 0; i < m_tool->TaskCount(); ++i)
        if (!wcscmp(m_tool->Task(i).title, L"Notes"))
            ++notes;
    EXPECT_EQ(notes, 2);
    SetOption(L"CWA", 1);
    EXPECT_EQ(ListedTitles(), (std::vector<std::wstring>{L"ActiveSync", L"Calc Pad", L"File Explorer", L"Notes"}));
    SetOption(L"CWA", 0);

    // The menu from the popup strip: three program rows, the separator and
    // four commands, "Lock Device" since the lock applet offers it.
    EXPECT_TRUE(CTaskCloseWnd::CanLockDevice());
    int items = -1;
    bool shot = false;
    testkit::When(
        m_tool->Window(), [] { return OpenMenu() != nullptr; },
        [&] {
            items = OpenMenuItems();
            RedrawWindow(OpenMenu(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            shot = ce::agent::CaptureScreen(testkit::Artifact(L"linkstrip\\task-menu-240x320.png"));
            EndMenu();
        });
    Pen(WM_LBUTTONDOWN, 15, 22);
    EXPECT_EQ(items, 3 + 1 + 4);
    EXPECT_TRUE(shot);

    // Closing the "Notes" row closes both of its windows.
    EXPECT_TRUE(m_tool->CloseProgramGroup(m_tool->Window(), first.window));
    EXPECT_TRUE(testkit::PumpUntil([&] { return first.Ended() && second.Ended(); }));
    EXPECT_EQ(ListedTitles(), (std::vector<std::wstring>{L"Calc Pad", L"File Explorer"}));
}

TEST_F(ShellOverlays, CloseAllClosesThePrograms_AndOnlyPressesTheShellsButtonForExplorer)
{
    struct Case {
        UINT command;
        bool spareFront;
    } cases[] = {{IDM_TASK_CLOSE_ALL, false}, {IDM_TASK_CLOSE_OTHERS, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Program& a = Start(L"Alpha");
        Program& b = Start(L"Beta");
        Program& front = Start(L"Gamma");
        ASSERT_TRUE(Front(front.window));
        size_t presses = ShellEvents("close pressed");
        m_tool->OnCommand(c.command);
        EXPECT_TRUE(testkit::PumpUntil([&] { return a.Ended() && b.Ended(); }));
        EXPECT_EQ(front.Ended(), !c.spareFront);
        // The shell's windows are never sent WM_CLOSE: File Explorer gets the
        // shell's own button, the Today screen and the sync window nothing.
        EXPECT_TRUE(IsWindow(m_shell.Explorer()));
        EXPECT_TRUE(IsWindow(m_host.Window()));
        EXPECT_TRUE(FindWindowW(nullptr, L"ActiveSync") && FindWindowW(nullptr, L"Phone"));
        EXPECT_GT(ShellEvents("close pressed"), presses);
        for (Program& p : m_programs)
            StopProgram(p);
        m_programs.clear();
    }
}

// The settings dialog shows OK in the title bar: a tap there, on the close
// window laid over the shell's button, closes it like its OK.
TEST_F(ShellOverlays, ATapOnTheTitleBarsOkClosesTheSettingsDialog)
{
    static bool s_bLeftOpen = false;
    s_bLeftOpen = false;
    RECT close;
    GetWindowRect(m_tool->Window(), &close);
    POINT tap = {close.left + Scale(15), close.top + Scale(5)};
    size_t presses = ShellEvents("close pressed");
    bool okShown = false, tapped = false;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        if (id != IDD_OPTIONS)
            return;
        okShown = ce::ShowsTitleBarOk(dlg);
        // A dialog the tap leaves open is ended at the deadline, so that the test goes on.
        SetTimer(dlg, 0x5151, testkit::kDeadlineMs, [](HWND d, UINT, UINT_PTR, DWORD) {
            s_bLeftOpen = true;
            EndDialog(d, IDCANCEL);
        });
        tapped = testkit::TapAt(tap);
    });
    COptionsDlg options;
    options.Run(nullptr);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(s_bLeftOpen) << "the tap left the dialog open";
    EXPECT_EQ(ShellEvents("close pressed"), presses + 1);
}

TEST_F(ShellOverlays, PowerOffAndLockDeviceAreRecorded)
{
    m_tool->OnCommand(IDM_TASK_POWER_OFF);
    EXPECT_TRUE(testkit::HasDeviceEvent("power off\tkeybd_event"));
    EXPECT_EQ(ShellEvents("device locked"), 0u);
    m_tool->OnCommand(IDM_TASK_LOCK);
    EXPECT_EQ(ShellEvents("device locked"), 1u);
}

TEST_F(ShellOverlays, TapAndHoldOnTheCloseButtonSwapWithCWS)
{
    for (DWORD tapCloses : {0, 1}) {
        SCOPED_TRACE(tapCloses);
        SetOption(L"CWS", tapCloses);
        // The tap.
        Program& tapped = Start(L"Tapped");
        ASSERT_TRUE(Front(tapped.window));
        size_t presses = ShellEvents("close pressed");
        Pen(WM_LBUTTONDOWN, 15, 5);
        Pen(WM_LBUTTONUP, 15, 5);
        if (tapCloses) {
            EXPECT_TRUE(testkit::PumpUntil([&] { return tapped.Ended(); }));
        } else {
            EXPECT_EQ(ShellEvents("close pressed"), presses + 1);
            EXPECT_FALSE(tapped.Ended());
        }
        // The hold: the pen stays down until the hold timer ran.
        Program& held = Start(L"Held");
        ASSERT_TRUE(Front(held.window));
        presses = ShellEvents("close pressed");
        size_t sounds = testkit::DeviceEvents("sound").size();
        Pen(WM_LBUTTONDOWN, 15, 5);
        EXPECT_TRUE(testkit::PumpUntil([&] { return testkit::DeviceEvents("sound").size() > sounds; }));
        Pen(WM_LBUTTONUP, 15, 5);
        if (tapCloses) {
            EXPECT_EQ(ShellEvents("close pressed"), presses + 1);
            EXPECT_FALSE(held.Ended());
        } else {
            EXPECT_TRUE(testkit::PumpUntil([&] { return held.Ended(); }));
        }
        for (Program& p : m_programs)
            StopProgram(p);
        m_programs.clear();
    }
}

TEST_F(ShellOverlays, AutomaticClosingCountsAgeAcrossMidnight_AndSparesTheProgramInFront)
{
    SetOption(L"AutoCloseMS", 10);
    // The clock is set first: the overlay's own poll may follow a program as soon as it starts.
    ASSERT_TRUE(ce::SetDeviceLocalTime(At(2026, 12, 31, 23, 55)));
    Program& background = Start(L"Background");
    Program& front = Start(L"Front");
    ASSERT_TRUE(Front(front.window));
    m_tool->AutoClose();
    // The programs are followed; the shell's windows never are.
    EXPECT_EQ(m_tool->TrackedCount(), 2);

    struct Step {
        SYSTEMTIME at;
        bool backgroundEnded;
    } steps[] = {{At(2027, 1, 1, 0, 4), false}, {At(2027, 1, 1, 0, 6), true}, {At(2027, 1, 1, 1, 30), true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.wMinute);
        ASSERT_TRUE(ce::SetDeviceLocalTime(s.at));
        ASSERT_TRUE(Front(front.window));
        m_tool->AutoClose();
        if (s.backgroundEnded)
            EXPECT_TRUE(testkit::PumpUntil([&] { return background.Ended(); }));
        else
            EXPECT_FALSE(background.Ended());
        EXPECT_FALSE(front.Ended());
        EXPECT_TRUE(testkit::PumpUntil([&] { return GetForegroundWindow() == front.window; }))
            << GetForegroundWindow();
    }
    EXPECT_EQ(m_tool->TrackedCount(), 1);
}

TEST_F(ShellOverlays, TheEditIconHintComesOnceMoreThanTwoDaysAfterTheFirstRun_AcrossAMonthEnd)
{
    auto dayOf = [](const SYSTEMTIME& st) {
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        return (DWORD)((((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 864000000000ULL);
    };
    SetOption(L"HintStartDay", dayOf(At(2027, 1, 30, 12, 0)));
    SetOption(L"Launched2dayMsg", 0);
    struct Step {
        SYSTEMTIME at;
        bool shown;
    } steps[] = {{At(2027, 2, 1, 12, 0), false}, {At(2027, 2, 2, 9, 0), true}, {At(2027, 2, 9, 9, 0), false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.wDay);
        ASSERT_TRUE(ce::SetDeviceLocalTime(s.at));
        bool shown = false;
        testkit::When(
            m_tool->Window(), [] { return FindWindowW(L"#32770", L"Quillon Pro") != nullptr; },
            [&] {
                shown = true;
                PostMessageW(FindWindowW(L"#32770", L"Quillon Pro"), WM_COMMAND, IDOK, 0);
            });
        m_tool->CheckHint();
        EXPECT_EQ(shown, s.shown);
    }
    KillTimer(m_tool->Window(), 4711);
    CLauncherSettings stored;
    stored.Load();
    EXPECT_EQ(stored.m_nHintShown, 1);
}

namespace {

class StartButtonOverlay : public ShellOverlays {
protected:
    void SetUp() override
    {
        ShellOverlays::SetUp();
        LauncherShared().m_settings.Load();
        ASSERT_TRUE(m_bar.Build());
    }
    void TearDown() override
    {
        m_button.Hide();
        ce::SetNextGesture(-1);
        m_bar.DeleteTabs();
        m_bar.ReleaseResources();
        ShellOverlays::TearDown();
    }

    CTabBar m_bar;
    CStartButton m_button;
};

}  // namespace

TEST_F(StartButtonOverlay, TapAndHoldSwapWithTapNHold_AndTheMenuIsAGridOfTheFirstTab)
{
    HWND button = m_button.Show(GetModuleHandleW(nullptr), &m_bar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetParent(button), m_shell.TaskBar());
    wchar_t cls[32] = L"";
    GetClassNameW(button, cls, ARRAYSIZE(cls));
    EXPECT_STREQ(cls, L"CLStartBar");
    // A tap on it reaches it, not the shell's own start button under it.
    EXPECT_TRUE(testkit::ReachableAtCentre(button));

    for (DWORD tapOpensMenu : {0, 1}) {
        SCOPED_TRACE(tapOpensMenu);
        SetOption(L"TapNHold", tapOpensMenu);
        for (int held : {0, 1}) {
            bool menu = (held == 1) != (tapOpensMenu == 1);
            int rows = -1;
            bool shot = false;
            size_t starts = ShellEvents("start menu");
            testkit::When(
                button, [] { return OpenMenu() != nullptr; },
                [&] {
                    rows = OpenMenuItems();
                    RedrawWindow(OpenMenu(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                    shot = ce::agent::CaptureScreen(testkit::Artifact(L"linkstrip\\start-menu-240x320.png"));
                    EndMenu();
                });
            ce::SetNextGesture(held);
            SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            if (menu) {
                EXPECT_EQ(rows, 4);
                EXPECT_TRUE(shot);
                EXPECT_EQ(m_button.Columns(), 3);
                EXPECT_EQ(m_button.Rows(), 4);
                EXPECT_EQ(m_button.CellCount(), std::min(12, m_bar.CountStartLinks()));
                EXPECT_EQ(ShellEvents("start menu"), starts);
            } else {
                EXPECT_EQ(rows, -1);
                EXPECT_EQ(ShellEvents("start menu"), starts + 1);
            }
            testkit::When(
                button, [] { return false; }, [] {});
        }
    }
    // Only the owner's marked close ends the button.
    SendMessageW(button, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(button));
    m_button.Hide();
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(m_button.Window(), nullptr);
}

namespace {

struct ButtonScreen {
    int width, height;
};

std::string ScreenName(const ::testing::TestParamInfo<ButtonScreen>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The pixels on the device's screen, as a person sees them.
void ReadScreen(testkit::CCanvas& into, int x, int y)
{
    HDC screen = GetDC(nullptr);
    BitBlt(into.m_dc, 0, 0, into.m_w, into.m_h, screen, x, y, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

// The pixels the task bar's window holds now, children included: what the
// screen shows once the window system passes them on, which it may do late.
void ReadBar(testkit::CCanvas& into, HWND bar)
{
    HDC dc = GetDC(bar);
    BitBlt(into.m_dc, 0, 0, into.m_w, into.m_h, dc, 0, 0, SRCCOPY);
    ReleaseDC(bar, dc);
}

int DifferentPixels(const testkit::CCanvas& a, const testkit::CCanvas& b)
{
    int n = 0;
    for (int y = 0; y < a.m_h; ++y)
        for (int x = 0; x < a.m_w; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

bool NothingToPaint(std::initializer_list<HWND> windows)
{
    for (HWND w : windows)
        if (GetUpdateRect(w, nullptr, FALSE))
            return false;
    return true;
}

class StartButtonImage : public StartButtonOverlay, public ::testing::WithParamInterface<ButtonScreen> {
protected:
    std::string Profile() const override { return testkit::ScreenProfile(GetParam().width, GetParam().height); }
};

class CloseWindowScreens : public ShellOverlays, public ::testing::WithParamInterface<ButtonScreen> {
protected:
    std::string Profile() const override { return testkit::ScreenProfile(GetParam().width, GetParam().height); }
};

}  // namespace

// The button is the shell's picture with the start image on top, or with
// "StartTransparent" the shell's picture alone; and it stays so while the
// link menu draws its rows, each of which takes the bar's pixels again.
TEST_P(StartButtonImage, TheStartImageLiesOverTheShellsPicture_OrTheShellsPictureShowsAloneWhenTransparent)
{
    const int width = Scale(27), height = Scale(26);
    // The shell's start button without ours, once the bar and it are drawn.
    testkit::CCanvas shell(width, height);
    ASSERT_TRUE(testkit::PumpUntil([&] {
        if (!NothingToPaint({m_shell.TaskBar(), m_shell.StartButton()}))
            return false;
        ReadScreen(shell, 0, 0);
        testkit::CCanvas bar(1, 1);
        ReadScreen(bar, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        return shell.At(0, 0) == bar.At(0, 0) && shell.Count(bar.At(0, 0)) < width * height;
    }));

    // The start image the launcher's art has for this screen, over the shell's picture.
    COrbBmp image;
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(LoadSuiteImage(image, screen, L"start.png", L"startHR.png", L"LKImages\\"));
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(image.m_nWidth, width);
    ASSERT_EQ(image.m_nHeight, height);
    testkit::CCanvas withImage(width, height);
    int own = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(image.GetDC(), x, y);
            own += c != ORB_TRANSPARENT_KEY;
            SetPixel(withImage.m_dc, x, y, c == ORB_TRANSPARENT_KEY ? shell.At(x, y) : c);
        }
    ASSERT_GT(own, 0);
    ASSERT_GT(DifferentPixels(withImage, shell), 0);

    // A held pen opens the link menu (a missing value leaves the loaded one).
    SetOption(L"TapNHold", 0);
    for (DWORD transparent : {0, 1}) {
        SCOPED_TRACE(transparent);
        SetOption(L"StartTransparent", transparent);
        HWND button = m_button.Show(GetModuleHandleW(nullptr), &m_bar);
        ASSERT_NE(button, nullptr);
        const testkit::CCanvas& want = transparent ? shell : withImage;
        testkit::CCanvas seen(width, height);
        EXPECT_TRUE(testkit::PumpUntil([&] {
            if (!NothingToPaint({m_shell.TaskBar(), m_shell.StartButton(), button}))
                return false;
            ReadScreen(seen, 0, 0);
            return DifferentPixels(seen, want) == 0;
        })) << DifferentPixels(seen, want) << " pixels differ once painted";

        // The whole bar drawn again, children included, as after a window passed over it.
        RedrawWindow(m_shell.TaskBar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ReadBar(seen, m_shell.TaskBar());
        EXPECT_EQ(DifferentPixels(seen, want), 0) << "pixels differ after the bar is drawn again";

        // With the link menu open its rows are drawn again, and the bar's
        // pixels read at once, before anything else is painted.
        int differ = -1;
        testkit::When(
            button, [] { return OpenMenu() != nullptr; },
            [&] {
                RedrawWindow(OpenMenu(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                ReadBar(seen, m_shell.TaskBar());
                differ = DifferentPixels(seen, want);
                EndMenu();
            });
        ce::SetNextGesture(1);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(differ, 0) << "pixels differ while the menu is drawn";
        m_button.Hide();
        EXPECT_FALSE(IsWindow(button));
    }
}

// The title bar is as high as the screen's scale makes it, so a VGA screen has its close window too.
TEST_P(CloseWindowScreens, TheCloseWindowSitsAtTheRightEndOfTheScaledTitleBar)
{
    HWND tool = m_tool->Window();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(GetParent(tool), m_shell.TaskBar());
    RECT r;
    GetWindowRect(tool, &r);
    EXPECT_EQ(r.right, GetParam().width);
    EXPECT_EQ(r.left, GetParam().width - Scale(29));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, Scale(26));
}

// While the window in front asks for OK, the close button says so in letters
// a person reads at every density: an "o" round its hole and a "k" beside it,
// white on the button, where a font without them left two blank blocks.
TEST_P(CloseWindowScreens, TheCloseButtonReadsOkWhileTheWindowInFrontAsksForIt)
{
    HWND tool = m_tool->Window();
    ASSERT_NE(tool, nullptr);
    RECT r;
    GetWindowRect(tool, &r);
    // The button's art, right of the Today strip and above the task menu's arrow.
    const RECT button = {Scale(11), Scale(1), r.right - r.left, Scale(19)};
    testkit::CCanvas cross(r.right - r.left, r.bottom - r.top), seen(r.right - r.left, r.bottom - r.top);
    auto shown = [&](HWND front, testkit::CCanvas& into) {
        return Front(front) && testkit::PumpUntil([&] {
                   if (!NothingToPaint({m_shell.TaskBar(), tool}))
                       return false;
                   ReadScreen(into, r.left, r.top);
                   return &into == &cross || DifferentPixels(into, cross) > 0;
               });
    };
    const int top = Scale(26), width = GetParam().width, height = GetParam().height - top;
    HWND plain = CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP | WS_VISIBLE, 0, top, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND asks = CreateWindowExW(WS_EX_CAPTIONOKBTN, L"STATIC", L"asks", WS_POPUP | WS_VISIBLE, 0, top, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain && asks);
    ASSERT_TRUE(shown(plain, cross)) << "the close button never settled with a program in front";
    ASSERT_TRUE(shown(asks, seen)) << "the close button still shows X with a window asking for OK in front";
    EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"linkstrip\\close-ok-" + std::to_wstring(GetParam().width) +
                                                           L"x" + std::to_wstring(GetParam().height) + L".png")));
    std::vector<int> figures = testkit::FigureHoles(
        seen, button, [](COLORREF c) { return GetRValue(c) > 170 && GetGValue(c) > 170 && GetBValue(c) > 170; });
    std::string read;
    for (int holes : figures)
        read += " " + std::to_string(holes);
    EXPECT_EQ(figures, (std::vector<int>{1, 0})) << "the white figures on the button, by their holes:" << read;
    DestroyWindow(asks);
    DestroyWindow(plain);
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseWindowScreens,
                         ::testing::Values(ButtonScreen{240, 320}, ButtonScreen{480, 640}, ButtonScreen{320, 240}),
                         ScreenName);

INSTANTIATE_TEST_SUITE_P(Screens, StartButtonImage,
                         ::testing::Values(ButtonScreen{240, 320}, ButtonScreen{480, 640}, ButtonScreen{320, 240}),
                         ScreenName);
