// The text progress bar: the progress-bar messages it answers itself, what
// each look paints (read back pixel by pixel from a memory DC), the time
// texts under a fake clock and the repaints a text change asks for.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "TextProgressCtrl.h"
#include "testkit/canvas.h"
#include "testkit/pump.h"

#include <algorithm>
#include <memory>

namespace {

using testkit::CCanvas;

const COLORREF kBar = RGB(0, 0, 200), kBk = RGB(255, 255, 0);

struct Look {
    DWORD gradient, status, total;
} g_look;

DWORD g_now = 0;
DWORD FakeTick() { return g_now; }

class TextProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_look = {0, 0, 0};
        g_now = 1000;
        CTextProgressCtrl::SetTickSource(FakeTick);
        CONTROLSHOST host = {};
        host.pPrgCtrl_Is_Gradient = &g_look.gradient;
        host.pPrgCtrl_Show_Status = &g_look.status;
        host.pPrgCtrl_Show_Total_Time = &g_look.total;
        InstallControlsHost(host);
    }
    void TearDown() override
    {
        for (auto& bar : m_bars)
            if (bar->m_hWnd)
                bar->DestroyWindow();
        CTextProgressCtrl::SetTickSource(nullptr);
        InstallControlsHost({});
    }
    // A bar as a dialog has it: the platform's control, subclassed.
    CTextProgressCtrl& MakeBar(int w, int h, DWORD dwStyle = 0, BOOL bVisible = FALSE)
    {
        m_bars.emplace_back(new CTextProgressCtrl);
        HWND hwnd = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_POPUP | dwStyle | (bVisible ? WS_VISIBLE : 0), 10, 10,
                                    w, h, NULL, NULL, NULL, NULL);
        EXPECT_NE(hwnd, (HWND)NULL);
        EXPECT_TRUE(m_bars.back()->SubclassWindow(hwnd));
        return *m_bars.back();
    }
    void Paint(CTextProgressCtrl& bar, CCanvas& c) { bar.SendMessage(WM_PRINTCLIENT, (WPARAM)c.m_dc, PRF_CLIENT); }
    static bool SamePixels(const CCanvas& a, const CCanvas& b)
    {
        for (int y = 0; y < a.m_h; ++y)
            for (int x = 0; x < a.m_w; ++x)
                if (a.At(x, y) != b.At(x, y))
                    return false;
        return true;
    }
    std::vector<std::unique_ptr<CTextProgressCtrl>> m_bars;
};

}  // namespace

TEST_F(TextProgress, AnswersTheProgressMessagesItself)
{
    CTextProgressCtrl& bar = MakeBar(100, 20);
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(10, 60)), MAKELONG(0, 100));
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE32, (WPARAM)-5, 500), MAKELONG(10, 60));
    PBRANGE range = {};
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE, (LPARAM)&range), -5);
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE, 0), 500);
    EXPECT_EQ(range.iLow, -5);
    EXPECT_EQ(range.iHigh, 500);

    bar.SetRange32(0, 100);
    EXPECT_EQ(bar.SetPos(98), 0);
    EXPECT_EQ(bar.SetStep(5), 1);
    EXPECT_EQ(bar.StepIt(), 98);
    EXPECT_EQ(bar.GetPos(), 103) << "stepping past the top keeps counting";
    EXPECT_EQ(bar.OffsetPos(-200), 103);
    EXPECT_EQ(bar.GetPos(), -97);

    EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, 0, kBar), CLR_CONTROL_DEFAULT);
    EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, 0, kBk), kBar);
    EXPECT_EQ(bar.SendMessage(CCM_SETBKCOLOR, 0, kBk), CLR_CONTROL_DEFAULT);
    EXPECT_EQ(bar.SendMessage(PBM_SETTEXTCOLOR, 0, RGB(1, 2, 3)), CLR_CONTROL_DEFAULT);
    EXPECT_EQ(bar.SendMessage(PBM_SETTEXTCOLOR, 0, 0), RGB(1, 2, 3));

    bar.SetWindowText(L"Copying");
    WCHAR sz[5] = L"xxxx";
    EXPECT_EQ(bar.SendMessage(WM_GETTEXT, 5, (LPARAM)sz), 4);
    EXPECT_STREQ(sz, L"Copy") << "cut to the buffer and terminated";
    bar.SendMessage(WM_SETTEXT, 0, 0);
    EXPECT_EQ(bar.SendMessage(WM_GETTEXT, 5, (LPARAM)sz), 0);
    EXPECT_STREQ(sz, L"");
}

