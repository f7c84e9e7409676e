// Dialog layout per screen mode: which table, where the dialog goes, where the
// controls land (in the pinned dialog units), size types and rotation.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "DlgLayout.h"
#include "ProgramStart.h"
#include "ScreenModes.h"
#include "ScreenRotation.h"
#include "StandardButton.h"
#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

namespace {

int g_dummy;

// A program's standard buttons as far as a layout sees them: "Next" (string
// 68) and "Cancel" (string 70); a kept caption stays.
void SetStandardCaption(HWND hButton, BOOL bKeepCaption, int nKind)
{
    UINT nText = nKind == SB_NEXT ? 68 : nKind == SB_CANCEL ? 70 : 0;
    if (!bKeepCaption && nText)
        SetWindowTextW(hButton, LoadResString(nText));
}
const DLGLAYOUTITEM kPortrait[] = {
    {1001, 4, 100, 60, 14, SB_NEXT, &g_dummy, 0},
    {1003, 1, 1, 1, 1, 0, nullptr, 0},  // no such control: skipped
    {1002, 70, 100, 60, 14, SB_CANCEL, &g_dummy, DLF_KEEPCAPTION},
    {1004, 4, 20, 132, 60, 0, nullptr, 0},
    {0},
};
const DLGLAYOUTITEM kLandscape[] = {
    {1001, 150, 4, 40, 14, 0, nullptr, 0},
    {1002, 150, 20, 40, 14, 0, nullptr, DLF_HIDE},
    {1004, 4, 4, 140, 60, 0, nullptr, 0},
    {0},
};
const DLGLAYOUTITEM kSquare[] = {
    {1004, 2, 2, 50, 50, 0, nullptr, 0},
    {0},
};

class CSampleDlg : public CDialog {
public:
    explicit CSampleDlg(DWORD dwFlags = DLGLAYOUT_STANDARD) : CDialog(700, NULL), m_dwFlags(dwFlags)
    {
        m_bFullScreen = FALSE;
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_layout.Init(this, m_dwFlags, 0, 0, kPortrait, kLandscape, nullptr, nullptr, kSquare);
        return TRUE;
    }
    DWORD m_dwFlags;
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_layout.OnSize(nType);
        CDialog::OnSize(nType, cx, cy);
    }
    DlgLayout m_layout;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

RECT WindowRect(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

RECT Expected(const DLGLAYOUTITEM& it)
{
    LONG bu = GetDialogBaseUnits();
    int bx = LOWORD(bu), by = HIWORD(bu);
    return {it.x * bx / 4, it.y * by / 8, (it.x + it.cx) * bx / 4, (it.y + it.cy) * by / 8};
}

void ExpectAt(HWND dlg, const DLGLAYOUTITEM& it)
{
    ce::agent::ControlState s = ce::agent::ReadControl(dlg, it.nID);
    RECT e = Expected(it);
    EXPECT_TRUE(s.visible) << it.nID;
    EXPECT_TRUE(EqualRect(&s.rect, &e)) << it.nID << ": " << s.rect.left << "," << s.rect.top << "," << s.rect.right
                                        << "," << s.rect.bottom << " vs " << e.left << "," << e.top << "," << e.right
                                        << "," << e.bottom;
}

}  // namespace

TEST(ControlsLayout, EachScreenModeUsesItsTableAndDialogArea)
{
    CONTROLSHOST host = {};
    host.pfnInitStandardButton = SetStandardCaption;
    InstallControlsHost(host);
    struct Case {
        int w, h, mode, hires;
        RECT dlg;  // empty: the template's place
        const DLGLAYOUTITEM* table;
        const wchar_t* shot;
    } const cases[] = {
        {240, 320, 1, 0, {0, 26, 240, 294}, kPortrait, L"layout_240x320.png"},
        {320, 240, 2, 0, {0, 26, 320, 214}, kLandscape, L"layout_320x240.png"},
        {240, 240, 5, 0, {0, 26, 240, 214}, kSquare, L"layout_240x240.png"},
        {480, 640, 3, 1, {0, 52, 480, 588}, kPortrait, L"layout_480x640.png"},
        {640, 480, 4, 1, {0, 52, 640, 428}, kLandscape, nullptr},
        {480, 480, 6, 0, {}, nullptr, nullptr},
        {480, 800, 0, 0, {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        CSampleDlg dlg;
        ASSERT_TRUE(dlg.Create(700));
        HWND h = dlg.m_hWnd;
        EXPECT_EQ(c.mode, dlg.m_layout.m_nMode);
        EXPECT_EQ(c.hires, IsHiResScreen());
        RECT r = WindowRect(h);
        if (c.table) {
            EXPECT_TRUE(EqualRect(&r, &c.dlg)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            for (const DLGLAYOUTITEM* it = c.table; it->nID; ++it) {
                if (it->nID == 1003)
                    continue;
                if (it->dwFlags & DLF_HIDE)
                    EXPECT_FALSE(ce::agent::ReadControl(h, it->nID).visible);
                else
                    ExpectAt(h, *it);
            }
            if (c.shot) {
                UpdateWindow(h);
                EXPECT_TRUE(ce::agent::CaptureWindow(h, testkit::Artifact(c.shot)));
            }
        } else {
            // No table: the template's layout stays.
            RECT a = ce::agent::ReadControl(h, 1001).rect;
            RECT m = {5, 5, 25, 15};
            MapDialogRect(h, &m);
            EXPECT_TRUE(EqualRect(&a, &m));
        }
        if (c.mode == 1) {
            EXPECT_EQ(L"Next", ce::agent::ReadControl(h, 1001).text);
            EXPECT_EQ(L"B", ce::agent::ReadControl(h, 1002).text) << "caption kept";
        }
        dlg.m_layout.Destroy();
        dlg.DestroyWindow();
    }
    InstallControlsHost({});
}

TEST(ControlsLayout, ProgramsModesPickFallbacksSquashAndUnits)
{
    // A program whose VGA screens have tables of their own and fall back to
    // the small ones only when a dialog allows it, whose square screens may
    // squeeze the portrait table, with units of its own.
    static const SCREENMODEINFO kModes[] = {
        {480, 640, 3, TRUE, {0, 52, 480, 536}, eLayoutTable_480x640, eLayoutTable_240x320, DLGLAYOUT_VGA_FALLBACK,
         FALSE},
        {240, 240, 5, FALSE, {0, 26, 240, 188}, eLayoutTable_240x240, eLayoutTable_240x320,
         DLGLAYOUT_SQUARE_FALLBACK, TRUE},
        {0},
    };
    CONTROLSHOST host = {};
    host.pScreenModes = kModes;
    host.nLayoutUnitX = 7;
    host.nLayoutUnitY = 14;
    InstallControlsHost(host);
    const DWORD kSmall = DLGLAYOUT_240x320 | DLGLAYOUT_320x240;
    struct Case {
        int w, h;
        DWORD flags;
        RECT dlg;
        BOOL laidOut;
        int unit;  // pixels per 4 units across
        BOOL squashed;
    } const cases[] = {
        {480, 640, kSmall | DLGLAYOUT_VGA_FALLBACK, {0, 52, 480, 588}, TRUE, 14, FALSE},
        {480, 640, kSmall, {0, 52, 480, 588}, FALSE, 0, FALSE},
        {240, 240, kSmall | DLGLAYOUT_SQUARE_FALLBACK, {0, 26, 240, 214}, TRUE, 7, TRUE},
        {240, 240, kSmall | DLGLAYOUT_VGA_FALLBACK, {0, 26, 240, 214}, FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " flags " + std::to_string(c.flags));
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        CSampleDlg dlg(c.flags);
        ASSERT_TRUE(dlg.Create(700));
        HWND h = dlg.m_hWnd;
        RECT r = WindowRect(h);
        EXPECT_TRUE(EqualRect(&r, &c.dlg)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        RECT a = ce::agent::ReadControl(h, 1004).rect;
        if (c.laidOut) {
            const DLGLAYOUTITEM& it = kPortrait[3];
            int y = it.y, cy = it.cy;
            if (c.squashed) {
                y = y * 158 / 238;
                cy = cy * 158 / 238;
            }
            const int bx = c.unit, by = c.unit * 2;
            RECT e = {it.x * bx / 4, y * by / 8, (it.x + it.cx) * bx / 4, (y + cy) * by / 8};
            EXPECT_TRUE(EqualRect(&a, &e)) << a.left << "," << a.top << "," << a.right << "," << a.bottom << " vs "
                                           << e.left << "," << e.top << "," << e.right << "," << e.bottom;
        } else {
            // The template's place: origin and size mapped apart, as the dialog made it.
            RECT m = {5, 35, 20, 10};
            MapDialogRect(h, &m);
            m.right += m.left;
            m.bottom += m.top;
            EXPECT_TRUE(EqualRect(&a, &m)) << a.left << "," << a.top << "," << a.right << "," << a.bottom;
        }
        dlg.DestroyWindow();
    }
    InstallControlsHost({});
}

TEST(ControlsLayout, MinimizedSizeIsIgnoredAndRotationRelaysOut)
{
    testkit::CTestDevice dev(testkit::ScreenProfile(240, 320));
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(700));
    HWND h = dlg.m_hWnd;
    ASSERT_EQ(1, dlg.m_layout.m_nMode);
    EXPECT_EQ(0u, GetScreenOrientation());

    // The screen turns but only a minimised size notification arrives: nothing moves.
    WritePrivateProfileStringW(L"screen", L"Orientation", L"1", (dev.Dir() + L"state\\screen.ini").c_str());
    SendMessageW(h, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(1, dlg.m_layout.m_nMode);
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(2, dlg.m_layout.m_nMode);
    EXPECT_FALSE(ce::agent::ReadControl(h, 1002).visible) << "hidden in landscape";
    EXPECT_EQ(90u, GetScreenOrientation());

    // Back upright through the rotation call: the dialog hears the size change.
    EXPECT_EQ(1, RotateScreen(0));
    EXPECT_EQ(0u, GetScreenOrientation());
    EXPECT_EQ(1, dlg.m_layout.m_nMode);
    EXPECT_TRUE(ce::agent::ReadControl(h, 1002).visible) << "shown again in portrait";
    ExpectAt(h, kPortrait[2]);

    // AddControls replaces records by id and lays out again; unknown ids are not added.
    const DLGLAYOUTITEM more[] = {{1004, 8, 30, 100, 40, 0, nullptr, 0}, {1009, 1, 1, 1, 1, 0, nullptr, 0}, {0}};
    EXPECT_EQ(1, dlg.m_layout.AddControls(more, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(3u, dlg.m_layout.m_tables[eLayoutTable_240x320].size() - 1);
    ExpectAt(h, more[0]);
    dlg.m_layout.Destroy();
    EXPECT_NE(DWORD(DLGLAYOUT_MAGIC), dlg.m_layout.m_dwMagic);
    dlg.DestroyWindow();
}

TEST(ControlsLayout, RotationPicksTheNextSupportedTurn)
{
    struct Case {
        const char* mask;
        const wchar_t* from;
        int how;
        DWORD expect;
    } const cases[] = {
        {"7", L"4", 1, 0},                            // 270 + quarter counter-clockwise: upright
        {"7", L"1", 2, 0},                            // 90 clockwise: upright
        {"5", L"0", 180, 270},                        // 180 unsupported: on to 270
        {"7", L"0", 3, 180},   {"7", L"2", 99, 180},  // other: the current one again
    };
    for (const Case& c : cases) {
        testkit::CTestDevice dev(testkit::ScreenProfile(240, 320) + "Orientations=" + c.mask + "\r\n");
        WritePrivateProfileStringW(L"screen", L"Orientation", c.from, (dev.Dir() + L"state\\screen.ini").c_str());
        EXPECT_EQ(1, RotateScreen(c.how));
        EXPECT_EQ(c.expect, GetScreenOrientation()) << c.how;
    }
    testkit::CTestDevice old("[os]\r\nVersion=4.10\r\n[screen]\r\nWidth=240\r\nHeight=320\r\n");
    EXPECT_EQ(0, RotateScreen(90));
    EXPECT_EQ(0xFFFFu, GetScreenOrientation());
}
