#include "CityPanel.h"

#include "WorldMetrics.h"
#include "WorldTimeCore.h"

#include <math.h>
#include <stdio.h>

namespace {

const WCHAR* const kColours[WORLDTIME_CITY_SLOTS] = {L"red", L"blu", L"grn", L"orn"};

void LoadNamed(CImageView& view, const WCHAR* low, const WCHAR* high, bool transparent, int columns)
{
    ImageDesc desc;
    desc.SetNames(low, high);
    desc.transparent = transparent;
    desc.twoState = true;
    desc.columns = columns;
    view.Load(desc, false);
}

}  // namespace

int WeatherIconCell(int icon) { return icon >= 0 && icon < WEATHER_ICON_CELLS ? icon : WEATHER_ICON_NO_DATA; }

void CCityPanel::SetSlot(int slot)
{
    m_nSlot = slot;
    WCHAR low[32], high[32];
    swprintf(low, 32, L"flag%d.png", slot + 1);
    swprintf(high, 32, L"flag%d_VGA.png", slot + 1);
    LoadNamed(m_flag, low, high, true, WORLDTIME_FLAG_FRAMES);
}

void CCityPanel::Layout(const RECT& panel)
{
    // Loaded once: a new size of the page only moves them, their states kept.
    if (!m_world.IsLoaded()) {
        WCHAR low[40], high[40];
        swprintf(low, 40, L"worldBut_%ls_QVGA.png", kColours[m_nSlot]);
        swprintf(high, 40, L"worldBut_%ls_VGA.png", kColours[m_nSlot]);
        LoadNamed(m_world, low, high, false, 2);
        LoadNamed(m_check, L"check_QVGA.png", L"check_VGA.png", true, 2);
        swprintf(low, 40, L"detailBut_%ls_QVGA.png", kColours[m_nSlot]);
        swprintf(high, 40, L"detailBut_%ls_VGA.png", kColours[m_nSlot]);
        LoadNamed(m_detail, low, high, true, 2);
    }
    POINT at = {panel.left, panel.top};
    m_world.SetPosition(at);
    POINT corner = {panel.right - ScaleX(4) - m_check.FrameWidth(), panel.bottom - ScaleX(3) - m_check.FrameHeight()};
    m_check.SetPosition(corner);
    POINT origin = {0, 0};
    m_detail.SetPosition(origin);
}

void CCityPanel::PlaceFlag(const CCityInfo& city)
{
    if (!m_flag.IsLoaded())
        return;
    int y = city.MapY() - m_flag.FrameHeight();
    POINT at = {city.MapX(), y < 0 ? 0 : y};
    m_flag.SetPosition(at);
}

void CCityPanel::SetShown(bool shown)
{
    if (m_check.IsPressed() != shown)
        m_check.TogglePressed();
    if (m_flag.IsPressed() != shown)
        m_flag.TogglePressed();
}

RECT CCityPanel::GlobeDot()
{
    // As the button's picture draws it: centred a quarter of the height in
    // from the top right corner, a seventh of the height in radius.
    RECT button = m_world.GetRect();
    double h = button.bottom - button.top;
    double x = button.right - h / 4, y = button.top + h / 4, r = h / 7;
    return RECT{(LONG)floor(x - r), (LONG)floor(y - r), (LONG)ceil(x + r), (LONG)ceil(y + r)};
}

