// The world clock's views on the device's own pictures: frames of a strip,
// the option strip's geometry, the day table against the spherical
// terminator, the hour bands and the globe's turn.
#include "ButtonStripView.h"
#include "ClockView.h"
#include "DayView.h"
#include "GlobeView.h"
#include "StretchView.h"
#include "WorldMetrics.h"
#include "WorldTimeSettings.h"

#include "testkit/canvas.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

ImageDesc Desc(const wchar_t* low, const wchar_t* high, int columns, int rows, bool transparent)
{
    ImageDesc d;
    d.SetNames(low, high);
    d.columns = columns;
    d.rows = rows;
    d.transparent = transparent;
    return d;
}

// Every pixel of a drawing, for comparing two drawings.
std::vector<COLORREF> Pixels(const testkit::CCanvas& c)
{
    std::vector<COLORREF> out;
    for (int y = 0; y < c.m_h; ++y)
        for (int x = 0; x < c.m_w; ++x)
            out.push_back(c.At(x, y));
    return out;
}

std::vector<COLORREF> DrawFrame(CImageView& view, int frame, bool at)
{
    testkit::CCanvas c(view.FrameWidth(), view.FrameHeight());
    POINT origin = {0, 0};
    if (at)
        view.DrawAt(&c.m_dc, frame, origin);
    else
        view.Draw(&c.m_dc, frame);
    return Pixels(c);
}

}  // namespace

TEST(ImageView, StripFramesAndToggledState)
{
    ReadWorldDpi();
    CImageView globe;
    ASSERT_TRUE(globe.Load(Desc(L"60x60 Globes_LT_QVGA.png", L"120x120 Globes_LT_VGA.png", 24, 0, false), false));
    // The screen decides the picture: 60-pixel frames up to 320 x 320, 120 above.
    EXPECT_EQ(globe.FrameWidth(), GetSystemMetrics(SM_CXSCREEN) > 320 ? 120 : 60);
    EXPECT_EQ(globe.FrameWidth() * 24, globe.ImageWidth());
    std::vector<COLORREF> first = DrawFrame(globe, 0, false), last = DrawFrame(globe, 23, false);
    EXPECT_NE(first, last);
    EXPECT_EQ(DrawFrame(globe, 24, false), first) << "outside the strip Draw shows the toggled state (offset 0)";
    EXPECT_EQ(DrawFrame(globe, 24, true), first) << "outside the strip DrawAt shows the first frame";
    globe.TogglePressed();
    EXPECT_FALSE(globe.IsPressed()) << "a one-state view has no pressed look";

    // A second load frees the first picture; a refused request leaves the view empty.
    EXPECT_TRUE(globe.Load(Desc(L"check_QVGA.png", L"check_VGA.png", 2, 0, true), false));
    EXPECT_EQ(globe.FrameWidth() * 2, globe.ImageWidth());
    EXPECT_FALSE(globe.Load(Desc(L"check_QVGA.png", L"check_VGA.png", 0, 0, true), false));
    EXPECT_FALSE(globe.Load(Desc(L"check_QVGA.png", L"check_VGA.png", 2, 1, true), false));
    EXPECT_FALSE(globe.IsLoaded());
    EXPECT_FALSE(globe.Load(Desc(L"missing.png", L"missing.png", 1, 0, false), false));
    EXPECT_EQ(globe.FrameWidth(), 0);
}

TEST(ImageView, TwoStateButtonTogglesBetweenItsHalves)
{
    CImageView check;
    ImageDesc d = Desc(L"check_QVGA.png", L"check_VGA.png", 2, 0, true);
    d.twoState = true;
    ASSERT_TRUE(check.Load(d, false));
    std::vector<COLORREF> normal = DrawFrame(check, -1, false);
    check.TogglePressed();
    EXPECT_EQ(check.SourceX(), check.ImageWidth() - check.FrameWidth());
    EXPECT_EQ(DrawFrame(check, -1, false), DrawFrame(check, 1, false));
    EXPECT_NE(DrawFrame(check, -1, false), normal);
    check.TogglePressed();
    EXPECT_EQ(DrawFrame(check, -1, false), normal);
}

