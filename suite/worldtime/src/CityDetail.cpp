#include "CityDetail.h"

#include "CityPanel.h"
#include "HoralumeResource.h"
#include "QLLocale.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"

#include <stdio.h>

namespace {

const UINT kTextTop = DT_SINGLELINE | DT_NOCLIP;
const UINT kTextBottom = DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP;

void LoadDesc(CImageView& view, const WCHAR* low, const WCHAR* high, bool twoState, int columns, int rows)
{
    ImageDesc desc;
    desc.SetNames(low, high);
    desc.transparent = true;
    desc.twoState = twoState;
    desc.columns = columns;
    desc.rows = rows;
    view.Load(desc, false);
}

int Measured(HDC dc, const WCHAR* text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cy;
}

bool MetricLocale()
{
    WCHAR measure[2] = {0, 0};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 2) && measure[0] == L'0';
}

}  // namespace

CCityDetail::CCityDetail() : m_info(), m_cells(), m_weatherPoint(), m_currency(), m_client(), m_nGap(0) {}

void CCityDetail::LoadText(HINSTANCE module, UINT id, const WCHAR* fallback, WCHAR* out, int chars)
{
    CLocale locale;
    locale.Initialise();
    out[0] = 0;
    if (module && LoadStringW(module, locale.GetResourceID(id), out, chars) > 0)
        return;
    if (module && LoadStringW(module, id, out, chars) > 0)
        return;
    lstrcpynW(out, fallback ? fallback : L"", chars);
}

void CCityDetail::Layout(const RECT& client, int headerHeight, const CImageView& icons)
{
    m_client = client;
    if (!m_clock.IsLoaded()) {
        LoadDesc(m_gradient, L"Gradient_QVGA.png", L"Gradient_VGA.png", true, 2, 0);
        LoadDesc(m_clock, L"ClockFace_QVGA.png", L"ClockFace_VGA.png", true, 2, 0);
        LoadDesc(m_iconColumn, L"OtherIcons_QVGA.png", L"OtherIcons_VGA.png", false, 1, DETAIL_ICON_ROWS);
        LoadDesc(m_arrow, L"Arrow_QVGA.png", L"Arrow_VGA.png", true, 2, 0);
    }
    RECT gradient = {client.left, client.top + headerHeight + 1, client.right, client.bottom};
    m_gradient.SetRect(gradient);
    POINT clock = {ScaleX(165), ScaleX(15)};
    m_clock.SetPosition(clock);
    // The icon column starts two cells under the panel's height, its icons half a cell apart.
    int cell = m_iconColumn.FrameHeight();
    m_nGap = cell / 2;
    POINT column = {ScaleX(5), ScaleY(43) + 2 * cell};
    RECT placed;
    m_iconColumn.Layout(placed, column, m_nGap, false);
    POINT arrow = {client.right - ScaleX(1) - m_arrow.FrameWidth(), placed.bottom - m_arrow.FrameHeight()};
    m_arrow.SetPosition(arrow);

    m_info.left = client.left + ScaleX(22);
    m_info.top = (client.bottom - client.top) / 2 + ScaleY(6);
    m_info.bottom = m_info.top + ScaleX(20);
    m_info.right = arrow.x - ScaleX(1);
    int w = icons.FrameWidth(), h = icons.FrameHeight();
    int x0 = ScaleX(8);
    int step = w + (client.right - DETAIL_FORECAST_CELLS * w - client.left - x0) / DETAIL_FORECAST_CELLS;
    for (int i = 0; i < DETAIL_FORECAST_CELLS; ++i)
        m_cells[i] = {x0 + i * step, client.bottom - ScaleY(4) - h};
    m_weatherPoint = {m_cells[0].x, m_info.bottom + ScaleY(5)};
    m_nWeatherBottom = m_weatherPoint.y + ScaleY(1) + h;
}

