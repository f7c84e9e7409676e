// The tool panel's view: keys and taps, its drawing on each screen shape,
// the square screen's collapse button and the rebuild after a rotation.
#include "panel_fixture.h"

#include "AmpdeckResource.h"
#include "PanelFrame.h"

#include "ce/agent.h"

#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <gmock/gmock.h>

#include <iostream>
#include <string>

namespace {

const COLORREF kArrow = RGB(40, 40, 96);

// Sets the device screen for one case and puts the default back afterwards.
struct ScreenSize {
    ScreenSize(int width, int height) { testkit::WriteDeviceProfile(testkit::ScreenProfile(width, height)); }
    ~ScreenSize() { testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320)); }
};

int CountIn(const testkit::CCanvas& canvas, COLORREF colour, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += canvas.At(x, y) == colour;
    return n;
}

// The frame covers the screen from under the title bar to its bottom edge,
// nothing of it below the screen.
void ExpectFillsBelowTitleBar(HWND frame, int width, int height)
{
    RECT rc;
    GetWindowRect(frame, &rc);
    EXPECT_EQ(rc.left, 0) << width << "x" << height;
    EXPECT_EQ(rc.top, CToolPanel::Scaled(26)) << width << "x" << height;
    EXPECT_EQ(rc.right, width) << width << "x" << height;
    EXPECT_EQ(rc.bottom, height) << width << "x" << height;
}

}  // namespace

TEST_F(PanelTest, KeysAndTapsMoveTheSelectionScrollAndOpenPages)
{
    enum Input { TAP, KEY };
    struct Case {
        const char* name;
        int width, height, firstVisible, selected;
        Input input;
        int x, y;  // the tap, or the key in x
        int wantFirstVisible, wantSelected, wantPage;
    } cases[] = {
        {"portrait tap right of the buttons scrolls two", 240, 320, 0, 1, TAP, 230, 20, 2, 1, PAGE_NOT_SHOWN},
        {"portrait cannot scroll past the last column", 240, 320, 2, 1, TAP, 230, 60, 2, 1, PAGE_NOT_SHOWN},
        {"portrait gap between buttons and arrow", 240, 320, 0, 1, TAP, 220, 20, 0, 1, PAGE_NOT_SHOWN},
        {"portrait left edge scrolls back two", 240, 320, 2, 1, TAP, 5, 50, 0, 1, PAGE_NOT_SHOWN},
        {"portrait lower button of the middle column", 240, 320, 0, 1, TAP, 100, 50, 0, 1, PAGE_ALERT},
        {"portrait scrolled, lower right button", 240, 320, 2, 1, TAP, 150, 50, 2, 1, PAGE_SETTINGS},
        {"landscape last position does not scroll further", 320, 240, 3, 1, TAP, 60, 210, 3, 1, PAGE_NOT_SHOWN},
        {"landscape top edge scrolls back one", 320, 240, 3, 1, TAP, 60, 5, 2, 1, PAGE_NOT_SHOWN},
        {"landscape second button", 320, 240, 1, 1, TAP, 10, 60, 1, 1, PAGE_CLEAN},
        {"portrait Right from 5 selects 6 and scrolls two", 240, 320, 0, 5, KEY, VK_RIGHT, 0, 2, 6, PAGE_NOT_SHOWN},
        {"portrait Left before the first visible scrolls back two", 240, 320, 2, 2, KEY, VK_LEFT, 0, 0, 1,
         PAGE_NOT_SHOWN},
        {"landscape Right past the fifth scrolls one", 320, 240, 0, 4, KEY, VK_RIGHT, 0, 1, 5, PAGE_NOT_SHOWN},
        {"Right stops at the last button", 240, 320, 2, 7, KEY, VK_RIGHT, 0, 2, 7, PAGE_NOT_SHOWN},
        {"Return opens the selected page", 240, 320, 0, 4, KEY, VK_RETURN, 0, 0, 4, PAGE_ADJUST},
    };
    for (const Case& c : cases) {
        ScreenSize screen(c.width, c.height);
        m_pPanel->m_nFirstVisible = c.firstVisible;
        m_pPanel->m_nSelected = c.selected;
        m_pPanel->m_nCurrentPage = PAGE_NOT_SHOWN;
        if (c.input == TAP)
            m_pPanel->OnTap(c.x, c.y);
        else
            m_pPanel->OnKey((UINT)c.x);
        EXPECT_EQ(m_pPanel->m_nFirstVisible, c.wantFirstVisible) << c.name;
        EXPECT_EQ(m_pPanel->m_nSelected, c.wantSelected) << c.name;
        EXPECT_EQ(m_pPanel->m_nCurrentPage, c.wantPage) << c.name;
    }
}