void CCityPanel::Draw(HDC dc, const CCityInfo& city, CImageView& icons, const RECT& mapArea)
{
    m_timeRect = m_dayRect = RECT{};
    m_world.Draw(&dc, -1);
    if (!city.HasCity())
        return;
    RECT button = m_world.GetRect();
    POINT icon = {button.left + ScaleX(2), button.top + ScaleX(2)};
    icons.DrawAt(&dc, WeatherIconCell(city.m_weather.m_nIcon), icon);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    if (core) {
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
        HGDIOBJ oldFont = SelectObject(dc, core->Font(WORLDTIME_FONT_BOLD));
        RECT name = {button.left + ScaleX(5), button.top, button.right - ScaleX(20), button.bottom - ScaleX(2)};
        DrawTextW(dc, city.Text(CITY_TEXT_NAME), -1, &name, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);

        SYSTEMTIME t;
        city.LocalTime(t);
        WCHAR time[32] = L"";
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 32);
        const WCHAR* day = core->GetDayName(t.wDayOfWeek);
        SIZE timeSize = {}, daySize = {};
        GetTextExtentPoint32W(dc, time, lstrlenW(time), &timeSize);
        SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
        if (day)
            GetTextExtentPoint32W(dc, day, lstrlenW(day), &daySize);
        int iconHeight = icons.FrameHeight();
        // The time and the day end before the globe on the button's face.
        RECT block = {icon.x + icons.FrameWidth(), icon.y, GlobeDot().left - ScaleX(1),
                      icon.y + (iconHeight > timeSize.cy ? iconHeight : timeSize.cy)};
        int spare = block.right - ScaleX(3) - daySize.cx - timeSize.cx - block.left;
        if (spare / 2 > 0)
            InflateRect(&block, -(spare / 2), 0);
        m_timeRect = {block.left, block.top, block.left + timeSize.cx, block.bottom};
        if (day)
            m_dayRect = {block.right - daySize.cx, block.top, block.right, block.bottom};
        SelectObject(dc, core->Font(WORLDTIME_FONT_BOLD));
        DrawTextW(dc, time, -1, &block, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        SelectObject(dc, core->Font(WORLDTIME_FONT_NORMAL));
        if (day)
            DrawTextW(dc, day, -1, &block, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_RIGHT);
        SelectObject(dc, oldFont);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    POINT point = {city.MapX(), city.MapY()};
    if (PtInRect(&mapArea, point))
        SetShown(true);
    m_check.Draw(&dc, -1);
    PlaceFlag(city);
    m_flag.Draw(&dc, -1);
}

bool CCityPanel::OnPenDown(HWND wnd, POINT p, const CCityInfo& city, CImageView& icons, const RECT& mapArea)
{
    if (!city.HasCity())
        return false;
    if (m_check.HitTest(p) == 0) {
        POINT point = {city.MapX(), city.MapY()};
        m_nPen = PtInRect(&mapArea, point) ? PANEL_PEN_NONE : PANEL_PEN_CHECK;
        return true;
    }
    if (m_world.HitTest(p) != 0)
        return false;
    m_nPen = PANEL_PEN_BUTTON;
    m_world.TogglePressed();
    HDC dc = GetDC(wnd);
    if (dc) {
        Draw(dc, city, icons, mapArea);
        ReleaseDC(wnd, dc);
    }
    return true;
}

int CCityPanel::OnPenUp(HWND wnd, POINT p, const CCityInfo& city)
{
    if (!city.HasCity() || m_nPen == PANEL_PEN_NONE)
        return PANEL_UP_NOTHING;
    int result = PANEL_UP_NOTHING;
    if (m_check.HitTest(p) == 0) {
        if (m_nPen == PANEL_PEN_CHECK) {
            SetShown(!m_check.IsPressed());
            RECT check = m_check.GetRect(), flag = m_flag.GetRect();
            InvalidateRect(wnd, &check, FALSE);
            InvalidateRect(wnd, &flag, FALSE);
        }
        result = PANEL_UP_HANDLED;
    } else if (m_world.HitTest(p) == 0 && m_world.IsPressed()) {
        result = PANEL_UP_DETAIL;
    }
    if (m_world.IsPressed()) {
        m_world.TogglePressed();
        if (result != PANEL_UP_DETAIL) {
            RECT button = m_world.GetRect();
            InvalidateRect(wnd, &button, FALSE);
            result = PANEL_UP_HANDLED;
        }
    }
    m_nPen = PANEL_PEN_NONE;
    return result;
}
