// The bar chart read back from its back buffer: the value grid and its labels,
// automatic scales, bar and legend colours, the legend tap, the red face
// without a back buffer, a rebuilt buffer, and charts with nothing to measure.
#include <gtest/gtest.h>

#include "ChartCtrl.h"
#include "ControlsHost.h"
#include "ScreenMetrics.h"
#include "SystemError.h"
#include "ce/agent.h"
#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const int kWidth = 240, kHeight = 320;

bool IsWhite(COLORREF c) { return c == 0xFFFFFF; }
bool IsDark(COLORREF c) { return GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60; }
// Only the channels of the palette colour are lit (the bars shade toward black).
bool SameHue(COLORREF c, COLORREF palette)
{
    for (int shift : {0, 8, 16}) {
        BYTE got = (BYTE)(c >> shift), want = (BYTE)(palette >> shift);
        if ((want == 0) != (got == 0))
            return false;
    }
    return true;
}

class Chart : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallControlsHost({});
        SetHiResFlagForMode(eScreenMode_240x320);
        ASSERT_TRUE(m_owner.CreateEx(0, L"STATIC", L"Chart", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL, NULL));
        ASSERT_TRUE(m_chart.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_owner, 100));
        ASSERT_TRUE(m_chart.CreateBackBuffer());
        m_chart.Reset();
    }
    void TearDown() override
    {
        m_chart.DestroyWindow();
        m_owner.DestroyWindow();
        FontCache::Clear();
    }
    COLORREF At(int x, int y) const { return GetPixel(m_chart.GetBackBufferDC(), x, y); }
    // Grid rows: rows of the plot whose pixels along the row include white dashes.
    std::vector<int> GridRows() const
    {
        CRect P = m_chart.GetPlotRect();
        std::vector<int> rows;
        for (int y = P.top + 1; y < P.bottom - 1; y++) {
            int nWhite = 0;
            for (int x = P.left + 1; x < P.right - 1; x++)
                nWhite += IsWhite(At(x, y));
            if (nWhite > P.Width() / 8)
                rows.push_back(y);
        }
        return rows;
    }
    // Width of the dark label pixels left of the plot around row y; 0 when none.
    int LabelWidth(int y) const
    {
        CRect P = m_chart.GetPlotRect();
        int nLeft = P.left, nRight = -1;
        for (int x = 1; x < P.left - 1; x++)
            for (int dy = -3; dy <= 3; dy++)
                if (IsDark(At(x, y + dy))) {
                    nLeft = x < nLeft ? x : nLeft;
                    nRight = x > nRight ? x : nRight;
                }
        return nRight < 0 ? 0 : nRight - nLeft + 1;
    }
    int LabelExtent(const CString& str) const
    {
        HDC hdc = m_chart.GetBackBufferDC();
        HGDIOBJ hOld = SelectObject(hdc, FontCache::GetFont(7 | PF_BOLD));
        SIZE size = {};
        GetTextExtentPoint32W(hdc, str, str.GetLength(), &size);
        SelectObject(hdc, hOld);
        return size.cx;
    }
    int LabelHeight() const
    {
        HDC hdc = m_chart.GetBackBufferDC();
        HGDIOBJ hOld = SelectObject(hdc, FontCache::GetFont(7 | PF_BOLD));
        SIZE size = {};
        GetTextExtentPoint32W(hdc, L"0%", 2, &size);
        SelectObject(hdc, hOld);
        return size.cy;
    }
    int GridY(double v, double dMax) const
    {
        CRect P = m_chart.GetPlotRect();
        return (int)(P.bottom - (P.bottom - P.top) * v * (1 / dMax));
    }
    // Centre of bar b of group g, as the layout places it.
    POINT BarCentre(int g, int b, int B, int n) const
    {
        CRect P = m_chart.GetPlotRect();
        int w = P.Width() / n;
        int d = B == 1 ? w * 70 / 100 : w / (B + 1) + w / (B + 1) * 90 / 200;
        int e = (w - B * d) / 2;
        return {P.left + 1 + g * w + e + b * d + d / 2, P.bottom - 6};
    }
    void EightPercentBars()
    {
        m_chart.SetAxes(0, 100, 0, 10, 0, 0, L"", L"", L"", L"%", 0xFFFFFF, FALSE);
        for (int i = 0; i < 8; i++)
            m_chart.AddPoint(L"", L"", 10.0 * (i + 1));
        m_chart.Refresh();
    }
    void TwoSeries()
    {
        m_chart.SetBarsPerGroup(2);
        m_chart.SetTitle(TRUE, L"Speed");
        m_chart.AddSeries(L"This card", -1);
        m_chart.AddSeries(L"Other card", -1);
        for (int g = 0; g < 4; g++) {
            m_chart.AddPoint(L"1.0 MB", L"4 KB", 900 + 10 * g);
            m_chart.AddPoint(L"2.0 MB", L"4 KB", 1000);
        }
        m_chart.Refresh();
    }
    CWnd m_owner;
    CChartCtrl m_chart;
};

}  // namespace