TEST_F(PanelTest, TheDrawingShowsGradientArrowsAndTheCurrentPagesFrame)
{
    struct Case {
        const char* name;
        int width, height, firstVisible, page;
        RECT highlight;  // empty: nothing highlighted
        RECT arrowShown, arrowHidden;
    } cases[] = {
        {"portrait start", 240, 320, 0, PAGE_CLEAN, {83, 0, 155, 40}, {228, 30, 238, 52}, {2, 30, 12, 52}},
        {"portrait scrolled, settings current",
         240,
         320,
         2,
         PAGE_SETTINGS,
         {155, 40, 227, 80},
         {2, 30, 12, 52},
         {228, 30, 238, 52}},
        {"portrait settings current but not visible",
         240,
         320,
         0,
         PAGE_SETTINGS,
         {},
         {228, 30, 238, 52},
         {2, 30, 12, 52}},
        {"landscape end", 320, 240, 3, PAGE_LIGHT, {0, 90, 80, 124}, {30, 2, 52, 12}, {30, 202, 52, 212}},
    };
    for (const Case& c : cases) {
        ScreenSize screen(c.width, c.height);
        bool landscape = c.width > c.height;
        int w = landscape ? 120 : 240, h = landscape ? 214 : 80;
        m_pPanel->Build(m_hFrame, PAGE_NONE);
        m_pPanel->m_nFirstVisible = c.firstVisible;
        m_pPanel->m_nCurrentPage = PAGE_NOT_SHOWN;
        testkit::CCanvas plain(w, h);
        m_pPanel->Render(plain.m_dc, w, h);
        m_pPanel->m_nCurrentPage = c.page;
        testkit::CCanvas drawn(w, h);
        m_pPanel->Render(drawn.m_dc, w, h);

        EXPECT_EQ(plain.At(0, 0), RGB(142, 142, 101)) << c.name;
        EXPECT_EQ(plain.At(w - 1, 0), RGB(142, 142, 101)) << c.name;
        EXPECT_GT(CountIn(plain, kArrow, c.arrowShown), 20) << c.name;
        EXPECT_EQ(CountIn(plain, kArrow, c.arrowHidden), 0) << c.name;
        // The frame changes the pixels of its button's rectangle and no others.
        int inside = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool changed = plain.At(x, y) != drawn.At(x, y);
                POINT pt = {x, y};
                (PtInRect(&c.highlight, pt) ? inside : outside) += changed;
            }
        EXPECT_EQ(outside, 0) << c.name;
        RECT& r = const_cast<RECT&>(c.highlight);
        EXPECT_EQ(inside > (r.right - r.left) * (r.bottom - r.top) / 2, !IsRectEmpty(&r)) << c.name;
        if (!IsRectEmpty(&r)) {
            EXPECT_EQ(drawn.At(r.left + 1, r.top + 1), RGB(230, 146, 0)) << c.name;
        }
    }
}

