// CCityDetail: the page that fills the world-time window for one city: its
// header band, background, analog clock, dialling code, details, currency
// line, information texts, current weather and five-day forecast. The
// pictures are shared by every city; the header band is the city panel's.
#pragma once

#include "ButtonStripView.h"
#include "CityInfo.h"
#include "ClockView.h"
#include "StretchView.h"

#define DETAIL_FORECAST_CELLS 5
#define DETAIL_ICON_ROWS 4
#define DETAIL_STRING_CHARS 100
// The calculator a tap on the currency line starts.
#define DETAIL_CALCULATOR L"\\Program Files\\Nexalor\\Tallyo\\Tallyo.exe"

class CCityDetail {
public:
    CCityDetail();

    // Loads the shared pictures (once) and places them for that client rectangle;
    // headerHeight: the header band's, icons: the weather icon strip.
    void Layout(const RECT& client, int headerHeight, const CImageView& icons);
    bool IsLoaded() const { return m_clock.IsLoaded(); }
    // The page of a city; the caller holds the core's lock.
    void Draw(HDC dc, CCityInfo& city, CImageView& header, CImageView& icons, HINSTANCE module);
    // Pen down on the page: the arrow's hit result while it is shown, else -1.
    int OnPenDownInfo(HWND wnd, POINT p, const CCityInfo& city);
    // 1 when the pen up was the arrow's, 0 otherwise (the page is left then).
    int OnPenUpDetail(HWND wnd, POINT p, CCityInfo& city);
    // The clock's second, drawn on the window.
    void Tick(HWND wnd) { m_clock.Redraw(wnd); }

    // Where a note in place of the forecast goes, in the dc's font: the strip
    // of the forecast cells, begun higher when the note needs more lines, so
    // that its last line stays on the page.
    RECT NoteRoom(HDC dc, const WCHAR* text) const;

    // Draws the current weather at `at`, its texts up to `limit`; false without a core or dc.
    static bool DrawWeather(HDC dc, const CCurrentWeather& weather, CImageView& icons, POINT at, POINT limit,
                            HINSTANCE module);
    // A string of the module in the suite's language, else in English, else `fallback`.
    static void LoadText(HINSTANCE module, UINT id, const WCHAR* fallback, WCHAR* out, int chars);
    // The weather's condition and temperature (-1 = none) in degrees of the user's measure.
    static void ConditionLine(const WCHAR* condition, int fahrenheit, bool metric, WCHAR* out, int chars);
    // The currency line's text for a rate (0 = none) and the user's currency.
    static void CurrencyLine(const WCHAR* code, const WCHAR* name, double rate, const WCHAR* local, WCHAR* out,
                             int chars);

    CStretchView m_gradient;
    CClockView m_clock;
    CButtonStripView m_iconColumn;
    CImageView m_arrow;
    RECT m_info;
    POINT m_cells[DETAIL_FORECAST_CELLS];
    POINT m_weatherPoint;
    RECT m_currency;
    RECT m_client;

private:
    int m_nGap;
    int m_nWeatherBottom = 0;  // below the current weather's two lines
};
