// CCityTip: the yellow callout that points at the catalogue city under the
// stylus on the world map, with the city's name, local time and weekday. It is
// no window: it draws on the world-time window and removes itself by
// invalidating what it covered.
#pragma once

#include "CityInfo.h"

#include <ceplatform.h>

#define CITYTIP_OUTLINE_POINTS 8
#define CITYTIP_FILL RGB(255, 255, 180)
#define CITYTIP_TEXT_CHARS 32

class CCityTip {
public:
    CCityTip();
    virtual ~CCityTip();
    CCityTip(const CCityTip&) = delete;
    CCityTip& operator=(const CCityTip&) = delete;

    // view: the map; a city outside it shows nothing and keeps the current tip.
    void Show(HWND wnd, HFONT font, const RECT& view, const CITYLINE* city);
    void Hide(HWND wnd, bool noUpdate);
    // Computes the outline and both rectangles for a box of that size and draws it.
    void DrawOutline(HDC dc, const RECT& view, SIZE box);

    const CITYLINE* Shown() const { return m_pCity; }
    const RECT& Bounds() const { return m_bounds; }
    const RECT& TextRect() const { return m_text; }
    // The second line: local time without seconds and the weekday.
    static void TimeLine(WORD zone, WCHAR* out, int chars);

private:
    const CITYLINE* m_pCity;
    int m_nMarginX, m_nMarginY;
    COLORREF m_textColour;
    HBRUSH m_hBrush;
    HPEN m_hPen;
    RECT m_bounds;
    RECT m_text;
    POINT m_outline[CITYTIP_OUTLINE_POINTS];
};
