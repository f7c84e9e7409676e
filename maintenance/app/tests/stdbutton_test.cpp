// Standard buttons: caption, icon, icon side and flat look by kind, on
// ordinary and high-resolution screens; the message boxes and the report
// page bind their buttons as flat buttons, so those get their icons too.
// The icons are read back from what the button draws.
#include <gtest/gtest.h>

#include "Cfg.h"
#include "Dlg_Report.h"
#include "FlatButton.h"
#include "MsgBox.h"
#include "MsgDialogs.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A screen of the given size for the scope; the device the test runs in
// (if any) is named again afterwards.
class ScopedScreen {
public:
    ScopedScreen(int w, int h) : m_device(std::in_place, testkit::ScreenProfile(w, h)) { UpdateHiResFlag(); }
    ~ScopedScreen()
    {
        m_device.reset();
        UpdateHiResFlag();
    }

private:
    std::optional<testkit::CTestDevice> m_device;
};

// The canvas a button draws into; captions, faces, edges and focus lines are
// grey, so only icons have colour.
class CCanvas : public testkit::CCanvas {
public:
    using testkit::CCanvas::CCanvas;
    bool Coloured(int x, int y) const
    {
        COLORREF c = At(x, y);
        int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return std::max(r, std::max(g, b)) - std::min(r, std::min(g, b)) >= 60;
    }
    // Bounding box of the coloured pixels; empty when there are none.
    RECT ColouredBox() const
    {
        RECT box = {m_w, m_h, 0, 0};
        for (int y = 0; y < m_h; y++)
            for (int x = 0; x < m_w; x++)
                if (Coloured(x, y)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right == 0)
            box = RECT{0, 0, 0, 0};
        return box;
    }
};

const int kCanvasW = 150, kCanvasH = 48;

void Draw(CFlatButton& b, CCanvas& c)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = b.GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = b.m_hWnd;
    dis.hDC = c.m_dc;
    dis.rcItem = {0, 0, c.m_w, c.m_h};
    b.DrawItem(&dis);
}

// Where the button drew its icon, checked pixel by pixel against the icon
// drawn alone: the top-left corner of the icon, or (-1, -1) when the button
// shows no icon at all.
POINT IconOn(CFlatButton& b, HICON hExpected)
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    CCanvas button(kCanvasW, kCanvasH, face);
    Draw(b, button);
    RECT got = button.ColouredBox();
    if (got.right == 0)
        return {-1, -1};
    if (!hExpected) {
        ADD_FAILURE() << "the button shows an icon where none belongs";
        return {-2, -2};
    }
    CCanvas alone(64, 64, face);
    DrawIconEx(alone.m_dc, 0, 0, hExpected, 0, 0, 0, NULL, DI_NORMAL);
    RECT want = alone.ColouredBox();
    int dx = got.left - want.left, dy = got.top - want.top;
    int nDiffer = 0;
    for (int y = want.top; y < want.bottom; y++)
        for (int x = want.left; x < want.right; x++) {
            int bx = x + dx, by = y + dy;
            if (bx < 0 || by < 0 || bx >= kCanvasW || by >= kCanvasH || button.At(bx, by) != alone.At(x, y))
                ++nDiffer;
        }
    EXPECT_EQ(want.right - want.left, got.right - got.left) << "icon width";
    EXPECT_EQ(want.bottom - want.top, got.bottom - got.top) << "icon height";
    EXPECT_EQ(0, nDiffer) << "pixels unlike the expected icon";
    return {dx, dy};
}

HICON LoadIconId(WORD nId)
{
    return (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId), IMAGE_ICON, 0, 0, 0);
}

// The five-button box's template as a plain host: "Yes" bound as a flat
// button, "No" left an ordinary button.
class CHostDlg : public CDialog {
public:
    CHostDlg() : CDialog(IDD_MSGBOX_YESNOALL, NULL) { m_bFullScreen = FALSE; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_MSG_YES, m_btn);
    }
    CFlatButton m_btn;
};

class StandardButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFlat = CCfg::Btn_Is_Flat;
        m_savedIcons = CCfg::Btn_Has_Icons;
        CCfg::Btn_Has_Icons = 1;
    }
    void TearDown() override
    {
        CCfg::Btn_Is_Flat = m_savedFlat;
        CCfg::Btn_Has_Icons = m_savedIcons;
    }
    DWORD m_savedFlat = 1, m_savedIcons = 1;
};

std::wstring Text(HWND h)
{
    wchar_t buf[128] = L"";
    GetWindowTextW(h, buf, 128);
    return buf;
}

}  // namespace

