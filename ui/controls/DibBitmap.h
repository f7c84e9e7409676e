// One device-independent bitmap as a DIB section the program writes into,
// with a palette built from its colour table (or a default one) so that it
// keeps its colours on palette displays, drawn into a device context.
#pragma once

#include <afxwin.h>

class CDibBitmap : public CObject {
public:
    CDibBitmap();
    ~CDibBitmap() override;

    // Header and colour table from pbmi; pixels copied from pBits when given.
    BOOL Create(const BITMAPINFO* pbmi, const void* pBits);
    // The copy's result, or 0 without an image.
    BOOL Draw(HDC hdcTarget, int x, int y);
    void Free();
    // A memory context compatible with hdcTarget holding the section.
    HDC GetMemoryDC(HDC hdcTarget);
    void ReleaseMemoryDC();

    static int ColorCount(int nBitCount, DWORD dwCompression, DWORD dwClrUsed);
    BOOL CreatePaletteFromDIB();
    BOOL CreateDefaultPalette(int nEntries);
    // Reads the colour table of the section selected into hdc back through
    // its first pixel; the number of entries read.
    int GetColorTable(HDC hdc, int nFirst, int nCount, RGBQUAD* pColors);
    static int BytesPerLine(int nWidth, int nBitCount);

    HBITMAP GetSection() const { return m_hSection; }
    void* GetBits() const { return m_pBits; }
    HPALETTE GetPalette() const { return m_hPalette; }
    const BITMAPINFOHEADER& GetHeader() const { return m_info.bmiHeader; }
    int GetColorCount() const { return m_nColors; }

private:
    CDibBitmap(const CDibBitmap&) = delete;
    CDibBitmap& operator=(const CDibBitmap&) = delete;

    struct INFO256 {
        BITMAPINFOHEADER bmiHeader;
        RGBQUAD bmiColors[256];
    };

    BOOL CreatePalette(int nEntries, const PALETTEENTRY* pEntries);

    HBITMAP m_hSection;
    INFO256 m_info;
    void* m_pBits;
    UINT m_nUsage;
    int m_nColors;
    HDC m_hdcMemory;
    HPALETTE m_hPalette;
    HGDIOBJ m_hKeptBitmap;
};
