#include "OrbGDI.h"

#include <cmath>
#include <cstring>

namespace {

const DWORD kFadeMs = 900;

inline bool SameColour(const BYTE* p, COLORREF c)
{
    return p[0] == GetBValue(c) && p[1] == GetGValue(c) && p[2] == GetRValue(c);
}

inline bool ValidRect(const RECT& r) { return r.right >= r.left && r.bottom >= r.top; }

}  // namespace

COrbGDI::COrbGDI()
    : m_hDC(nullptr),
      m_Bitmap(),
      m_hBitmap(nullptr),
      m_hOldBitmap(nullptr),
      m_pBits(nullptr),
      m_hBrush(nullptr),
      m_hOldBrush(nullptr),
      m_hPen(nullptr),
      m_hOldPen(nullptr),
      m_hFont(nullptr),
      m_hOldFont(nullptr),
      m_bOwnBrush(false),
      m_bOwnPen(false),
      m_bOwnFont(false)
{
}

COrbGDI::~COrbGDI() { Destroy(); }

bool COrbGDI::Create(HDC dc, int width, int height, bool copy, bool dib, bool fillKey)
{
    RECT area = {0, 0, width, height};
    return Create(dc, area, copy, dib, fillKey);
}

bool COrbGDI::Create(HDC dc, RECT& area, bool copy, bool dib, bool fillKey)
{
    if (!ValidRect(area))
        return false;
    Destroy();
    int w = area.right - area.left, h = area.bottom - area.top;
    m_hDC = CreateCompatibleDC(dc);
    if (!m_hDC)
        return false;
    HBITMAP bmp = nullptr;
    void* bits = nullptr;
    if (dib) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;  // bottom-up rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        bi.bmiHeader.biSizeImage = (DWORD)(w * h * 3);
        bi.bmiHeader.biXPelsPerMeter = 3780;
        bi.bmiHeader.biYPelsPerMeter = 3780;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
        bmp = CreateCompatibleBitmap(dc, w, h);
    }
    if (!bmp) {
        DeleteDC(m_hDC);
        m_hDC = nullptr;
        return false;
    }
    m_hBitmap = bmp;
    m_pBits = (BYTE*)bits;
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    GetObjectW(m_hBitmap, sizeof(m_Bitmap), &m_Bitmap);
    if (copy) {
        BitBlt(m_hDC, 0, 0, w, h, dc, area.left, area.top, SRCCOPY);
    } else if (fillKey) {
        RECT all = {0, 0, w, h};
        FillSolidRect(m_hDC, all, ORB_TRANSPARENT_KEY);
    }
    GdiFlush();
    return true;
}

bool COrbGDI::Destroy()
{
    if (m_hDC) {
        if (m_hOldFont)
            SelectObject(m_hDC, m_hOldFont);
        if (m_hOldBrush)
            SelectObject(m_hDC, m_hOldBrush);
        if (m_hOldPen)
            SelectObject(m_hDC, m_hOldPen);
        if (m_hOldBitmap)
            SelectObject(m_hDC, m_hOldBitmap);
    }
    if (m_hFont && m_bOwnFont)
        DeleteObject(m_hFont);
    if (m_hBrush && m_bOwnBrush)
        DeleteObject(m_hBrush);
    if (m_hPen && m_bOwnPen)
        DeleteObject(m_hPen);
    if (m_hDC)
        DeleteDC(m_hDC);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = m_hOldBrush = m_hOldPen = m_hOldFont = nullptr;
    m_hBrush = nullptr;
    m_hPen = nullptr;
    m_hFont = nullptr;
    m_bOwnBrush = m_bOwnPen = m_bOwnFont = false;
    m_pBits = nullptr;
    memset(&m_Bitmap, 0, sizeof(m_Bitmap));
    return true;
}

