#include "testkit/canvas.h"

#include <algorithm>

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

namespace {

// Labels the pixels of one kind from 1 on, flooding from each unlabelled one;
// 8-connected or 4-connected. Returns the count of groups.
int LabelGroups(const std::vector<bool>& kind, bool want, int w, int h, bool corners, std::vector<int>& label)
{
    int groups = 0;
    std::vector<int> todo;
    for (int start = 0; start < w * h; ++start) {
        if (kind[start] != want || label[start])
            continue;
        label[start] = ++groups;
        todo.assign(1, start);
        while (!todo.empty()) {
            const int at = todo.back(), x = at % w, y = at / w;
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy, n = ny * w + nx;
                    if ((!dx && !dy) || (!corners && dx && dy) || nx < 0 || ny < 0 || nx >= w || ny >= h ||
                        kind[n] != want || label[n])
                        continue;
                    label[n] = groups;
                    todo.push_back(n);
                }
        }
    }
    return groups;
}

}  // namespace

std::vector<int> FigureHoles(const CCanvas& c, const RECT& area, const std::function<bool(COLORREF)>& ink)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return {};
    std::vector<bool> inked(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inked[y * w + x] = ink(c.At(area.left + x, area.top + y));
    std::vector<int> figure(w * h, 0), gap(w * h, 0);
    const int figures = LabelGroups(inked, true, w, h, true, figure);
    // Background that meets no edge of the area lies inside the figure around it.
    const int gaps = LabelGroups(inked, false, w, h, false, gap);
    std::vector<bool> open(gaps + 1, false);
    std::vector<int> around(gaps + 1, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = gap[y * w + x];
            if (!g)
                continue;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                open[g] = true;
            else if (!around[g])
                around[g] = figure[y * w + x - 1] ? figure[y * w + x - 1] : figure[(y - 1) * w + x];
        }
    std::vector<int> holes(figures + 1, 0), left(figures + 1, w);
    for (int g = 1; g <= gaps; ++g)
        if (!open[g] && around[g])
            ++holes[around[g]];
    for (int i = 0; i < w * h; ++i)
        if (figure[i])
            left[figure[i]] = std::min(left[figure[i]], i % w);
    std::vector<int> order;
    for (int f = 1; f <= figures; ++f)
        order.push_back(f);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return left[a] < left[b]; });
    std::vector<int> result;
    for (int f : order)
        result.push_back(holes[f]);
    return result;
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