TEST_F(TextProgress, FlatHalfBarSplitsColoursAndText)
{
    CTextProgressCtrl& bar = MakeBar(100, 20);
    bar.SetBarColor(kBar);
    bar.SetBkColor(kBk);
    bar.SetPos(50);
    CCanvas c(100, 20);
    Paint(bar, c);
    // The frame keeps the background colour; the inner rectangle 1..98 splits at 1 + 49.
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(c.At(0, y), kBk) << y;
        EXPECT_EQ(c.At(99, y), kBk) << y;
    }
    for (int y = 1; y < 19; ++y) {
        EXPECT_EQ(c.At(3, y), kBar) << y;
        EXPECT_EQ(c.At(96, y), kBk) << y;
    }
    EXPECT_EQ(c.At(49, 1), kBar);
    EXPECT_EQ(c.At(50, 1), kBk);
    // "50%" crosses the edge: over the bar in the background colour, beyond it in the bar colour.
    int nTextOverBar = 0, nTextOverRest = 0;
    for (int y = 2; y < 18; ++y) {
        for (int x = 30; x < 50; ++x)
            nTextOverBar += c.At(x, y) == kBk;
        for (int x = 50; x < 70; ++x)
            nTextOverRest += c.At(x, y) == kBar;
    }
    EXPECT_GT(nTextOverBar, 5);
    EXPECT_GT(nTextOverRest, 5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(c.At(x, y), RGB(255, 0, 255)) << "unpainted at " << x << "," << y;
}

TEST_F(TextProgress, PositionsOutsideTheRangeDrawAsTheNearestEnd)
{
    struct {
        int pos, same;
    } const cases[] = {{150, 100}, {-10, 0}};
    for (const auto& t : cases) {
        CTextProgressCtrl& outside = MakeBar(100, 20);
        CTextProgressCtrl& end = MakeBar(100, 20);
        for (CTextProgressCtrl* b : {&outside, &end}) {
            b->SetBarColor(kBar);
            b->SetBkColor(kBk);
        }
        outside.SetPos(t.pos);
        end.SetPos(t.same);
        CCanvas a(100, 20), b(100, 20);
        Paint(outside, a);
        Paint(end, b);
        EXPECT_TRUE(SamePixels(a, b)) << t.pos;
        EXPECT_EQ(outside.GetPos(), t.pos) << "the stored position keeps the value given";
    }
}

TEST_F(TextProgress, EmptyRangePaintsNothingAndVerticalFillsFromTheBottom)
{
    CTextProgressCtrl& empty = MakeBar(100, 20);
    empty.SetRange32(40, 40);
    empty.SetPos(40);
    CCanvas c(100, 20);
    Paint(empty, c);
    EXPECT_EQ(c.Count(RGB(255, 0, 255)), 100 * 20);

    CTextProgressCtrl& vertical = MakeBar(20, 102, PBS_VERTICAL);
    vertical.SetBarColor(kBar);
    vertical.SetBkColor(kBk);
    vertical.SetPos(25);
    CCanvas v(20, 102);
    Paint(vertical, v);
    // Inner height 100: the bottom 25 rows are the bar; no text anywhere.
    EXPECT_EQ(v.At(10, 100), kBar);
    EXPECT_EQ(v.At(10, 76), kBar);
    EXPECT_EQ(v.At(10, 75), kBk);
    EXPECT_EQ(v.Count(kBar), 18 * 25);
    EXPECT_EQ(v.Count(kBk), 20 * 102 - 18 * 25);
}

TEST_F(TextProgress, GradientLookShadesBarAndBackground)
{
    g_look.gradient = 1;
    CTextProgressCtrl& bar = MakeBar(100, 20);
    bar.SetPos(50);
    CCanvas c(100, 20);
    Paint(bar, c);
    // White borders of both panels, the bar's green face and the white text with its shadow.
    EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.At(10, 1), RGB(0, 0xFF, 0x80)) << "the bar's face at its top";
    EXPECT_NE(c.At(90, 10), c.At(10, 10));
    EXPECT_GT(c.Count(RGB(0, 0, 0)), 0) << "the text's shadow";
}