RECT CCityDetail::NoteRoom(HDC dc, const WCHAR* text) const
{
    RECT room = m_client;
    room.top = m_cells[0].y + ScaleY(1);
    RECT need = {m_client.left, 0, m_client.right, 0};
    DrawTextW(dc, text, -1, &need, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    if (room.top + need.bottom > m_client.bottom)
        room.top = m_client.bottom - need.bottom;
    if (room.top < m_nWeatherBottom)
        room.top = m_nWeatherBottom;
    return room;
}

void CCityDetail::CurrencyLine(const WCHAR* code, const WCHAR* name, double rate, const WCHAR* local, WCHAR* out,
                               int chars)
{
    if (name[0] && rate == 0)
        _snwprintf(out, chars, L"%ls (%ls)", name, code);
    else if (name[0])
        _snwprintf(out, chars, L"1 %ls (%ls) = %.3f %ls", name, code, rate, local);
    else if (rate == 0)
        _snwprintf(out, chars, L"%ls", code);
    else
        _snwprintf(out, chars, L"1 %ls = %.2f %ls", code, rate, local);
    out[chars - 1] = 0;
}

void CCityDetail::ConditionLine(const WCHAR* condition, int fahrenheit, bool metric, WCHAR* out, int chars)
{
    if (fahrenheit == -1) {
        _snwprintf(out, chars, L"%ls", condition);
    } else {
        int degrees = fahrenheit;
        if (metric) {
            double c = (degrees - 32) * 5 * (1.0 / 9);
            degrees = static_cast<int>(c >= 0 ? c + 0.5 : c - 0.5);
        }
        _snwprintf(out, chars, L"%ls, %i\u00B0%ls", condition, degrees, metric ? L"C" : L"F");
    }
    out[chars - 1] = 0;
}

bool CCityDetail::DrawWeather(HDC dc, const CCurrentWeather& weather, CImageView& icons, POINT at, POINT limit,
                              HINSTANCE module)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    if (!core || !dc)
        return false;
    icons.DrawAt(&dc, WeatherIconCell(weather.m_nIcon), at);
    RECT r = {at.x + icons.FrameWidth() + ScaleX(4), at.y - ScaleX(1), limit.x, limit.y};
    HGDIOBJ old = SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
    WCHAR line[DETAIL_STRING_CHARS];
    if (weather.HasData()) {
        WCHAR day[32] = L"", time[32] = L"";
        GetDateFormatW(LOCALE_USER_DEFAULT, 0, &weather.m_time, L"dddd", day, 32);
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &weather.m_time, nullptr, time, 32);
        _snwprintf(line, DETAIL_STRING_CHARS, L"%ls, %ls", day, time);
        line[DETAIL_STRING_CHARS - 1] = 0;
        DrawTextW(dc, line, -1, &r, kTextTop);
        ConditionLine(weather.m_text.c_str(), weather.m_nTemperature, MetricLocale(), line, DETAIL_STRING_CHARS);
    } else {
        LoadText(module, IDS_WT_NO_CONDITIONS, L"Current condition unavailable", line, DETAIL_STRING_CHARS);
    }
    DrawTextW(dc, line, -1, &r, kTextBottom);
    SelectObject(dc, old);
    return true;
}

