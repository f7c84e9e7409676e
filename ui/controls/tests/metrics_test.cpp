// Screen modes, the font cache, colour shading and gradients.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "ScreenModes.h"
#include "testkit/test_device.h"

#include <string>

TEST(ControlsMetrics, ScreenModeClassificationAndHighResolutionFlag)
{
    struct Case {
        int w, h, mode, hires;
    } const cases[] = {
        {240, 320, 1, 0}, {320, 240, 2, 0}, {480, 640, 3, 1}, {640, 480, 4, 1},
        {240, 240, 5, 0}, {480, 480, 6, 0}, {480, 800, 0, 0}, {800, 480, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        EXPECT_EQ(c.mode, GetScreenMode());
        EXPECT_EQ(c.mode, UpdateHiResFlag());
        EXPECT_EQ(c.hires, IsHiResScreen());
        EXPECT_EQ(c.hires ? 14 : 7, ScaleForScreen(7));
    }
}

TEST(ControlsMetrics, ProgramsTableDecidesModesAndHighResolution)
{
    // A program with its own sizes: 480x480 and 800x480 double, 240x320 is
    // unknown to it.
    static const SCREENMODEINFO kModes[] = {
        {320, 240, 2, FALSE, {0, 26, 320, 188}, eLayoutTable_320x240, eLayoutTable_None, 0, FALSE},
        {480, 480, 6, TRUE, {0, 52, 480, 376}, eLayoutTable_240x240, eLayoutTable_None, 0, FALSE},
        {800, 480, 8, TRUE, {0, 52, 640, 376}, eLayoutTable_640x480, eLayoutTable_None, 0, FALSE},
        {0},
    };
    CONTROLSHOST host = {};
    host.pScreenModes = kModes;
    InstallControlsHost(host);
    struct Case {
        int w, h, mode, hires;
    } const cases[] = {{320, 240, 2, 0}, {480, 480, 6, 1}, {800, 480, 8, 1}, {240, 320, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        EXPECT_EQ(c.mode, UpdateHiResFlag());
        EXPECT_EQ(c.hires, IsHiResScreen());
        EXPECT_EQ(c.hires ? 14 : 7, ScaleForScreen(7));
        EXPECT_EQ(c.hires, IsHiResMode(c.mode));
    }
    EXPECT_EQ(kModes + 1, FindScreenMode(6));
    EXPECT_EQ(nullptr, FindScreenMode(1));
    InstallControlsHost({});
    EXPECT_EQ(eScreenMode_240x320, ScreenModeOf(240, 320)) << "the six again without the program";
    EXPECT_FALSE(IsHiResMode(eScreenMode_480x480));
}

TEST(ControlsMetrics, FontCacheKeysShareOneFontPerKey)
{
    testkit::CTestDevice dev(testkit::ScreenProfile(240, 320));
    FontCache::Clear();
    HFONT a = FontCache::GetFont(0x89);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, FontCache::GetFont(0x89));
    EXPECT_EQ(a, FontCache::GetFont(0x889)) << "bit 0x800 is outside the key";
    EXPECT_EQ(nullptr, FontCache::GetFont(0x48));
    EXPECT_EQ(1, FontCache::Count());
    LOGFONTW lf = {};
    GetObjectW(a, sizeof lf, &lf);
    EXPECT_EQ(-12, lf.lfHeight);  // 9 points at 96 dpi
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);

    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(FontCache::SetWindowFont(0, w));
    EXPECT_FALSE(FontCache::SetWindowFont(0x40, w));
    EXPECT_TRUE(FontCache::SetWindowFont(8, w));
    EXPECT_EQ((LRESULT)FontCache::GetFont(8), SendMessageW(w, WM_GETFONT, 0, 0));
    DestroyWindow(w);
    FontCache::Clear();
    EXPECT_EQ(0, FontCache::Count());
}

TEST(ControlsMetrics, FontHeightsFollowTheDensity)
{
    struct Case {
        int side;
        DWORD key;
        LONG height;
    } const cases[] = {{320, 8, -10}, {640, 8, -21}, {320, 9, -12}, {640, 9, -24}};
    for (const Case& c : cases) {
        testkit::CTestDevice dev(testkit::ScreenProfile(c.side * 3 / 4, c.side));
        FontCache::Clear();
        LOGFONTW lf = {};
        GetObjectW(FontCache::GetFont(c.key), sizeof lf, &lf);
        EXPECT_EQ(c.height, lf.lfHeight) << c.side << " key " << c.key;
    }
    FontCache::Clear();
}

TEST(ControlsMetrics, AScreenThatChangesDensityGetsFontsOfItsNewDensity)
{
    FontCache::Clear();
    LONG heights[3] = {};
    const int sides[3] = {320, 640, 320};
    for (int i = 0; i < 3; ++i) {
        testkit::CTestDevice dev(testkit::ScreenProfile(sides[i] * 3 / 4, sides[i]));
        LOGFONTW lf = {};
        GetObjectW(FontCache::GetFont(0x89), sizeof lf, &lf);
        heights[i] = lf.lfHeight;
    }
    EXPECT_EQ(-12, heights[0]);
    EXPECT_EQ(-24, heights[1]) << "the title font kept from 96 dpi";
    EXPECT_EQ(-12, heights[2]);
    EXPECT_EQ(2, FontCache::Count()) << "one font per key and density";
    FontCache::Clear();
}