TEST_F(Chart, FixedScaleDrawsAGridLineAndALabelBelowTheMaximum)
{
    EightPercentBars();
    std::vector<int> expected;
    for (int v = 0; v < 100; v += 10)
        expected.push_back(GridY(v, 100));
    // Line 0 sits on the plot's frame row; the others on the grey plot.
    std::vector<int> rows = GridRows();
    std::vector<int> inner(expected.begin() + 1, expected.end());
    std::sort(inner.begin(), inner.end());
    for (int y : inner)
        EXPECT_NE(std::find(rows.begin(), rows.end(), y), rows.end()) << "no grid line at " << y;
    EXPECT_EQ(rows.size(), inner.size());
    // The zero line is drawn over the frame's inner row: white dashes on the bottom.
    int nWhiteAtZero = 0;
    CRect P = m_chart.GetPlotRect();
    for (int x = P.left + 1; x < P.left + 10; x++)
        nWhiteAtZero += IsWhite(At(x, GridY(0, 100)));
    EXPECT_GT(nWhiteAtZero, 0);

    for (int v = 0; v < 100; v += 10) {
        CString strLabel;
        strLabel.Format(L"%d%%", v);
        int nWidth = LabelWidth(GridY(v, 100));
        SCOPED_TRACE(testing::Message() << v << "%");
        EXPECT_GE(nWidth, LabelExtent(strLabel) - 3);
        EXPECT_LE(nWidth, LabelExtent(strLabel));
    }
    // Drawing stops before the maximum: no label at 100.
    EXPECT_EQ(LabelWidth(P.top + 1), 0);
}