TEST_F(PanelTest, TheSquareScreenCollapsesToItsButtonAndOneTapUnfoldsIt)
{
    ScreenSize screen(240, 240);
    m_pPanel->Build(m_hFrame, PAGE_CLEAN);
    m_pPanel->Place();
    ShowWindow(m_pPanel->m_hWnd, SW_SHOW);
    HWND panel = m_pPanel->m_hWnd;
    ASSERT_TRUE(IsWindow(panel));
    RECT rc;
    ASSERT_TRUE(GetWindowRect(panel, &rc));
    MapWindowPoints(nullptr, m_hFrame, (POINT*)&rc, 2);
    EXPECT_EQ(rc.left, 110);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right - rc.left, 20);
    EXPECT_EQ(rc.bottom - rc.top, 10);
    EXPECT_TRUE(m_pPanel->m_bCollapsed);

    testkit::PumpMessages();
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    MSG msg;
    int toggles = 0;
    while (PeekMessageW(&msg, panel, WM_PANEL_TOGGLE, WM_PANEL_TOGGLE, PM_REMOVE)) {
        ++toggles;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(m_pPanel->m_bCollapsed);
    GetWindowRect(panel, &rc);
    EXPECT_EQ(rc.right - rc.left, 240);
    EXPECT_EQ(rc.bottom - rc.top, 80);
    // Choosing a page folds it again.
    m_pPanel->OnTap(100, 50);
    EXPECT_EQ(m_pPanel->m_nCurrentPage, PAGE_ALERT);
    EXPECT_TRUE(m_pPanel->m_bCollapsed);
}

// The program's frame in this process: each screen shape as a picture, and a
// rotation through the platform rebuilds the panel on the time page.
TEST(PanelFrame, EachScreenShapeAndARotation)
{
    panelkit::SetInstallDir(panelkit::Plugins());
    struct Case {
        int width, height;
        int page;
        RECT panel;  // in the frame's client area
    } cases[] = {{240, 320, PAGE_CLEAN, {0, 214, 240, 294}},
                 // Beside the tool area, up to the screen's right edge.
                 {320, 240, PAGE_LIGHT, {240, 0, 320, 214}},
                 // The time page's window is made at the start, which folds the panel.
                 {240, 240, PAGE_NONE, {110, 0, 130, 10}}};
    for (const Case& c : cases) {
        ScreenSize screen(c.width, c.height);
        ASSERT_TRUE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW, c.page));
        HWND frame = FindWindowW(panelkit::kFrameClass, panelkit::kFrameTitle);
        ASSERT_NE(frame, nullptr);
        CToolPanel* panel = CToolPanel::Existing();
        testkit::PumpMessages();
        RECT rc;
        GetWindowRect(panel->m_hWnd, &rc);
        MapWindowPoints(nullptr, frame, (POINT*)&rc, 2);
        EXPECT_EQ(rc.left, c.panel.left) << c.width;
        EXPECT_EQ(rc.top, c.panel.top) << c.width;
        EXPECT_EQ(rc.right, c.panel.right) << c.width;
        EXPECT_EQ(rc.bottom, c.panel.bottom) << c.width;
        EXPECT_EQ(panel->m_nCurrentPage, c.page == PAGE_NONE ? PAGE_TIME : c.page);
        ExpectFillsBelowTitleBar(frame, c.width, c.height);
        std::wstring name = L"ampdeck\\panel_" + std::to_wstring(c.width) + L"x" + std::to_wstring(c.height) + L".png";
        EXPECT_TRUE(ce::agent::CaptureWindow(frame, testkit::Artifact(name)));

        if (c.width == 240 && c.height == 320) {
            DEVMODEW dm = {};
            dm.dmSize = sizeof dm;
            dm.dmFields = DM_DISPLAYORIENTATION;
            dm.dmDisplayOrientation = DMDO_90;
            ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr));
            testkit::PumpMessages();
            EXPECT_EQ(panel->m_nCurrentPage, PAGE_TIME);
            GetWindowRect(panel->m_hWnd, &rc);
            MapWindowPoints(nullptr, frame, (POINT*)&rc, 2);
            EXPECT_EQ(rc.left, 240);
            EXPECT_EQ(rc.right - rc.left, 80);
            ExpectFillsBelowTitleBar(frame, c.height, c.width);
            EXPECT_TRUE(ce::agent::CaptureWindow(frame, testkit::Artifact(L"ampdeck\\panel_rotated.png")));
            dm.dmDisplayOrientation = DMDO_0;
            ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr);
            testkit::PumpMessages();
        }
        DestroyWindow(frame);
        CToolPanel::DeleteInstance();
        // The frame ends the program when it goes: this process carries on.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

