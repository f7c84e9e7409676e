// CDayView: the world map of the tool window, drawn each time through a
// 24-bit working bitmap in which the night, or the hours outside the user's
// working or waking hours, are darkened, with a pale ring behind the globe.
#pragma once

#include "ImageView.h"

class CWorldTimeSettings;

#define DAYVIEW_MODE_NIGHT 0
#define DAYVIEW_MODE_WORK 1
#define DAYVIEW_MODE_AWAKE 2
#define DAYVIEW_KEY RGB(248, 0, 248)
#define DAYVIEW_MAP_ID 807
// Day-width table entries that are no width.
#define DAYTABLE_POLAR_DAY -1
#define DAYTABLE_POLAR_NIGHT -2

// A working bitmap's pixels: bottom-up rows of blue, green, red bytes.
struct PixelRows {
    BYTE* bits;
    int width, height, stride;
    static int StrideFor(int width) { return (width * 3 + 3) & ~3; }
    // Row y counted from the top of the picture.
    BYTE* Row(int y) const { return bits + (height - 1 - y) * stride; }
};

// Darkens a pixel unless it is the key colour.
void DimPixel(BYTE* pixel, COLORREF key);
// A DIB section of w x h at 24 bits selected into a memory DC of its own,
// for one drawing; m_pBits is null when it could not be made.
class CWorkingBitmap {
public:
    CWorkingBitmap(int w, int h);
    ~CWorkingBitmap();
    CWorkingBitmap(const CWorkingBitmap&) = delete;
    CWorkingBitmap& operator=(const CWorkingBitmap&) = delete;
    PixelRows Rows() const { return {m_pBits, m_nWidth, m_nHeight, PixelRows::StrideFor(m_nWidth)}; }

    HDC m_hDC;
    BYTE* m_pBits;

private:
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    int m_nWidth, m_nHeight;
};

class CDayView : public CImageView {
public:
    CDayView();

    bool LoadMap(HWND owner);
    // Invalid stored pairs are replaced by the defaults and saved.
    void ReloadHours(CWorldTimeSettings& settings);
    void Draw(HDC* dc, int frame) override;

    void SetMode(int mode) { m_nMode = mode; }
    int Mode() const { return m_nMode; }

    // n entries for a map w wide at the Sun's declination (degrees).
    static void BuildDayTable(short* table, int w, int n, double declination);
    // The shading of one moment (UTC) into pixels of the map's size.
    void Shade(const PixelRows& px, const SYSTEMTIME& utc) const;
    static void ShadeNight(const PixelRows& px, const SYSTEMTIME& utc);
    static void ShadeHours(const PixelRows& px, int utcHour, int start, int end);
    static void PaintHalo(const PixelRows& px);
    // The map column under the Sun at that moment.
    static int SubSolarColumn(int w, const SYSTEMTIME& utc, double* declination);

    DWORD m_dwWorkStart, m_dwWorkEnd;
    DWORD m_dwAwakeStart, m_dwAwakeEnd;

private:
    int m_nMode;
};
