// The day view. Rows of the working bitmap are bottom-up; the day-width
// table is indexed from the south pole, so row k from the bottom reads entry
// b + k.
#include "DayView.h"

#include "SolarPosition.h"
#include "WorldMetrics.h"
#include "WorldTimeSettings.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

namespace {

const double kDeg = 0.017453292519943295;
const double kRad = 57.29577951308232;
const double kPi = 3.14159265358979323846;

bool ValidHours(DWORD s, DWORD e) { return s <= 23 && e <= 23 && s < e; }

void DimRange(const PixelRows& px, BYTE* row, int from, int to, COLORREF key)
{
    for (int x = from < 0 ? 0 : from; x < to && x < px.width; ++x)
        DimPixel(row + 3 * x, key);
}

}  // namespace

void DimPixel(BYTE* pixel, COLORREF key)
{
    if (pixel[2] == GetRValue(key) && pixel[1] == GetGValue(key) && pixel[0] == GetBValue(key))
        return;
    for (int i = 0; i < 3; ++i)
        pixel[i] = static_cast<BYTE>((pixel[i] * 180) >> 8);
}

CWorkingBitmap::CWorkingBitmap(int w, int h)
    : m_hDC(CreateCompatibleDC(nullptr)),
      m_pBits(nullptr),
      m_hBitmap(nullptr),
      m_hOld(nullptr),
      m_nWidth(w),
      m_nHeight(h)
{
    if (!m_hDC || w <= 0 || h <= 0)
        return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    bi.bmiHeader.biSizeImage = w * h * 3;
    bi.bmiHeader.biXPelsPerMeter = bi.bmiHeader.biYPelsPerMeter = 3780;
    void* memory = nullptr;
    m_hBitmap = CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!m_hBitmap)
        return;
    m_hOld = SelectObject(m_hDC, m_hBitmap);
    m_pBits = static_cast<BYTE*>(memory);
}

CWorkingBitmap::~CWorkingBitmap()
{
    if (m_hOld)
        SelectObject(m_hDC, m_hOld);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hDC)
        DeleteDC(m_hDC);
}

CDayView::CDayView() : m_dwWorkStart(9), m_dwWorkEnd(17), m_dwAwakeStart(8), m_dwAwakeEnd(22), m_nMode(0) {}

bool CDayView::LoadMap(HWND owner)
{
    if (IsLoaded())
        return true;
    {
        CWorldTimeSettings settings(true);
        ReloadHours(settings);
    }
    ImageDesc desc;
    desc.SetNames(L"day_QVGA.png", L"day_VGA.png");
    desc.owner = owner;
    desc.id = DAYVIEW_MAP_ID;
    return Load(desc, true);
}

void CDayView::ReloadHours(CWorldTimeSettings& settings)
{
    DWORD s = 0, e = 0;
    if (!settings.GetWorkHours(s, e) || !ValidHours(s, e)) {
        s = 9;
        e = 17;
        settings.SetWorkHours(s, e);
    }
    m_dwWorkStart = s;
    m_dwWorkEnd = e;
    if (!settings.GetAwakeHours(s, e) || !ValidHours(s, e)) {
        s = 8;
        e = 22;
        settings.SetAwakeHours(s, e);
    }
    m_dwAwakeStart = s;
    m_dwAwakeEnd = e;
}

void CDayView::BuildDayTable(short* table, int w, int n, double declination)
{
    for (int k = 0; k < n; ++k)
        table[k] = DAYTABLE_POLAR_DAY;
    double cd = cos(declination * kDeg), sd = sin(declination * kDeg);
    double a = -kPi / 2;
    int k0 = 0, p0 = 0;
    for (int sample = 0; sample < 101; ++sample, a += 0.031415926535897934) {
        double t = -a;
        double phi = asin(sin(t) * cd) * kRad;
        double y = cos(t), x = -sin(t) * sd;
        double half = (y == 0 && x == 0) ? 0 : atan2(y, x) * kRad;
        int k = static_cast<int>(n - (90 - phi) * (n / 180.0));
        int p = static_cast<int>((w / 360.0) * half);
        if (sample > 0) {
            if (k == k0) {
                if (k >= 0 && k < n)
                    table[k] = static_cast<short>(2 * (p > 1 ? p : 1));
            } else {
                double slope = static_cast<double>(p - p0) / (k - k0);
                int step = k > k0 ? 1 : -1;
                for (int i = k0; i != k; i += step) {
                    if (i < 0 || i >= n)
                        continue;
                    int v = static_cast<int>(floor((i - k0) * slope + 0.5) + p0);
                    table[i] = static_cast<short>(2 * (v > 1 ? v : 1));
                }
            }
        }
        k0 = k;
        p0 = p;
    }
    int summer = declination >= 0 ? n - 1 : 0, winter = declination >= 0 ? 0 : n - 1;
    int toward = declination >= 0 ? -1 : 1, mid = n / 2;
    for (int k = summer; k != mid; k += toward)
        if (table[k] != DAYTABLE_POLAR_DAY) {
            for (int j = summer; j != k + toward; j += toward)
                table[j] = static_cast<short>(w);
            break;
        }
    for (int k = winter; k != mid; k -= toward)
        if (table[k] == DAYTABLE_POLAR_DAY)
            table[k] = DAYTABLE_POLAR_NIGHT;
}