TEST_F(TextProgress, TimeTextsFromTheFakeClock)
{
    g_look.status = 1;
    CTextProgressCtrl& bar = MakeBar(200, 20);
    bar.SetPos(25);
    g_now += 30000;
    CString strLeft, strRight;
    bar.GetTimeTexts(g_now, strLeft, strRight);
    EXPECT_STREQ(strLeft, L"30 seconds passed");
    EXPECT_STREQ(strRight, L"1 minute left");

    g_look.total = 1;
    bar.ReloadSettings();
    bar.GetTimeTexts(g_now, strLeft, strRight);
    EXPECT_STREQ(strLeft, L"2 minutes total");

    // No estimate at the ends, before the start or past the top.
    for (int pos : {0, 100, 120}) {
        bar.SetPos(pos);
        bar.GetTimeTexts(g_now, strLeft, strRight);
        EXPECT_STREQ(strRight, L"") << pos;
    }
    bar.SetPos(25);
    bar.GetTimeTexts(500, strLeft, strRight);
    EXPECT_STREQ(strLeft, L"");
    // Fast progress: no total, nothing left, never a wrapped "N/A".
    bar.RestartTimer();
    bar.GetTimeTexts(g_now, strLeft, strRight);
    EXPECT_STREQ(strLeft, L"");
    EXPECT_STREQ(strRight, L"");

    // The texts are drawn: the picture differs once they are hidden.
    bar.SetBarColor(kBar);
    bar.SetBkColor(kBk);
    g_now += 30000;
    CCanvas shown(200, 20), hidden(200, 20);
    Paint(bar, shown);
    bar.HideTimes();
    Paint(bar, hidden);
    EXPECT_FALSE(SamePixels(shown, hidden));
}

// One job on one bar, step by step as a dialog drives it: each row is a call
// the dialog makes at a tick, what the two time texts then read and how far
// the bar is filled (pixels of its inner row), and the drift the row pins.
TEST_F(TextProgress, AJobsTimeTextsCountFromItsStartAndWaitForABasis)
{
    g_look.status = 1;
    CTextProgressCtrl& bar = MakeBar(100, 20);  // made with its dialog at tick 1000
    bar.SetBarColor(kBar);
    bar.SetBkColor(kBk);
    enum Call { kRange, kPos };
    struct {
        DWORD now;
        Call call;
        int value;  // the range's top, or the position
        const wchar_t *left, *right;
        int filled;  // of the 98 inner pixels
        const char* drift;
    } const steps[] = {
        {21000, kRange, 100, L"", L"", 0,
         "a job started long after the dialog opened shows nothing before its first step"},
        {21500, kPos, 10, L"", L"", 9, "under a second in: no \"0 seconds passed\" and no estimate from nothing"},
        {25000, kPos, 10, L"4 seconds passed", L"36 seconds left", 9,
         "elapsed counts from the job's start, not from the dialog's"},
        {34900, kPos, 99, L"13 seconds passed", L"", 97, "under a second left is not \"0 seconds left\""},
        {35000, kPos, 0, L"", L"", 0, "a bar set back to its start shows no times"},
        {37000, kPos, 50, L"2 seconds passed", L"2 seconds left", 49, "and its clock restarted there"},
        {40000, kRange, 200, L"", L"", 24, "a new range restarts the clock under a standing position"},
        {42000, kPos, 50, L"2 seconds passed", L"6 seconds left", 24, "the estimate from the new range's start"},
        {50000, kPos, 0, L"", L"", 0, "back to the start"},
        {52000, kPos, 0, L"", L"", 0, "the start set again while at it keeps the job's start"},
        {53000, kPos, 20, L"3 seconds passed", L"27 seconds left", 9, "so the first step counts the time before it"},
        {60000, kPos, 200, L"", L"", 98, "at the top the bar is full and the times are gone"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.drift);
        g_now = st.now;
        if (st.call == kRange)
            bar.SetRange32(0, st.value);
        else
            bar.SetPos(st.value);
        CString strLeft, strRight;
        bar.GetTimeTexts(g_now, strLeft, strRight);
        EXPECT_STREQ(strLeft, st.left);
        EXPECT_STREQ(strRight, st.right);
        g_look.status = 0;
        bar.ReloadSettings();
        CCanvas c(100, 20);
        Paint(bar, c);
        g_look.status = 1;
        bar.ReloadSettings();
        int filled = 0;
        for (int x = 1; x < 99; ++x)
            filled += c.At(x, 1) == kBar ? 1 : 0;
        EXPECT_EQ(filled, st.filled);
    }
}

