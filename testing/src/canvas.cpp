#include "testkit/canvas.h"

namespace testkit {

CCanvas::CCanvas(int w, int h, COLORREF fill) : m_w(w), m_h(h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    m_dc = CreateCompatibleDC(NULL);
    m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
    m_old = SelectObject(m_dc, m_bmp);
    DWORD v = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    for (int i = 0; i < w * h; i++)
        m_bits[i] = v;
}

CCanvas::~CCanvas()
{
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
}

COLORREF CCanvas::At(int x, int y) const
{
    DWORD v = m_bits[y * m_w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int CCanvas::Count(COLORREF c) const
{
    int n = 0;
    for (int y = 0; y < m_h; y++)
        for (int x = 0; x < m_w; x++)
            n += At(x, y) == c;
    return n;
}

POINT CCanvas::Find(COLORREF c) const
{
    for (int y = 0; y < m_h; y++)
        for (int x = 0; x < m_w; x++)
            if (At(x, y) == c)
                return {x, y};
    return {-1, -1};
}

std::unique_ptr<CCanvas> WindowPixels(HWND hwnd)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT rc;
    GetClientRect(hwnd, &rc);
    std::unique_ptr<CCanvas> canvas(new CCanvas(rc.right, rc.bottom));
    HDC dc = GetDC(hwnd);
    BitBlt(canvas->m_dc, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, dc);
    return canvas;
}

}  // namespace testkit