// Keeps the surface's pixels and its pen, brush and font; only the bitmap changes kind.
bool COrbGDI::ConvertToDIB()
{
    if (!m_hDC)
        return false;
    if (m_pBits)
        return true;
    COrbGDI dib;
    if (!dib.Create(m_hDC, m_Bitmap.bmWidth, m_Bitmap.bmHeight, true, true, false))
        return false;
    HGDIOBJ font = m_hFont, brush = m_hBrush, pen = m_hPen;
    HGDIOBJ oldFont = m_hOldFont, oldBrush = m_hOldBrush, oldPen = m_hOldPen;
    if (m_hOldFont)
        SelectObject(m_hDC, m_hOldFont);
    if (m_hOldBrush)
        SelectObject(m_hDC, m_hOldBrush);
    if (m_hOldPen)
        SelectObject(m_hDC, m_hOldPen);
    SelectObject(m_hDC, m_hOldBitmap);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hDC);
    m_hDC = dib.m_hDC;
    m_hBitmap = dib.m_hBitmap;
    m_hOldBitmap = dib.m_hOldBitmap;
    m_pBits = dib.m_pBits;
    m_Bitmap = dib.m_Bitmap;
    dib.m_hDC = nullptr;
    dib.m_hBitmap = nullptr;
    dib.m_hOldBitmap = nullptr;
    dib.m_pBits = nullptr;
    m_hOldFont = font ? SelectObject(m_hDC, font) : oldFont;
    m_hOldBrush = brush ? SelectObject(m_hDC, brush) : oldBrush;
    m_hOldPen = pen ? SelectObject(m_hDC, pen) : oldPen;
    return true;
}

// (x, y) counted from the top of the picture.
BYTE* COrbGDI::Pixel(int x, int y) const
{
    return m_pBits + (size_t)(m_Bitmap.bmHeight - 1 - y) * m_Bitmap.bmWidthBytes + (size_t)x * 3;
}

// ---- pixel operations

bool COrbGDI::AlphaFillRect(COrbGDI& s, RECT& rect, COLORREF colour, UINT alpha)
{
    s.ConvertToDIB();
    if (!ValidRect(rect) || !s.m_pBits)
        return false;
    if (alpha > 255)
        alpha = 255;
    if (alpha == 0)
        return true;  // a fill of no strength leaves every pixel as it was
    // Callers mean the surface: a rectangle reaching outside it is clipped.
    int left = rect.left < 0 ? 0 : (int)rect.left, top = rect.top < 0 ? 0 : (int)rect.top;
    int right = rect.right > s.GetWidth() ? s.GetWidth() : (int)rect.right;
    int bottom = rect.bottom > s.GetHeight() ? s.GetHeight() : (int)rect.bottom;
    GdiFlush();
    const UINT c[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            BYTE* p = s.Pixel(x, y);
            if (SameColour(p, ORB_TRANSPARENT_KEY))
                continue;
            for (int k = 0; k < 3; ++k)
                p[k] = (BYTE)((c[k] * alpha + p[k] * (255 - alpha)) / 256);
        }
    }
    return true;
}

bool COrbGDI::AlphaFillRect(HDC dc, RECT& rect, COLORREF colour, UINT alpha)
{
    if (!dc || !ValidRect(rect))
        return false;
    COrbGDI tmp;
    if (!tmp.Create(dc, rect, true, true, false))
        return false;
    RECT all = {0, 0, tmp.GetWidth(), tmp.GetHeight()};
    if (!AlphaFillRect(tmp, all, colour, alpha))
        return false;
    BitBlt(dc, rect.left, rect.top, all.right, all.bottom, tmp.m_hDC, 0, 0, SRCCOPY);
    return true;
}

bool COrbGDI::BitBltAlpha(COrbGDI& t, int x, int y, int width, int height, COrbGDI& s, int sx, int sy, UINT alpha,
                          COLORREF transparent)
{
    t.ConvertToDIB();
    s.ConvertToDIB();
    if (!t.m_pBits || !s.m_pBits || width < 0 || height < 0)
        return false;
    if (x < 0 || y < 0 || x >= t.GetWidth() || y >= t.GetHeight() || sx < 0 || sy < 0 || sx >= s.GetWidth() ||
        sy >= s.GetHeight())
        return false;
    if (alpha > 255)
        alpha = 255;
    if (x + width > t.GetWidth())
        width = t.GetWidth() - x;
    if (y + height > t.GetHeight())
        height = t.GetHeight() - y;
    if (sx + width > s.GetWidth())
        width = s.GetWidth() - sx;
    if (sy + height > s.GetHeight())
        height = s.GetHeight() - sy;
    GdiFlush();
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const BYTE* sp = s.Pixel(sx + i, sy + j);
            if (SameColour(sp, transparent) || SameColour(sp, ORB_NO_COLOUR))
                continue;
            BYTE* tp = t.Pixel(x + i, y + j);
            for (int k = 0; k < 3; ++k)
                tp[k] = (BYTE)((alpha * sp[k] + (255 - alpha) * tp[k]) / 256);
        }
    }
    return true;
}