void CCityDetail::Draw(HDC dc, CCityInfo& city, CImageView& header, CImageView& icons, HINSTANCE module)
{
    header.Draw(&dc, -1);
    m_gradient.Draw(&dc, -1);
    m_iconColumn.Draw(&dc, -1);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    if (!core)
        return;
    SYSTEMTIME t;
    city.LocalTime(t);
    m_clock.SetTime(t.wHour, t.wMinute, t.wSecond);
    m_clock.DrawClock(&dc);

    RECT r = m_client;
    r.left += ScaleX(5);
    r.top += ScaleY(5);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, core->Font(WORLDTIME_FONT_BOLD));
    WCHAR line[DETAIL_STRING_CHARS];
    _snwprintf(line, DETAIL_STRING_CHARS, L"%ls, %ls", city.Text(CITY_TEXT_NAME), city.Text(CITY_TEXT_COUNTRY));
    line[DETAIL_STRING_CHARS - 1] = 0;
    DrawTextW(dc, line, -1, &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);

    r.top += ScaleY(16);
    SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
    WCHAR time[32] = L"", date[32] = L"";
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 32);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 32);
    _snwprintf(line, DETAIL_STRING_CHARS, L"%ls %ls", time, date);
    line[DETAIL_STRING_CHARS - 1] = 0;
    DrawTextW(dc, line, -1, &r, kTextTop);

    r.top = header.FrameHeight() + ScaleY(3);
    SelectObject(dc, core->Font(WORLDTIME_FONT_SMALL));
    _snwprintf(line, DETAIL_STRING_CHARS, L"%ls | %ls", city.Text(4), city.Text(5));
    line[DETAIL_STRING_CHARS - 1] = 0;
    DrawTextW(dc, line, -1, &r, kTextTop);

    SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
    int rowStep = m_nGap + m_iconColumn.FrameHeight();
    r.left += ScaleX(18);
    r.top = ScaleY(63);
    _snwprintf(line, DETAIL_STRING_CHARS, L"+%i", city.DialCode());
    line[DETAIL_STRING_CHARS - 1] = 0;
    DrawTextW(dc, line, -1, &r, kTextTop);
    r.top += rowStep;
    DrawTextW(dc, city.Text(6), -1, &r, kTextTop);
    r.top += rowStep;

    CurrencyLine(city.Text(7), city.Text(8), city.m_dRate, city.m_szLocalCurrency, line, DETAIL_STRING_CHARS);
    SIZE size = {};
    GetTextExtentPoint32W(dc, line, lstrlenW(line), &size);
    DrawTextW(dc, line, -1, &r, kTextTop);
    m_currency = {r.left, r.top, r.left + size.cx, r.top + size.cy};

    if (city.InfoText() >= CITY_TEXT_FIRST_INFO) {
        RECT info = m_info;
        DrawTextW(dc, city.Text(city.InfoText()), -1, &info, DT_SINGLELINE);
        if (city.InfoCount() > 1)
            m_arrow.Draw(&dc, -1);
    }

    POINT limit = {m_client.right, m_weatherPoint.y + ScaleY(1) + icons.FrameHeight()};
    DrawWeather(dc, city.m_weather, icons, m_weatherPoint, limit, module);

    SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
    if (core->Almanook() && city.m_forecast.IsValid()) {
        int labelHeight = Measured(dc, L"MTW");
        int day = city.m_forecastDate.wDayOfWeek % 7;
        int w = icons.FrameWidth(), h = icons.FrameHeight();
        for (int i = 0; i < DETAIL_FORECAST_CELLS; ++i) {
            POINT cell = m_cells[i];
            const WCHAR* name = core->GetDayName(day);
            if (name)
                ExtTextOutW(dc, cell.x, cell.y - ScaleY(1) - labelHeight, 0, nullptr, name, lstrlenW(name), nullptr);
            day = (day + 1) % 7;
            RECT temps = {cell.x + w + ScaleX(2), cell.y + ScaleY(1),
                          i + 1 < DETAIL_FORECAST_CELLS ? m_cells[i + 1].x - ScaleX(1) : m_client.right,
                          cell.y + h + ScaleY(1)};
            DrawTextW(dc, city.m_forecast.GetHighTemp(i), -1, &temps, kTextTop);
            DrawTextW(dc, city.m_forecast.GetLowTemp(i), -1, &temps, kTextBottom);
            icons.DrawAt(&dc, WeatherIconCell(city.m_forecast.Icon(i)), cell);
        }
    } else {
        bool almanook = core->Almanook();
        LoadText(module, almanook ? IDS_WT_NO_FORECAST : IDS_WT_INSTALL_ALMANOOK,
                 almanook ? L"Weather forecast not available"
                          : L"Install Almanook to show the weather forecast for the next 5 days.",
                 line, DETAIL_STRING_CHARS);
        RECT rest = NoteRoom(dc, line);
        DrawTextW(dc, line, -1, &rest, DT_CENTER | DT_WORDBREAK);
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

int CCityDetail::OnPenDownInfo(HWND wnd, POINT p, const CCityInfo& city)
{
    if (city.InfoText() < CITY_TEXT_FIRST_INFO || city.InfoCount() <= 1)
        return -1;
    int hit = m_arrow.HitTest(p);
    if (hit == 0) {
        m_arrow.TogglePressed();
        m_arrow.Redraw(wnd);
    }
    return hit;
}

int CCityDetail::OnPenUpDetail(HWND wnd, POINT p, CCityInfo& city)
{
    if (!m_arrow.IsPressed()) {
        if (PtInRect(&m_currency, p)) {
            PROCESS_INFORMATION process = {};
            STARTUPINFOW start = {sizeof(start)};
            WCHAR line[1] = {0};
            // A missing calculator is no error of ours.
            if (CreateProcessW(DETAIL_CALCULATOR, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                               &process)) {
                CloseHandle(process.hThread);
                CloseHandle(process.hProcess);
            }
        }
        return 0;
    }
    if (m_arrow.HitTest(p) == 0) {
        city.NextInfoText();
        InvalidateRect(wnd, &m_info, FALSE);
    }
    m_arrow.TogglePressed();
    RECT arrow = m_arrow.GetRect();
    InvalidateRect(wnd, &arrow, FALSE);
    UpdateWindow(wnd);
    return 1;
}