TEST_F(StandardButton, CaptionIconSideAndLookOfEveryKind)
{
    enum Side { None, Left, Right };
    struct Case {
        int kind;
        BOOL keep;
        const wchar_t* caption;  // after the call; "Before" is the caption it had
        WORD iconHi, iconLo;     // 0: no icon
        Side side;               // None: the button is left as it was
    };
    const Case cases[] = {
        {SB_NEXT, FALSE, L"Next", 1017, 1015, Right},
        {SB_NEXT, TRUE, L"Before", 1017, 1015, Right},
        {SB_BACK, FALSE, L"Back", 1016, 1014, Left},
        {SB_OK, FALSE, L"Ok", 842, 841, Left},
        {SB_YES, FALSE, L"Yes", 842, 841, Left},
        {SB_NO, FALSE, L"No", 866, 867, Left},
        {SB_YES_TO_ALL, FALSE, L"Yes to all", 890, 892, Left},
        {SB_NO_TO_ALL, FALSE, L"No to all", 889, 891, Left},
        {SB_CANCEL, FALSE, L"Cancel", 1019, 1018, Left},
        {SB_CLOSE, FALSE, L"Close", 863, 862, Left},
        {SB_REFRESH, FALSE, L"Refresh", 0, 0, Left},
        {SB_REPORT, FALSE, L"Report", 0, 0, Left},
        {SB_LEGEND, FALSE, L"Legend", 818, 814, Left},
        {SB_DEFRAGMENT, FALSE, L"Defragment", 835, 836, Left},
        {SB_DELETE, FALSE, L"Delete", 1000, 1001, Left},
        {SB_INFO, TRUE, L"Before", 818, 814, Left},
        {SB_INFO, FALSE, L"Info", 818, 814, Left},
        {SB_ICON_ONLY, FALSE, L"Before", 835, 836, Left},
        {SB_ADD, FALSE, L"Before", 0, 0, None},
        {SB_BROWSE, FALSE, L"Before", 0, 0, None},
        {37, FALSE, L"Before", 0, 0, None},
        {-1, FALSE, L"Before", 0, 0, None},
        {38, FALSE, L"Before", 0, 0, None},
    };
    for (int side : {320, 640}) {
        ScopedScreen screen(side * 3 / 4, side);
        const bool hiRes = side == 640;
        ASSERT_EQ(hiRes ? 1 : 0, IsHiResScreen());
        CHostDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_MSGBOX_YESNOALL));
        CFlatButton& b = dlg.m_btn;
        HICON hMarker = LoadIconId(IDI_QUESTION_LO);
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.keep ? " keeping its caption" : "") +
                         (hiRes ? ", high resolution" : ""));
            // The button as a dialog left it: a caption, another icon above it,
            // the opposite of the configured flat switch.
            CCfg::Btn_Is_Flat = n++ % 2;
            b.SetWindowText(L"Before");
            b.SetIconHandles(CopyIcon(hMarker), 32, 32, NULL, 0, 0, NULL, 0, 0);
            b.SetAlign(1);
            b.m_bFlat = !CCfg::Btn_Is_Flat;

            InitStandardButton(b.m_hWnd, c.keep, c.kind);

            EXPECT_EQ(std::wstring(c.caption), Text(b.m_hWnd));
            if (c.side == None) {
                EXPECT_EQ(!CCfg::Btn_Is_Flat, b.m_bFlat);
                POINT at = IconOn(b, hMarker);
                EXPECT_LT(at.y, (kCanvasH - 32) / 2) << "the earlier icon stays above the caption";
                EXPECT_GT(at.x, kCanvasW / 4);
                EXPECT_LT(at.x, kCanvasW / 2);
                continue;
            }
            EXPECT_EQ(CCfg::Btn_Is_Flat != 0, b.m_bFlat != 0);
            WORD nId = hiRes ? c.iconHi : c.iconLo;
            HICON hWant = nId ? LoadIconId(nId) : NULL;
            if (nId) {
                ASSERT_TRUE(hWant) << "icon " << nId << " is in the resources";
            }
            POINT at = IconOn(b, hWant);
            int size = hiRes ? 32 : 16;
            if (!nId) {
                EXPECT_EQ(-1, at.x) << "no icon, and the earlier one is gone";
            } else {
                EXPECT_EQ((kCanvasH - size) / 2, at.y) << "icon beside the caption";
                if (c.side == Left)
                    EXPECT_LT(at.x, kCanvasW / 4);
                else
                    EXPECT_GT(at.x, kCanvasW - size - kCanvasW / 4);
            }
            if (hWant)
                DestroyIcon(hWant);
        }
        DestroyIcon(hMarker);

        // The ids the program leaves without an icon are absent.
        for (WORD nId : {813, 815, 816, 817}) {
            HICON h = LoadIconId(nId);
            EXPECT_EQ(NULL, h) << nId;
            if (h)
                DestroyIcon(h);
        }

        // An ordinary button gets the caption and nothing else.
        HWND hPlain = ::GetDlgItem(dlg.m_hWnd, IDC_MSG_NO);
        InitStandardButton(hPlain, FALSE, SB_CANCEL);
        EXPECT_EQ(L"Cancel", Text(hPlain));
        EXPECT_EQ((LONG)BS_PUSHBUTTON, GetWindowLongW(hPlain, GWL_STYLE) & 0x0F);
        dlg.DestroyWindow();
    }
}

