// Launching each kind of link inside a device: what the device's programs
// (the recorder) and the device itself record.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OrbBmp.h"
#include "OrbGDI.h"
#include "QLCmnDefs.h"

#include "ce/agent.h"

#include "testkit/canvas.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Waits for the next device event after the ones already there.
std::string NextEvent(size_t before)
{
    std::vector<std::string> lines;
    testkit::PumpUntil([&] { return (lines = testkit::DeviceEvents()).size() > before; });
    return lines.size() > before ? lines[before] : std::string("<none>");
}

WPARAM g_journalCode = 0;

LRESULT CALLBACK JournalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER)
        g_journalCode = wParam;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST(Link, EachKindStartsWhatTheDeviceRecords)
{
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Windows\\Start Menu\\Notes.lnk", (LPWSTR)L"\\Windows\\notes.exe -new"));
    // The recorder stands in for the power panel, so that its starts are recorded.
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\Ampdeck.exe", FALSE));
    CLauncherSettings settings;
    settings.Load();
    struct Case {
        int kind;
        const wchar_t *name, *path, *parameters;
        const char* line;
    } cases[] = {
        {1, L"Notes", L"\\Windows\\notes.exe", L"-x \"a b\"", "program started\tnotes.exe\t-x \"a b\""},
        {1, L"Notes link", L"\\Windows\\Start Menu\\Notes.lnk", L"-ignored", "program started\tnotes.exe\t-new"},
        {2, L"WORD: readme", L"\\Windows\\pword.exe", L"\\My Documents\\readme.txt",
         "program started\tpword.exe\t\\My Documents\\readme.txt"},
        {1, L"Folder: Work", L"\\My Documents\\Work\\", nullptr,
         "program started\tfexplore.exe\t\"\\My Documents\\Work\""},
        {1, L"Settings - Clock", L"\\Windows\\ctlpnl.exe", L"cplmain.cpl,16",
         "program started\tctlpnl.exe\tcplmain.cpl,16"},
        {0, nullptr, nullptr, nullptr, "program started\tctlpnl.exe\tcplmain.cpl,16"},
        {1, L"x", L"- Scourly -", nullptr, "program started\tAmpdeck.exe\t-sy"},
        {1, L"x", L"- Horalume -", nullptr, "program started\tAmpdeck.exe\t-ho"},
        {1, L"x", L"- Trimora -", nullptr, "program started\tAmpdeck.exe\t-tr"},
        {1, L"x", L"- Belltide -", nullptr, "program started\tAmpdeck.exe\t-be"},
        {1, L"x", L"- Backglow -", nullptr, "program started\tAmpdeck.exe\t-bk"},
        {1, L"x", L"- Power Off -", nullptr, "power off\tkeybd_event"},
    };
    for (const Case& c : cases) {
        CLink link;
        ASSERT_TRUE(link.Set(c.kind, c.name, c.path, c.parameters, 3));
        size_t before = testkit::DeviceEvents().size();
        link.Launch(settings, nullptr);
        EXPECT_EQ(NextEvent(before), c.line);
    }
}

TEST(Link, JournalPagesArePostedToTheJournalItem)
{
    HWND today = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
    HWND item = CreateWindowExW(0, L"STATIC", L"Linkstrip", WS_CHILD, 0, 0, 240, 40, today, nullptr, nullptr, nullptr);
    CLauncherSettings settings;
    CLink link;
    link.Set(1, L"Almanook: Links", L"Almanook", L"Links", 52);
    g_journalCode = 0;
    link.Launch(settings, item);  // no journal: nothing to post to
    testkit::PumpMessages();
    EXPECT_EQ(g_journalCode, 0u);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = JournalProc;
    wc.lpszClassName = L"JournalTestItem";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"JournalTestItem", L"Almanook", WS_CHILD, 0, 40, 240, 40, today, nullptr, nullptr, nullptr);
    struct Case {
        const wchar_t* parameters;
        WPARAM code;
    } cases[] = {{L"Links", 4000},        {L"Weather 1", 1000},     {L"National News", 2000},
                 {L"Stock Page 2", 3001}, {L"Nothing known", 1000}, {nullptr, 1000}};
    for (const Case& c : cases) {
        link.Set(1, L"Almanook", L"Almanook", c.parameters, 52);
        g_journalCode = 0;
        link.Launch(settings, item);
        EXPECT_TRUE(testkit::PumpUntil([] { return g_journalCode != 0; }));
        EXPECT_EQ(g_journalCode, c.code) << testkit::Utf8(c.parameters);
    }
    DestroyWindow(today);
}

