// The kit's reading of letters by geometry: the figures a colour draws and
// the holes each encloses, whatever the font or the size.
#include <gtest/gtest.h>

#include "testkit/canvas.h"

#include <string>
#include <vector>

namespace {

const COLORREF kPaper = RGB(200, 40, 40), kInk = RGB(255, 255, 255);

bool IsInk(COLORREF c) { return GetRValue(c) > 170 && GetGValue(c) > 170 && GetBValue(c) > 170; }

}  // namespace

TEST(FigureHoles, LettersReadByTheirHolesAtEverySize)
{
    struct Case {
        const char* drawn;
        const wchar_t* text;  // written in the font, or null for two blocks
        int height;
        std::vector<int> figures;
    } const cases[] = {
        {"ok, small", L"ok", 13, {1, 0}},
        {"ok, doubled", L"ok", 26, {1, 0}},
        {"X", L"X", 13, {0}},
        {"B: two holes in one figure", L"B", 26, {2}},
        {"two solid blocks where ok should be", nullptr, 13, {0, 0}},
        {"nothing", L"", 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        testkit::CCanvas canvas(40, 40, kPaper);
        RECT all = {0, 0, 40, 40};
        if (c.text) {
            LOGFONTW lf = {};
            lf.lfHeight = c.height;
            lf.lfWeight = FW_BOLD;
            lstrcpyW(lf.lfFaceName, L"Tahoma");
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(canvas.m_dc, font);
            SetBkMode(canvas.m_dc, TRANSPARENT);
            SetTextColor(canvas.m_dc, kInk);
            DrawTextW(canvas.m_dc, c.text, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(canvas.m_dc, old);
            DeleteObject(font);
        } else {
            HBRUSH ink = CreateSolidBrush(kInk);
            RECT left = {10, 14, 18, 26}, right = {22, 14, 30, 26};
            FillRect(canvas.m_dc, &left, ink);
            FillRect(canvas.m_dc, &right, ink);
            DeleteObject(ink);
        }
        EXPECT_EQ(c.figures, testkit::FigureHoles(canvas, all, IsInk));
    }
}

// A hole is what the figure closes: background that reaches the area's edge
// is outside, even where the area cuts a ring open.
TEST(FigureHoles, BackgroundReachingTheAreaEdgeIsNoHole)
{
    testkit::CCanvas canvas(20, 20, kPaper);
    HBRUSH ink = CreateSolidBrush(kInk);
    RECT ring = {4, 4, 16, 16}, inside = {7, 7, 13, 13};
    FillRect(canvas.m_dc, &ring, ink);
    DeleteObject(ink);
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(canvas.m_dc, &inside, paper);
    DeleteObject(paper);
    EXPECT_EQ((std::vector<int>{1}), testkit::FigureHoles(canvas, RECT{0, 0, 20, 20}, IsInk));
    EXPECT_EQ((std::vector<int>{0}), testkit::FigureHoles(canvas, RECT{0, 0, 10, 20}, IsInk));
}
