// A turn of the device while a module page is open over the main dialog: the
// page, the main dialog and the menu bars follow the new screen with every
// control on it, in landscape and upright again, the module list with no
// scroll bar to an empty column.
#include <gtest/gtest.h>

#include "Cfg.h"
#include "DlgLayout.h"
#include "ScreenRotation.h"
#include "StorageDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/canvas.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where a window lies and the ids of its visible controls that are not
// wholly inside it.
struct WindowLook {
    CRect rc;
    std::vector<int> offWindow;
};

WindowLook LookAt(HWND h)
{
    WindowLook look;
    GetWindowRect(h, &look.rc);
    CRect client;
    GetClientRect(h, &client);
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        CRect r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        if (r.IsRectEmpty() || r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
            look.offWindow.push_back(GetDlgCtrlID(c));
    }
    return look;
}

BOOL CALLBACK CollectMenuBar(HWND h, LPARAM lp)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[32] = L"";
    GetClassNameW(h, cls, 32);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h) && wcscmp(cls, CE_MENUBAR_CLASS) == 0) {
        CRect rc;
        GetWindowRect(h, &rc);
        reinterpret_cast<std::vector<CRect>*>(lp)->push_back(rc);
    }
    return TRUE;
}

std::vector<CRect> MenuBars()
{
    std::vector<CRect> bars;
    EnumWindows(CollectMenuBar, reinterpret_cast<LPARAM>(&bars));
    return bars;
}

std::string Ids(const std::vector<int>& ids)
{
    std::string s;
    for (int id : ids)
        s += std::to_string(id) + " ";
    return s;
}

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Icons in the list's first row.
int FirstRowIcons(HWND list)
{
    POINT first, pt;
    if (!ListView_GetItemPosition(list, 0, &first))
        return 0;
    int n = 0;
    for (int i = 0; i < ListView_GetItemCount(list); ++i)
        if (ListView_GetItemPosition(list, i, &pt) && pt.y == first.y)
            ++n;
    return n;
}

// Pixels of the screen where the window lies that differ from what it
// paints when asked to paint everything afresh: what a person sees that is
// left of an earlier state.
int StalePixels(HWND h)
{
    CRect rc;
    GetWindowRect(h, &rc);
    auto shot = [&rc] {
        testkit::PumpMessages();
        std::unique_ptr<testkit::CCanvas> c(new testkit::CCanvas(rc.Width(), rc.Height()));
        HDC screen = GetDC(nullptr);
        BitBlt(c->m_dc, 0, 0, rc.Width(), rc.Height(), screen, rc.left, rc.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        return c;
    };
    auto seen = shot();
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    auto fresh = shot();
    int n = 0;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            n += seen->At(x, y) != fresh->At(x, y);
    return n;
}

// The main dialog after one turn made through its Rotate menu.
struct MainTurn {
    CRect window, work;
    int icons = 0, stale = 0;
    double paneShare = 0;
    // A horizontal scroll bar on the list, and how far right its icons reach
    // past its client area (0: none does).
    bool sideways = false;
    int beyond = 0;
};

MainTurn Turn(HWND h, UINT command)
{
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    testkit::PumpMessages();
    MainTurn t;
    GetWindowRect(h, &t.window);
    t.work = ce::WorkArea();
    HWND list = GetDlgItem(h, IDC_MODULE_LIST);
    t.icons = FirstRowIcons(list);
    t.sideways = (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0;
    CRect listClient;
    GetClientRect(list, &listClient);
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        CRect item;
        if (ListView_GetItemRect(list, i, &item, LVIR_BOUNDS))
            t.beyond = std::max(t.beyond, (int)(item.right - listClient.right));
    }
    CRect client, pane;
    GetClientRect(h, &client);
    GetWindowRect(GetDlgItem(h, IDC_DESCRIPTION), &pane);
    t.paneShare = double(pane.Height()) / client.Height();
    // The list, whose old scroll bar may stay; the header's graph moves by itself.
    t.stale = StalePixels(GetDlgItem(h, IDC_MODULE_LIST));
    return t;
}

}  // namespace

