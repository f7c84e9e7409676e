// The flat button: what each look and state draws (read back from a bitmap),
// the icon placement, default-button handling, clicks and taps reaching the
// owner, hover tracking and the drawing requests the dialog reflects.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "FlatButton.h"
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using testkit::CCanvas;

// A button that counts the drawing requests that reach it.
class CCountingButton : public CFlatButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++m_nDrawn;
        CFlatButton::DrawItem(p);
    }
    int m_nDrawn = 0;
};

class CButtonsDlg : public CDialog {
public:
    CButtonsDlg() : CDialog(800, NULL) { m_bFullScreen = FALSE; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1001, m_ok);
        DDX_Control(pDX, 1002, m_cancel);
        DDX_Control(pDX, 1003, m_check);
        DDX_Control(pDX, 1004, m_icon);
    }
    afx_msg void OnCancelButton() { ++m_nCancelClicks; }
    afx_msg void OnCheckButton() { ++m_nCheckClicks; }

    CCountingButton m_ok;
    CFlatButton m_cancel, m_check, m_icon;
    int m_nCancelClicks = 0, m_nCheckClicks = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CButtonsDlg, CDialog)
    ON_BN_CLICKED(1002, OnCancelButton)
    ON_BN_CLICKED(1003, OnCheckButton)
END_MESSAGE_MAP()

void Draw(CFlatButton& b, CCanvas& c, UINT nState)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = b.GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = nState;
    dis.hwndItem = b.m_hWnd;
    dis.hDC = c.m_dc;
    dis.rcItem = {0, 0, c.m_w, c.m_h};
    b.DrawItem(&dis);
}

// The look switches as a program keeps them; the fixture installs them.
struct ButtonLook {
    DWORD flat, border, flatFocus, icons;
} g_look;

void SetLook(CFlatButton& b, DWORD flat, DWORD border, DWORD flatFocus, DWORD icons)
{
    g_look = {flat, border, flatFocus, icons};
    b.LoadStyleSettings();
}

HICON SolidIcon(COLORREF c)
{
    BYTE and_[16 * 16 / 8] = {};  // every pixel opaque
    HDC screen = GetDC(NULL);
    HBITMAP color = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, color);
    HBRUSH br = CreateSolidBrush(c);
    RECT r = {0, 0, 16, 16};
    FillRect(dc, &r, br);
    DeleteObject(br);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    ICONINFO ii = {TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, and_), color};
    HICON h = CreateIconIndirect(&ii);
    DeleteObject(ii.hbmMask);
    DeleteObject(color);
    return h;
}

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

class FlatButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_look = {1, 1, 1, 1};
        CONTROLSHOST host = {};
        host.pBtn_Is_Flat = &g_look.flat;
        host.pBtn_Draw_Flat_Border = &g_look.border;
        host.pBtn_Draw_Flat_Focus = &g_look.flatFocus;
        host.pBtn_Has_Icons = &g_look.icons;
        InstallControlsHost(host);
        m_device.reset(new testkit::CTestDevice(testkit::ScreenProfile(240, 320)));
        UpdateHiResFlag();
        ASSERT_TRUE(m_dlg.Create(800));
        m_face = GetSysColor(COLOR_BTNFACE);
        m_light = GetSysColor(COLOR_BTNHIGHLIGHT);
        m_shadow = GetSysColor(COLOR_BTNSHADOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        InstallControlsHost({});
        m_device.reset();
        UpdateHiResFlag();
    }
    std::unique_ptr<testkit::CTestDevice> m_device;
    CButtonsDlg m_dlg;
    COLORREF m_face = 0, m_light = 0, m_shadow = 0;
};

}  // namespace

