// CCityInfo: one of the four configured cities, filled from its line of the
// city file, with the weather, currency and forecast downloaded for it and
// the cache of those kept in the settings between runs.
#pragma once

#include "Forecast.h"
#include "WorldTimeSettings.h"

#include <ceplatform.h>

#include <string>

#define CITY_TEXTS 13
#define CITY_CODE_CHARS 6
// Texts of a city line: T0 weather code, T1 name, T2 short name, T3 country,
// T4-T6 details, T7 currency code, T8 currency name, T9-T12 information texts.
#define CITY_TEXT_WEATHER 0
#define CITY_TEXT_NAME 1
#define CITY_TEXT_SHORT_NAME 2
#define CITY_TEXT_COUNTRY 3
#define CITY_TEXT_FIRST_INFO 9
#define CITY_TEXT_LAST_INFO 12
// Display-bank layouts of "HLDraw".
#define CITY_LAYOUT_TEXT 0
#define CITY_LAYOUT_BACKGROUND 1
#define CITY_LAYOUT_MARKER 2

// One city line as the map index files it.
struct CITYLINE {
    virtual ~CITYLINE() {}
    CITYSEL sel;
    WORD zone;
    DWORD position;  // map x in the upper 16 bits, map y in the lower, both as unsigned 16-bit values
    std::wstring name, country;
};

class CCurrentWeather {
public:
    CCurrentWeather() { Reset(); }
    virtual ~CCurrentWeather() {}

    void Reset();
    bool HasData() const { return !m_text.empty() || m_nTemperature != -1; }
    int SaveSize() const;
    int Save(BYTE* bytes) const;
    // Bytes consumed, or -1 when the block does not fit in `available`.
    int Restore(const BYTE* bytes, int available);
    // A weather block of the service's reply; without a condition and a
    // temperature the record keeps what it had. False then.
    bool Parse(const char* block);

    int m_nIcon;  // cell of the weather icon strips
    SYSTEMTIME m_time;
    int m_nTemperature;  // degrees Fahrenheit; -1 = none
    std::wstring m_text;
};

class CCityInfo {
public:
    CCityInfo();
    virtual ~CCityInfo();
    CCityInfo(const CCityInfo&) = delete;
    CCityInfo& operator=(const CCityInfo&) = delete;

    void Reset();
    // Everything but the slot.
    void CopyFrom(const CCityInfo& other);
    void SetSlot(int slot) { m_nSlot = slot; }
    int Slot() const { return m_nSlot; }

    // One line of the city file, its fields separated by '|' (or by the
    // terminators the reader put in their place), ending at `end`. True when
    // all six numbers and all thirteen texts were read.
    bool ParseLine(const char* line, const char* end, CITYLINE& out);
    void NextInfoText();

    // The cache blob; the caller frees it with delete[]. Null for a record without a city.
    BYTE* BuildCache(DWORD& size) const;
    void SaveCache() const;
    // Takes back a blob only when it belongs to this city and every field lies inside it.
    bool RestoreCache(DWORD size, const BYTE* bytes);

    bool SetWeather(const char* block) { return m_weather.Parse(block); }
    // The rate from the service's table of dollar values, for the user's
    // currency (its symbol and three-letter code).
    void SetCurrency(const char* reply, size_t length);
    void SetCurrencyFor(const char* reply, size_t length, const WCHAR* symbol, const WCHAR* code);
    // A delivered forecast block (WORLDTIME_FORECAST_BLOCK bytes); false when it holds none.
    bool SetForecast(const BYTE* block, int startDay);

    // The city's local time now; UTC when its zone's rules are not known.
    void LocalTime(SYSTEMTIME& out) const;
    bool Draw(HDC dc, const RECT* rect, HFONT font, COLORREF colour, int layout) const;

    bool HasCity() const { return m_sel.id != 0; }
    DWORD Id() const { return m_sel.id; }
    const CITYSEL& Selection() const { return m_sel; }
    const WCHAR* Text(int index) const { return m_texts[index].c_str(); }
    WORD Zone() const { return m_zone; }
    int MapX() const { return m_x; }
    int MapY() const { return m_y; }
    int DialCode() const { return m_nDialCode; }
    bool Flag() const { return m_bFlag; }
    int InfoText() const { return m_nInfoText; }
    int InfoCount() const { return m_nInfoCount; }

    CCurrentWeather m_weather;
    SYSTEMTIME m_forecastDate;  // only its weekday is set
    CForecast m_forecast;
    double m_dRate;  // local currency units for one unit of the city's; 0 = none
    WCHAR m_szLocalCurrency[20];

private:
    int m_nSlot;
    int m_nInfoText;
    int m_nInfoCount;
    WCHAR m_szCode[CITY_CODE_CHARS + 1];
    CITYSEL m_sel;
    bool m_bFlag;
    int m_x, m_y;
    WORD m_zone;
    int m_nDialCode;
    std::wstring m_texts[CITY_TEXTS];
};

// The local time of a time-zone index now, through the core's zone rules.
void GetCityLocalTime(SYSTEMTIME& out, WORD zone);
