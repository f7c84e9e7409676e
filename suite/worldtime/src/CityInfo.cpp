// The city record. Its cache blob comes back from the registry, where any
// program can have left anything, so restoring checks every field against
// the blob's end and the weather text for its terminator.
#include "CityInfo.h"

#include "CityPanel.h"
#include "OrbUtility.h"

#include "WeatherText.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"
#include "ZoneTime.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

namespace {

// Blob offsets.
const int kRateAt = 20;
const int kLocalCurrencyAt = 28;
const int kLocalCurrencyBytes = 20;
const int kWeatherAt = 48;
// Icon, time and temperature ahead of the weather text.
const int kWeatherFixed = 24;

std::wstring Widen(const char* text, int length)
{
    if (length <= 0)
        return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, &out[0], n);
    return out;
}

// Reads one field from p (its end: a '|', a terminator or the line end) and moves past it.
struct FieldReader {
    const char* p;
    const char* end;
    bool passed;  // the line end has been read

    bool Next(const char*& start, int& length)
    {
        if (passed)
            return false;
        start = p;
        while (p < end && *p != '|' && *p != 0)
            ++p;
        length = static_cast<int>(p - start);
        if (p < end)
            ++p;
        else
            passed = true;
        return true;
    }
};

bool ParseNumber(const char* text, int length, long long& value)
{
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= length)
        return false;
    long long v = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (v < 0xFFFFFFFFLL)
            v = v * 10 + (text[i] - '0');
    }
    if (v > 0xFFFFFFFFLL)
        v = 0xFFFFFFFFLL;
    value = negative ? -v : v;
    return true;
}

}  // namespace

void CCurrentWeather::Reset()
{
    m_nIcon = FORECAST_NO_ICON;
    memset(&m_time, 0, sizeof(m_time));
    m_nTemperature = -1;
    m_text.clear();
}

int CCurrentWeather::SaveSize() const { return HasData() ? static_cast<int>((m_text.size() + 32) & ~3u) : 4; }

int CCurrentWeather::Save(BYTE* bytes) const
{
    DWORD n = HasData() ? static_cast<DWORD>((m_text.size() + 28) & ~3u) : 0;
    memcpy(bytes, &n, 4);
    if (n == 0)
        return 4;
    memcpy(bytes + 4, &m_nIcon, 4);
    memcpy(bytes + 8, &m_time, sizeof(SYSTEMTIME));
    memcpy(bytes + 24, &m_nTemperature, 4);
    // The text with its terminator fits in what is left of n.
    int room = static_cast<int>(n) - kWeatherFixed;
    char* text = reinterpret_cast<char*>(bytes + 4 + kWeatherFixed);
    int written = WideCharToMultiByte(CP_ACP, 0, m_text.c_str(), static_cast<int>(m_text.size()), text, room - 1,
                                      nullptr, nullptr);
    text[written > 0 ? written : 0] = 0;
    return static_cast<int>(n) + 4;
}

int CCurrentWeather::Restore(const BYTE* bytes, int available)
{
    if (available < 4)
        return -1;
    DWORD n;
    memcpy(&n, bytes, 4);
    if (n > static_cast<DWORD>(available - 4))
        return -1;
    if (n == 0)
        return 4;
    if (n < kWeatherFixed + 1)
        return -1;
    const char* text = reinterpret_cast<const char*>(bytes + 4 + kWeatherFixed);
    int room = static_cast<int>(n) - kWeatherFixed;
    const void* nul = memchr(text, 0, room);
    if (!nul)
        return -1;
    int icon;
    memcpy(&icon, bytes + 4, 4);
    m_nIcon = icon >= 0 && icon < FORECAST_ICON_CELLS ? icon : FORECAST_NO_ICON;
    memcpy(&m_time, bytes + 8, sizeof(SYSTEMTIME));
    memcpy(&m_nTemperature, bytes + 24, 4);
    m_text = Widen(text, static_cast<int>(static_cast<const char*>(nul) - text));
    return static_cast<int>(n) + 4;
}

CCityInfo::CCityInfo() : m_nSlot(-1) { Reset(); }

CCityInfo::~CCityInfo()
{
    if (HasCity() && m_nSlot >= 0 && m_nSlot < WORLDTIME_CITY_SLOTS)
        SaveCache();
}

