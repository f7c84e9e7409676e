// CForecast: five days of weather for one city, with the compact form the
// city cache keeps (icons and temperatures only).
#pragma once

#include <ceplatform.h>

#include <string>

#define FORECAST_DAYS 5
#define FORECAST_NO_ICON 21
#define FORECAST_ICON_CELLS 26
// Bytes of the compact form with data (4 without).
#define FORECAST_SAVE_SIZE 20
// Temperature byte of an empty text.
#define FORECAST_NO_TEMP (-127)

class CForecast {
public:
    CForecast() { Reset(); }
    virtual ~CForecast() {}

    void Reset();
    void CopyFrom(const CForecast* other);
    void SetTitle(const char* text);
    void SetShortText(int day, const char* text);
    void SetLongText(int day, const char* text);
    // Icons outside the strip's cells become the empty icon.
    void SetDay(int day, int icon, const WCHAR* high, const WCHAR* low);

    // Display text: converted to whole degrees Celsius under a metric locale.
    const WCHAR* GetHighTemp(int day);
    const WCHAR* GetLowTemp(int day);

    int SaveSize() const { return m_bValid ? FORECAST_SAVE_SIZE : 4; }
    int Save(BYTE* buffer) const;
    // Bytes consumed, or -1 when the block does not fit in `available`.
    int Restore(const BYTE* buffer, int available);

    bool IsValid() const { return m_bValid; }
    void SetValid(bool valid) { m_bValid = valid; }
    BYTE Icon(int day) const { return m_icons[day]; }
    const WCHAR* HighText(int day) const { return m_szHigh[day]; }
    const WCHAR* LowText(int day) const { return m_szLow[day]; }
    const char* Title() const { return m_szTitle; }

private:
    const WCHAR* DisplayTemp(const WCHAR* text);

    bool m_bValid;
    char m_szTitle[64];
    BYTE m_icons[FORECAST_DAYS];
    std::string m_shortText[FORECAST_DAYS];
    WCHAR m_szHigh[FORECAST_DAYS][16];
    WCHAR m_szLow[FORECAST_DAYS][16];
    std::string m_longText[FORECAST_DAYS];
    WCHAR m_szConverted[16];
};