TEST_F(Chart, AutomaticScaleTakesTheLargestValueAndATenthOfItAsStep)
{
    const struct {
        std::vector<double> values;
        double dMax;
        size_t nLines;  // the zero line is left out by default
    } cases[] = {
        {{10, 50, 30}, 50, 9},
        {{-5, -1}, 0, 0},
        {{0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dMax);
        m_chart.Reset();
        for (double v : c.values)
            m_chart.AddPoint(L"", L"", v);
        m_chart.Refresh();
        EXPECT_EQ(m_chart.GetMaxValue(), c.dMax);
        EXPECT_EQ(GridRows().size(), c.nLines);
        // Without a positive maximum there is no bar: the plot keeps its grey.
        if (c.dMax <= 0) {
            POINT pt = BarCentre(0, 0, 1, (int)c.values.size());
            EXPECT_TRUE(GetRValue(At(pt.x, pt.y)) == GetBValue(At(pt.x, pt.y)));
        }
    }
}

TEST_F(Chart, LabelModesNumbersAndByteSizes)
{
    m_chart.SetPlotMargins(90, 3, 3, 12);  // room for the longer labels
    m_chart.SetAxes(0, 4096, 0, 1024, 0, 2, L"", L"$", L"", L"", 0xFFFFFF, TRUE);
    m_chart.AddPoint(L"", L"", 100);
    m_chart.Refresh();
    int y = GridY(1024, 4096);
    EXPECT_LE(LabelWidth(y), LabelExtent(L"$1024.00"));
    EXPECT_GE(LabelWidth(y), LabelExtent(L"$1024.00") - 3);

    m_chart.SetByteSizeLabels();
    m_chart.Refresh();
    CString strBytes = FormatByteSize(1024, TRUE, TRUE, TRUE);
    EXPECT_LE(LabelWidth(y), LabelExtent(strBytes));
    EXPECT_GE(LabelWidth(y), LabelExtent(strBytes) - 3);
}

TEST_F(Chart, BarColoursFollowThePaletteByBarOrGroup)
{
    TwoSeries();
    for (int g = 0; g < 4; g++)
        for (int b = 0; b < 2; b++) {
            POINT pt = BarCentre(g, b, 2, 4);
            EXPECT_TRUE(SameHue(At(pt.x, pt.y), CChartCtrl::GetSeriesColor(b)))
                << "group " << g << " bar " << b << " " << std::hex << At(pt.x, pt.y);
        }
    EXPECT_EQ(CChartCtrl::GetSeriesColor(0), 0xFF0000u);
    EXPECT_EQ(CChartCtrl::GetSeriesColor(1), 0x0000FFu);
    EXPECT_EQ(CChartCtrl::GetSeriesColor(26), CChartCtrl::GetSeriesColor(8));

    // The legend's squares take the series' colours: the lit pixels of the
    // legend's left strip hold both hues.
    CRect L = m_chart.GetLegendRect();
    bool bFirst = false, bSecond = false;
    for (int y = L.top; y < L.bottom; y++)
        for (int x = L.left + 4; x < L.left + 14; x++) {
            COLORREF c = At(x, y);
            bFirst |= GetBValue(c) > 0x60 && GetRValue(c) == 0 && GetGValue(c) == 0;
            bSecond |= GetRValue(c) > 0x60 && GetBValue(c) == 0 && GetGValue(c) == 0;
        }
    EXPECT_TRUE(bFirst);
    EXPECT_TRUE(bSecond);

    m_chart.Reset();
    EightPercentBars();
    for (int g = 0; g < 8; g++) {
        POINT pt = BarCentre(g, 0, 1, 8);
        EXPECT_TRUE(SameHue(At(pt.x, pt.y), CChartCtrl::GetSeriesColor(g))) << "group " << g;
    }
}

TEST_F(Chart, ATapMovesTheLegendBehindAndInFrontOfTheBars)
{
    EightPercentBars();
    m_chart.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(m_chart.IsLegendBehind()) << "a chart without a legend changed";

    m_chart.Reset();
    TwoSeries();
    m_chart.SetLegendRect(0, 0, 200, 300);  // over every bar
    m_chart.Refresh();
    POINT pt = BarCentre(1, 1, 2, 4);
    EXPECT_FALSE(SameHue(At(pt.x, pt.y), CChartCtrl::GetSeriesColor(1)));
    for (bool bBehind : {true, false}) {
        m_chart.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
        EXPECT_EQ(m_chart.IsLegendBehind(), (BOOL)bBehind);
        EXPECT_EQ(SameHue(At(pt.x, pt.y), CChartCtrl::GetSeriesColor(1)), bBehind);
    }
}

TEST_F(Chart, PaintsRedWithoutABackBufferAndRebuildsItAtTheNewSize)
{
    EightPercentBars();
    testkit::CCanvas canvas(kWidth, kHeight);
    m_chart.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.m_dc, PRF_CLIENT);
    EXPECT_EQ(canvas.At(5, 5), At(5, 5));
    EXPECT_EQ(canvas.At(kWidth / 2, kHeight - 20), At(kWidth / 2, kHeight - 20));

    m_chart.DestroyBackBuffer();
    EXPECT_FALSE(m_chart.IsDataReady());
    m_chart.Redraw();  // nothing to draw into
    m_chart.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.m_dc, PRF_CLIENT);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), kWidth * kHeight);

    m_chart.SetWindowPos(NULL, 0, 0, 320, 240, SWP_NOZORDER);
    ASSERT_TRUE(m_chart.CreateBackBuffer());
    ASSERT_TRUE(m_chart.CreateBackBuffer());  // a second one replaces the first
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectW(GetCurrentObject(m_chart.GetBackBufferDC(), OBJ_BITMAP), sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 320);
    EXPECT_EQ(bm.bmHeight, 240);
    m_chart.Refresh();
    EXPECT_EQ(m_chart.GetPlotRect().right, 320 - 3);
}