void CCityInfo::Reset()
{
    m_szCode[0] = 0;
    memset(&m_sel, 0, sizeof(m_sel));
    m_bFlag = false;
    m_x = m_y = 0;
    m_zone = 0;
    m_nDialCode = 0;
    m_nInfoText = -1;
    m_nInfoCount = 0;
    m_weather.Reset();
    memset(&m_forecastDate, 0, sizeof(m_forecastDate));
    m_forecast.Reset();
    m_dRate = 0.0;
    m_szLocalCurrency[0] = 0;
    for (std::wstring& text : m_texts)
        text.clear();
}

void CCityInfo::CopyFrom(const CCityInfo& other)
{
    if (&other == this)
        return;
    Reset();
    memcpy(m_szCode, other.m_szCode, sizeof(m_szCode));
    m_sel = other.m_sel;
    m_bFlag = other.m_bFlag;
    m_x = other.m_x;
    m_y = other.m_y;
    m_zone = other.m_zone;
    m_nDialCode = other.m_nDialCode;
    m_nInfoText = other.m_nInfoText;
    m_nInfoCount = other.m_nInfoCount;
    m_weather = other.m_weather;
    m_forecastDate = other.m_forecastDate;
    m_forecast.CopyFrom(&other.m_forecast);
    m_dRate = other.m_dRate;
    memcpy(m_szLocalCurrency, other.m_szLocalCurrency, sizeof(m_szLocalCurrency));
    for (int i = 0; i < CITY_TEXTS; ++i)
        m_texts[i] = other.m_texts[i];
}

bool CCityInfo::ParseLine(const char* line, const char* end, CITYLINE& out)
{
    if (!line || line >= end || *line < '0' || *line > '9')
        return false;
    Reset();
    FieldReader reader = {line, end, false};
    const char* field;
    int length;
    long long numbers[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        if (!reader.Next(field, length))
            return false;
        if (k == 1) {
            m_bFlag = length > 0 && field[0] == '1';
            continue;
        }
        if (!ParseNumber(field, length, numbers[k]))
            return false;
        if (k == 0) {
            int chars = length < CITY_CODE_CHARS ? length : CITY_CODE_CHARS;
            std::wstring code = Widen(field, chars);
            wcsncpy(m_szCode, code.c_str(), CITY_CODE_CHARS);
            m_szCode[CITY_CODE_CHARS] = 0;
            m_sel.id = static_cast<DWORD>(numbers[0] < 0 ? 0 : numbers[0]);
            wcscpy(m_sel.code, m_szCode);
        }
    }
    m_x = ScaleX(static_cast<int>(numbers[2]));
    m_y = ScaleY(static_cast<int>(numbers[3]));
    m_zone = static_cast<WORD>(numbers[4]);
    m_nDialCode = static_cast<int>(numbers[5]);

    int texts = 0;
    for (; texts < CITY_TEXTS && reader.Next(field, length); ++texts)
        m_texts[texts] = Widen(field, length);
    for (int i = CITY_TEXT_FIRST_INFO; i <= CITY_TEXT_LAST_INFO; ++i)
        m_nInfoCount += m_texts[i].empty() ? 0 : 1;
    NextInfoText();

    out.sel = m_sel;
    out.zone = m_zone;
    out.position = (static_cast<DWORD>(static_cast<WORD>(m_x)) << 16) | static_cast<WORD>(m_y);
    out.name = m_texts[CITY_TEXT_NAME];
    out.country = m_texts[CITY_TEXT_COUNTRY];
    return texts == CITY_TEXTS;
}

void CCityInfo::NextInfoText()
{
    if (m_nInfoCount == 0) {
        m_nInfoText = -1;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        m_nInfoText = m_nInfoText == CITY_TEXT_LAST_INFO || m_nInfoText == -1 ? CITY_TEXT_FIRST_INFO : m_nInfoText + 1;
        if (!m_texts[m_nInfoText].empty())
            return;
    }
}

