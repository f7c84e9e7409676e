// Drawing surface maths on known pixels.
#include <gtest/gtest.h>
#include "OrbGDI.h"
#include "testkit/canvas.h"

namespace {

using testkit::CCanvas;

const COLORREF kGrey = RGB(100, 100, 100);

// A surface of one colour.
void Fill(COrbGDI& s, COLORREF c)
{
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            s.SetPixel(x, y, c);
}

TEST(OrbGDI, CreateMakesA24BitBottomUpSurface)
{
    CCanvas ref(4, 4, RGB(1, 2, 3));
    COrbGDI s;
    EXPECT_EQ(s.GetDC(), nullptr);
    ASSERT_TRUE(s.Create(ref.m_dc, 5, 3, false, true, true));
    EXPECT_EQ(s.GetWidth(), 5);
    EXPECT_EQ(s.GetHeight(), 3);
    EXPECT_EQ(s.m_Bitmap.bmBitsPixel, 24);
    EXPECT_TRUE(s.m_pBits);
    EXPECT_EQ(s.GetPixel(4, 2), ORB_TRANSPARENT_KEY);  // filled with the key
    EXPECT_EQ(s.GetPixel(5, 0), ORB_TRANSPARENT_KEY);  // outside answers the key too
    // The first row in memory is the bottom row of the picture.
    s.SetPixel(0, 2, RGB(10, 20, 30));
    EXPECT_EQ(s.m_pBits[0], 30);
    EXPECT_EQ(s.m_pBits[2], 10);

    RECT area = {1, 1, 3, 3};
    ASSERT_TRUE(s.Create(ref.m_dc, area, true, true, false));
    EXPECT_EQ(s.GetPixel(1, 1), RGB(1, 2, 3));  // copied from the DC

    RECT inverted = {3, 0, 1, 2};
    EXPECT_FALSE(s.Create(ref.m_dc, inverted, false, true, false));
    EXPECT_TRUE(s.Destroy());
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
}

TEST(OrbGDI, AlphaFillTintsEveryPixelButTheKey)
{
    struct Case {
        UINT alpha;
        COLORREF result;
    } cases[] = {
        {0, kGrey},               // no strength: unchanged
        {128, RGB(149, 49, 74)},  // (c x 128 + p x 127) / 256
        {255, RGB(199, 0, 49)},
        {300, RGB(199, 0, 49)},  // above 255 counts as 255
    };
    CCanvas ref(1, 1, 0);
    for (const auto& c : cases) {
        COrbGDI s;
        ASSERT_TRUE(s.Create(ref.m_dc, 3, 2, false, true, false));
        Fill(s, kGrey);
        s.SetPixel(1, 0, ORB_TRANSPARENT_KEY);
        RECT r = {0, 0, 2, 2};
        EXPECT_TRUE(COrbGDI::AlphaFillRect(s, r, RGB(200, 0, 50), c.alpha));
        EXPECT_EQ(s.GetPixel(0, 0), c.result) << c.alpha;
        EXPECT_EQ(s.GetPixel(1, 1), c.result) << c.alpha;
        EXPECT_EQ(s.GetPixel(1, 0), ORB_TRANSPARENT_KEY);  // the key is never tinted
        EXPECT_EQ(s.GetPixel(2, 0), kGrey);                // outside the rectangle
    }
}

TEST(OrbGDI, AlphaFillIsClippedToTheSurface)
{
    CCanvas ref(1, 1, 0);
    COrbGDI s;
    ASSERT_TRUE(s.Create(ref.m_dc, 3, 3, false, true, false));
    Fill(s, kGrey);
    RECT huge = {-100, -100, 100, 100};
    EXPECT_TRUE(COrbGDI::AlphaFillRect(s, huge, RGB(0, 0, 0), 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(s.GetPixel(x, y), RGB(0, 0, 0));
    RECT inverted = {2, 0, 1, 1};
    EXPECT_FALSE(COrbGDI::AlphaFillRect(s, inverted, 0, 255));
    COrbGDI empty;
    RECT r = {0, 0, 1, 1};
    EXPECT_FALSE(COrbGDI::AlphaFillRect(empty, r, 0, 255));
}

TEST(OrbGDI, ADeviceBitmapBecomesADibAtItsFirstBlend)
{
    HDC screen = GetDC(nullptr);
    COrbGDI s;
    ASSERT_TRUE(s.Create(screen, 4, 2, false, false, false));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(s.m_pBits, nullptr);
    s.SetPixel(0, 0, RGB(10, 200, 30));
    s.SetPixel(3, 1, kGrey);
    ASSERT_TRUE(s.SetBrush(RGB(1, 2, 3)));
    RECT none = {0, 0, 0, 0};
    EXPECT_TRUE(COrbGDI::AlphaFillRect(s, none, 0, 255));
    EXPECT_TRUE(s.m_pBits);
    EXPECT_EQ(s.m_Bitmap.bmBitsPixel, 24);
    EXPECT_EQ(s.GetPixel(0, 0), RGB(10, 200, 30));  // pixels kept
    EXPECT_EQ(s.GetPixel(3, 1), kGrey);
    EXPECT_EQ(GetCurrentObject(s.GetDC(), OBJ_BRUSH), (HGDIOBJ)s.m_hBrush);  // and the brush
}

TEST(OrbGDI, AlphaCopySkipsReservedColoursAndCutsToBothSurfaces)
{
    CCanvas ref(1, 1, 0);
    COrbGDI target, source;
    ASSERT_TRUE(target.Create(ref.m_dc, 3, 2, false, true, false));
    ASSERT_TRUE(source.Create(ref.m_dc, 5, 4, false, true, false));  // larger than the target
    Fill(target, kGrey);
    Fill(source, RGB(200, 0, 0));
    source.SetPixel(1, 0, RGB(0, 255, 0));  // the given transparent colour
    source.SetPixel(2, 0, ORB_NO_COLOUR);   // never copied
    EXPECT_TRUE(COrbGDI::BitBltAlpha(target, 1, 0, 5, 4, source, 1, 0, 128, RGB(0, 255, 0)));
    EXPECT_EQ(target.GetPixel(0, 0), kGrey);             // left of the copy
    EXPECT_EQ(target.GetPixel(1, 0), kGrey);             // transparent source pixel
    EXPECT_EQ(target.GetPixel(2, 0), kGrey);             // reserved colour
    EXPECT_EQ(target.GetPixel(1, 1), RGB(149, 49, 49));  // (128 x 200 + 127 x 100) / 256
    EXPECT_EQ(target.GetPixel(2, 1), RGB(149, 49, 49));

    struct Bad {
        int x, y, w, h, sx, sy;
    } bad[] = {
        {0, 0, -1, 1, 0, 0}, {0, 0, 1, -1, 0, 0}, {3, 0, 1, 1, 0, 0},  {0, 2, 1, 1, 0, 0},
        {-1, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 5, 0},  {0, 0, 1, 1, 0, -1},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(COrbGDI::BitBltAlpha(target, b.x, b.y, b.w, b.h, source, b.sx, b.sy, 255, 0));
}

TEST(OrbGDI, DcFormsBlendInPlace)
{
    CCanvas dst(4, 4, kGrey), src(4, 4, RGB(200, 0, 0));
    RECT r = {1, 1, 3, 3};
    EXPECT_TRUE(COrbGDI::AlphaFillRect(dst.m_dc, r, RGB(200, 0, 50), 128));
    EXPECT_EQ(GetPixel(dst.m_dc, 1, 1), RGB(149, 49, 74));
    EXPECT_EQ(GetPixel(dst.m_dc, 0, 0), kGrey);
    EXPECT_EQ(GetPixel(dst.m_dc, 3, 3), kGrey);
    EXPECT_TRUE(COrbGDI::BitBltAlpha(dst.m_dc, 0, 3, 4, 1, src.m_dc, 0, 0, 255, RGB(255, 0, 255)));
    EXPECT_EQ(GetPixel(dst.m_dc, 2, 3), RGB(199, 0, 0));
    EXPECT_EQ(GetPixel(dst.m_dc, 2, 2), RGB(149, 49, 74));
}

TEST(OrbGDI, CrossFadeStartsOnTheFirstPictureAndEndsOnTheSecond)
{
    CCanvas screen(10, 6, RGB(0, 0, 0));
    COrbGDI from, to, work;
    ASSERT_TRUE(from.Create(screen.m_dc, 8, 4, false, true, false));
    ASSERT_TRUE(to.Create(screen.m_dc, 8, 4, false, true, false));
    ASSERT_TRUE(work.Create(screen.m_dc, 8, 4, false, true, false));
    Fill(from, RGB(250, 10, 255));
    Fill(to, RGB(3, 240, 1));
    struct Case {
        int k;
        COLORREF c;
    } frames[] = {
        {0, RGB(250, 10, 255)},
        {255, RGB(3, 240, 1)},
        {128, RGB(126, 125, 128)},
    };
    for (const auto& f : frames) {
        ASSERT_TRUE(COrbGDI::BlendFrame(work, from, 0, 0, to, 0, 0, f.k));
        EXPECT_EQ(work.GetPixel(7, 3), f.c) << "frame " << f.k;
    }
    RECT area = {1, 1, 9, 5};
    EXPECT_TRUE(COrbGDI::SmoothTransition(screen.m_dc, area, from, to));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 9; ++x)
            ASSERT_EQ(GetPixel(screen.m_dc, x, y), RGB(3, 240, 1)) << x << "," << y;
    EXPECT_EQ(GetPixel(screen.m_dc, 0, 0), RGB(0, 0, 0));  // outside the area
    EXPECT_EQ(GetPixel(screen.m_dc, 9, 5), RGB(0, 0, 0));

    COrbGDI empty;
    EXPECT_FALSE(COrbGDI::SmoothTransition(screen.m_dc, area, empty, to));
    RECT fa = {0, 0, 8, 4}, ta = {0, 0, 8, 4};
    EXPECT_FALSE(COrbGDI::Transition(screen.m_dc, area, from, fa, to, ta, 0, 0, 7));  // unknown speed
    // A slide ends on the new picture as well.
    Fill(to, RGB(9, 8, 7));
    EXPECT_TRUE(COrbGDI::Transition(screen.m_dc, area, from, fa, to, ta, 2, 0, 1));
    EXPECT_EQ(GetPixel(screen.m_dc, 1, 1), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(screen.m_dc, 8, 4), RGB(9, 8, 7));
}

TEST(OrbGDI, VerticalGradientAndShapes)
{
    CCanvas ref(1, 1, 0);
    COrbGDI s;
    ASSERT_TRUE(s.Create(ref.m_dc, 3, 4, false, true, false));
    Fill(s, kGrey);
    RECT r = {0, 0, 2, 4};
    EXPECT_TRUE(COrbGDI::GradientFillRect(s, r, RGB(0, 0, 0), RGB(255, 255, 255)));
    // Row i from the bottom has weight 255 x (1 - i / 4) for the bottom colour.
    struct Px {
        int y;
        BYTE v;
    } rows[] = {{3, 254}, {2, 190}, {1, 126}, {0, 62}};
    for (const auto& p : rows)
        EXPECT_EQ(s.GetPixel(1, p.y), RGB(p.v, p.v, p.v)) << "row " << p.y;
    EXPECT_EQ(s.GetPixel(2, 0), kGrey);

    COrbGDI shape;
    ASSERT_TRUE(shape.Create(ref.m_dc, 6, 6, false, true, true));
    RECT box = {1, 1, 5, 5};
    EXPECT_TRUE(COrbGDI::GradientShape(shape, box, RGB(0, 0, 0), 0, 0, RGB(0, 0, 200), RGB(0, 0, 200)));
    EXPECT_EQ(shape.GetPixel(1, 1), RGB(0, 0, 0));    // outline
    EXPECT_EQ(shape.GetPixel(2, 2), RGB(0, 0, 199));  // inside: the gradient, no work colour left
    EXPECT_EQ(shape.GetPixel(0, 0), ORB_TRANSPARENT_KEY);

    CCanvas dc(6, 6, kGrey);
    RECT frame = {1, 1, 4, 4};
    EXPECT_TRUE(COrbGDI::FrameRect(dc.m_dc, frame, RGB(255, 0, 0)));
    EXPECT_EQ(GetPixel(dc.m_dc, 4, 4), RGB(255, 0, 0));  // the outline reaches right and bottom
    EXPECT_EQ(GetPixel(dc.m_dc, 1, 4), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc.m_dc, 2, 2), kGrey);
    EXPECT_TRUE(COrbGDI::DrawShape(dc.m_dc, frame, ORB_NO_COLOUR, ORB_NO_COLOUR, true, 0, 0));
    EXPECT_EQ(GetPixel(dc.m_dc, 2, 2), kGrey);  // no brush, no pen
}

TEST(OrbGDI, MaskBlendUsesTheMasksRedAsWeight)
{
    CCanvas ref(1, 1, 0);
    COrbGDI t, mask;
    ASSERT_TRUE(t.Create(ref.m_dc, 2, 1, false, true, false));
    ASSERT_TRUE(mask.Create(ref.m_dc, 2, 1, false, true, false));
    Fill(t, kGrey);
    mask.SetPixel(0, 0, RGB(0, 0, 0));
    mask.SetPixel(1, 0, RGB(255, 0, 0));
    EXPECT_TRUE(COrbGDI::AlphaMaskBlend(t, 0, 0, 2, 1, mask, 0, 0, RGB(200, 200, 200)));
    EXPECT_EQ(t.GetPixel(0, 0), RGB(99, 99, 99));
    EXPECT_EQ(t.GetPixel(1, 0), RGB(199, 199, 199));
    EXPECT_FALSE(COrbGDI::AlphaMaskBlend(t, 1, 0, 2, 1, mask, 0, 0, 0));  // does not fit
}

}  // namespace
