// CCityPanel: one city's small panel below the map (its world button with
// weather icon, name, time and day, its check mark) and its flag marker on
// the map. The panel draws the record of its slot; the record stays the
// core's.
#pragma once

#include "CityInfo.h"
#include "ImageView.h"

#define PANEL_PEN_NONE 0
#define PANEL_PEN_BUTTON 1
#define PANEL_PEN_CHECK 2
// Results of OnPenUp.
#define PANEL_UP_NOTHING 0
#define PANEL_UP_HANDLED 1
#define PANEL_UP_DETAIL 2
// Cells of the weather icon strips.
#define WEATHER_ICON_CELLS 26
#define WEATHER_ICON_NO_DATA 21
// Frames of a flag marker: none shown, then the marker.
#define WORLDTIME_FLAG_FRAMES 8
#define WORLDTIME_FLAG_SHOWN 1

class CCityPanel {
public:
    CCityPanel() : m_nSlot(0), m_nPen(PANEL_PEN_NONE) {}

    // Loads the flag marker of the slot's colour.
    void SetSlot(int slot);
    void Layout(const RECT& panel);
    // Marker at the city's map point, its bottom-left corner on the city.
    void PlaceFlag(const CCityInfo& city);
    // mapArea: where a city's point counts as on the map.
    void Draw(HDC dc, const CCityInfo& city, CImageView& icons, const RECT& mapArea);
    bool OnPenDown(HWND wnd, POINT p, const CCityInfo& city, CImageView& icons, const RECT& mapArea);
    int OnPenUp(HWND wnd, POINT p, const CCityInfo& city);
    // The small globe the world button's face carries at its top right.
    RECT GlobeDot();

    CImageView m_world, m_check, m_flag;
    // Where the last drawing wrote the city's time and day name (empty when none).
    RECT m_timeRect = {}, m_dayRect = {};
    CImageView m_detail;  // the header band of the city's detail page

private:
    void SetShown(bool shown);

    int m_nSlot;
    int m_nPen;
};

// The weather cell to draw for a delivered icon number.
int WeatherIconCell(int icon);
