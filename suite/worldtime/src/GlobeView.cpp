#include "GlobeView.h"

#include "DayView.h"
#include "OrbUtility.h"
#include "SolarPosition.h"
#include "WorldMetrics.h"

#include <math.h>
#include <stdlib.h>

namespace {

// Half a frame's 15 degrees in whole columns: the Sun this near the centre lights the whole globe.
const int kNearCentre = (360 / 24) / 2;
const double kPi = 3.14159265358979323846;

double SunLongitudeNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    double jd = JulianDay(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    double ra, dec, radius, longitude;
    SunPosition(jd, true, ra, dec, radius, longitude);
    return fmod(fmod(ra - 15 * SiderealTime(jd), 360) + 360, 360);
}

}  // namespace

CGlobeView::CGlobeView() : m_map(), m_nPixelsPerFrame(0), m_nFrame(0), m_key(DAYVIEW_KEY) {}

void CGlobeView::Unload()
{
    CImageView::Unload();
    SetRectEmpty(&m_map);
    m_nPixelsPerFrame = 0;
    m_nFrame = 0;
}

bool CGlobeView::LoadGlobe(HWND owner, const RECT& map)
{
    if (IsLoaded())
        return true;
    ImageDesc desc;
    desc.SetNames(L"60x60 Globes_LT_QVGA.png", L"120x120 Globes_LT_VGA.png");
    desc.owner = owner;
    desc.id = GLOBE_ID;
    desc.columns = GLOBE_FRAMES;
    desc.key = COrbUtility::Instance()->GetOSVersion() >= 5 ? IMAGEVIEW_KEY : DAYVIEW_KEY;
    m_key = desc.key;
    if (!Load(desc, true))
        return false;
    m_map = map;
    m_nPixelsPerFrame = static_cast<int>(static_cast<unsigned>(map.right - map.left) / GLOBE_FRAMES);
    m_nFrame = FrameFor((map.right - map.left) / 2);
    m_nSourceX = m_nFrame * m_nFrameWidth;
    POINT at;
    if (COrbUtility::IsVGA()) {
        at.x = map.left + 5;
        at.y = map.bottom - ScaleY(2) - m_nFrameHeight;
    } else {
        at.x = map.left + 4;
        at.y = map.bottom - 3 - m_nFrameHeight;
    }
    SetPosition(at);
    return IsLoaded();
}

int CGlobeView::FrameFor(int mapX) const
{
    if (m_nPixelsPerFrame <= 0)
        return 0;
    int q = mapX / m_nPixelsPerFrame;
    return q < 12 ? q + 12 : q - 12;
}

double CGlobeView::CentreLongitude() const
{
    if (m_nFrameWidth <= 0)
        return 0;
    return static_cast<double>(m_nSourceX / m_nFrameWidth) * 360 / GLOBE_FRAMES;
}

void CGlobeView::ShowFrame(HWND wnd, int frame)
{
    m_nSourceX = frame * m_nFrameWidth;
    Redraw(wnd);
}

bool CGlobeView::RotateTo(HWND wnd, const POINT& p)
{
    int t = FrameFor(p.x), c = m_nFrame;
    if (t < 0 || t >= GLOBE_FRAMES || t == c)
        return false;
    if (c < t) {
        for (; c > 0; --c) {
            ShowFrame(wnd, c);
            Sleep(15);
        }
        ShowFrame(wnd, 0);
        Sleep(15);
        c = GLOBE_FRAMES - 1;
    }
    int left = c - t, delay = 15;
    for (; c > t && c > 0; --c) {
        ShowFrame(wnd, c);
        if (--left < 5)
            delay += 10;
        Sleep(delay);
    }
    Sleep(delay);
    m_nFrame = t;
    ShowFrame(wnd, t);
    return true;
}

void CGlobeView::Redraw(HWND wnd)
{
    HDC dc = GetDC(wnd);
    if (!dc)
        return;
    Draw(&dc, m_nFrame);
    ReleaseDC(wnd, dc);
}