TEST_F(StandardButton, MessageBoxAndReportButtonsShowTheirIcons)
{
    CCfg::Btn_Is_Flat = 1;
    ScopedScreen screen(480, 640);
    struct Box {
        DWORD kind;
        std::vector<std::pair<int, WORD>> buttons;  // control, icon
        int press, result;
        const char* shot;  // screenshot kept for a look at the box
    };
    const Box boxes[] = {
        {0, {{IDC_MSG_CLOSE, 863}}, IDC_MSG_CLOSE, IDOK, nullptr},
        {4, {{IDC_MSG_YES, 842}, {IDC_MSG_NO, 866}}, IDC_MSG_NO, IDNO, nullptr},
        {9,
         {{IDC_MSG_YES, 842},
          {IDC_MSG_NO, 866},
          {IDC_MSG_YESTOALL, 890},
          {IDC_MSG_NOTOALL, 889},
          {IDC_MSG_CANCEL, 1019}},
         IDC_MSG_NOTOALL,
         IDNOTOALL,
         "msgbox_five_buttons_hires.png"},
    };
    HFONT hButtonFont = FontCache::GetFont(136);
    for (const Box& box : boxes) {
        SCOPED_TRACE("message kind " + std::to_string(box.kind));
        int nSeen = 0;
        bool shot = false;
        ce::agent::SetDialogListener([&](HWND dlg, UINT) {
            ++nSeen;
            for (const auto& b : box.buttons) {
                SCOPED_TRACE("button " + std::to_string(b.first));
                HWND h = ::GetDlgItem(dlg, b.first);
                CFlatButton* p = DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandle(h));
                ASSERT_TRUE(p) << "bound as a flat button";
                EXPECT_TRUE(p->m_bFlat);
                EXPECT_EQ(hButtonFont, (HFONT)SendMessageW(h, WM_GETFONT, 0, 0));
                HICON hIcon = LoadIconId(b.second);
                POINT at = IconOn(*p, hIcon);
                EXPECT_LT(at.x, kCanvasW / 4) << "icon left of the caption";
                DestroyIcon(hIcon);
            }
            if (box.shot)
                shot = ce::agent::CaptureWindow(dlg, testkit::Artifact(std::string("buttons\\") + box.shot));
            ce::agent::Click(dlg, box.press);
        });
        EXPECT_EQ(box.result, ShowMessageDlg(box.kind, L"Delete the selected files?", L"Delete", L"Question", 0));
        ce::agent::SetDialogListener(nullptr);
        EXPECT_EQ(1, nSeen);
        if (box.shot) {
            EXPECT_TRUE(shot) << "screenshot written";
        }
    }

    // The report page's layout rows set up its three wizard buttons.
    CDlg_Report rep;
    rep.SetLastStep(FALSE);
    ASSERT_TRUE(rep.Create(IDD_REPORT));
    const struct {
        CFlatButton* button;
        const wchar_t* caption;
        WORD icon;
        bool right;
    } wizard[] = {
        {&rep.m_btnNext, L"Next", 1017, true},
        {&rep.m_btnBack, L"Back", 1016, false},
        {&rep.m_btnCancel, L"Cancel", 1019, false},
    };
    for (const auto& w : wizard) {
        SCOPED_TRACE(std::string(w.caption, w.caption + wcslen(w.caption)));
        EXPECT_EQ(std::wstring(w.caption), Text(w.button->m_hWnd));
        HICON h = LoadIconId(w.icon);
        POINT at = IconOn(*w.button, h);
        if (w.right)
            EXPECT_GT(at.x, kCanvasW / 2);
        else
            EXPECT_LT(at.x, kCanvasW / 4);
        DestroyIcon(h);
    }
    rep.DestroyWindow();
}