TEST(ButtonStrip, GeometryHitsAndSelection)
{
    CButtonStripView strip;
    ImageDesc d = Desc(L"options_QVGA.png", L"options_VGA.png", 2, 3, true);
    d.twoState = true;
    ASSERT_TRUE(strip.Load(d, false));
    int w = strip.FrameWidth(), h = strip.FrameHeight();
    EXPECT_EQ(h * 3, strip.ImageHeight());
    RECT out;
    POINT at = {10, 20};
    strip.Layout(out, at, 1, true);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.right - out.left, 3 * w + 2);
    EXPECT_EQ(out.bottom - out.top, h);
    EXPECT_EQ(strip.ButtonRect(1).left, 10 + w + 1);
    const struct {
        POINT p;
        int hit;
    } cases[] = {{{10, 20}, 0},
                 {{10 + w, 20}, -1},
                 {{10 + w + 1, 20 + h - 1}, 1},
                 {{10 + 3 * w + 1, 20}, 2},
                 {{10 + 3 * w + 2, 20}, -1},
                 {{10, 20 + h}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(strip.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
    EXPECT_EQ(strip.Selected(), 0);
    strip.Select(2);
    EXPECT_EQ(strip.Selected(), 2);
    strip.Select(3);
    EXPECT_EQ(strip.Selected(), 2) << "an index past the strip changes nothing";
    strip.Layout(out, at, 0, false);
    EXPECT_EQ(out.bottom - out.top, 3 * h);
    EXPECT_FALSE(strip.Load(Desc(L"options_QVGA.png", L"options_VGA.png", 2, 0, true), false));
}

// The day table against the spherical terminator of the same declination:
// an entry stands for a band of latitudes and lies within 2 pixels of what
// the terminator gives over that band, in whole pixels.
TEST(DayView, DayWidthsFollowTheTerminator)
{
    std::string table = testkit::ReadBytes(testkit::HostPath(testkit::Env(L"DAY_TABLE_DIR")) + L"\\day_table.txt");
    ASSERT_FALSE(table.empty());
    std::istringstream in(table);
    int w, n, k, checked = 0;
    double decl, least, most;
    std::vector<short> ours;
    double built = 1000;
    while (in >> w >> n >> decl >> k >> least >> most) {
        if (decl != built || static_cast<int>(ours.size()) != n) {
            ours.assign(n, 0);
            CDayView::BuildDayTable(ours.data(), w, n, decl);
            built = decl;
        }
        int v = ours[k];
        double lit = v == DAYTABLE_POLAR_NIGHT ? 0 : v == DAYTABLE_POLAR_DAY ? w : v;
        // Within a few degrees of a pole near an equinox the width jumps from none to all.
        if (fabs(k * 180.0 / n - 90) > 85)
            continue;
        EXPECT_GE(lit, floor(least) - 2) << "w " << w << " decl " << decl << " entry " << k;
        EXPECT_LE(lit, ceil(most) + 2) << "w " << w << " decl " << decl << " entry " << k;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
}

TEST(DayView, SeasonsLightThePoles)
{
    const int w = 240, n = 169;
    std::vector<short> june(n), december(n);
    CDayView::BuildDayTable(june.data(), w, n, 23.44);
    CDayView::BuildDayTable(december.data(), w, n, -23.44);
    EXPECT_EQ(june[n - 1], w);
    EXPECT_EQ(june[0], DAYTABLE_POLAR_NIGHT);
    EXPECT_EQ(december[n - 1], DAYTABLE_POLAR_NIGHT);
    EXPECT_EQ(december[0], w);
}

namespace {

struct Pixels24 {
    explicit Pixels24(int w, int h, BYTE value = 200)
        : data(PixelRows::StrideFor(w) * h, value),
          rows{data.data(), w, h, PixelRows::StrideFor(w)}
    {
    }
    bool Dimmed(int x, int y) const { return rows.Row(y)[3 * x] != 200; }
    std::vector<BYTE> data;
    PixelRows rows;
};

}  // namespace

TEST(DayView, HourBandsLightTheChosenHours)
{
    const struct {
        int utcHour, start, end, firstLit;
    } cases[] = {
        {12, 9, 17, 85},  // the band inside the map
        {0, 9, 17, 205},  // the band across the right edge, on from the left
        {18, 8, 22, 15},  // waking hours
    };
    for (const auto& c : cases) {
        Pixels24 px(240, 4);
        CDayView::ShadeHours(px.rows, c.utcHour, c.start, c.end);
        int lit = 0;
        for (int x = 0; x < 240; ++x)
            lit += px.Dimmed(x, 2) ? 0 : 1;
        EXPECT_EQ(lit, (c.end - c.start) * 10) << c.utcHour;
        EXPECT_FALSE(px.Dimmed(c.firstLit, 2)) << c.utcHour;
        EXPECT_TRUE(px.Dimmed((c.firstLit + 239) % 240, 2)) << c.utcHour;
    }
}

TEST(DayView, NightAtAnEquinoxIsHalfTheMapAroundTheSubSolarColumn)
{
    ReadWorldDpi();
    SYSTEMTIME equinox = {2024, 3, 0, 20, 12, 0, 0, 0};
    const int w = 240, h = 124;
    Pixels24 px(w, h);
    CDayView::ShadeNight(px.rows, equinox);
    int sx = CDayView::SubSolarColumn(w, equinox, nullptr);
    EXPECT_NEAR(sx, w / 2, 3) << "noon UTC puts the Sun over Greenwich";
    for (int y : {10, 60, 100}) {
        int lit = 0;
        for (int x = 0; x < w; ++x)
            lit += px.Dimmed(x, y) ? 0 : 1;
        EXPECT_NEAR(lit, w / 2, 6) << "row " << y;
        EXPECT_FALSE(px.Dimmed(sx, y));
        EXPECT_TRUE(px.Dimmed((sx + w / 2) % w, y));
    }
}

TEST(DayView, InvalidStoredHoursFallBackAndAreSaved)
{
    RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_KEY);
    {
        CWorldTimeSettings s(true);
        s.SetWorkHours(17, 9);
        s.SetAwakeHours(7, 23);
        CDayView day;
        day.ReloadHours(s);
        EXPECT_EQ(day.m_dwWorkStart, 9u);
        EXPECT_EQ(day.m_dwWorkEnd, 17u);
        EXPECT_EQ(day.m_dwAwakeStart, 7u);
        DWORD a = 0, b = 0;
        s.GetWorkHours(a, b);
        EXPECT_EQ(a, 9u);
        EXPECT_EQ(b, 17u);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_KEY);
}

namespace {

// Records every frame the globe shows.
class CRecordingGlobe : public CGlobeView {
public:
    void Redraw(HWND) override { m_frames.push_back(FrameWidth() ? SourceX() / FrameWidth() : -1); }
    std::vector<int> m_frames;
};

}  // namespace

TEST(GlobeView, TurnsThroughFallingFramesToTheTappedColumn)
{
    ReadWorldDpi();
    CRecordingGlobe globe;
    RECT map = {0, 0, 240, 124};
    ASSERT_TRUE(globe.LoadGlobe(nullptr, map));
    EXPECT_EQ(globe.CurrentFrame(), 0) << "the map's centre column is Greenwich";
    EXPECT_EQ(globe.FrameFor(120), 0);
    EXPECT_EQ(globe.FrameFor(0), 12);
    POINT frame2 = {140, 10}, frame5 = {170, 10};
    EXPECT_TRUE(globe.RotateTo(nullptr, frame2));
    EXPECT_EQ(globe.CurrentFrame(), 2);
    EXPECT_FALSE(globe.RotateTo(nullptr, frame2)) << "already there";
    globe.m_frames.clear();
    EXPECT_TRUE(globe.RotateTo(nullptr, frame5));
    std::vector<int> expected = {2, 1, 0};
    for (int f = 23; f >= 5; --f)
        expected.push_back(f);
    EXPECT_EQ(globe.m_frames, expected);
    EXPECT_EQ(globe.CurrentFrame(), 5);
    EXPECT_DOUBLE_EQ(globe.CentreLongitude(), 75.0);
}

TEST(GlobeView, SunOverTheCentreLightsAllAndOppositeDarkensAll)
{
    CGlobeView globe;
    RECT map = {0, 0, 240, 124};
    ASSERT_TRUE(globe.LoadGlobe(nullptr, map));
    const int side = 60;
    const struct {
        double sun;
        int dimmedMin, dimmedMax;
    } cases[] = {{0.0, 0, 0}, {180.0, side * side, side * side}, {90.0, side * side / 3, side * side * 2 / 3}};
    for (const auto& c : cases) {
        Pixels24 px(side, side);
        globe.ShadeNight(px.data.data(), side, side, c.sun);
        int dimmed = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                dimmed += px.Dimmed(x, y) ? 1 : 0;
        EXPECT_GE(dimmed, c.dimmedMin) << c.sun;
        EXPECT_LE(dimmed, c.dimmedMax) << c.sun;
    }
    // The Sun east of the centre: the night is on the left.
    Pixels24 px(side, side);
    globe.ShadeNight(px.data.data(), side, side, 90.0);
    EXPECT_TRUE(px.Dimmed(2, side / 2));
    EXPECT_FALSE(px.Dimmed(side - 3, side / 2));
    // Pixels of the key colour stay as they are, so they stay transparent.
    COLORREF key = globe.Desc().key;
    Pixels24 keyed(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            BYTE* p = keyed.rows.Row(y) + 3 * x;
            p[0] = GetBValue(key);
            p[1] = GetGValue(key);
            p[2] = GetRValue(key);
        }
    std::vector<BYTE> before = keyed.data;
    globe.ShadeNight(keyed.data.data(), side, side, 180.0);
    EXPECT_EQ(keyed.data, before);
}

TEST(ClockView, HandsFollowTheTimeAndTheDrawingMovesItOnBySecond)
{
    CClockView clock;
    ASSERT_TRUE(clock.Load(Desc(L"ClockFace_QVGA.png", L"ClockFace_VGA.png", 2, 0, true), false));
    clock.SetTime(15, 30, 0);
    EXPECT_EQ(clock.Hour(), 3) << "hours from 12 on count from 0";
    const double quarter = 3.14159265358979 / 2;
    POINT c = clock.Centre();
    POINT hour = clock.HandEnd(quarter, 0.225), up = clock.HandEnd(0, 0.3);
    EXPECT_GT(hour.x, c.x);
    EXPECT_EQ(hour.y, c.y);
    EXPECT_EQ(up.x, c.x);
    EXPECT_LT(up.y, c.y);

    clock.SetTime(3, 0, 0);
    testkit::CCanvas canvas(clock.FrameWidth(), clock.FrameHeight(), RGB(255, 0, 255));
    clock.DrawClock(&canvas.m_dc);
    EXPECT_EQ(clock.Hour(), 3);
    EXPECT_EQ(clock.Minute(), 0);
    EXPECT_EQ(clock.Second(), 1);
    // The hour hand right of the centre, the minute hand above it; nothing left of it.
    int w = clock.FrameWidth();
    EXPECT_EQ(canvas.At(c.x + w / 8, c.y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(c.x, c.y - w / 5), RGB(0, 0, 0));
    EXPECT_NE(canvas.At(c.x - w / 8, c.y), RGB(0, 0, 0));

    struct Case {
        WORD h, m, s, h2, m2, s2;
    } cases[] = {{11, 59, 59, 0, 0, 0}, {4, 59, 59, 5, 0, 0}, {4, 10, 59, 4, 11, 0}};
    for (const Case& k : cases) {
        clock.SetTime(k.h, k.m, k.s);
        clock.DrawClock(&canvas.m_dc);
        EXPECT_EQ(clock.Hour(), k.h2) << k.h << ":" << k.m << ":" << k.s;
        EXPECT_EQ(clock.Minute(), k.m2) << k.h << ":" << k.m << ":" << k.s;
        EXPECT_EQ(clock.Second(), k.s2) << k.h << ":" << k.m << ":" << k.s;
    }
}

TEST(StretchView, OnlyTheHeightIsStretched)
{
    CStretchView view;
    ASSERT_TRUE(view.Load(Desc(L"Gradient_QVGA.png", L"Gradient_VGA.png", 2, 0, true), false));
    int w = view.ImageWidth();
    RECT target = {0, 10, 0, 10 + 3 * view.ImageHeight()};
    view.SetRect(target);
    testkit::CCanvas canvas(w + 10, target.bottom + 10, RGB(255, 0, 255));
    view.Draw(&canvas.m_dc, -1);
    EXPECT_NE(canvas.At(w - 1, target.bottom - 1), RGB(255, 0, 255));
    EXPECT_NE(canvas.At(0, target.top), RGB(255, 0, 255));
    EXPECT_EQ(canvas.At(w, target.top), RGB(255, 0, 255)) << "not wider than the picture";
    EXPECT_EQ(canvas.At(0, target.bottom), RGB(255, 0, 255));
    EXPECT_EQ(canvas.At(0, target.top - 1), RGB(255, 0, 255));
}
