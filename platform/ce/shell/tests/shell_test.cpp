// Dialog set-up, the soft-key bar, the input panel and tap-and-hold.
#include <gtest/gtest.h>

#include "ce/agent.h"
#include "ce/gestures.h"
#include "ceplatform.h"
#include "testkit/caption.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

namespace {

struct Parent {
    std::vector<UINT> commands;
    std::vector<UINT> notifies;
};

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    auto* p = reinterpret_cast<Parent*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (p && m == WM_COMMAND)
        p->commands.push_back(LOWORD(w));
    if (p && m == WM_NOTIFY)
        p->notifies.push_back(reinterpret_cast<NMHDR*>(l)->code);
    return DefWindowProcW(h, m, w, l);
}

HWND MakeParent(Parent* p)
{
    static bool reg = false;
    if (!reg) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = L"ShellTestParent";
        RegisterClassW(&wc);
        reg = true;
    }
    HWND h = CreateWindowExW(0, L"ShellTestParent", L"p", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrW(h, GWLP_USERDATA, (LONG_PTR)p);
    return h;
}

}  // namespace

TEST(Shell, InitDialogFullScreenUsesTheWorkAreaOfEachDensity)
{
    struct Case {
        int w, h;
        RECT expect;
    } cases[] = {{240, 320, {0, 26, 240, 294}}, {480, 640, {0, 52, 480, 588}}, {320, 240, {0, 26, 320, 214}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        Parent p;
        HWND dlg = MakeParent(&p);
        SHINITDLGINFO sid = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
        ASSERT_TRUE(SHInitDialog(&sid));
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        DestroyWindow(dlg);
    }
    SHINITDLGINFO bad = {SHIDIM_FLAGS, nullptr, 0};
    EXPECT_FALSE(SHInitDialog(&bad));
}

// Wine draws captions at 96 dpi; a scaled caption is the screen's height at
// each density, and at 192 dpi its own close box, where it paints it, closes.
TEST(Shell, ScaledCaptionIsTheScreensAndItsCloseBoxCloses)
{
    for (int w : {240, 480}) {
        SCOPED_TRACE(w);
        testkit::CTestDevice dev(testkit::ScreenProfile(w, w * 4 / 3));
        HWND wnd = CreateWindowExW(0, L"STATIC", L"Caption", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                   w, w, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, wnd);
        RECT before = {};
        GetClientRect(wnd, &before);
        ce::ScaleCaption(wnd);
        EXPECT_EQ(L"", testkit::ThinCaption(wnd));
        RECT after = {};
        GetClientRect(wnd, &after);
        const int grown = GetSystemMetrics(SM_CYCAPTION) * (ce::ScreenScale() - 1);
        EXPECT_EQ(before.bottom - grown, after.bottom) << "the page gives the caption only what it grew by";
        if (ce::ScreenScale() > 1) {
            RECT win = {};
            GetWindowRect(wnd, &win);
            POINT client = {0, 0};
            ClientToScreen(wnd, &client);
            const int mid = (win.top + client.y) / 2;
            EXPECT_EQ(HTCAPTION, SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(win.left + w / 2, mid)));
            const LPARAM box = MAKELPARAM(client.x + after.right - (client.y - win.top) / 2, mid);
            ASSERT_EQ(HTCLOSE, SendMessageW(wnd, WM_NCHITTEST, 0, box));
            SendMessageW(wnd, WM_NCLBUTTONDOWN, HTCLOSE, box);
            EXPECT_TRUE(testkit::PumpUntil([&] { return !IsWindow(wnd); })) << "the close box left the window open";
        }
        if (IsWindow(wnd))
            DestroyWindow(wnd);
    }
}

// A captioned dialog that asked for the Done button shows "ok" at its
// caption's right end, at each density and with or without a close box of
// its own: a tap there ends it with IDOK (keeping what was chosen), never
// with the close box's cancel. Hidden again, the right end is no OK.
TEST(Shell, CaptionOfADialogWithDoneEndsItWithOk)
{
    struct Case {
        int w;
        DWORD sysMenu;
    } cases[] = {{240, WS_SYSMENU}, {240, 0}, {480, WS_SYSMENU}, {480, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << (c.sysMenu ? " with" : " without") << " a system menu");
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.w * 4 / 3));
        Parent p;
        HWND dlg = MakeParent(&p);
        SetWindowLongW(dlg, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION | c.sysMenu);
        SetWindowPos(dlg, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        SHINITDLGINFO sid = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        ASSERT_TRUE(SHInitDialog(&sid));
        RECT win = {};
        GetWindowRect(dlg, &win);
        POINT client = {0, 0};
        ClientToScreen(dlg, &client);
        const int mid = (win.top + client.y) / 2;
        RECT inside = {};
        GetClientRect(dlg, &inside);
        const LPARAM rightEnd = MAKELPARAM(client.x + inside.right - (client.y - win.top) / 2, mid);
        ASSERT_EQ(HTCLOSE, SendMessageW(dlg, WM_NCHITTEST, 0, rightEnd)) << "no OK at the caption's right end";
        SendMessageW(dlg, WM_NCLBUTTONDOWN, HTCLOSE, rightEnd);
        EXPECT_TRUE(testkit::PumpUntil([&] { return !p.commands.empty(); })) << "the OK sent nothing";
        ASSERT_EQ(1u, p.commands.size());
        EXPECT_EQ(UINT(IDOK), p.commands[0]);
        EXPECT_TRUE(IsWindow(dlg)) << "the OK closed the dialog rather than telling it OK";
        SHDoneButton(dlg, SHDB_HIDE);
        if (!c.sysMenu) {
            EXPECT_NE(HTCLOSE, SendMessageW(dlg, WM_NCHITTEST, 0, rightEnd)) << "an OK the dialog hid still answers";
        }
        DestroyWindow(dlg);
    }
}