bool COrbGDI::BitBltAlpha(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, UINT alpha,
                          COLORREF transparent)
{
    if (!target || !source || width < 0 || height < 0)
        return false;
    RECT ta = {x, y, x + width, y + height}, sa = {sx, sy, sx + width, sy + height};
    COrbGDI t, s;
    if (!t.Create(target, ta, true, true, false) || !s.Create(source, sa, true, true, false))
        return false;
    if (!BitBltAlpha(t, 0, 0, width, height, s, 0, 0, alpha, transparent))
        return false;
    BitBlt(target, x, y, width, height, t.m_hDC, 0, 0, SRCCOPY);
    return true;
}

bool COrbGDI::AlphaMaskBlend(COrbGDI& t, int x, int y, int width, int height, COrbGDI& mask, int mx, int my,
                             COLORREF colour)
{
    t.ConvertToDIB();
    mask.ConvertToDIB();
    if (!t.m_pBits || !mask.m_pBits || width < 0 || height < 0 || x < 0 || y < 0 || mx < 0 || my < 0 ||
        x + width > t.GetWidth() || y + height > t.GetHeight() || mx + width > mask.GetWidth() ||
        my + height > mask.GetHeight())
        return false;
    GdiFlush();
    const UINT c[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            UINT e = mask.Pixel(mx + i, my + j)[2];
            BYTE* p = t.Pixel(x + i, y + j);
            for (int k = 0; k < 3; ++k)
                p[k] = (BYTE)((e * c[k] + (255 - e) * p[k]) / 256);
        }
    }
    return true;
}

// ---- transitions

bool COrbGDI::BlendFrame(COrbGDI& work, COrbGDI& from, int fx, int fy, COrbGDI& to, int tx, int ty, int k)
{
    work.ConvertToDIB();
    from.ConvertToDIB();
    to.ConvertToDIB();
    if (!work.m_pBits || !from.m_pBits || !to.m_pBits || fx < 0 || fy < 0 || tx < 0 || ty < 0)
        return false;
    if (k < 0)
        k = 0;
    if (k > 255)
        k = 255;
    // Weights out of 256 that reach both ends: k 0 is all `from`, k 255 all `to`.
    UINT w = (UINT)k * 256 / 255;
    int width = work.GetWidth(), height = work.GetHeight();
    if (from.GetWidth() - fx < width)
        width = from.GetWidth() - fx;
    if (to.GetWidth() - tx < width)
        width = to.GetWidth() - tx;
    if (from.GetHeight() - fy < height)
        height = from.GetHeight() - fy;
    if (to.GetHeight() - ty < height)
        height = to.GetHeight() - ty;
    GdiFlush();
    for (int y = 0; y < height; ++y) {
        BYTE* d = work.Pixel(0, y);
        const BYTE* a = from.Pixel(fx, fy + y);
        const BYTE* b = to.Pixel(tx, ty + y);
        for (int i = 0; i < width * 3; ++i)
            d[i] = (BYTE)(((256 - w) * a[i] + w * b[i]) >> 8);
    }
    return true;
}

