#include "Forecast.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The cache keeps a temperature in one signed byte; a value outside its range
// is kept at the nearest end instead of wrapping to another temperature.
signed char TempByte(const WCHAR* text)
{
    if (!text[0])
        return FORECAST_NO_TEMP;
    long v = _wtol(text);
    if (v < FORECAST_NO_TEMP + 1)
        v = FORECAST_NO_TEMP + 1;
    if (v > 127)
        v = 127;
    return static_cast<signed char>(v);
}

void TempText(signed char value, WCHAR* text)
{
    if (value == FORECAST_NO_TEMP)
        text[0] = 0;
    else
        _snwprintf(text, 16, L"%d", value);
}

void CopyText(WCHAR* to, const WCHAR* from)
{
    wcsncpy(to, from ? from : L"", 15);
    to[15] = 0;
}

}  // namespace

void CForecast::Reset()
{
    m_bValid = false;
    m_szTitle[0] = 0;
    m_szConverted[0] = 0;
    for (int d = 0; d < FORECAST_DAYS; ++d) {
        m_icons[d] = FORECAST_NO_ICON;
        m_shortText[d].clear();
        m_szHigh[d][0] = m_szLow[d][0] = 0;
        m_longText[d].clear();
    }
}

void CForecast::CopyFrom(const CForecast* other)
{
    if (other && other != this)
        *this = *other;
}

void CForecast::SetTitle(const char* text)
{
    if (!text)
        return;
    strncpy(m_szTitle, text, sizeof(m_szTitle) - 1);
    m_szTitle[sizeof(m_szTitle) - 1] = 0;
}

void CForecast::SetShortText(int day, const char* text)
{
    if (text && day >= 0 && day < FORECAST_DAYS)
        m_shortText[day] = text;
}

void CForecast::SetLongText(int day, const char* text)
{
    if (text && day >= 0 && day < FORECAST_DAYS)
        m_longText[day] = text;
}

void CForecast::SetDay(int day, int icon, const WCHAR* high, const WCHAR* low)
{
    if (day < 0 || day >= FORECAST_DAYS)
        return;
    m_icons[day] = static_cast<BYTE>(icon >= 0 && icon < FORECAST_ICON_CELLS ? icon : FORECAST_NO_ICON);
    CopyText(m_szHigh[day], high);
    CopyText(m_szLow[day], low);
}

const WCHAR* CForecast::DisplayTemp(const WCHAR* text)
{
    WCHAR measure[2] = {0, 0};
    if (!m_bValid || !text[0] || !GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 2) ||
        measure[0] != L'0')
        return text;
    double c = (wcstod(text, nullptr) - 32) * 5 / 9;
    long rounded = static_cast<long>(c >= 0 ? c + 0.5 : c - 0.5);
    _snwprintf(m_szConverted, 16, L"%ld", rounded);
    m_szConverted[15] = 0;
    return m_szConverted;
}

const WCHAR* CForecast::GetHighTemp(int day) { return DisplayTemp(m_szHigh[(day & 0xFFFF) % FORECAST_DAYS]); }

const WCHAR* CForecast::GetLowTemp(int day) { return DisplayTemp(m_szLow[(day & 0xFFFF) % FORECAST_DAYS]); }

int CForecast::Save(BYTE* buffer) const
{
    DWORD n = m_bValid ? 16 : 0;
    memcpy(buffer, &n, 4);
    if (!m_bValid)
        return 4;
    for (int d = 0; d < FORECAST_DAYS; ++d) {
        buffer[4 + d] = m_icons[d];
        buffer[9 + d] = static_cast<BYTE>(TempByte(m_szHigh[d]));
        buffer[14 + d] = static_cast<BYTE>(TempByte(m_szLow[d]));
    }
    return FORECAST_SAVE_SIZE;
}

int CForecast::Restore(const BYTE* buffer, int available)
{
    if (available < 4)
        return -1;
    DWORD n;
    memcpy(&n, buffer, 4);
    if (n > static_cast<DWORD>(available - 4))
        return -1;
    if (n < 15) {
        m_bValid = false;
        return static_cast<int>(n) + 4;
    }
    for (int d = 0; d < FORECAST_DAYS; ++d) {
        BYTE icon = buffer[4 + d];
        m_icons[d] = icon < FORECAST_ICON_CELLS ? icon : FORECAST_NO_ICON;
        TempText(static_cast<signed char>(buffer[9 + d]), m_szHigh[d]);
        TempText(static_cast<signed char>(buffer[14 + d]), m_szLow[d]);
    }
    m_bValid = true;
    return static_cast<int>(n) + 4;
}