TEST(Link, KindsSizesAndMenus)
{
    CLink link;
    EXPECT_EQ(link.m_nKind, LinkKindEmpty);
    EXPECT_FALSE(link.Set(3, L"n", L"p", nullptr, 1));
    ASSERT_TRUE(link.Set(LinkKindDate, L"n", L"p", nullptr, 1));
    EXPECT_EQ(link.m_nWidth * 10 + link.m_nHeight, 51);
    EXPECT_EQ(link.m_pszPath, nullptr);
    EXPECT_FALSE(link.ToggleLarge());
    HMENU menu = CreatePopupMenu();
    EXPECT_TRUE(link.FillMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    DestroyMenu(menu);

    ASSERT_TRUE(link.Set(LinkKindLarge, L"Calc", L"\\Windows\\calc.exe", nullptr, 7));
    EXPECT_EQ(link.m_nWidth * 10 + link.m_nHeight, 22);
    menu = CreatePopupMenu();
    EXPECT_TRUE(link.FillMenu(menu));
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 4), (UINT)IDM_LINK_LARGE_ICON);
    EXPECT_TRUE(GetMenuState(menu, IDM_LINK_LARGE_ICON, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);
    EXPECT_TRUE(link.ToggleLarge());
    EXPECT_EQ(link.m_nKind, LinkKindSmall);
    EXPECT_EQ(link.m_nWidth * 10 + link.m_nHeight, 11);
}

TEST(Link, TheLauncherPicturesAreOnTheDevice)
{
    struct Case {
        const wchar_t *low, *high;
        int width, height;  // of the low-resolution picture, on this 240x320 screen
    } cases[] = {{L"iconarray16.png", L"iconarray.png", 64 * 16, 16},
                 {L"iconarray.png", L"iconarray64.png", 64 * 32, 32},
                 {L"iconarray10x11.png", nullptr, 64 * 10, 11},
                 {L"TabArrows.png", L"TabArrowsHR.png", 18, 9}};
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        COrbBmp bmp;
        ASSERT_TRUE(LoadSuiteImage(bmp, screen, c.low, c.high, L"LKImages\\")) << testkit::Utf8(c.low);
        EXPECT_EQ(bmp.m_nWidth, c.width) << testkit::Utf8(c.low);
        EXPECT_EQ(bmp.m_nHeight, c.height) << testkit::Utf8(c.low);
    }
    ReleaseDC(nullptr, screen);
    COrbBmp missing;
    EXPECT_FALSE(LoadSuiteImage(missing, nullptr, nullptr, L"TabArrowsHR.png", L"LKImages\\"));
}

TEST(Link, IconsComeFromTheStripsOrAGreySquare)
{
    HDC screen = GetDC(nullptr);
    g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    CLauncherShared& shared = LauncherShared();
    const COLORREF key = RGB(255, 0, 255), grey = RGB(128, 128, 128);
    int k = Scale(18);
    struct Case {
        const char* what;
        int kind, large;
        BYTE icon;
        bool strips;
        int result;
        POINT inside;   // painted
        POINT outside;  // left alone
    } cases[] = {
        {"small", LinkKindSmall, 0, 3, true, 1, {k / 2, k / 2}, {k + 2, k + 2}},
        {"small shown large", LinkKindSmall, 1, 3, true, 1, {k + k / 2, k + k / 2}, {2 * k + 2, 2 * k + 2}},
        {"large", LinkKindLarge, 0, 4, true, 1, {k + k / 2, k + k / 2}, {2 * k + 2, 2 * k + 2}},
        {"no strip", LinkKindSmall, 0, 3, false, 1, {k / 2, k / 2}, {k + 2, k + 2}},
        {"no icon of its own", LinkKindSmall, 0, 255, true, 0, {-1, -1}, {k / 2, k / 2}},
    };
    for (const Case& c : cases) {
        if (c.strips) {
            LoadSuiteImage(shared.m_smallIcons, screen, L"iconarray16.png", nullptr, L"LKImages\\");
            LoadSuiteImage(shared.m_largeIcons, screen, L"iconarray.png", nullptr, L"LKImages\\");
        } else {
            shared.m_smallIcons.Destroy();
            shared.m_largeIcons.Destroy();
        }
        CLink link;
        ASSERT_TRUE(link.Set(c.kind, L"x", L"\\Windows\\nothing-here.exe", nullptr, c.icon)) << c.what;
        testkit::CCanvas canvas(3 * k, 3 * k);
        EXPECT_EQ(link.Draw(canvas.m_dc, POINT{0, 0}, c.large), c.result) << c.what;
        if (c.inside.x >= 0) {
            COLORREF painted = canvas.At(c.inside.x, c.inside.y);
            EXPECT_NE(painted, key) << c.what;
            EXPECT_EQ(painted == grey, !c.strips) << c.what;
        }
        EXPECT_EQ(canvas.At(c.outside.x, c.outside.y), key) << c.what;
    }
    shared.m_smallIcons.Destroy();
    shared.m_largeIcons.Destroy();
    ReleaseDC(nullptr, screen);
}