bool COrbGDI::Fade(HDC dc, RECT& area, COrbGDI& from, int fx, int fy, COrbGDI& to, int tx, int ty, DWORD duration)
{
    if (!dc || !from.m_hDC || !to.m_hDC || !ValidRect(area))
        return false;
    COrbGDI work;
    if (!work.Create(dc, area, false, true, false))
        return false;
    int w = area.right - area.left, h = area.bottom - area.top;
    double position = 0.0, step = 0.0, lastTarget = 0.0;
    int frames = 0, k = 0;
    DWORD start = GetTickCount();
    do {
        double value = position + step;
        k = (int)floor(value);
        if (k > 255)
            break;
        BlendFrame(work, from, fx, fy, to, tx, ty, k);
        BitBlt(dc, area.left, area.top, w, h, work.m_hDC, 0, 0, SRCCOPY);
        position = value + step;
        // The blend climbs at the rate this device manages to draw.
        double target = (double)(GetTickCount() - start) / duration * 255.0;
        ++frames;
        if (target > 0 && lastTarget == 0) {
            lastTarget = target;
        } else if (target > lastTarget) {
            step = (target - lastTarget) / frames;
            lastTarget = target;
            frames = 0;
        }
    } while (k + 1 < 255);
    // Always end on the new picture itself.
    BlendFrame(work, from, fx, fy, to, tx, ty, 255);
    BitBlt(dc, area.left, area.top, w, h, work.m_hDC, 0, 0, SRCCOPY);
    return true;
}

bool COrbGDI::SmoothTransition(HDC dc, RECT& area, COrbGDI& from, COrbGDI& to)
{
    return Fade(dc, area, from, 0, 0, to, 0, 0, kFadeMs);
}

bool COrbGDI::Transition(HDC dc, RECT& area, COrbGDI& from, RECT& fromArea, COrbGDI& to, RECT& toArea, int kind,
                         int direction, int speed)
{
    DWORD duration;
    switch (speed) {
    case 0:
        duration = 900;
        break;
    case 1:
        duration = 500;
        break;
    case 2:
        duration = 1500;
        break;
    default:
        return false;
    }
    switch (kind) {
    case 0:
        return Fade(dc, area, from, fromArea.left, fromArea.top, to, toArea.left, toArea.top, duration);
    case 1:
        return SlideTransition(dc, area, from, fromArea, to, toArea, true, direction, duration);
    case 2:
        return SlideTransition(dc, area, from, fromArea, to, toArea, false, direction, duration);
    default:
        return false;
    }
}

// Direction 0: the new picture comes in from the right (or the bottom); otherwise from the left (or top).
bool COrbGDI::SlideTransition(HDC dc, RECT& area, COrbGDI& from, RECT& fromArea, COrbGDI& to, RECT& toArea,
                              bool vertical, int direction, DWORD duration)
{
    if (!dc || !from.m_hDC || !to.m_hDC || !ValidRect(area) || duration == 0)
        return false;
    COrbGDI work;
    if (!work.Create(dc, area, false, true, false))
        return false;
    int w = area.right - area.left, h = area.bottom - area.top;
    int extent = vertical ? h : w;
    DWORD start = GetTickCount();
    for (int covered = 0;;) {
        int shift = direction == 0 ? -covered : covered;
        int nx = vertical ? 0 : (direction == 0 ? w - covered : covered - w);
        int ny = vertical ? (direction == 0 ? h - covered : covered - h) : 0;
        int ox = vertical ? 0 : shift, oy = vertical ? shift : 0;
        BitBlt(work.m_hDC, ox, oy, w, h, from.m_hDC, fromArea.left, fromArea.top, SRCCOPY);
        BitBlt(work.m_hDC, nx, ny, w, h, to.m_hDC, toArea.left, toArea.top, SRCCOPY);
        BitBlt(dc, area.left, area.top, w, h, work.m_hDC, 0, 0, SRCCOPY);
        if (covered >= extent)
            break;
        int next = (int)((double)(GetTickCount() - start) / duration * extent);
        covered = next > covered ? (next < extent ? next : extent) : covered + 1;
    }
    return true;
}

// ---- shapes, gradients and text

bool COrbGDI::GradientFillRect(COrbGDI& s, RECT& rect, COLORREF top, COLORREF bottom)
{
    s.ConvertToDIB();
    if (!ValidRect(rect) || !s.m_pBits)
        return false;
    int height = rect.bottom - rect.top;
    int left = rect.left < 0 ? 0 : (int)rect.left;
    int right = rect.right > s.GetWidth() ? s.GetWidth() : (int)rect.right;
    GdiFlush();
    for (int i = 0; i < height; ++i) {
        int y = rect.bottom - 1 - i;  // row i from the bottom
        if (y < 0 || y >= s.GetHeight())
            continue;
        UINT hw = (UINT)(255.0 * (1.0 - (double)i / height));
        BYTE c[3] = {(BYTE)((GetBValue(bottom) * hw + GetBValue(top) * (255 - hw)) / 256),
                     (BYTE)((GetGValue(bottom) * hw + GetGValue(top) * (255 - hw)) / 256),
                     (BYTE)((GetRValue(bottom) * hw + GetRValue(top) * (255 - hw)) / 256)};
        for (int x = left; x < right; ++x)
            memcpy(s.Pixel(x, y), c, 3);
    }
    return true;
}