TEST(ControlsMetrics, ShadeAndAverageColours)
{
    EXPECT_EQ(COLORREF(0x00007F), ShadeColor(0x0000FF, 50));
    EXPECT_EQ(COLORREF(0), ShadeColor(0, 60));
    EXPECT_EQ(COLORREF(0x0000FF), ShadeColor(0x00007F, 300)) << "brightens up to full value only";
    EXPECT_EQ(ShadeColor(0x336699, 75), ShadeColor(0x336699, 75));
    EXPECT_EQ(RGB(100, 50, 25), AverageColor(RGB(200, 100, 50), RGB(0, 0, 0)));
}

TEST(ControlsMetrics, GradientLinesRunFromStartTowardsEnd)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, bmp);
    RECT all = {0, 0, 20, 20};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FillGradient(dc, 0, 0, 10, 1, TRUE, RGB(0, 0, 200), RGB(200, 0, 0));
    EXPECT_EQ(RGB(0, 0, 200), GetPixel(dc, 5, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 5, 1));
    FillGradient(dc, 0, 5, 10, 5, TRUE, RGB(0, 0, 0), RGB(0, 0, 0));  // empty span
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 5, 5));
    FillGradient(dc, 0, 10, 4, 20, FALSE, RGB(0, 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 0, 12));
    EXPECT_EQ(RGB(150, 0, 0), GetPixel(dc, 3, 12));
    DeleteDC(dc);
    DeleteObject(bmp);
}