BYTE* CCityInfo::BuildCache(DWORD& size) const
{
    size = 0;
    if (!HasCity())
        return nullptr;
    int weather = m_weather.SaveSize();
    int forecast = m_forecast.SaveSize();
    DWORD total = static_cast<DWORD>((weather + forecast + 67) & ~3);
    BYTE* bytes = new (std::nothrow) BYTE[total];
    if (!bytes)
        return nullptr;
    memset(bytes, 0, total);
    memcpy(bytes, &m_sel, sizeof(m_sel));
    memcpy(bytes + kRateAt, &m_dRate, sizeof(m_dRate));
    WideCharToMultiByte(CP_ACP, 0, m_szLocalCurrency, -1, reinterpret_cast<char*>(bytes + kLocalCurrencyAt),
                        kLocalCurrencyBytes - 1, nullptr, nullptr);
    int at = kWeatherAt + m_weather.Save(bytes + kWeatherAt);
    at += m_forecast.Save(bytes + at);
    memcpy(bytes + at, &m_forecastDate, sizeof(SYSTEMTIME));
    size = total;
    return bytes;
}

void CCityInfo::SaveCache() const
{
    DWORD size;
    BYTE* bytes = BuildCache(size);
    if (!bytes)
        return;
    CWorldTimeSettings(true).WriteCityData(m_nSlot, size, bytes);
    delete[] bytes;
}

bool CCityInfo::RestoreCache(DWORD size, const BYTE* bytes)
{
    if (!HasCity() || !bytes || size <= kWeatherAt || size > WORLDTIME_CITY_DATA_MAX)
        return false;
    DWORD id;
    memcpy(&id, bytes, 4);
    if (id != m_sel.id)
        return false;
    int available = static_cast<int>(size);
    // Everything is read into a scratch record first, so a blob that turns out short changes nothing.
    CCurrentWeather weather;
    CForecast forecast;
    int at = kWeatherAt;
    int used = weather.Restore(bytes + at, available - at);
    if (used < 0)
        return false;
    at += used;
    used = forecast.Restore(bytes + at, available - at);
    if (used < 0 || available - (at + used) < static_cast<int>(sizeof(SYSTEMTIME)))
        return false;
    at += used;
    memcpy(&m_dRate, bytes + kRateAt, sizeof(m_dRate));
    char currency[kLocalCurrencyBytes + 1];
    memcpy(currency, bytes + kLocalCurrencyAt, kLocalCurrencyBytes);
    currency[kLocalCurrencyBytes] = 0;
    std::wstring wide = Widen(currency, static_cast<int>(strlen(currency)));
    wcsncpy(m_szLocalCurrency, wide.c_str(), 19);
    m_szLocalCurrency[19] = 0;
    m_weather = weather;
    m_forecast = forecast;
    memcpy(&m_forecastDate, bytes + at, sizeof(SYSTEMTIME));
    m_forecastDate.wDayOfWeek %= 7;
    return true;
}

void CCityInfo::LocalTime(SYSTEMTIME& out) const { GetCityLocalTime(out, m_zone); }

namespace {

// Layout 1's coloured strip, one row per slot, loaded once for the process.
const COrbImageLoader* BankBackgrounds(HDC dc)
{
    static COrbImageLoader strip;
    static bool tried = false;
    if (!tried) {
        tried = true;
        WCHAR path[MAX_PATH];
        swprintf(path, MAX_PATH, L"%ls%ls", IMAGEVIEW_FOLDER,
                 COrbUtility::IsVGA() ? L"horal_backgrounds_VGA.png" : L"horal_backgrounds.png");
        if (!strip.Load(dc, path, TRUE))
            CWorldTimeCore::Log(L"the banks' background strip cannot be loaded");
    }
    return strip.IsLoaded() && strip.GetDC() ? &strip : nullptr;
}

}  // namespace