TEST_F(TextProgress, DurationTexts)
{
    struct {
        DWORD ms;
        const wchar_t* text;
    } const cases[] = {
        {0, L"0 seconds"},
        {1000, L"1 second"},
        {59999, L"59 seconds"},
        {60000, L"1 minute"},
        {3599999, L"59 minutes"},
        {3600000, L"1 hour, 0 minutes"},
        {2 * 3600000 + 60000, L"2 hours, 1 minute"},
        {86400000, L"1 day, 0 hours"},
        {5 * 86400000 + 3600000, L"5 days, 1 hour"},
        {6 * 86400000, L"N/A"},
        {0xFFFFFFFF, L"N/A"},
    };
    for (const auto& t : cases)
        EXPECT_STREQ(CTextProgressCtrl::FormatDuration(t.ms), t.text) << t.ms;
}

TEST_F(TextProgress, SameTextTwiceRepaintsOnce)
{
    CTextProgressCtrl& bar = MakeBar(100, 20, 0, TRUE);
    RECT rc;
    auto painted = [&]() { return !GetUpdateRect(bar.m_hWnd, &rc, FALSE); };
    ASSERT_TRUE(testkit::PumpUntil(painted));
    bar.SetWindowText(L"Reading");
    EXPECT_FALSE(painted()) << "a new text asks for a repaint";
    ASSERT_TRUE(testkit::PumpUntil(painted));
    bar.SetWindowText(L"Reading");
    EXPECT_TRUE(painted()) << "the same text asks for none";
}

// The time texts never write over the centre text: one that would is left
// out, and on a bar wide enough both still show.
TEST_F(TextProgress, TimeTextsKeepClearOfTheCentreText)
{
    g_look.status = 1;
    struct {
        int width;
        const wchar_t* text;  // the caller's centre text; empty: the percentage
        bool timesShown;
    } const cases[] = {
        {120, L"", false},
        {240, L"39.00 MB, 98.21% free", false},
        {400, L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " \"" << c.text << "\"");
        CTextProgressCtrl& bar = MakeBar(c.width, 20);
        bar.SetBarColor(kBar);
        bar.SetBkColor(kBk);
        bar.SetWindowText(c.text);
        bar.SetPos(25);
        g_now += 30000;
        CCanvas withTimes(c.width, 20), centreOnly(c.width, 20), bare(c.width, 20);
        Paint(bar, withTimes);
        bar.HideTimes();
        Paint(bar, centreOnly);
        bar.SendMessage(PBM_SHOWTEXT, FALSE, 0);
        Paint(bar, bare);
        bar.SendMessage(PBM_SHOWTEXT, TRUE, 0);
        bar.ReloadSettings();
        auto sameColumn = [](const CCanvas& a, const CCanvas& b, int x) {
            for (int y = 0; y < a.m_h; ++y)
                if (a.At(x, y) != b.At(x, y))
                    return false;
            return true;
        };
        int first = c.width, last = -1;
        for (int x = 0; x < c.width; ++x)
            if (!sameColumn(centreOnly, bare, x)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        ASSERT_LE(first, last) << "the centre text is drawn";
        for (int x = std::max(first - 1, 0); x <= std::min(last + 1, c.width - 1); ++x)
            EXPECT_TRUE(sameColumn(withTimes, centreOnly, x)) << "a time text drawn into the centre text at x " << x;
        int timeColumns = 0;
        for (int x = 0; x < c.width; ++x)
            timeColumns += !sameColumn(withTimes, centreOnly, x);
        if (c.timesShown) {
            EXPECT_GT(timeColumns, 0) << "a wide bar still shows its times";
        }
    }
}