bool COrbGDI::GradientFillRect(HDC dc, RECT& rect, COLORREF top, COLORREF bottom)
{
    if (!dc || !ValidRect(rect))
        return false;
    COrbGDI tmp;
    if (!tmp.Create(dc, rect, false, true, false))
        return false;
    RECT all = {0, 0, tmp.GetWidth(), tmp.GetHeight()};
    GradientFillRect(tmp, all, top, bottom);
    BitBlt(dc, rect.left, rect.top, all.right, all.bottom, tmp.m_hDC, 0, 0, SRCCOPY);
    return true;
}

bool COrbGDI::FillSolidRect(HDC dc, RECT& rect, COLORREF colour)
{
    if (!dc || !ValidRect(rect))
        return false;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return false;
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    return true;
}

bool COrbGDI::DrawShape(HDC dc, RECT& rect, COLORREF fill, COLORREF outline, bool plain, int cornerWidth,
                        int cornerHeight)
{
    if (!dc || !ValidRect(rect))
        return false;
    HPEN pen = outline == ORB_NO_COLOUR && plain ? nullptr : CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = fill == ORB_NO_COLOUR ? nullptr : CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush ? (HGDIOBJ)brush : GetStockObject(NULL_BRUSH));
    if (plain)
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    else
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (pen)
        DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
    return true;
}

bool COrbGDI::FrameRect(HDC dc, RECT& rect, COLORREF colour)
{
    if (!dc || !ValidRect(rect))
        return false;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (!pen)
        return false;
    HGDIOBJ old = SelectObject(dc, pen);
    POINT pts[5] = {{rect.left, rect.top},
                    {rect.right, rect.top},
                    {rect.right, rect.bottom},
                    {rect.left, rect.bottom},
                    {rect.left, rect.top}};
    Polyline(dc, pts, 5);
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

bool COrbGDI::GradientShape(COrbGDI& s, RECT& rect, COLORREF outline, int cornerWidth, int cornerHeight, COLORREF top,
                            COLORREF bottom)
{
    s.ConvertToDIB();
    if (!s.m_pBits || !ValidRect(rect))
        return false;
    DrawShape(s.m_hDC, rect, ORB_WORK_COLOUR, outline, false, cornerWidth, cornerHeight);
    GdiFlush();
    int height = rect.bottom - rect.top;
    for (int i = 0; i < height; ++i) {
        int y = rect.bottom - 1 - i;
        if (y < 0 || y >= s.GetHeight())
            continue;
        UINT hw = (UINT)(255.0 * (1.0 - (double)i / height));
        BYTE c[3] = {(BYTE)((GetBValue(bottom) * hw + GetBValue(top) * (255 - hw)) / 256),
                     (BYTE)((GetGValue(bottom) * hw + GetGValue(top) * (255 - hw)) / 256),
                     (BYTE)((GetRValue(bottom) * hw + GetRValue(top) * (255 - hw)) / 256)};
        for (int x = rect.left < 0 ? 0 : rect.left; x < rect.right && x < s.GetWidth(); ++x) {
            BYTE* p = s.Pixel(x, y);
            if (SameColour(p, ORB_WORK_COLOUR))
                memcpy(p, c, 3);
        }
    }
    return true;
}

bool COrbGDI::SetBrush(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush || !SetBrush(brush)) {
        if (brush)
            DeleteObject(brush);
        return false;
    }
    m_bOwnBrush = true;
    return true;
}

bool COrbGDI::SetBrush(HBRUSH brush)
{
    if (!m_hDC || !brush)
        return false;
    HGDIOBJ prev = SelectObject(m_hDC, brush);
    if (!m_hOldBrush)
        m_hOldBrush = prev;
    if (m_hBrush && m_bOwnBrush)
        DeleteObject(m_hBrush);
    m_hBrush = brush;
    m_bOwnBrush = false;
    return true;
}

