// The shared painting as corvanta uses it: shades, gradient lines, its font
// switch, the title rules and the shaded boxes, at the low resolution and on a
// screen that only corvanta counts as high-resolution (480x800).
#include "app_fixture.h"

#include "AppServices.h"
#include "CCfg.h"
#include "ScreenMetrics.h"
#include "testkit/canvas.h"
#include "ScreenModes.h"
#include "ui/ShadedBox.h"

namespace {

const COLORREF kCanvas = RGB(255, 0, 255);

// A window whose client area is w x h, for the title's measures.
HWND MakeWindow(int w, int h)
{
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

COLORREF RuleColour(int x, int nDivisor)
{
    int m = 255 * x / nDivisor;
    return RGB(m, 0, 255 - m);
}

}  // namespace

using PaintingTest = AppTest;

TEST_F(PaintingTest, ShadesAndGradientLines)
{
    struct Case {
        COLORREF cr;
        int percent;
        COLORREF expected;
    } const cases[] = {
        {0xFFFFFF, 50, 0x7F7F7F}, {0xFFFFFF, 200, 0xFFFFFF}, {0x000000, 50, 0},
        {0x000000, 200, 0},       {0x0000FF, 100, 0x0000FF}, {0x0000FF, 50, 0x00007F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColor(c.cr, c.percent), c.expected) << std::hex << c.cr << " at " << std::dec << c.percent;
    // Past the cache's 128 entries the results stay right.
    for (int p = 1; p <= 150; ++p) {
        COLORREF cr = ShadeColor(0xFF0000, p);
        EXPECT_NEAR((int)GetBValue(cr), p >= 100 ? 255 : p * 255 / 100, 1) << p;
        EXPECT_EQ(ShadeColor(0xFF0000, p), cr) << p;
    }

    testkit::CCanvas canvas(4, 10);
    FillGradient(canvas.m_dc, 0, 0, 4, 10, TRUE, 0x000000, 0x0000FF);
    const int reds[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(canvas.At(0, y), RGB(reds[y], 0, 0)) << y;
        EXPECT_EQ(canvas.At(3, y), RGB(reds[y], 0, 0)) << y;
    }
    FillGradient(canvas.m_dc, 0, 5, 4, 5, TRUE, 0xFFFFFF, 0xFFFFFF);  // empty: nothing drawn
    EXPECT_EQ(canvas.At(0, 5), RGB(127, 0, 0));
}

TEST_F(PaintingTest, FontKeysAndTheClearTypeSwitch)
{
    StartCorvantaLog();
    FontCache::Clear();
    for (DWORD key : {0x0u, 0x40u, 0x46u})
        EXPECT_EQ(FontCache::GetFont(key), nullptr) << std::hex << key;
    HWND hWnd = MakeWindow(100, 20);
    EXPECT_FALSE(FontCache::SetWindowFont(0x46, hWnd));
    EXPECT_TRUE(Logged(L"Error, unable to get font from cache, dwPackedFont = 0x46"));
    EXPECT_TRUE(FontCache::SetWindowFont(0x88, hWnd));
    EXPECT_EQ((HFONT)SendMessageW(hWnd, WM_GETFONT, 0, 0), FontCache::GetFont(0x88));
    DestroyWindow(hWnd);

    const DWORD dwClearType = CCfg::UseClearType;
    struct Case {
        DWORD dwClearType;
        BYTE quality;
    } const cases[] = {{1, 5}, {0, DEFAULT_QUALITY}};
    for (const Case& c : cases) {
        FontCache::Clear();
        CCfg::UseClearType = c.dwClearType;
        HFONT hFont = FontCache::GetFont(0x88);
        EXPECT_EQ(FontCache::GetFont(0x88), hFont) << "one font per key";
        EXPECT_EQ(FontCache::Count(), 1);
        LOGFONTW lf = {};
        ASSERT_TRUE(GetObjectW(hFont, sizeof lf, &lf));
        EXPECT_EQ(lf.lfQuality, c.quality);
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
    CCfg::UseClearType = dwClearType;
    FontCache::Clear();
}

TEST_F(PaintingTest, TitleRulesAndIconOnALowResolutionScreen)
{
    UseScreen(240, 320);
    ASSERT_EQ(IsHiResScreen(), 0);
    const int W = 240, H = 200;
    HWND hWnd = MakeWindow(W, H);
    HICON hIcon = LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
    struct Case {
        int style, bottomRuleY;  // -1: none
    } const cases[] = {{0, -1}, {2, H - 27}, {3, H - 27}, {4, H - 83}};
    for (const Case& c : cases) {
        testkit::CCanvas canvas(W, H);
        PaintDialogTitle(hWnd, canvas.m_dc, L"", L"", hIcon, c.style);
        for (int x = 0; x < W - 36; ++x) {
            bool drawn = x >= 1 && (x & 2) == 0;
            EXPECT_EQ(canvas.At(x, 30), drawn ? RuleColour(x, W - 36) : kCanvas) << "top rule x " << x;
        }
        EXPECT_EQ(canvas.At(201, 30), RuleColour(201, W - 36));
        EXPECT_EQ(canvas.At(205, 30), kCanvas);
        for (int y : {H - 27, H - 83})
            EXPECT_EQ(canvas.At(W - 3, y), y == c.bottomRuleY ? RuleColour(W - 3, W) : kCanvas)
                << "style " << c.style << " row " << y;
        EXPECT_EQ(canvas.At(205, 2), kCanvas);
        int nIconPixels = 0;
        for (int y = 2; y < 34; ++y)
            for (int x = 206; x < 238; ++x)
                nIconPixels += canvas.At(x, y) != kCanvas;
        EXPECT_GT(nIconPixels, 0) << "icon at 206, 2";
    }
    DestroyWindow(hWnd);
}

TEST_F(PaintingTest, ShadedBoxesWithOpenSides)
{
    UseScreen(240, 320);
    ASSERT_EQ(IsHiResScreen(), 0);
    const COLORREF F = 0x00C000, B = 0x0000FF;
    testkit::CCanvas canvas(20, 10);
    DrawShadedBox(canvas.m_dc, 0, 0, 20, 10, TRUE, F, B, 0);
    EXPECT_EQ(canvas.At(5, 0), B);
    EXPECT_EQ(canvas.At(0, 5), canvas.At(19, 5)) << "both sides bordered";
    EXPECT_EQ(canvas.At(5, 1), ShadeColor(F, 50)) << "the fill starts at the shade";
    EXPECT_NE(canvas.At(5, 8), F) << "the fill never reaches its end colour";

    testkit::CCanvas open(20, 10);
    DrawShadedBoxReversed(open.m_dc, 0, 0, 20, 10, TRUE, F, B, SHADEDBOX_OPEN_LEFT);
    EXPECT_EQ(open.At(0, 1), F) << "an open side is filled to the edge";
    EXPECT_EQ(open.At(5, 1), F) << "the reversed fill starts at the colour";
    EXPECT_EQ(open.At(19, 1), canvas.At(19, 1)) << "the closed side keeps its border";
}

TEST_F(PaintingTest, CorvantasHighResolutionModesDoubleTheTitleAndBoxes)
{
    UseScreen(480, 800);
    ASSERT_EQ(IsHiResScreen(), 1);

    const int W = 480, H = 400;
    HWND hWnd = MakeWindow(W, H);
    testkit::CCanvas title(W, H);
    PaintDialogTitle(hWnd, title.m_dc, L"", L"", nullptr, 2);
    for (int y : {59, 60}) {
        EXPECT_EQ(title.At(1, y), kCanvas) << "the rule starts at 2";
        EXPECT_EQ(title.At(4, y), RuleColour(4, W - 36)) << y;
        EXPECT_EQ(title.At(6, y), kCanvas) << y;
    }
    EXPECT_EQ(title.At(4, 30), kCanvas) << "no low-resolution rule";
    EXPECT_EQ(title.At(4, H - 54), RuleColour(4, W));
    DestroyWindow(hWnd);

    const COLORREF F = 0x00C000, B = 0x0000FF;
    testkit::CCanvas box(20, 10);
    DrawShadedBox(box.m_dc, 0, 0, 20, 10, TRUE, F, B, SHADEDBOX_OPEN_RIGHT);
    EXPECT_EQ(box.At(5, 1), B) << "a second border row";
    EXPECT_EQ(box.At(1, 5), box.At(0, 5)) << "and column";
    EXPECT_EQ(box.At(5, 2), ShadeColor(F, 50)) << "the fill inside two pixels";
    EXPECT_EQ(box.At(19, 2), ShadeColor(F, 50)) << "to the open edge";

    UseScreen(240, 320);
}
