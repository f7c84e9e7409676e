#include "ClockView.h"

#include "WorldMetrics.h"

#include <math.h>

namespace {

const double kTwoPi = 6.283185307179586;
const double kHourLength = 0.225, kSecondLength = 0.325, kMinuteLength = 0.3;
const COLORREF kHandColour = RGB(0, 0, 0), kSecondColour = RGB(0, 1, 0);

}  // namespace

void CClockView::SetTime(WORD hour, WORD minute, WORD second)
{
    m_wHour = hour >= 12 ? hour - 12 : hour;
    m_wMinute = minute;
    m_wSecond = second;
}

POINT CClockView::Centre() const
{
    POINT c = {m_x + m_nFrameWidth / 2, m_y + m_nFrameWidth / 2};
    return c;
}

POINT CClockView::HandEnd(double angle, double factor) const
{
    POINT c = Centre();
    POINT e = {c.x + static_cast<int>(m_nFrameWidth * sin(angle) * factor),
               c.y - static_cast<int>(m_nFrameWidth * cos(angle) * factor)};
    return e;
}

void CClockView::DrawHand(HDC dc, double angle, double factor, int width, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    POINT line[CLOCK_HAND_POINTS] = {Centre(), HandEnd(angle, factor)};
    Polyline(dc, line, CLOCK_HAND_POINTS);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CClockView::DrawClock(HDC* dc)
{
    BeginDrawing();
    Blit(*dc, m_x, m_y, m_nSourceX, 0, m_nFrameWidth, m_nFrameHeight);
    DoneDrawing();
    DrawHand(*dc, (m_wHour + m_wMinute / 60.0) / 12.0 * kTwoPi, kHourLength, ScaleX(2), kHandColour);
    DrawHand(*dc, m_wSecond / 60.0 * kTwoPi, kSecondLength, ScaleX(1), kSecondColour);
    DrawHand(*dc, m_wMinute / 60.0 * kTwoPi, kMinuteLength, ScaleX(2), kHandColour);
    if (++m_wSecond > 59) {
        m_wSecond = 0;
        if (++m_wMinute > 59) {
            m_wMinute = 0;
            if (++m_wHour > 11)
                m_wHour = 0;
        }
    }
}

void CClockView::Redraw(HWND wnd)
{
    HDC dc = GetDC(wnd);
    if (!dc)
        return;
    DrawClock(&dc);
    ReleaseDC(wnd, dc);
}