TEST(Shell, MenuBarSitsAtTheBottomAndSoftKeysCommandTheParent)
{
    testkit::CTestDevice dev(testkit::ScreenProfile(240, 320));
    Parent p;
    HWND parent = MakeParent(&p);
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = parent;
    mbi.nToolBarId = 200;
    mbi.hInstRes = GetModuleHandleW(nullptr);
    ASSERT_TRUE(SHCreateMenuBar(&mbi));
    ASSERT_NE(nullptr, mbi.hwndMB);
    EXPECT_EQ(mbi.hwndMB, SHFindMenuBar(parent));
    RECT r;
    GetWindowRect(mbi.hwndMB, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(294, r.top);
    EXPECT_EQ(240, r.right);
    EXPECT_EQ(320, r.bottom);

    HWND key0 = GetDlgItem(mbi.hwndMB, 0x7F00);
    ASSERT_NE(nullptr, key0);
    wchar_t text[32];
    GetWindowTextW(key0, text, 32);
    EXPECT_STREQ(L"Done", text);
    SendMessageW(key0, BM_CLICK, 0, 0);
    ASSERT_EQ(1u, p.commands.size());
    EXPECT_EQ(301u, p.commands[0]);

    HMENU sub = (HMENU)SendMessageW(mbi.hwndMB, SHCMBM_GETSUBMENU, 0, 0);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(302u, GetMenuItemID(sub, 0));
    EXPECT_EQ(nullptr, (HMENU)SendMessageW(mbi.hwndMB, SHCMBM_GETSUBMENU, 0, 301));
    DestroyWindow(parent);

    // Empty bar; a missing resource fails.
    parent = MakeParent(&p);
    SHMENUBARINFO empty = {sizeof(SHMENUBARINFO), parent, SHCMBF_EMPTYBAR};
    EXPECT_TRUE(SHCreateMenuBar(&empty));
    SHMENUBARINFO missing = {sizeof(SHMENUBARINFO), parent, 0, 999, GetModuleHandleW(nullptr)};
    EXPECT_FALSE(SHCreateMenuBar(&missing));
    DestroyWindow(parent);
}

TEST(Shell, SoftKeysAreLetteredAtTheScreensDensity)
{
    LOGFONTW stock = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    for (int w : {240, 480, 240}) {
        SCOPED_TRACE(w);
        testkit::CTestDevice dev(testkit::ScreenProfile(w, w * 4 / 3));
        Parent p;
        HWND parent = MakeParent(&p);
        SHMENUBARINFO mbi = {sizeof(SHMENUBARINFO), parent, 0, 200, GetModuleHandleW(nullptr)};
        ASSERT_TRUE(SHCreateMenuBar(&mbi));
        HWND key0 = GetDlgItem(mbi.hwndMB, 0x7F00);
        ASSERT_NE(nullptr, key0);
        LOGFONTW lf = {};
        ASSERT_TRUE(GetObjectW((HFONT)SendMessageW(key0, WM_GETFONT, 0, 0), sizeof lf, &lf));
        EXPECT_EQ(stock.lfHeight * (w / 240), lf.lfHeight);
        DestroyWindow(parent);
    }
}

TEST(Shell, InputPanelCallsAreCountedAndRecorded)
{
    testkit::CTestDevice dev("");
    int before = ce::SipCallCount();
    SipShowIM(SIPF_ON);
    SHSipPreference(nullptr, SIP_DOWN);
    SipShowIM(SIPF_OFF);
    EXPECT_EQ(before + 3, ce::SipCallCount());
    std::vector<std::string> ev = dev.Events();
    ASSERT_EQ(3u, ev.size());
    EXPECT_EQ("input panel\ton", ev[0]);
    EXPECT_EQ("input panel\tdown", ev[1]);
    EXPECT_EQ("input panel\toff", ev[2]);
}

TEST(Shell, ForcedGestureHoldNotifiesParentAndTapDoesNot)
{
    Parent p;
    HWND parent = MakeParent(&p);
    HWND child =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, (HMENU)5, nullptr, nullptr);
    SHRGINFO rg = {sizeof rg, child, {3, 4}, SHRG_RETURNCMD | SHRG_NOTIFYPARENT};
    ce::SetNextGesture(1);
    EXPECT_EQ(DWORD(GN_CONTEXTMENU), SHRecognizeGesture(&rg));
    ASSERT_EQ(1u, p.notifies.size());
    EXPECT_EQ(UINT(NM_RECOGNIZEGESTURE), p.notifies[0]);
    ce::SetNextGesture(0);
    EXPECT_EQ(0u, SHRecognizeGesture(&rg));
    EXPECT_EQ(1u, p.notifies.size());
    // Without a forced answer and no button down it is a tap.
    EXPECT_EQ(0u, SHRecognizeGesture(&rg));
    DestroyWindow(parent);
}