TEST(PanelFrame, SwitchesAreComparedExactly)
{
    struct Case {
        const wchar_t* line;
        int page;
    } cases[] = {{L"-sy", PAGE_CLEAN}, {L"-tr", PAGE_ADJUST},   {L"-be", PAGE_ALERT}, {L"-ce", PAGE_BATTERY},
                 {L"-ho", PAGE_TIME},  {L"-bk", PAGE_LIGHT},    {L"-TR", PAGE_NONE},  {L" -tr", PAGE_NONE},
                 {L"-tr ", PAGE_NONE}, {L"-tr -be", PAGE_NONE}, {L"", PAGE_NONE},     {nullptr, PAGE_NONE}};
    for (const Case& c : cases)
        EXPECT_EQ(StartPageFromCommandLine(c.line), c.page) << testkit::Utf8(c.line);
}

// A second start finds the running frame, hands it its page and ends; the
// frame's keys open About and close it.
TEST(PanelFrame, ASecondStartHandsOverItsPageAndTheKeysAreTheFrames)
{
    panelkit::SetInstallDir(panelkit::Plugins());
    size_t first = panelkit::CallCount();
    DWORD start = GetTickCount();
    ASSERT_TRUE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW, PAGE_CLEAN));
    HWND frame = FindWindowW(panelkit::kFrameClass, panelkit::kFrameTitle);
    ASSERT_NE(frame, nullptr);
    CToolPanel* panel = CToolPanel::Existing();
    EXPECT_TRUE(IsWindowVisible(panel->m_hToolWindows[PWR_KIND_CLEAN]));
    std::cout << "frame made to its first page shown: " << GetTickCount() - start << " ms" << std::endl;

    start = GetTickCount();
    EXPECT_FALSE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW, PAGE_LIGHT));
    EXPECT_TRUE(testkit::PumpUntil([&] { return panel->m_hToolWindows[PWR_KIND_LIGHT] != nullptr; }));
    EXPECT_TRUE(IsWindowVisible(panel->m_hToolWindows[PWR_KIND_LIGHT]));
    EXPECT_FALSE(IsWindowVisible(panel->m_hToolWindows[PWR_KIND_CLEAN]));
    std::cout << "hand-over to the page shown: " << GetTickCount() - start << " ms" << std::endl;
    // Without a switch a second start only raises the frame.
    EXPECT_FALSE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW, PAGE_NONE));
    testkit::PumpMessages();
    EXPECT_EQ(panel->m_nCurrentPage, PAGE_LIGHT);
    EXPECT_EQ(FindWindowExW(nullptr, frame, panelkit::kFrameClass, panelkit::kFrameTitle), nullptr);
    EXPECT_THAT(panelkit::Texts(panelkit::Calls(first)),
                ::testing::ElementsAre("Gridwatt.dll\tPwrCreate\t2", "Backglow.dll\tPwrCreate\t0"));

    // Ctrl+A and Ctrl+Q in the program's table.
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_AMPDECK_ACCEL));
    ACCEL keys[4] = {};
    ASSERT_EQ(CopyAcceleratorTableW(table, keys, 4), 2);
    EXPECT_EQ(keys[0].key, 'A');
    EXPECT_EQ(keys[0].cmd, IDM_ABOUT);
    EXPECT_EQ(keys[1].key, 'Q');
    EXPECT_EQ(keys[1].cmd, IDOK);
    for (const ACCEL& key : {keys[0], keys[1]})
        EXPECT_EQ(key.fVirt & (FVIRTKEY | FCONTROL), FVIRTKEY | FCONTROL);
    std::vector<UINT> opened;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        opened.push_back(id);
        ce::agent::EndWith(dlg, IDOK);
    });
    SendMessageW(frame, WM_COMMAND, IDM_ABOUT, 0);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_THAT(opened, ::testing::ElementsAre((UINT)IDD_ABOUT));
    SendMessageW(frame, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(frame));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CToolPanel::DeleteInstance();
}