int CGlobeView::SubSolarColumn(int w, double sunLongitude, double centre)
{
    int m = w / 2;
    int east = 0, west = 0;
    for (double u = sunLongitude; east < 180 && fabs(u - centre) >= 1; ++east) {
        u += 1;
        if (u > 360)
            u -= 360;
    }
    for (double u = sunLongitude; west < 180 && fabs(u - centre) >= 1; ++west) {
        u -= 1;
        if (u < 0)
            u += 360;
    }
    return west <= east ? m + (2 * west * w) / 360 : m - (2 * east * w) / 360;
}

void CGlobeView::ShadeNight(BYTE* bits, int w, int h, double sunLongitude)
{
    PixelRows px = {bits, w, h, PixelRows::StrideFor(w)};
    int m = w / 2;
    int sx = SubSolarColumn(w, sunLongitude, CentreLongitude());
    if (abs(m - sx) < kNearCentre)
        return;
    if (abs(abs(sx) - m - w) < kNearCentre) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                DimPixel(px.Row(y) + 3 * x, m_key);
        return;
    }
    if (static_cast<int>(m_terminator.size()) != h)
        m_terminator.assign(h, -1);
    else
        std::fill(m_terminator.begin(), m_terminator.end(), -1);
    short* r = m_terminator.data();
    int g = abs(sx) < abs(sx - w) ? abs(sx) : abs(sx - w);
    int c = sx > m ? m - g : m + g, shift = 0;
    if (sx < 0) {
        shift = sx;
        c = sx + m;
    } else if (sx > w) {
        shift = sx - w;
        c = sx - m;
    }
    for (double a = -kPi / 2; a <= 1.5717963267948964; a += kPi / (2 * w)) {
        int row = static_cast<int>((sin(a) + 1) * m);
        if (row >= 0 && row < h)
            r[row] = static_cast<short>(sx >= m ? c - g * cos(a) + shift : g * cos(a) + c + shift);
    }
    if (r[0] == -1)
        r[0] = static_cast<short>(sx >= m ? h : 0);
    if (r[h - 1] == -1)
        r[h - 1] = static_cast<short>(sx >= m ? 0 : h);
    for (int i = 1; i < h - 1; ++i) {
        if (r[i] != -1)
            continue;
        int j = i + 1;
        while (j < h - 1 && r[j] == -1)
            ++j;
        int step = (r[j] - r[i - 1]) / (j - (i - 1));
        for (int k = i; k < j; ++k)
            r[k] = static_cast<short>(r[k - 1] + step);
        i = j;
    }
    for (int y = 0; y < h; ++y) {
        int edge = r[y];
        if (edge == -1)
            continue;
        BYTE* row = px.Row(y);
        if (sx > m) {
            for (int x = edge < w - 1 ? edge : w - 1; x >= 0; --x)
                DimPixel(row + 3 * x, m_key);
        } else {
            for (int x = edge < 0 ? 0 : edge; x < w; ++x)
                DimPixel(row + 3 * x, m_key);
        }
    }
}

void CGlobeView::Draw(HDC* dc, int)
{
    if (!IsLoaded())
        return;
    BeginDrawing();
    CWorkingBitmap work(m_nFrameWidth, m_nFrameHeight);
    if (work.m_pBits && m_loader.GetDC()) {
        BitBlt(work.m_hDC, 0, 0, m_nFrameWidth, m_nFrameHeight, m_loader.GetDC(), m_nSourceX, 0, SRCCOPY);
        GdiFlush();
        ShadeNight(work.m_pBits, m_nFrameWidth, m_nFrameHeight, SunLongitudeNow());
        TransparentImage(*dc, m_x, m_y, m_nFrameWidth, m_nFrameHeight, work.m_hDC, 0, 0, m_nFrameWidth, m_nFrameHeight,
                         m_desc.key);
    } else {
        TransparentImage(*dc, m_x, m_y, m_nFrameWidth, m_nFrameHeight, m_loader.m_hBitmap, m_nSourceX, 0, m_nFrameWidth,
                         m_nFrameHeight, m_desc.key);
    }
    DoneDrawing();
}