// The notification area keeps each window's icons by id; a tap from the agent
// reaches the window as the icon's callback message.
TEST(ShellTray, IconsAddModifyDeleteAndTap)
{
    struct Tap {
        UINT msg = 0;
        WPARAM wp = 0;
        LPARAM lp = 0;
    };
    static Tap tap;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 344)
            tap = {m, w, l};
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = L"ShellTrayOwner";
    RegisterClassW(&wc);
    HWND owner =
        CreateWindowExW(0, L"ShellTrayOwner", L"o", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);

    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = owner;
    nid.uID = 344;
    nid.uFlags = NIF_MESSAGE | NIF_ICON;
    nid.uCallbackMessage = WM_USER + 344;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << "one icon per window and id";
    NOTIFYICONDATAW small = nid;
    small.cbSize = 152;  // the 32-bit device's record is shorter than this build's
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &small));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    std::vector<ce::TrayIcon> icons = ce::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, owner);
    EXPECT_EQ(icons[0].callback, (UINT)WM_USER + 344);
    EXPECT_EQ(icons[0].icon, nid.hIcon);

    EXPECT_FALSE(ce::agent::TapTrayIcon(345));
    ASSERT_TRUE(ce::agent::TapTrayIcon(344));
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    EXPECT_EQ(tap.wp, (WPARAM)344);
    EXPECT_EQ(tap.lp, (LPARAM)WM_LBUTTONDOWN);

    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_TRUE(ce::TrayIcons().empty());
    DestroyWindow(owner);
}

// Each icon shows in the top bar, left of its close button, in slots of the
// density's size; a tap on it posts the callback message to its window.
TEST(ShellTray, IconsShowInTheTopBarAtEachDensityAndATapPostsTheCallback)
{
    static std::vector<std::pair<WPARAM, LPARAM>> taps;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 7)
            taps.push_back({w, l});
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = L"ShellTrayBarOwner";
    RegisterClassW(&wc);
    struct Case {
        int w, h;
        int bar, slot, close;
    } const cases[] = {{240, 320, 26, 22, 26}, {480, 640, 52, 44, 52}, {320, 240, 26, 22, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        HWND owner =
            CreateWindowExW(0, L"ShellTrayBarOwner", L"o", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
        NOTIFYICONDATAW nid = {};
        nid.cbSize = sizeof(nid);
        nid.hWnd = owner;
        nid.uFlags = NIF_MESSAGE | NIF_ICON;
        nid.uCallbackMessage = WM_USER + 7;
        nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        RECT shown[2] = {};
        for (UINT id = 1; id <= 2; ++id) {
            nid.uID = id;
            ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
            ASSERT_EQ(ce::TrayIcons().size(), id);
            HWND window = ce::TrayIconWindow(owner, id);
            ASSERT_TRUE(IsWindow(window));
            EXPECT_TRUE(IsWindowVisible(window));
            RECT& r = shown[id - 1];
            GetWindowRect(window, &r);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.bottom, c.bar);
            EXPECT_EQ(r.right - r.left, c.slot);
            // Left of the close button, on a slot boundary (another program's icon may hold the first).
            EXPECT_LE(r.right, c.w - c.close);
            EXPECT_EQ((c.w - c.close - r.right) % c.slot, 0);
            EXPECT_GE(r.left, 0);
        }
        EXPECT_LE(shown[1].right, shown[0].left) << "the second icon sits left of the first";

        // A tap on the second icon: pen-down and pen-up reach its window as the callback.
        taps.clear();
        HWND second = ce::TrayIconWindow(owner, 2);
        SendMessageW(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageW(second, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        ASSERT_TRUE(testkit::PumpUntil([] { return taps.size() == 2; }));
        EXPECT_EQ(taps[0], std::make_pair(WPARAM(2), LPARAM(WM_LBUTTONDOWN)));
        EXPECT_EQ(taps[1], std::make_pair(WPARAM(2), LPARAM(WM_LBUTTONUP)));

        for (UINT id = 1; id <= 2; ++id) {
            nid.uID = id;
            HWND window = ce::TrayIconWindow(owner, id);
            ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
            EXPECT_FALSE(IsWindow(window)) << "the icon leaves the bar";
        }
        DestroyWindow(owner);
    }
}
