// The framed and shaded gradient helpers, read back pixel by pixel: which
// frames stay visible around the fill on each kind of screen, and where each
// fill starts and ends.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "ScreenMetrics.h"
#include "testkit/canvas.h"

namespace {

using testkit::CCanvas;

int g_nHiRes = 0;
int FakeHiRes() { return g_nHiRes; }

// The colour of line k of a gradient of `span` lines, as the fill computes it.
COLORREF Line(COLORREF s, COLORREF e, int k, int span)
{
    auto ch = [&](int a, int b) { return a + (b - a) * k / span; };
    return RGB(ch(GetRValue(s), GetRValue(e)), ch(GetGValue(s), GetGValue(e)), ch(GetBValue(s), GetBValue(e)));
}

class Painting : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nHiRes = 0;
        CONTROLSHOST host = {};
        host.pfnIsHiResScreen = FakeHiRes;
        InstallControlsHost(host);
    }
    void TearDown() override { InstallControlsHost({}); }
};

const COLORREF kFace = RGB(0, 0, 255), kBorder = RGB(255, 255, 255);

}  // namespace

TEST_F(Painting, ShadedPanelShowsOneFrameOnLowAndTwoOnHighResolution)
{
    COLORREF crFaceDark = ShadeColor(kFace, 50), crBorderDark = ShadeColor(kBorder, 33);
    ASSERT_EQ(crFaceDark, RGB(0, 0, 127));
    for (int nHiRes : {0, 1}) {
        g_nHiRes = nHiRes;
        CCanvas c(12, 12);
        DrawShadedPanel(c.m_dc, 0, 0, 12, 12, FALSE, kFace, kBorder);
        int d = nHiRes ? 2 : 1, span = 12 - 2 * d;
        // The outer frame runs from the border colour down to its shade.
        EXPECT_EQ(c.At(5, 0), kBorder) << nHiRes;
        EXPECT_EQ(c.At(5, 11), Line(kBorder, crBorderDark, 11, 12)) << nHiRes;
        EXPECT_EQ(c.At(0, 6), Line(kBorder, crBorderDark, 6, 12)) << nHiRes;
        // The second frame shows only where the fill leaves it.
        COLORREF crSecond = Line(kBorder, crBorderDark, 5, 10);
        EXPECT_EQ(c.At(1, 6) == crSecond, nHiRes == 1) << nHiRes;
        // The fill: the face at its top, darkening towards its bottom.
        EXPECT_EQ(c.At(6, d), kFace) << nHiRes;
        EXPECT_EQ(c.At(6, d + span - 1), Line(kFace, crFaceDark, span - 1, span)) << nHiRes;
        EXPECT_EQ(c.At(d, 6), Line(kFace, crFaceDark, 6 - d, span)) << nHiRes;
    }
}

TEST_F(Painting, ShadedPanelExRunsTheFillTheOtherWayAndAcross)
{
    COLORREF crFaceDark = ShadeColor(kFace, 50);
    CCanvas v(10, 10), h(10, 10);
    DrawShadedPanelEx(v.m_dc, 0, 0, 10, 10, TRUE, kFace, kBorder);
    DrawShadedPanelEx(h.m_dc, 0, 0, 10, 10, FALSE, kFace, kBorder);
    EXPECT_EQ(v.At(5, 1), crFaceDark);
    EXPECT_EQ(v.At(5, 8), Line(crFaceDark, kFace, 7, 8));
    EXPECT_EQ(h.At(1, 5), crFaceDark);
    EXPECT_EQ(h.At(8, 5), Line(crFaceDark, kFace, 7, 8));
    EXPECT_EQ(h.At(0, 5), kBorder) << "the first column of a horizontal frame is a full line";
}

TEST_F(Painting, FramedGradientWithoutInnerFrameFillsInsideTheFirstFrame)
{
    const COLORREF kTop = RGB(200, 0, 0), kBottom = RGB(0, 200, 0), kFrame = RGB(9, 9, 9);
    for (int nHiRes : {0, 1}) {
        g_nHiRes = nHiRes;
        CCanvas c(8, 8);
        DrawFramedGradient(c.m_dc, 0, 0, 8, 8, FALSE, kBottom, kTop, kFrame, kFrame, (COLORREF)-1, 0);
        EXPECT_EQ(c.At(4, 0), kFrame);
        EXPECT_EQ(c.At(0, 4), kFrame);
        EXPECT_EQ(c.At(4, 1), kTop) << nHiRes;
        EXPECT_EQ(c.At(1, 6), Line(kTop, kBottom, 5, 6)) << nHiRes;
    }
}

TEST_F(Painting, ShadeFillsStartAndEndAtTheRightColour)
{
    const COLORREF kRed = RGB(255, 0, 0), kHalf = ShadeColor(kRed, 50);
    CCanvas toShade(4, 4), shaded(4, 4);
    FillGradientToShade(toShade.m_dc, 0, 0, 4, 4, FALSE, kRed);
    FillShadedGradient(shaded.m_dc, 0, 0, 4, 4, FALSE, kRed);
    EXPECT_EQ(toShade.At(3, 0), kRed) << "always vertical, from the colour";
    EXPECT_EQ(toShade.At(0, 3), Line(kRed, kHalf, 3, 4));
    EXPECT_EQ(shaded.At(0, 3), kHalf) << "across, from the shade";
    EXPECT_EQ(shaded.At(3, 0), Line(kHalf, kRed, 3, 4));
}
