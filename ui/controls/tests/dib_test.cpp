// The DIB bitmap: colour counts and palettes of 1-, 8-, 24- and 32-bit
// images, the image size it works out, and drawing the pixels it holds.
#include <gtest/gtest.h>

#include "DibBitmap.h"
#include "testkit/canvas.h"

#include <vector>

namespace {

struct INFO256 {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
};

INFO256 Header(int w, int h, int nBits, DWORD dwClrUsed = 0)
{
    INFO256 info = {};
    info.h = {sizeof(BITMAPINFOHEADER), w, h, 1, (WORD)nBits, BI_RGB};
    info.h.biClrUsed = dwClrUsed;
    return info;
}

std::vector<PALETTEENTRY> Entries(HPALETTE hPalette)
{
    std::vector<PALETTEENTRY> v(GetPaletteEntries(hPalette, 0, 0, NULL));
    GetPaletteEntries(hPalette, 0, (UINT)v.size(), v.data());
    return v;
}

bool Same(const PALETTEENTRY& e, BYTE r, BYTE g, BYTE b) { return e.peRed == r && e.peGreen == g && e.peBlue == b; }

}  // namespace

TEST(DibBitmap, ColourCountsAndLineLengths)
{
    struct {
        int bits;
        DWORD used;
        int count;
    } const counts[] = {{1, 0, 2},     {2, 0, 4},  {4, 0, 16}, {8, 0, 256}, {8, 16, 16},
                        {8, 300, 256}, {16, 0, 3}, {24, 0, 0}, {32, 0, 3},  {32, 2, 2}};
    for (const auto& t : counts)
        EXPECT_EQ(CDibBitmap::ColorCount(t.bits, BI_RGB, t.used), t.count) << t.bits << "/" << t.used;
    EXPECT_EQ(CDibBitmap::BytesPerLine(1, 1), 4);
    EXPECT_EQ(CDibBitmap::BytesPerLine(33, 1), 8);
    EXPECT_EQ(CDibBitmap::BytesPerLine(3, 24), 12);
    EXPECT_EQ(CDibBitmap::BytesPerLine(5, 32), 20);
}

TEST(DibBitmap, PalettesByDepth)
{
    CDibBitmap dib;
    // 32 bits: three mask entries, no table to read: the 16-entry default.
    INFO256 info = Header(4, 4, 32);
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, NULL));
    EXPECT_EQ(dib.GetColorCount(), 3);
    std::vector<PALETTEENTRY> p = Entries(dib.GetPalette());
    ASSERT_EQ(p.size(), 16u);
    EXPECT_TRUE(Same(p[0], 0, 0, 0));
    EXPECT_TRUE(Same(p[7], 192, 192, 192));
    EXPECT_TRUE(Same(p[8], 128, 128, 128)) << "the last eight of the high static colours";
    EXPECT_TRUE(Same(p[15], 255, 255, 255));

    // 24 bits: no colours at all, the whole built-in table.
    info = Header(4, 4, 24);
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, NULL));
    EXPECT_EQ(dib.GetColorCount(), 0);
    p = Entries(dib.GetPalette());
    ASSERT_EQ(p.size(), 256u);
    EXPECT_TRUE(Same(p[9], 166, 202, 240));
    EXPECT_TRUE(Same(p[10], 0x2C, 0, 0)) << "the cube starts after the low static colours";
    EXPECT_TRUE(Same(p[246], 255, 251, 240));

    // 8 bits using 16 colours: the palette is the table read back from the section.
    info = Header(4, 4, 8, 16);
    for (int i = 0; i < 16; ++i)
        info.colors[i] = {(BYTE)(i * 16), (BYTE)(255 - i * 16), (BYTE)(i * 8), 0};
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, NULL));
    EXPECT_EQ(dib.GetColorCount(), 16);
    p = Entries(dib.GetPalette());
    ASSERT_EQ(p.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Same(p[i], (BYTE)(i * 8), (BYTE)(255 - i * 16), (BYTE)(i * 16))) << i;

    // 1 bit: two colours read back.
    info = Header(8, 2, 1);
    info.colors[0] = {0, 0, 255, 0};  // red
    info.colors[1] = {255, 0, 0, 0};  // blue
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, NULL));
    p = Entries(dib.GetPalette());
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(Same(p[0], 255, 0, 0));
    EXPECT_TRUE(Same(p[1], 0, 0, 255));
}

TEST(DibBitmap, ImageSizeAndDrawing)
{
    CDibBitmap dib;
    INFO256 info = Header(3, 2, 32);
    std::vector<DWORD> pixels = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x654321, 0xABCDEF};
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, pixels.data()));
    EXPECT_EQ(dib.GetHeader().biSizeImage, 24u) << "worked out from the size when not given";

    testkit::CCanvas c(5, 4);
    EXPECT_TRUE(dib.Draw(c.m_dc, 1, 1));
    // Bottom-up: the first row stored is the bottom one.
    EXPECT_EQ(c.At(1, 2), RGB(0, 0, 0xFF));
    EXPECT_EQ(c.At(3, 2), RGB(0xFF, 0, 0));
    EXPECT_EQ(c.At(1, 1), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 255)) << "nothing outside the image";

    info.h.biSizeImage = 100;
    ASSERT_TRUE(dib.Create((BITMAPINFO*)&info, pixels.data()));
    EXPECT_EQ(dib.GetHeader().biSizeImage, 100u) << "a given size is kept";
    EXPECT_EQ(((DWORD*)dib.GetBits())[5], 0xABCDEFu) << "the copy stops at the section's end";

    dib.Free();
    EXPECT_FALSE(dib.Draw(c.m_dc, 0, 0));
    EXPECT_FALSE(dib.Create(NULL, NULL));
}
