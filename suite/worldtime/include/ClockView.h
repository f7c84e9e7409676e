// CClockView: the detail page's analog clock, a face with hour, minute and
// second hands that moves on by one second at every drawing.
#pragma once

#include "ImageView.h"

#define CLOCK_HAND_POINTS 2

class CClockView : public CImageView {
public:
    CClockView() : m_wHour(0), m_wMinute(0), m_wSecond(0) {}

    // Draws the face, then the hands on the window.
    void Redraw(HWND wnd) override;
    virtual void DrawClock(HDC* dc);

    // Hours from 12 on count from 0 again.
    void SetTime(WORD hour, WORD minute, WORD second);
    WORD Hour() const { return m_wHour; }
    WORD Minute() const { return m_wMinute; }
    WORD Second() const { return m_wSecond; }
    // Where a hand of that angle (radians) and length factor ends, from the face's centre.
    POINT HandEnd(double angle, double factor) const;
    POINT Centre() const;

private:
    void DrawHand(HDC dc, double angle, double factor, int width, COLORREF colour);

    WORD m_wHour, m_wMinute, m_wSecond;
};