TEST_F(FlatButton, SubclassingKeepsTheDefaultButtonAndDrawsByOwner)
{
    HWND ok = m_dlg.m_ok.m_hWnd, cancel = m_dlg.m_cancel.m_hWnd, check = m_dlg.m_check.m_hWnd;
    // The set-up helpers that get a window handle find the button object.
    EXPECT_EQ(&m_dlg.m_cancel, DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandle(cancel)));
    EXPECT_EQ(&m_dlg.m_ok, DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandle(ok)));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandle(::GetDlgItem(m_dlg.m_hWnd, 1005))));
    for (HWND h : {ok, cancel, check})
        EXPECT_EQ((DWORD)BS_OWNERDRAW, GetWindowLongW(h, GWL_STYLE) & 0x1F);
    EXPECT_TRUE(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendMessageW(cancel, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);

    // The default button carries the black frame in the classic look even
    // without focus; once the dialog moves the default away it is gone.
    SetLook(m_dlg.m_ok, 0, 1, 1, 1);
    CCanvas c(60, 20);
    Draw(m_dlg.m_ok, c, 0);
    EXPECT_EQ(kBlack, c.At(0, 0));
    SendMessageW(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ((DWORD)BS_OWNERDRAW, GetWindowLongW(ok, GWL_STYLE) & 0x1F);
    EXPECT_TRUE(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_FALSE(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    Draw(m_dlg.m_ok, c, 0);
    EXPECT_EQ(m_light, c.At(0, 0));
    SendMessageW(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
}

TEST_F(FlatButton, FramesEdgesAndFocusOfEachLook)
{
    const COLORREF F = m_face, H = m_light, S = m_shadow, K = kBlack;
    struct Case {
        const char* what;
        int side;  // screen height: 320 normal, 640 high resolution
        DWORD flat, border, flatFocus;
        BOOL makeDefault;
        UINT state;
        COLORREF diagonal[4];  // pixels (0,0) to (3,3)
        int focusInset;        // row of the dotted focus line; 0: none
    };
    const Case cases[] = {
        {"classic idle", 320, 0, 1, 1, FALSE, 0, {H, F, F, F}, 0},
        {"classic pressed", 320, 0, 1, 1, FALSE, ODS_SELECTED, {S, F, F, F}, 0},
        {"classic default", 320, 0, 1, 1, TRUE, 0, {K, H, F, F}, 0},
        {"classic default, high resolution", 640, 0, 1, 1, TRUE, 0, {K, K, H, F}, 0},
        {"classic focused", 320, 0, 1, 1, FALSE, ODS_FOCUS, {K, H, F, F}, 1 + 3},
        {"classic focused, high resolution", 640, 0, 1, 1, FALSE, ODS_FOCUS, {K, K, H, F}, 2 + 6},
        {"flat idle", 320, 1, 1, 1, FALSE, 0, {K, F, F, F}, 0},
        {"flat pressed", 320, 1, 1, 1, FALSE, ODS_SELECTED, {K, S, F, F}, 0},
        {"flat default", 320, 1, 1, 1, TRUE, 0, {K, K, F, F}, 0},
        {"flat focused", 320, 1, 1, 1, FALSE, ODS_FOCUS, {K, K, F, F}, 2 + 3},
        {"flat focused, high resolution", 640, 1, 1, 1, FALSE, ODS_FOCUS, {K, K, K, F}, 3 + 6},
        {"flat focused without flat focus", 320, 1, 1, 0, FALSE, ODS_FOCUS, {K, K, F, F}, 0},
        {"flat without border, pressed", 320, 1, 0, 1, FALSE, ODS_SELECTED, {F, F, F, F}, 0},
        {"flat without border, default", 320, 1, 0, 1, TRUE, 0, {F, F, F, F}, 0},
    };
    CFlatButton& b = m_dlg.m_cancel;
    b.SetWindowText(L"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::CTestDevice dev(testkit::ScreenProfile(c.side * 3 / 4, c.side));
        UpdateHiResFlag();
        SetLook(b, c.flat, c.border, c.flatFocus, 1);
        SendMessageW(b.m_hWnd, BM_SETSTYLE, c.makeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, FALSE);
        CCanvas canvas(60, 24);
        Draw(b, canvas, c.state);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(c.diagonal[i], canvas.At(i, i)) << "pixel " << i;
        EXPECT_EQ(0, canvas.Count(RGB(255, 0, 255))) << "every pixel is painted";
        int nFocusPixels = 0;
        for (int y = 0; y < canvas.m_h; y++)
            for (int x = 0; x < canvas.m_w; x++)
                nFocusPixels += canvas.At(x, y) != F && x > 3 && y > 3 && x < canvas.m_w - 4 && y < canvas.m_h - 4;
        if (c.focusInset) {
            int fi = c.focusInset;
            EXPECT_GT(nFocusPixels, 0);
            int onLine = 0;
            for (int x = fi; x < canvas.m_w - fi; x++)
                onLine += canvas.At(x, fi) != F;
            EXPECT_GT(onLine, (canvas.m_w - 2 * fi) / 3) << "dotted line at row " << fi;
            EXPECT_EQ(F, canvas.At(canvas.m_w / 2, fi - 1));
        } else {
            EXPECT_EQ(0, nFocusPixels);
        }
    }
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", m_device->Dir().c_str());
    UpdateHiResFlag();
}

TEST_F(FlatButton, DisabledCaptionIsEmbossed)
{
    CFlatButton& b = m_dlg.m_cancel;
    SetLook(b, 1, 0, 1, 1);  // no frame or edge: every light or dark pixel is caption
    CCanvas enabled(60, 24), disabled(60, 24);
    Draw(b, enabled, 0);
    Draw(b, disabled, ODS_DISABLED);
    COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(enabled.Count(text), 0);
    EXPECT_EQ(0, enabled.Count(m_light) + enabled.Count(m_shadow));
    EXPECT_EQ(0, disabled.Count(text));
    EXPECT_GT(disabled.Count(m_light), 0);
    EXPECT_GT(disabled.Count(m_shadow), 0);
}

TEST_F(FlatButton, IconPlacementAndChoice)
{
    CFlatButton& b = m_dlg.m_icon;
    SetLook(b, 0, 1, 1, 1);
    ASSERT_EQ(0, b.SetIconHandles(SolidIcon(kRed), 16, 16, SolidIcon(kBlue), 16, 16, NULL, 0, 0));
    struct Place {
        UINT align;
        const wchar_t* caption;
        UINT state;
        POINT at;  // top-left of the drawn icon in a 40x40 button
    };
    const Place places[] = {
        {0, L"", 0, {12, 12}},
        {1, L"", 0, {12, 12}},
        {2, L"", 0, {12, 0}},
        {0, L"Go", 0, {3, 12}},
        {1, L"Go", 0, {12, 3}},
        {2, L"Go", 0, {21, 12}},
        {0, L"", ODS_SELECTED, {13, 13}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::to_string(p.align) + (p.caption[0] ? " with caption" : "") + (p.state ? " pressed" : ""));
        ASSERT_EQ(0, b.SetAlign(p.align));
        b.SetWindowText(p.caption);
        CCanvas c(40, 40);
        Draw(b, c, p.state);
        COLORREF drawn = p.state ? kRed : kBlue;
        POINT at = c.Find(drawn);
        EXPECT_EQ(p.at.x, at.x);
        EXPECT_EQ(p.at.y, at.y);
        EXPECT_EQ(256, c.Count(drawn));
    }
    // A caption that cannot be read beside the icon takes the whole button.
    for (UINT align : {0u, 2u}) {
        SCOPED_TRACE(align);
        b.SetAlign(align);
        b.SetWindowText(L"Defragmentation");
        CCanvas c(40, 40);
        Draw(b, c, 0);
        EXPECT_EQ(0, c.Count(kBlue));
    }
    // An alignment above 2 is refused and the icon stays where it was.
    b.SetAlign(2);
    b.SetWindowText(L"Go");
    EXPECT_EQ(4, b.SetAlign(3));
    EXPECT_EQ(4, b.SetIconAlign(3, TRUE));
    CCanvas c(40, 40);
    Draw(b, c, 0);
    EXPECT_EQ(21, c.Find(kBlue).x);
    // Only a change asked to redraw queues a repaint.
    struct Change {
        const char* what;
        std::function<int()> apply;
        bool repaint;
    } const changes[] = {
        {"align quietly", [&] { return b.SetIconAlign(0, FALSE); }, false},
        {"align and redraw", [&] { return b.SetIconAlign(2, TRUE); }, true},
        {"flat quietly", [&] { return b.SetFlat(TRUE, FALSE); }, false},
        {"raised and redraw", [&] { return b.SetFlat(FALSE, TRUE); }, true},
    };
    for (const Change& ch : changes) {
        SCOPED_TRACE(ch.what);
        b.ValidateRect(NULL);
        EXPECT_EQ(0, ch.apply());
        EXPECT_EQ(ch.repaint, GetUpdateRect(b.m_hWnd, NULL, FALSE) != FALSE);
    }
    EXPECT_FALSE(b.m_bFlat);

    b.SetWindowText(L"");
    struct Choice {
        const char* what;
        BOOL disabledIcon, showIcons;
        UINT state;
        COLORREF drawn;  // black: no icon at all
    };
    const Choice choices[] = {
        {"idle: normal icon", FALSE, TRUE, 0, kBlue},
        {"pressed: active icon", FALSE, TRUE, ODS_SELECTED, kRed},
        {"disabled without its icon: active icon unchanged", FALSE, TRUE, ODS_DISABLED, kRed},
        {"disabled: disabled icon", TRUE, TRUE, ODS_DISABLED, kGreen},
        {"icons switched off", TRUE, FALSE, 0, kBlack},
    };
    for (const Choice& ch : choices) {
        SCOPED_TRACE(ch.what);
        b.SetIconHandles(SolidIcon(kRed), 16, 16, SolidIcon(kBlue), 16, 16, ch.disabledIcon ? SolidIcon(kGreen) : NULL,
                         16, 16);
        SetLook(b, 0, 1, 1, ch.showIcons);
        CCanvas canvas(40, 40);
        Draw(b, canvas, ch.state);
        for (COLORREF col : {kRed, kBlue, kGreen})
            EXPECT_EQ(col == ch.drawn ? 256 : 0, canvas.Count(col));
    }
    // Without an active icon nothing is kept.
    b.SetIconHandles(NULL, 0, 0, SolidIcon(kBlue), 16, 16, NULL, 0, 0);
    SetLook(b, 0, 1, 1, 1);
    CCanvas none(40, 40);
    Draw(b, none, 0);
    EXPECT_EQ(0, none.Count(kBlue));
}

TEST_F(FlatButton, ClicksAndTapsReachTheOwner)
{
    HWND cancel = m_dlg.m_cancel.m_hWnd, check = m_dlg.m_check.m_hWnd;
    SendMessageW(cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(1, m_dlg.m_nCancelClicks);
    // A quick second tap is a second press, not a double click.
    LPARAM inside = MAKELPARAM(5, 5);
    SendMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(cancel, WM_LBUTTONUP, 0, inside);
    SendMessageW(cancel, WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
    SendMessageW(cancel, WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(3, m_dlg.m_nCancelClicks);

    // Pen-down shows the pressed look at once.
    SendMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_TRUE(SendMessageW(cancel, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageW(cancel, WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(4, m_dlg.m_nCancelClicks);

    // Check-box mode: each click toggles the pressed look, and the owner
    // still hears every click.
    SetLook(m_dlg.m_check, 0, 1, 1, 1);
    const COLORREF expected[] = {m_shadow, m_light, m_shadow};
    for (int i = 0; i < 3; i++) {
        SendMessageW(check, BM_CLICK, 0, 0);
        EXPECT_EQ(i + 1, m_dlg.m_nCheckClicks);
        CCanvas c(60, 20);
        Draw(m_dlg.m_check, c, 0);
        EXPECT_EQ(expected[i], c.At(0, 0)) << "click " << i + 1;
    }
}

TEST_F(FlatButton, DisablingMovesTheFocusOnlyWhenTheButtonHasIt)
{
    SetForegroundWindow(m_dlg.m_hWnd);
    HWND cancel = m_dlg.m_cancel.m_hWnd, edit = ::GetDlgItem(m_dlg.m_hWnd, 1005);
    SetFocus(edit);
    ASSERT_EQ(edit, GetFocus());
    EnableWindow(cancel, FALSE);
    EXPECT_EQ(edit, GetFocus());
    EnableWindow(cancel, TRUE);

    SetFocus(cancel);
    ASSERT_EQ(cancel, GetFocus());
    EnableWindow(cancel, FALSE);
    EXPECT_EQ(GetNextDlgTabItem(m_dlg.m_hWnd, cancel, FALSE), GetFocus());
    EXPECT_NE(cancel, GetFocus());
}

TEST_F(FlatButton, HoverShowsTheEdgeUntilThePointerLeaves)
{
    CFlatButton& b = m_dlg.m_cancel;
    SetLook(b, 1, 1, 1, 1);
    SetForegroundWindow(m_dlg.m_hWnd);
    RECT r;
    b.GetWindowRect(&r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    POINT client = centre;
    ScreenToClient(b.m_hWnd, &client);
    auto edge = [&]() {
        CCanvas c(60, 20);
        Draw(b, c, 0);
        return c.At(1, 1);
    };
    EXPECT_EQ(m_face, edge());
    SendMessageW(b.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(m_light, edge()) << "raised edge under the pointer";

    // The poll notices the pointer outside and ends the hover.
    SetCursorPos(r.right + 50, r.bottom + 50);
    testkit::PumpUntil([&] { return edge() == m_face; });
    EXPECT_EQ(m_face, edge());

    // A pen held down elsewhere does not start a hover; the classic look never does.
    SetCursorPos(centre.x, centre.y);
    SendMessageW(b.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(m_face, edge());
    SetLook(b, 0, 1, 1, 1);
    SendMessageW(b.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    SetLook(b, 1, 1, 1, 1);
    EXPECT_EQ(m_face, edge());
}

TEST_F(FlatButton, TheDialogHandsDrawingRequestsToTheButton)
{
    int before = m_dlg.m_ok.m_nDrawn;
    RedrawWindow(m_dlg.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_GT(m_dlg.m_ok.m_nDrawn, before);
    EXPECT_TRUE(ce::agent::CaptureWindow(m_dlg.m_hWnd, testkit::Artifact(L"flatbuttons_240x320.png")));
}