bool CCityInfo::Draw(HDC dc, const RECT* rect, HFONT font, COLORREF colour, int layout) const
{
    if (!HasCity() || !dc || !rect)
        return false;
    int split = layout == CITY_LAYOUT_BACKGROUND ? ScaleX(16) : ScaleX(23);
    RECT upper = *rect, lower = *rect;
    if (layout != CITY_LAYOUT_MARKER) {
        upper.bottom = rect->top + split;
        lower.top = rect->top + split;
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, colour);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SYSTEMTIME t;
    LocalTime(t);
    WCHAR time[32] = L"";
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    CImageView* icons = core && core->BankIcons().IsLoaded() ? &core->BankIcons() : nullptr;
    int cell = icons ? icons->FrameWidth() : 0, iconFrame = WeatherIconCell(m_weather.m_nIcon);
    if (layout == CITY_LAYOUT_MARKER) {
        upper.left += ScaleX(4);
        CImageView* flag = core && m_nSlot >= 0 && m_nSlot < WORLDTIME_CITY_SLOTS ? &core->BankFlag(m_nSlot) : nullptr;
        if (flag && flag->IsLoaded()) {
            POINT at = {upper.left, upper.top + (upper.bottom - upper.top - flag->FrameHeight()) / 2};
            flag->DrawAt(&dc, WORLDTIME_FLAG_SHOWN, at);
            upper.left += flag->FrameWidth();
        }
        GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, &t, nullptr,
                       time, 32);
        DrawTextW(dc, time, -1, &upper, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        const WCHAR* day = core ? core->GetDayName(t.wDayOfWeek) : nullptr;
        WCHAR localDay[8] = L"";
        if (!day) {
            GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, L"ddd", localDay, 8);
            day = localDay;
        }
        if (layout == CITY_LAYOUT_TEXT) {
            upper.left += ScaleX(2);
            RECT name = upper;
            name.top -= ScaleX(1);
            const WCHAR* shortName =
                m_texts[CITY_TEXT_SHORT_NAME].empty() ? Text(CITY_TEXT_NAME) : Text(CITY_TEXT_SHORT_NAME);
            DrawTextW(dc, shortName, -1, &name, DT_LEFT | DT_TOP | DT_SINGLELINE);
            if (icons) {
                POINT at = {upper.left, upper.bottom - icons->FrameHeight()};
                icons->DrawAt(&dc, iconFrame, at);
            }
            upper.left += ScaleX(2) + cell;
            DrawTextW(dc, day, -1, &upper, DT_BOTTOM | DT_SINGLELINE);
        } else {
            int stripLeft = upper.left;
            const COrbImageLoader* strip = BankBackgrounds(dc);
            if (strip) {
                int w = strip->GetWidth(), h = strip->GetHeight() / WORLDTIME_CITY_SLOTS;
                stripLeft = upper.left + (upper.right - upper.left - w) / 2;
                int y = upper.top + (upper.bottom - upper.top - h) / 2;
                TransparentImage(dc, stripLeft, y, w, h, strip->GetDC(), 0, m_nSlot * h, w, h, IMAGEVIEW_KEY);
            }
            if (icons) {
                POINT at = {stripLeft + ScaleX(2), upper.top + (upper.bottom - upper.top - icons->FrameHeight()) / 2};
                icons->DrawAt(&dc, iconFrame, at);
            }
            upper.left = stripLeft + ScaleX(4) + cell;
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            DrawTextW(dc, day, -1, &upper, DT_VCENTER | DT_SINGLELINE);
            SetTextColor(dc, colour);
        }
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 32);
        DrawTextW(dc, time, -1, &lower, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return true;
}

void GetCityLocalTime(SYSTEMTIME& out, WORD zone)
{
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    TIME_ZONE_INFORMATION rules;
    if (core && core->ZoneRules(zone, rules))
        LocalTimeFromUtc(rules, utc, out);
    else
        out = utc;
}

bool CCurrentWeather::Parse(const char* block)
{
    char condition[64], temperature[16], icon[256];
    ExtractBetween(block, "<1>", "</1>", condition, sizeof(condition));
    ExtractBetween(block, "<2>", "</2>", temperature, sizeof(temperature));
    std::wstring text = CleanWeatherText(condition);
    std::wstring degrees = CleanWeatherText(temperature);
    if (text.empty() || degrees.empty())
        return false;
    Reset();
    GetLocalTime(&m_time);
    if (ExtractBetween(block, "<9>", "</9>", icon, sizeof(icon)) && icon[0]) {
        long cell = strtol(icon, nullptr, 10);
        m_nIcon = cell >= 0 && cell < FORECAST_ICON_CELLS ? static_cast<int>(cell) : FORECAST_NO_ICON;
    }
    long value = wcstol(degrees.c_str(), nullptr, 10);
    // Far outside any weather: not a temperature.
    if ((value == 0 && degrees[0] != L'0') || value < -1000 || value > 1000)
        value = -1;
    m_nTemperature = static_cast<int>(value);
    m_text = text;
    return true;
}