// A subtitle too long for its line beside the title wraps into the band's
// height right of the title; one that fits stays on its line; one that
// cannot fit either way keeps its line (shortened). Whoever checks a page
// gets what was painted, in which font and room.
TEST(ControlsMetrics, TitleBandSubtitleWrapsBesideTheTitleWhereItFits)
{
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    HFONT sub = FontCache::GetFont(8);
    auto width = [&](HFONT f, LPCWSTR t) {
        HGDIOBJ old = SelectObject(dc, f);
        SIZE sz;
        GetTextExtentPoint32W(dc, t, (int)wcslen(t), &sz);
        SelectObject(dc, old);
        return (int)sz.cx;
    };
    const int line = 240 - 36 - 6;
    // Words of the subtitle font, as many as make the text longer than its line.
    std::wstring longSub, hopeless;
    while (width(sub, longSub.c_str()) <= line + 20)
        longSub += L"Word ";
    longSub.pop_back();
    hopeless = longSub + L" " + longSub + L" " + longSub;
    struct Case {
        LPCWSTR title;
        std::wstring subtitle;
        BOOL wraps;
    } const cases[] = {
        {L"Report", L"Report", FALSE},
        {L"Tool", longSub, TRUE},
        {L"A title that takes most of the band", hopeless, FALSE},
    };
    TITLEBANDTEXT none1, none2;
    EXPECT_FALSE(GetPaintedTitleBand(w, none1, none2)) << "nothing painted yet";
    for (const Case& c : cases) {
        PaintDialogTitle(w, dc, c.title, c.subtitle.c_str(), NULL, 2);
        TITLEBANDTEXT title, subtitle;
        ASSERT_TRUE(GetPaintedTitleBand(w, title, subtitle)) << c.title;
        EXPECT_EQ(c.subtitle, (LPCWSTR)subtitle.strText) << c.title;
        EXPECT_EQ(sub, subtitle.hFont);
        EXPECT_EQ(c.wraps, subtitle.bWraps) << c.title;
        EXPECT_EQ(30, subtitle.rcRoom.bottom) << c.title;  // on the band's rule
        EXPECT_EQ(240 - 36, subtitle.rcRoom.right) << c.title;
        if (c.wraps) {
            // Right of the title, and the lines it takes fit the band.
            EXPECT_GT(subtitle.rcRoom.left, 6 + width(title.hFont, c.title)) << c.title;
            EXPECT_GE(subtitle.rcRoom.top, 0);
            RECT need = {0, 0, subtitle.rcRoom.right - subtitle.rcRoom.left, 0};
            HGDIOBJ old = SelectObject(dc, sub);
            DrawTextW(dc, c.subtitle.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            EXPECT_LE(need.bottom, subtitle.rcRoom.bottom - subtitle.rcRoom.top);
            EXPECT_GT(need.bottom, 20) << "more than one line";
        } else {
            EXPECT_EQ(6, subtitle.rcRoom.left) << c.title;
        }
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// A subtitle neither its line nor the room beside the title holds takes two
// lines: the first beside the title (which moves up to it), the second across
// the band on its rule. Each line reads whole, and together they are the
// subtitle; only what two lines cannot hold ends in "...".
TEST(ControlsMetrics, TitleBandSubtitleTakesTwoLinesBesideAndBelowTheTitle)
{
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    HFONT sub = FontCache::GetFont(8);
    auto width = [&](HFONT f, const std::wstring& t) {
        HGDIOBJ old = SelectObject(dc, f);
        SIZE sz;
        GetTextExtentPoint32W(dc, t.c_str(), (int)t.size(), &sz);
        SelectObject(dc, old);
        return (int)sz.cx;
    };
    const int line = 240 - 36 - 6;
    const wchar_t* title = L"Cleanup wizard";
    std::wstring twoLines;
    while (width(sub, twoLines) <= line + 40)
        twoLines += L"Step ";
    twoLines.pop_back();
    const std::wstring tooLong = twoLines + L" " + twoLines;
    EXPECT_EQ(0, SubtitleShortfall(w, 240, L"Step"));
    EXPECT_EQ(width(sub, twoLines) - line, SubtitleShortfall(w, 240, twoLines.c_str()));
    for (const std::wstring& subtitle : {twoLines, tooLong}) {
        PaintDialogTitle(w, dc, title, subtitle.c_str(), NULL, 2);
        std::vector<TITLEBANDTEXT> lines;
        ASSERT_TRUE(GetPaintedTitleLines(w, lines));
        ASSERT_EQ(3u, lines.size()) << "the title and two lines";
        const TITLEBANDTEXT &t = lines[0], &first = lines[1], &second = lines[2];
        EXPECT_STREQ(title, t.strText);
        EXPECT_LE(t.rcRoom.bottom, second.rcRoom.top + 4) << "the title moved up";
        EXPECT_GE(first.rcRoom.left, 6 + width(t.hFont, title)) << "first line beside the title";
        EXPECT_LE(first.rcRoom.bottom, second.rcRoom.top + 4);
        EXPECT_EQ(6, second.rcRoom.left) << "second line across the band";
        EXPECT_EQ(30, second.rcRoom.bottom) << "on the band's rule";
        EXPECT_LE(width(sub, (LPCWSTR)first.strText), first.rcRoom.right - first.rcRoom.left);
        EXPECT_EQ(subtitle, std::wstring((LPCWSTR)first.strText) + L" " + (LPCWSTR)second.strText);
        if (subtitle == twoLines) {
            EXPECT_FALSE(second.bShortened);
            EXPECT_LE(width(sub, (LPCWSTR)second.strText), second.rcRoom.right - second.rcRoom.left);
        } else {
            EXPECT_TRUE(second.bShortened);
        }
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// Every painted line's letters lie within the room recorded for it: the
// small subtitle font is drawn wider than it measures, and a right-aligned
// subtitle lost its last letters at the icon.
TEST(ControlsMetrics, TitleBandLettersStayInTheirRoom)
{
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    HDC wdc = GetDC(w);
    HDC dc = CreateCompatibleDC(wdc);
    HBITMAP bmp = CreateCompatibleBitmap(wdc, 240, 40);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    const wchar_t* subtitles[] = {L"Application uninstaller", L"Permanently remove selected program?",
                                  L"Step 2 of 3, collecting matching files and folders..."};
    for (const wchar_t* subtitle : subtitles) {
        RECT all = {0, 0, 240, 40};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        PaintDialogTitle(w, dc, L"Uninstall", subtitle, NULL, 2);
        std::vector<TITLEBANDTEXT> lines;
        ASSERT_TRUE(GetPaintedTitleLines(w, lines));
        // The subtitle's own colour, wherever its letters are.
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 240; ++x)
                if (GetPixel(dc, x, y) == RGB(255, 0, 0))
                    right = std::max(right, x);
        ASSERT_GT(right, 0) << "subtitle painted";
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_LT(right, lines[i].rcRoom.right) << "letters past the room";
        // No letter cut: as many of its pixels as the lines drawn alone,
        // unclipped, on a wide canvas.
        auto red = [&](int width) {
            int n = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < width; ++x)
                    n += GetPixel(dc, x, y) == RGB(255, 0, 0);
            return n;
        };
        int painted = red(240), alone = 0;
        HBITMAP wide = CreateCompatibleBitmap(wdc, 400, 40);
        SelectObject(dc, wide);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 0, 0));
        for (size_t i = 1; i < lines.size(); ++i) {
            RECT canvas = {0, 0, 400, 40}, r = canvas;
            FillRect(dc, &canvas, (HBRUSH)GetStockObject(WHITE_BRUSH));
            HGDIOBJ f = SelectObject(dc, lines[i].hFont);
            DrawTextW(dc, lines[i].strText, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            SelectObject(dc, f);
            alone += red(400);
        }
        SelectObject(dc, bmp);
        DeleteObject(wide);
        EXPECT_GE(painted * 100, alone * 99) << "painted " << painted << " of " << alone;
        // Its lines hold the whole subtitle.
        std::wstring joined;
        for (size_t i = 1; i < lines.size(); ++i)
            joined += (joined.empty() ? L"" : L" ") + std::wstring((LPCWSTR)lines[i].strText);
        EXPECT_EQ(std::wstring(subtitle), joined);
    }
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(w, wdc);
    DestroyWindow(w);
}