int CDayView::SubSolarColumn(int w, const SYSTEMTIME& utc, double* declination)
{
    double jd = JulianDay(utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond);
    double ra, dec, radius, longitude;
    SunPosition(jd, false, ra, dec, radius, longitude);
    double theta = SiderealTime(jd);
    if (declination)
        *declination = dec;
    return static_cast<int>(w / 360.0 * fmod(fmod(ra - 15 * theta + 180, 360) + 360, 360));
}

void CDayView::ShadeNight(const PixelRows& px, const SYSTEMTIME& utc)
{
    int w = px.width, h = px.height, n = ScaleX(169), b = ScaleX(45);
    double dec = 0;
    int sx = SubSolarColumn(w, utc, &dec);
    std::vector<short> table(n);
    BuildDayTable(table.data(), w, n, dec);
    for (int y = 0; y < h; ++y) {
        int k = b + (h - 1 - y);
        if (k < 0 || k >= n)
            continue;
        int v = table[k];
        BYTE* row = px.Row(y);
        if (v == DAYTABLE_POLAR_NIGHT) {
            DimRange(px, row, 0, w, DAYVIEW_KEY);
        } else if (v >= 0) {
            int x0 = ((w - v / 2 + sx) % w + w) % w, x1 = x0 + v;
            if (x1 > w) {
                int e = x1 - w;
                if (e < x0)
                    DimRange(px, row, e, x0, DAYVIEW_KEY);
            } else {
                DimRange(px, row, 0, x0, DAYVIEW_KEY);
                DimRange(px, row, x1, w, DAYVIEW_KEY);
            }
        }
    }
}

void CDayView::ShadeHours(const PixelRows& px, int utcHour, int start, int end)
{
    int w = px.width, hw = w / 24, half = hw / 2;
    int startX = w - half, endX = half;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 12; ++k) {
            int hour = pass == 0 ? ((utcHour - k) % 24 + 24) % 24 : (utcHour + k) % 24;
            int x = pass == 0 ? w / 2 - k * hw : w / 2 + k * hw;
            if (hour == start)
                startX = x;
            if (hour == end)
                endX = x;
        }
    int a = startX - half, b = endX - half;
    if (a < 0)
        a = w - half;
    if (b > w)
        b = half;
    int m = 0;
    if (a > b) {
        m = b;
        b = w;
    }
    for (int y = 0; y < px.height; ++y) {
        BYTE* row = px.Row(y);
        if (m > 0) {
            DimRange(px, row, m, a, DAYVIEW_KEY);
        } else {
            DimRange(px, row, 0, a, DAYVIEW_KEY);
            DimRange(px, row, b, w, DAYVIEW_KEY);
        }
    }
}

void CDayView::PaintHalo(const PixelRows& px)
{
    bool small = GetSystemMetrics(SM_CXSCREEN) <= 320 && GetSystemMetrics(SM_CYSCREEN) <= 320;
    int ox = small ? 2 : 0, oy = small ? 1 : 0;
    int inner = ScaleX(26), width = ScaleX(6), side = 2 * (inner + width);
    // Centre in picture coordinates (y from the top).
    int cx = ScaleX(29) + ox, cy = px.height - 1 - (ScaleX(29) + oy);
    for (int dy = 0; dy < side; ++dy) {
        int y = px.height - 1 - oy - dy;
        if (y < 0 || y >= px.height)
            continue;
        BYTE* row = px.Row(y);
        for (int x = ox; x < ox + side && x < px.width; ++x) {
            BYTE* p = row + 3 * x;
            if (p[2] == 248 && p[1] == 248 && p[0] == 184)
                continue;
            double d = sqrt(static_cast<double>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            if (d < inner || d > inner + width)
                continue;
            int q = abs(static_cast<int>(width - (d - inner)));
            int o = q * 255 / width;
            p[2] = static_cast<BYTE>((o * 254 + p[2] * (255 - o)) >> 8);
            p[1] = static_cast<BYTE>((o * 254 + p[1] * (255 - o)) >> 8);
            p[0] = static_cast<BYTE>((p[0] * (255 - o) + o * 190) >> 8);
        }
    }
}

void CDayView::Shade(const PixelRows& px, const SYSTEMTIME& utc) const
{
    if (m_nMode == DAYVIEW_MODE_WORK)
        ShadeHours(px, utc.wHour, m_dwWorkStart, m_dwWorkEnd);
    else if (m_nMode == DAYVIEW_MODE_AWAKE)
        ShadeHours(px, utc.wHour, m_dwAwakeStart, m_dwAwakeEnd);
    else
        ShadeNight(px, utc);
    PaintHalo(px);
}

void CDayView::Draw(HDC* dc, int)
{
    BeginDrawing();
    CWorkingBitmap work(m_nFrameWidth, m_nFrameHeight);
    if (work.m_pBits && m_loader.GetDC()) {
        BitBlt(work.m_hDC, 0, 0, m_nFrameWidth, m_nFrameHeight, m_loader.GetDC(), 0, 0, SRCCOPY);
        GdiFlush();
        SYSTEMTIME now;
        GetSystemTime(&now);
        Shade(work.Rows(), now);
        BitBlt(*dc, m_x, m_y, m_nFrameWidth, m_nFrameHeight, work.m_hDC, 0, 0, SRCCOPY);
    } else if (IsLoaded()) {
        TransparentImage(*dc, m_x, m_y, m_nFrameWidth, m_nFrameHeight, m_loader.m_hBitmap, 0, 0, m_nFrameWidth,
                         m_nFrameHeight, m_desc.key);
    }
    DoneDrawing();
}
