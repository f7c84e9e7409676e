// A 32-bit top-down bitmap selected into a memory DC: whatever a control or a
// drawing call paints into it is read back exactly, pixel by pixel.
#pragma once

#include <windows.h>

#include <memory>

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

// What the window shows in its client area, repainted now.
std::unique_ptr<CCanvas> WindowPixels(HWND hwnd);

}  // namespace testkit