// A plot shorter than its labels stacked: every grid line stays, labels go
// where they would run into the one below, and none overlaps another.
TEST_F(Chart, StepsCloserThanALabelIsTallKeepTheLabelsApart)
{
    m_chart.SetWindowPos(NULL, 0, 0, kWidth, 90, SWP_NOZORDER);
    ASSERT_TRUE(m_chart.CreateBackBuffer());
    EightPercentBars();
    CRect P = m_chart.GetPlotRect();
    ASSERT_LT(GridY(0, 100) - GridY(10, 100), LabelHeight()) << "the steps must crowd for this case";
    EXPECT_EQ(GridRows().size(), 9u);
    // Rows left of the plot with label ink, in runs: one run per label.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < 90; y++) {
        bool bInk = false;
        for (int x = 1; x < P.left - 1 && !bInk; x++)
            bInk = IsDark(At(x, y));
        if (bInk && !runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else if (bInk)
            runs.push_back({y, y});
    }
    EXPECT_GT(runs.size(), 2u);
    for (const auto& r : runs)
        EXPECT_LE(r.second - r.first + 1, LabelHeight()) << "labels run together at rows " << r.first << "-" << r.second;
}

TEST_F(Chart, FewerPointsThanBarsOrANonPositiveStepDrawsWithoutBars)
{
    m_chart.SetBarsPerGroup(3);
    m_chart.AddPoint(L"1", L"a", 10);
    m_chart.AddPoint(L"2", L"a", 50);
    m_chart.Refresh();
    EXPECT_EQ(m_chart.GetGroupCount(), 0);
    EXPECT_EQ(GridRows().size(), 9u);

    for (double dStep : {0.0, -5.0}) {
        m_chart.SetAxes(0, 100, 0, dStep, 0, 0, L"", L"", L"", L"", 0xFFFFFF, TRUE);
        m_chart.Refresh();  // a fixed step that is not above 0 counts as automatic
        EXPECT_EQ(GridRows().size(), 9u) << dStep;
    }
}

TEST_F(Chart, Screenshots)
{
    m_chart.SetTitle(TRUE, L"Read speed");
    m_chart.AddSeries(L"This card", -1);
    const wchar_t* sizes[] = {L"4 KB", L"16 KB", L"64 KB", L"256 KB", L"1 MB"};
    for (int i = 0; i < 5; i++)
        m_chart.AddPoint(sizes[i], sizes[i], 204800.0 * (i + 1));
    m_chart.SetByteSizeLabels();
    m_chart.Refresh();
    testkit::PumpMessages();
    EXPECT_TRUE(ce::agent::CaptureWindow(m_owner.m_hWnd, testkit::Artifact(L"chart_one_series.png")));

    m_chart.Reset();
    TwoSeries();
    testkit::PumpMessages();
    EXPECT_TRUE(ce::agent::CaptureWindow(m_owner.m_hWnd, testkit::Artifact(L"chart_two_series_legend_front.png")));
    m_chart.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    testkit::PumpMessages();
    EXPECT_TRUE(ce::agent::CaptureWindow(m_owner.m_hWnd, testkit::Artifact(L"chart_two_series_legend_behind.png")));
}