TEST(MainRotation, OpenModulePageAndMainDialogFollowATurnAndBack)
{
    StartWithFreshConfiguration();
    std::string profile = testkit::ReadBytes(ce::DeviceDir() + L"profile.ini");
    testkit::WriteBytes(ce::DeviceDir() + L"profile.ini", profile + "\r\n" + testkit::ScreenProfile(240, 320));

    struct Seen {
        int how;
        CRect screen, work;
        WindowLook page, main;
        std::vector<CRect> bars;
    };
    std::vector<Seen> seen;
    std::vector<MainTurn> turns;
    CTarnwellProDlg dlg;
    HWND page = nullptr;
    bool done = false;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_COMPACT_MEMORY) {
            page = h;
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [&, h] {
                    for (int how : {90, 0}) {
                        RotateScreen(how);
                        Seen s;
                        s.how = how;
                        s.screen = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
                        s.work = ce::WorkArea();
                        s.page = LookAt(h);
                        s.main = LookAt(dlg.m_hWnd);
                        s.bars = MenuBars();
                        // The picture after every window has painted its new place.
                        RedrawWindow(nullptr, nullptr, nullptr,
                                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                        testkit::PumpMessages();
                        ce::agent::CaptureScreen(testkit::Artifact(how ? L"rotation_page_320x240.png"
                                                                       : L"rotation_page_240x320.png"));
                        seen.push_back(s);
                    }
                    testkit::PostClick(h, IDC_HDR_CANCEL);
                });
            return;
        }
        if (id != IDD_TARNWELLPRO_DIALOG)
            return;
        testkit::When(
            h, [&] { return dlg.m_bLayoutReady && dlg.m_hWndMenuBar != nullptr; },
            [&, h] {
                ce::agent::SetMenuListener([](const ce::agent::PopupMenu&) { return IDM_SC_COMPACT_MEMORY; });
                SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDM_HDR_SHORTCUTS, 0), 0);
                // Until the module has returned from its page.
                testkit::PumpUntil([&] { return page != nullptr && !IsWindow(page); });
                ce::agent::SetMenuListener(nullptr);
                // Turned from the main dialog's own menu, in large icons.
                SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDM_VIEW_LARGEICONS, 0), 0);
                turns.push_back(Turn(h, IDM_ROTATE_PORTRAIT));
                turns.push_back(Turn(h, IDM_ROTATE_LANDSCAPE));
                turns.push_back(Turn(h, IDM_ROTATE_PORTRAIT));
                // A desktop narrower than the turned screen keeps the window
                // narrower: upright again, it fills the work area all the same.
                Turn(h, IDM_ROTATE_LANDSCAPE);
                SetWindowPos(h, nullptr, 0, 26, 252, 188, SWP_NOZORDER | SWP_NOACTIVATE);
                turns.push_back(Turn(h, IDM_ROTATE_PORTRAIT));
                done = true;
                testkit::PostCommand(h, IDM_EXIT);
            });
    });
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    ASSERT_TRUE(done);

    const CRect screens[] = {CRect(0, 0, 320, 240), CRect(0, 0, 240, 320)};
    ASSERT_EQ(2u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        SCOPED_TRACE(s.how);
        EXPECT_EQ(screens[i], s.screen);
        EXPECT_EQ(CRect(0, 26, s.screen.right, s.screen.bottom - 26), s.work);
        EXPECT_EQ(s.work, s.page.rc) << "the page fills the work area: " << Text(s.page.rc);
        EXPECT_TRUE(s.page.offWindow.empty()) << "page controls off the page: " << Ids(s.page.offWindow);
        EXPECT_EQ(s.work, s.main.rc) << "the main dialog fills the work area: " << Text(s.main.rc);
        EXPECT_TRUE(s.main.offWindow.empty()) << "main controls off the dialog: " << Ids(s.main.offWindow);
        ASSERT_FALSE(s.bars.empty());
        for (const CRect& bar : s.bars)
            EXPECT_EQ(CRect(0, s.work.bottom, s.screen.right, s.screen.bottom), bar) << Text(bar);
    }

    // Upright, landscape, upright again, and upright after a narrowed landscape.
    ASSERT_EQ(4u, turns.size());
    const MainTurn& upright = turns[0];
    for (size_t i = 0; i < turns.size(); ++i) {
        const MainTurn& t = turns[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t.work, t.window) << "the main dialog fills the work area: " << Text(t.window);
        EXPECT_EQ(0, t.stale) << "pixels of the list left of the earlier turn";
        // The icons wrap at the list's width: nothing to scroll sideways to.
        EXPECT_FALSE(t.sideways) << "a horizontal scroll bar on the module list";
        EXPECT_EQ(0, t.beyond) << "pixels of icons right of the list";
        // The divider keeps its share of the height: the pane shows as many lines.
        EXPECT_NEAR(upright.paneShare, t.paneShare, 0.03);
    }
    // The icons are placed again for the wider list.
    EXPECT_GT(turns[1].icons, upright.icons);
    EXPECT_EQ(upright.icons, turns[2].icons);
}
