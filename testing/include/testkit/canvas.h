// A 32-bit top-down bitmap selected into a memory DC: whatever a control or a
// drawing call paints into it is read back exactly, pixel by pixel.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace testkit {

class CCanvas {
public:
    // Filled with one colour first; magenta by default, so unpainted pixels show.
    CCanvas(int w, int h, COLORREF fill = RGB(255, 0, 255));
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    COLORREF At(int x, int y) const;
    int Count(COLORREF c) const;
    // The first pixel of that colour row by row; (-1, -1) when there is none.
    POINT Find(COLORREF c) const;

    HDC m_dc;
    int m_w, m_h;

private:
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

// The figures that the pixels passing `ink` make in an area of the canvas
// (pixels touching at a side or a corner are one figure), left to right, each
// as the number of holes it wholly encloses: how a text's letters read to
// geometry alone. "ok" in any font gives {1, 0}; two solid blocks {0, 0}, an X {0}.
std::vector<int> FigureHoles(const CCanvas& c, const RECT& area, const std::function<bool(COLORREF)>& ink);

// What the window shows in its client area, repainted now.
std::unique_ptr<CCanvas> WindowPixels(HWND hwnd);

}  // namespace testkit
