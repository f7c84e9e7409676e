#include "DibBitmap.h"

#include <cstring>
#include <vector>

namespace {

// The standard palette: the system's twenty static colours at the ends, a
// colour cube and a grey ramp between them.
const std::vector<PALETTEENTRY>& BuiltInTable()
{
    static std::vector<PALETTEENTRY> table;
    if (!table.empty())
        return table;
    static const BYTE kLow[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                     {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    static const BYTE kHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                      {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                      {0, 255, 255},   {255, 255, 255}};
    static const BYTE kLevels[6] = {0x00, 0x2C, 0x56, 0x87, 0xC0, 0xFF};
    for (const auto& c : kLow)
        table.push_back({c[0], c[1], c[2], 0});
    // The cube without black (entry 0 already is), red varying fastest.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                if (r || g || b)
                    table.push_back({kLevels[r], kLevels[g], kLevels[b], 0});
    // 10 + 215 entries so far; the ramp fills up to entry 245.
    int nRamp = 246 - (int)table.size();
    for (int i = 0; i < nRamp; ++i) {
        BYTE v = (BYTE)(0x11 + (0xF2 - 0x11) * i / (nRamp > 1 ? nRamp - 1 : 1));
        table.push_back({v, v, v, 0});
    }
    for (const auto& c : kHigh)
        table.push_back({c[0], c[1], c[2], 0});
    return table;
}

}  // namespace

CDibBitmap::CDibBitmap()
    : m_hSection(NULL),
      m_info(),
      m_pBits(nullptr),
      m_nUsage(DIB_RGB_COLORS),
      m_nColors(0),
      m_hdcMemory(NULL),
      m_hPalette(NULL),
      m_hKeptBitmap(NULL)
{
}

CDibBitmap::~CDibBitmap() { Free(); }

int CDibBitmap::BytesPerLine(int nWidth, int nBitCount) { return ((nWidth * nBitCount + 31) >> 5) * 4; }

int CDibBitmap::ColorCount(int nBitCount, DWORD, DWORD dwClrUsed)
{
    int n = 0;
    switch (nBitCount) {
    case 1:
        n = 2;
        break;
    case 2:
        n = 4;
        break;
    case 4:
        n = 16;
        break;
    case 8:
        n = 256;
        break;
    case 16:
    case 32:
        n = 3;  // the bit-field masks
        break;
    }
    if (dwClrUsed && (int)dwClrUsed < n)
        n = (int)dwClrUsed;
    return n;
}

void CDibBitmap::Free()
{
    ReleaseMemoryDC();
    if (m_hSection)
        DeleteObject(m_hSection);
    if (m_hPalette)
        DeleteObject(m_hPalette);
    m_hSection = NULL;
    m_hPalette = NULL;
    m_info = INFO256();
    m_pBits = nullptr;
    m_nUsage = DIB_RGB_COLORS;
    m_nColors = 0;
}

BOOL CDibBitmap::Create(const BITMAPINFO* pbmi, const void* pBits)
{
    Free();
    if (!pbmi)
        return FALSE;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    m_nColors = ColorCount(h.biBitCount, h.biCompression, h.biClrUsed);
    memcpy(&m_info.bmiHeader, &h, sizeof(BITMAPINFOHEADER));
    // Deep images carry masks only with BI_BITFIELDS; a caller's plain header
    // has nothing behind it to copy.
    int nCopy = (h.biBitCount > 8 && h.biCompression != BI_BITFIELDS) ? 0 : m_nColors;
    memcpy(m_info.bmiColors, pbmi->bmiColors, nCopy * sizeof(RGBQUAD));
    HDC hdcScreen = ::GetDC(NULL);
    if (!hdcScreen) {
        Free();
        return FALSE;
    }
    m_hSection = CreateDIBSection(hdcScreen, (const BITMAPINFO*)&m_info, DIB_RGB_COLORS, &m_pBits, NULL, 0);
    ::ReleaseDC(NULL, hdcScreen);
    if (!m_hSection) {
        Free();
        return FALSE;
    }
    BITMAPINFOHEADER& mine = m_info.bmiHeader;
    if (mine.biSizeImage == 0)
        mine.biSizeImage = mine.biHeight * BytesPerLine(mine.biWidth, mine.biBitCount);
    if (pBits && m_pBits) {
        // Never more than the section holds, whatever the header claims.
        DWORD dwSection = BytesPerLine(mine.biWidth, mine.biBitCount) * (DWORD)abs(mine.biHeight);
        memcpy(m_pBits, pBits, mine.biSizeImage < dwSection ? mine.biSizeImage : dwSection);
    }
    if (!CreatePaletteFromDIB()) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CDibBitmap::CreatePalette(int nEntries, const PALETTEENTRY* pEntries)
{
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + nEntries * sizeof(PALETTEENTRY));
    LOGPALETTE* pLog = (LOGPALETTE*)buffer.data();
    pLog->palVersion = 0x300;
    pLog->palNumEntries = (WORD)nEntries;
    memcpy(pLog->palPalEntry, pEntries, nEntries * sizeof(PALETTEENTRY));
    m_hPalette = ::CreatePalette(pLog);
    return m_hPalette != NULL;
}

BOOL CDibBitmap::CreateDefaultPalette(int nEntries)
{
    if (m_hPalette)
        DeleteObject(m_hPalette);
    m_hPalette = NULL;
    const std::vector<PALETTEENTRY>& table = BuiltInTable();
    if (nEntries <= 0 || nEntries > 256)
        nEntries = 256;
    std::vector<PALETTEENTRY> entries;
    if (nEntries <= 2) {
        entries = {table[0], table[255]};
    } else if (nEntries <= 16) {
        entries.assign(table.begin(), table.begin() + 8);
        entries.insert(entries.end(), table.end() - 8, table.end());
    } else
        entries = table;
    return CreatePalette((int)entries.size(), entries.data());
}

int CDibBitmap::GetColorTable(HDC hdc, int, int nCount, RGBQUAD* pColors)
{
    DIBSECTION ds;
    HGDIOBJ hBitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    if (GetObjectW(hBitmap, sizeof(ds), &ds) != sizeof(DIBSECTION))
        return 0;
    int nBits = ds.dsBmih.biBitCount;
    if (nBits > 8 || !ds.dsBm.bmBits)
        return 0;
    int nExp = nBits * ds.dsBmih.biPlanes;
    int nColors = ds.dsBmih.biClrUsed ? (int)ds.dsBmih.biClrUsed : (nExp >= 32 ? 0 : 1 << nExp);
    if (nCount > nColors)
        nCount = nColors;
    BYTE* pFirst = (BYTE*)ds.dsBm.bmBits;
    BYTE bSaved = *pFirst;
    // The byte stored first is the bottom row's first pixel of a bottom-up image.
    int y = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 : 0;
    int nShift = 8 - nBits;
    BYTE bMask = (BYTE)(((1 << nBits) - 1) << nShift);
    for (int i = 0; i < nCount; ++i) {
        *pFirst = (BYTE)((bSaved & ~bMask) | ((i << nShift) & bMask));
        GdiFlush();
        COLORREF cr = GetPixel(hdc, 0, y);
        pColors[i] = {GetBValue(cr), GetGValue(cr), GetRValue(cr), 0};
    }
    *pFirst = bSaved;
    return nCount;
}

BOOL CDibBitmap::CreatePaletteFromDIB()
{
    if (m_hPalette)
        DeleteObject(m_hPalette);
    m_hPalette = NULL;
    if (!m_hSection)
        return FALSE;
    if (m_nColors == 0)
        return CreateDefaultPalette(256);
    int n = m_nColors;
    std::vector<RGBQUAD> colors(n);
    HDC hdcScreen = ::GetDC(NULL);
    if (!hdcScreen)
        return FALSE;
    HDC hdcMem = CreateCompatibleDC(hdcScreen);
    ::ReleaseDC(NULL, hdcScreen);
    int nRead = 0;
    if (hdcMem) {
        HGDIOBJ hOld = SelectObject(hdcMem, m_hSection);
        if (hOld) {
            nRead = GetColorTable(hdcMem, 0, n, colors.data());
            SelectObject(hdcMem, hOld);
        }
        DeleteDC(hdcMem);
    }
    if (nRead <= 0)
        return CreateDefaultPalette(n);
    std::vector<PALETTEENTRY> entries(n, PALETTEENTRY{0, 0, 0, 0});
    for (int i = 0; i < nRead; ++i)
        entries[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    return CreatePalette(n, entries.data());
}

HDC CDibBitmap::GetMemoryDC(HDC hdcTarget)
{
    ReleaseMemoryDC();
    if (!m_hSection)
        return NULL;
    m_hdcMemory = CreateCompatibleDC(hdcTarget);
    if (!m_hdcMemory)
        return NULL;
    m_hKeptBitmap = SelectObject(m_hdcMemory, m_hSection);
    return m_hdcMemory;
}

void CDibBitmap::ReleaseMemoryDC()
{
    if (!m_hdcMemory)
        return;
    if (m_hKeptBitmap)
        SelectObject(m_hdcMemory, m_hKeptBitmap);
    DeleteDC(m_hdcMemory);
    m_hdcMemory = NULL;
    m_hKeptBitmap = NULL;
}

BOOL CDibBitmap::Draw(HDC hdcTarget, int x, int y)
{
    if (!m_hSection || !GetMemoryDC(hdcTarget))
        return 0;
    HPALETTE hOldPalette = NULL;
    if (m_hPalette && (GetDeviceCaps(hdcTarget, RASTERCAPS) & RC_PALETTE)) {
        hOldPalette = SelectPalette(hdcTarget, m_hPalette, FALSE);
        RealizePalette(hdcTarget);
    }
    const BITMAPINFOHEADER& h = m_info.bmiHeader;
    BOOL bResult = BitBlt(hdcTarget, x, y, h.biWidth, abs(h.biHeight), m_hdcMemory, 0, 0, SRCCOPY);
    if (hOldPalette)
        SelectPalette(hdcTarget, hOldPalette, FALSE);
    ReleaseMemoryDC();
    return bResult;
}