// The soft reset asks first; the device ends the program that resets it, so
// each answer runs in a child process of this test, which marks the end of
// its launch when it gets there.
TEST(Link, SoftResetAsksThenRestartsTheDevice)
{
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring restartRequest = testkit::Env(L"CE_DEVICE_DIR") + L"state\\restart.request";
    for (int answer : {IDCANCEL, IDOK}) {
        ASSERT_TRUE(
            testkit::WriteBytes(L"D:\\Temp\\answer.txt", "when message box: answer " + std::to_string(answer) + "\n"));
        DeleteFileW(L"D:\\Temp\\launched.txt");
        SetEnvironmentVariableW(L"CE_AGENT", L"D:\\Temp\\answer.txt");
        SetEnvironmentVariableW(L"LINK_SOFT_RESET_CHILD", L"1");
        size_t before = testkit::DeviceEvents().size();
        std::wstring args = L"--gtest_filter=LinkChild.SoftReset";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        BOOL started = CreateProcessW(self, &args[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        SetEnvironmentVariableW(L"LINK_SOFT_RESET_CHILD", nullptr);
        ASSERT_TRUE(started);
        // An unanswered question would keep the child forever.
        if (WaitForSingleObject(pi.hProcess, testkit::kDeadlineMs) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 99);
        DWORD rc = 99;
        GetExitCodeProcess(pi.hProcess, &rc);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(rc, 0u) << answer;
        std::vector<std::string> events = testkit::DeviceEvents();
        if (answer == IDCANCEL) {
            EXPECT_EQ(events.size(), before);
            EXPECT_TRUE(testkit::FileExists(L"D:\\Temp\\launched.txt"));
            EXPECT_FALSE(testkit::FileExists(restartRequest));
        } else {
            ASSERT_EQ(events.size(), before + 1);
            EXPECT_EQ(events.back(), "restart\tKernelIoControl");
            EXPECT_TRUE(testkit::FileExists(restartRequest));
            EXPECT_FALSE(testkit::FileExists(L"D:\\Temp\\launched.txt"));
        }
    }
}

TEST(LinkChild, SoftReset)
{
    if (testkit::Env(L"LINK_SOFT_RESET_CHILD").empty())
        GTEST_SKIP() << "run by Link.SoftResetAsksThenRestartsTheDevice";
    // The agent watches this thread's windows from now on, as in the Today host.
    ce::agent::Enabled();
    CLauncherSettings settings;
    CLink link;
    link.Set(1, L"Reset", L"- Soft Reset -", nullptr, 55);
    link.Launch(settings, nullptr);
    testkit::WriteBytes(L"D:\\Temp\\launched.txt", "after");
}

namespace {

void UseScreenDensity()
{
    HDC screen = GetDC(nullptr);
    g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

// A surface of one colour, as the bar's pictures are made.
void FillSurface(COrbGDI& surface, int w, int h, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(surface.Create(screen, w, h, false, true, false));
    ReleaseDC(nullptr, screen);
    RECT all = {0, 0, w, h};
    COrbGDI::FillSolidRect(surface.GetDC(), all, colour);
}

}  // namespace

TEST(Link, ADraggedLinkIsBlendedOverWhatLiesBelow)
{
    UseScreenDensity();
    CLauncherShared& shared = LauncherShared();
    shared.m_smallIcons.Destroy();  // a grey square for the icon
    int k = Scale(18);
    const COLORREF below = RGB(0, 0, 200);
    COrbGDI target;
    FillSurface(target, 4 * k, 4 * k, below);
    CLink link;
    ASSERT_TRUE(link.Set(LinkKindSmall, L"x", L"\\Windows\\nothing-here.exe", nullptr, 3));
    EXPECT_EQ(link.DrawGhost(target, POINT{k, k}), 1);
    // Alpha 105 of 256 of the grey over the blue.
    auto mix = [](int over, int under) { return (105 * over + 150 * under) / 256; };
    EXPECT_EQ(target.GetPixel(k + k / 2, k + k / 2), RGB(mix(128, 0), mix(128, 0), mix(128, 200)));
    for (POINT p : {POINT{k, k}, POINT{k / 2, k / 2}, POINT{2 * k + 2, 2 * k + 2}})
        EXPECT_EQ(target.GetPixel(p.x, p.y), below) << "left alone at " << p.x << "," << p.y;
    CLink empty;
    EXPECT_EQ(empty.DrawGhost(target, POINT{0, 0}), 0);
}

TEST(Link, TheMenuRowShowsTheLinkOverTheTodayBackground)
{
    UseScreenDensity();
    CLauncherShared& shared = LauncherShared();
    shared.CreateFonts();
    shared.m_smallIcons.Destroy();
    shared.m_crText = RGB(255, 255, 0);
    const COLORREF watermark = RGB(10, 120, 30), white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
    int k = Scale(18), w = Scale(200), h = Scale(35), bgHeight = Scale(20);
    COrbGDI background;
    FillSurface(background, w + 10, bgHeight, watermark);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemID = IDM_LINK_ROW;
    item.itemAction = ODA_DRAWENTIRE;
    item.rcItem = {0, 0, w, h};

    // The date link: the long date, as the link draws it, over the background.
    CLink date;
    ASSERT_TRUE(date.Set(LinkKindDate, nullptr, nullptr, nullptr, 0));
    testkit::CCanvas row(w, h), expected(w, h, white);
    item.hDC = row.m_dc;
    EXPECT_EQ(date.DrawMenuRow(item, &background), 1);
    BitBlt(expected.m_dc, 0, 0, w, bgHeight, background.GetDC(), 0, 0, SRCCOPY);
    ASSERT_EQ(date.DrawDate(expected.m_dc, POINT{0, 0}, shared.m_crText, 1), 1);
    int differing = 0, text = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            differing += row.At(x, y) != expected.At(x, y);
            COLORREF under = y < bgHeight ? watermark : white;
            text += expected.At(x, y) != under;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(text, 20) << "the date is drawn";
    EXPECT_EQ(row.At(w - 1, 0), watermark);
    EXPECT_EQ(row.At(w - 1, h - 1), white) << "below the background's height";

    // A small link: its icon half a cell down, its name right of it.
    CLink small;
    ASSERT_TRUE(small.Set(LinkKindSmall, L"Notes", L"\\Windows\\notes.exe", nullptr, 3));
    testkit::CCanvas second(w, h);
    item.hDC = second.m_dc;
    EXPECT_EQ(small.DrawMenuRow(item, &background), 1);
    EXPECT_EQ(second.At(k / 2, k / 2 + k / 2), grey);
    EXPECT_EQ(second.At(k / 2, 0), watermark);
    int name = 0;
    for (int y = 0; y < h; ++y)
        for (int x = k + Scale(5); x < w; ++x)
            name += second.At(x, y) != (y < bgHeight ? watermark : white);
    EXPECT_GT(name, 20) << "the name is drawn";

    // Without a background the row is white under the link.
    testkit::CCanvas plain(w, h);
    item.hDC = plain.m_dc;
    small.DrawMenuRow(item, nullptr);
    EXPECT_EQ(plain.At(w - 1, 0), white);
    shared.DeleteFonts();
}