void CCityInfo::SetCurrency(const char* reply, size_t length)
{
    WCHAR symbol[5] = L"", code[5] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, symbol, 5);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SINTLSYMBOL, code, 5);
    SetCurrencyFor(reply, length, symbol, code);
}

namespace {

// The dollar value behind "XXX=" anywhere in the table; 0 when absent or no usable number.
double DollarValue(const char* reply, size_t length, const char* code)
{
    for (size_t i = 0; i + 4 < length; ++i) {
        if (reply[i + 3] != '=' || memcmp(reply + i, code, 3) != 0)
            continue;
        char number[30];
        size_t n = 0;
        for (size_t j = i + 4; j < length && n < 29 && reply[j] != '\r' && reply[j] != '\n'; ++j)
            number[n++] = reply[j];
        number[n] = 0;
        double v = strtod(number, nullptr);
        if (v > 0 && v < 1e12)
            return v;
    }
    return 0;
}

}  // namespace

void CCityInfo::SetCurrencyFor(const char* reply, size_t length, const WCHAR* symbol, const WCHAR* code)
{
    if (!HasCity())
        return;
    m_dRate = 0.0;
    m_szLocalCurrency[0] = 0;
    const std::wstring& cityCode = m_texts[7];
    if (!reply || length == 0 || wcslen(code) != 3 || cityCode.size() != 3 || cityCode == code)
        return;
    char city[4], local[4];
    for (int i = 0; i < 4; ++i) {
        city[i] = static_cast<char>(cityCode.c_str()[i]);
        local[i] = static_cast<char>(code[i]);
    }
    double cityValue = DollarValue(reply, length, city);
    if (cityValue == 0)
        return;
    if (wcscmp(code, L"USD") == 0) {
        m_dRate = cityValue;
    } else {
        double localValue = DollarValue(reply, length, local);
        if (localValue == 0)
            return;
        m_dRate = cityValue / localValue;
    }
    if (symbol[0])
        _snwprintf(m_szLocalCurrency, 20, L"%s (%s)", symbol, code);
    else
        _snwprintf(m_szLocalCurrency, 20, L"%s", code);
    m_szLocalCurrency[19] = 0;
}

namespace {

// Forecast block layout.
const int kForecastTitleAt = 4;
const int kForecastIconsAt = 68;
const int kForecastShortAt = 73;
const int kForecastHighAt = 393;
const int kForecastLowAt = 473;
const int kForecastLongAt = 553;

// A text field of the block, cut at its own end when it carries no terminator.
std::string Field(const BYTE* block, int at, int size)
{
    const char* text = reinterpret_cast<const char*>(block + at);
    const void* nul = memchr(text, 0, size);
    return std::string(text, nul ? static_cast<const char*>(nul) - text : size);
}

std::wstring WideField(const BYTE* block, int at, int size)
{
    std::string text = Field(block, at, size);
    return Widen(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

bool CCityInfo::SetForecast(const BYTE* block, int startDay)
{
    DWORD valid;
    memcpy(&valid, block, 4);
    if (!valid)
        return false;
    m_forecastDate.wDayOfWeek = static_cast<WORD>(((startDay % 7) + 7) % 7);
    m_forecast.Reset();
    m_forecast.SetValid(true);
    m_forecast.SetTitle(Field(block, kForecastTitleAt, 64).c_str());
    for (int d = 0; d < FORECAST_DAYS; ++d) {
        m_forecast.SetDay(d, block[kForecastIconsAt + d], WideField(block, kForecastHighAt + 16 * d, 16).c_str(),
                          WideField(block, kForecastLowAt + 16 * d, 16).c_str());
        m_forecast.SetShortText(d, Field(block, kForecastShortAt + 64 * d, 64).c_str());
        m_forecast.SetLongText(d, Field(block, kForecastLongAt + 512 * d, 512).c_str());
    }
    return true;
}
