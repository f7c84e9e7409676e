#include "CityTip.h"

#include "WorldMetrics.h"
#include "WorldTimeCore.h"

#include <stdio.h>

CCityTip::CCityTip()
    : m_pCity(nullptr),
      m_nMarginX(2 * ScaleX(2)),
      m_nMarginY(2 * ScaleY(2)),
      m_textColour(RGB(0, 0, 0)),
      m_hBrush(CreateSolidBrush(CITYTIP_FILL)),
      m_hPen(CreatePen(PS_SOLID, ScaleX(1), RGB(0, 0, 0))),
      m_bounds(),
      m_text(),
      m_outline()
{
}

CCityTip::~CCityTip()
{
    if (m_hBrush)
        DeleteObject(m_hBrush);
    if (m_hPen)
        DeleteObject(m_hPen);
}

void CCityTip::Hide(HWND wnd, bool noUpdate)
{
    if (!wnd || !m_pCity)
        return;
    m_pCity = nullptr;
    InvalidateRect(wnd, &m_bounds, FALSE);
    if (!noUpdate)
        UpdateWindow(wnd);
}

void CCityTip::TimeLine(WORD zone, WCHAR* out, int chars)
{
    SYSTEMTIME t;
    GetCityLocalTime(t, zone);
    WCHAR time[CITYTIP_TEXT_CHARS] = L"", day[CITYTIP_TEXT_CHARS] = L"";
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, CITYTIP_TEXT_CHARS);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    const WCHAR* name = core ? core->GetDayName(t.wDayOfWeek) : nullptr;
    if (name)
        lstrcpynW(day, name, CITYTIP_TEXT_CHARS);
    else
        GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, L"ddd", day, CITYTIP_TEXT_CHARS);
    int limit = chars < CITYTIP_TEXT_CHARS ? chars : CITYTIP_TEXT_CHARS;
    _snwprintf(out, limit - 1, L"%ls %ls", time, day);
    out[limit - 1] = 0;
}

void CCityTip::Show(HWND wnd, HFONT font, const RECT& view, const CITYLINE* city)
{
    if (!m_hBrush || !m_hPen || !city || city == m_pCity)
        return;
    POINT at = {static_cast<int>(city->position >> 16), static_cast<int>(city->position & 0xFFFF)};
    if (!PtInRect(&view, at))
        return;
    // The old tip goes before the new one is drawn.
    Hide(wnd, true);
    InvalidateRect(wnd, &view, FALSE);
    UpdateWindow(wnd);

    HDC dc = GetDC(wnd);
    if (!dc)
        return;
    HGDIOBJ oldBrush = SelectObject(dc, m_hBrush), oldPen = SelectObject(dc, m_hPen);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    WCHAR line[CITYTIP_TEXT_CHARS];
    TimeLine(city->zone, line, CITYTIP_TEXT_CHARS);
    SIZE name = {}, time = {};
    GetTextExtentPoint32W(dc, city->name.c_str(), static_cast<int>(city->name.size()), &name);
    GetTextExtentPoint32W(dc, line, lstrlenW(line), &time);
    SIZE box = {m_nMarginX + (name.cx > time.cx ? name.cx : time.cx), m_nMarginY + name.cy + time.cy};
    m_pCity = city;
    DrawOutline(dc, view, box);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, m_textColour);
    RECT text = m_text;
    DrawTextW(dc, city->name.c_str(), -1, &text, DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    text = m_text;
    DrawTextW(dc, line, -1, &text, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    ReleaseDC(wnd, dc);
}

void CCityTip::DrawOutline(HDC dc, const RECT& view, SIZE box)
{
    if (!m_pCity)
        return;
    int x = static_cast<int>(m_pCity->position >> 16), y = static_cast<int>(m_pCity->position & 0xFFFF);
    int w = box.cx, h = box.cy;
    // The box opens to the right where the left has no room, downwards where the top has none.
    int dx = x - (w + ScaleX(2)) <= view.left ? 1 : -1;
    int dy = y - (ScaleY(10) + ScaleY(2) + h) <= view.top ? 1 : -1;
    POINT* p = m_outline;
    p[0] = {x, y};
    p[1] = {x + ScaleX(10) * dx, y + ScaleY(10) * dy};
    p[2] = {x, p[1].y};
    p[3] = {x, p[2].y + h * dy};
    p[4] = {x + w * dx, p[3].y};
    p[5] = {p[4].x, p[1].y};
    p[6] = {p[1].x + ScaleX(10) * dx, p[1].y};
    p[7] = p[0];
    int left = dx > 0 ? x : p[5].x;
    int top = dy > 0 ? p[1].y : p[3].y;
    m_text = {left, top, left + w, top + h};
    InflateRect(&m_text, -ScaleX(1), -ScaleY(1));
    int boundsTop = dy > 0 ? y : p[3].y;
    m_bounds = {left, boundsTop, left + w, boundsTop + h + ScaleY(10)};
    InflateRect(&m_bounds, ScaleX(1), ScaleY(1));
    if (dc)
        Polygon(dc, m_outline, CITYTIP_OUTLINE_POINTS);
}