bool COrbGDI::SetPen(COLORREF colour, int style, int width)
{
    HPEN pen = CreatePen(style, width, colour);
    if (!pen || !SetPen(pen)) {
        if (pen)
            DeleteObject(pen);
        return false;
    }
    m_bOwnPen = true;
    return true;
}

bool COrbGDI::SetPen(HPEN pen)
{
    if (!m_hDC || !pen)
        return false;
    HGDIOBJ prev = SelectObject(m_hDC, pen);
    if (!m_hOldPen)
        m_hOldPen = prev;
    if (m_hPen && m_bOwnPen)
        DeleteObject(m_hPen);
    m_hPen = pen;
    m_bOwnPen = false;
    return true;
}

bool COrbGDI::SetFont(int height, int weight, bool clearType, const wchar_t* face, int angle)
{
    if (height < 0 || weight < 0 || !face)
        return false;
    HFONT font = CreateFontW(height, 0, angle * 10, angle * 10, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             clearType ? CLEARTYPE_QUALITY : DEFAULT_QUALITY, 0, face);
    if (!font || !SetFont(font)) {
        if (font)
            DeleteObject(font);
        return false;
    }
    m_bOwnFont = true;
    return true;
}

bool COrbGDI::SetFont(HFONT font)
{
    if (!m_hDC || !font)
        return false;
    HGDIOBJ prev = SelectObject(m_hDC, font);
    if (!m_hOldFont)
        m_hOldFont = prev;
    if (m_hFont && m_bOwnFont)
        DeleteObject(m_hFont);
    m_hFont = font;
    m_bOwnFont = false;
    return true;
}

void COrbGDI::SetTextStyle(COLORREF colour, int backgroundMode)
{
    if (!m_hDC)
        return;
    SetTextColor(m_hDC, colour);
    SetBkMode(m_hDC, backgroundMode);
}

bool COrbGDI::DrawText(HDC dc, const wchar_t* text, RECT& rect, UINT format, HFONT font, COLORREF colour,
                       int backgroundMode)
{
    if (!dc || !text)
        return false;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    COLORREF oldColour = colour != ORB_TRANSPARENT_KEY ? SetTextColor(dc, colour) : CLR_INVALID;
    int oldMode = SetBkMode(dc, backgroundMode);
    ::DrawTextW(dc, text, -1, &rect, format);
    SetBkMode(dc, oldMode);
    if (oldColour != CLR_INVALID)
        SetTextColor(dc, oldColour);
    if (oldFont)
        SelectObject(dc, oldFont);
    return true;
}

bool COrbGDI::DrawText(const wchar_t* text, RECT& rect, UINT format)
{
    return DrawText(m_hDC, text, rect, format, nullptr, ORB_TRANSPARENT_KEY, TRANSPARENT);
}

bool COrbGDI::DrawTextAt(HDC dc, const wchar_t* text, int x, int y, int alignment, HFONT font, COLORREF colour,
                         int backgroundMode)
{
    if (!dc || !text)
        return false;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    if (oldFont)
        SelectObject(dc, oldFont);
    RECT r;
    r.top = y;
    r.bottom = y + size.cy;
    r.left = alignment == 0 ? x : alignment == 1 ? x - size.cx / 2 : x - size.cx;
    r.right = r.left + size.cx;
    return DrawText(dc, text, r, 0, font, colour, backgroundMode);
}

COLORREF COrbGDI::GetPixel(int x, int y)
{
    if (!m_hDC)
        return 0;
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return ORB_TRANSPARENT_KEY;
    if (m_pBits) {
        GdiFlush();
        const BYTE* p = Pixel(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    return ::GetPixel(m_hDC, x, y);
}

void COrbGDI::SetPixel(int x, int y, COLORREF colour)
{
    if (!m_hDC || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    if (m_pBits) {
        GdiFlush();
        BYTE* p = Pixel(x, y);
        p[0] = GetBValue(colour);
        p[1] = GetGValue(colour);
        p[2] = GetRValue(colour);
        return;
    }
    ::SetPixel(m_hDC, x, y, colour);
}
