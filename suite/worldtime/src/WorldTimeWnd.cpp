#include "WorldTimeWnd.h"

#include "HoralumeResource.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"
#include "WorldTimeSettingsDlg.h"

#include <new>

CWorldTimeWnd* CWorldTimeWnd::s_pInstance = nullptr;

namespace {

// The option buttons' day view modes, by button.
const int kOptionModes[3] = {DAYVIEW_MODE_NIGHT, DAYVIEW_MODE_AWAKE, DAYVIEW_MODE_WORK};

POINT PointOf(LPARAM lp)
{
    POINT p = {static_cast<int>(LOWORD(lp)), static_cast<int>(HIWORD(lp))};
    return p;
}

}  // namespace

CWorldTimeWnd* CWorldTimeWnd::CreateInstance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CWorldTimeWnd();
    return s_pInstance;
}

void CWorldTimeWnd::DestroyInstance()
{
    CWorldTimeWnd* wnd = s_pInstance;
    s_pInstance = nullptr;
    delete wnd;
}

CWorldTimeWnd::CWorldTimeWnd()
    : m_pCore(nullptr),
      m_nPressed(HIT_NONE),
      m_uDetailTimer(0),
      m_uMinuteTimer(0),
      m_pDetailCity(nullptr),
      m_nDetailSlot(-1)
{
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
        m_panels[i].SetSlot(i);
}

CWorldTimeWnd::~CWorldTimeWnd()
{
    if (m_pCore) {
        m_pCore->SetRefreshWindow(nullptr);
        m_pCore = nullptr;
        CWorldTimeCore::DestroyInstance();
    }
    if (m_hWnd) {
        if (m_uDetailTimer)
            KillTimer(m_hWnd, m_uDetailTimer);
        if (m_uMinuteTimer)
            KillTimer(m_hWnd, m_uMinuteTimer);
        HWND wnd = m_hWnd;
        m_hWnd = nullptr;
        DestroyWindow(wnd);
    }
    UnregisterClassW(WORLDTIME_WND_CLASS, m_hInstance);
}

HWND CWorldTimeWnd::CreateToolWindow(HWND parent, HINSTANCE module)
{
    if (m_hWnd)
        return m_hWnd;
    ReadWorldDpi();
    WNDCREATEINFO info = {};
    info.className = WORLDTIME_WND_CLASS;
    info.classStyle = CS_HREDRAW | CS_VREDRAW;
    info.windowName = WORLDTIME_WND_NAME;
    info.style = WS_CHILD | WS_VISIBLE;
    info.exStyle = WS_EX_CAPTIONOKBTN;
    info.x = 0;
    info.y = ScaleX(26);
    info.cx = ScaleX(240);
    info.cy = ScaleX(214);
    info.instance = module;
    info.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return Create(info, parent) ? m_hWnd : nullptr;
}

bool CWorldTimeWnd::OnCreate()
{
    if (!m_pCore)
        m_pCore = CWorldTimeCore::CreateInstance();
    if (m_pCore)
        m_pCore->SetRefreshWindow(m_hWnd);
    Layout();
    ArmMinuteTimer();
    return true;
}

UINT CWorldTimeWnd::ToNextMinute(const SYSTEMTIME& now)
{
    return 60000u - (now.wSecond % 60u) * 1000u - now.wMilliseconds % 1000u;
}

void CWorldTimeWnd::ArmMinuteTimer()
{
    // Every zone is whole minutes from UTC, so UTC's minute is every city's.
    SYSTEMTIME now;
    GetSystemTime(&now);
    m_uMinuteTimer = SetTimer(m_hWnd, WORLDTIME_MINUTE_TIMER, ToNextMinute(now), nullptr);
}

void CWorldTimeWnd::Layout()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    if (m_pCore)
        m_pCore->CreateFonts(client);
    m_day.LoadMap(m_hWnd);
    RECT map = m_day.GetRect();
    m_globe.LoadGlobe(m_hWnd, map);

    ImageDesc desc;
    desc.SetNames(L"options_QVGA.png", L"options_VGA.png");
    desc.transparent = true;
    desc.twoState = true;
    desc.columns = 2;
    desc.rows = 3;
    m_options.Load(desc, false);
    desc.SetNames(L"settings.png", L"settings_VGA.png");
    desc.transparent = true;
    desc.twoState = true;
    desc.columns = 2;
    m_settings.Load(desc, false);
    desc.SetNames(L"weather_icons_QVGA.png", L"weather_icons_VGA.png");
    desc.transparent = true;
    desc.twoState = true;
    desc.columns = WEATHER_ICON_CELLS;
    m_icons.Load(desc, false);
    Place();
}

void CWorldTimeWnd::Place()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    RECT map = m_day.GetRect();
    POINT strip = {map.right - 4 * ScaleX(1) - ScaleX(24) - 3 * m_options.FrameWidth() - m_settings.FrameWidth(),
                   map.bottom - ScaleX(1) - m_options.FrameHeight()};
    RECT placed;
    m_options.Layout(placed, strip, ScaleX(1), true);
    POINT settings = {placed.right + ScaleX(1), strip.y};
    m_settings.SetPosition(settings);

    int w = ScaleX(117), h = ScaleY(43);
    int left = client.left + ScaleX(1), right = client.right - ScaleX(1) - w;
    int top = map.bottom + ScaleX(1), bottom = client.bottom - ScaleX(1) - h;
    const POINT corners[WORLDTIME_CITY_SLOTS] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        RECT panel = {corners[i].x, corners[i].y, corners[i].x + w, corners[i].y + h};
        m_panels[i].Layout(panel);
    }
    m_detail.Layout(client, m_panels[0].m_detail.FrameHeight(), m_icons);
}

RECT CWorldTimeWnd::MapArea()
{
    RECT area = m_day.GetRect();
    area.left += ScaleX(2);
    return area;
}

int CWorldTimeWnd::HitTest(POINT p)
{
    int option = m_options.HitTest(p);
    if (option >= 0)
        return option;
    if (m_settings.HitTest(p) == 0)
        return HIT_SETTINGS;
    if (m_globe.HitTest(p) == 0)
        return HIT_GLOBE;
    if (m_day.HitTest(p) == 0)
        return HIT_MAP;
    RECT client;
    GetClientRect(m_hWnd, &client);
    return PtInRect(&client, p) ? HIT_CLIENT : HIT_NONE;
}

void CWorldTimeWnd::Paint(HDC dc)
{
    if (m_pDetailCity) {
        if (CWorldTimeCore* core = CWorldTimeCore::GetInstance()) {
            core->Lock();
            m_detail.Draw(dc, *m_pDetailCity, m_panels[m_nDetailSlot].m_detail, m_icons, m_hInstance);
            core->Unlock();
        }
        return;
    }
    m_day.Draw(&dc, -1);
    m_globe.Draw(&dc, -1);
    m_settings.Draw(&dc, -1);
    m_options.Draw(&dc, -1);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    if (!core)
        return;
    RECT area = MapArea();
    // The download thread writes the records; they are drawn whole or not at all.
    core->Lock();
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
        if (CCityInfo* city = core->City(i))
            m_panels[i].Draw(dc, *city, m_icons, area);
    core->Unlock();
}

bool CWorldTimeWnd::OnPaint(WPARAM, LPARAM, LRESULT*)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        Paint(memory);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    } else {
        Paint(dc);
    }
    if (memory)
        DeleteDC(memory);
    EndPaint(m_hWnd, &ps);
    return true;
}

bool CWorldTimeWnd::OnActivate(WPARAM wp, LPARAM, LRESULT*)
{
    if (LOWORD(wp) != WA_INACTIVE) {
        SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        SHDoneButton(m_hWnd, m_pDetailCity ? SHDB_SHOW : SHDB_HIDE);
    }
    return false;
}

bool CWorldTimeWnd::OnClose(WPARAM, LPARAM, LRESULT*)
{
    if (!m_hWnd)
        return false;
    DestroyInstance();
    return true;
}

bool CWorldTimeWnd::OnLButtonDown(WPARAM, LPARAM lp, LRESULT*)
{
    POINT p = PointOf(lp);
    if (m_pDetailCity) {
        m_detail.OnPenDownInfo(m_hWnd, p, *m_pDetailCity);
        SetCapture(m_hWnd);
        return true;
    }
    m_nPressed = HitTest(p);
    switch (m_nPressed) {
    case HIT_SETTINGS:
        m_settings.TogglePressed();
        m_settings.Redraw(m_hWnd);
        SetCapture(m_hWnd);
        return true;
    case HIT_MAP: {
        SetCapture(m_hWnd);
        CWorldTimeCore* core = CWorldTimeCore::GetInstance();
        const CITYLINE* city = core ? core->MapIndex().FindNear(p) : nullptr;
        if (city) {
            RECT map = m_day.GetRect();
            m_tip.Show(m_hWnd, core->Font(WORLDTIME_FONT_BOLD), map, city);
        }
        return true;
    }
    case HIT_CLIENT: {
        m_nPressed = HIT_NONE;
        CWorldTimeCore* core = CWorldTimeCore::GetInstance();
        if (!core)
            return false;
        RECT area = MapArea();
        for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
            CCityInfo* city = core->City(i);
            if (city && m_panels[i].OnPenDown(m_hWnd, p, *city, m_icons, area)) {
                SetCapture(m_hWnd);
                m_nPressed = HIT_CLIENT;
                return true;
            }
        }
        return false;
    }
    case HIT_GLOBE:
    case HIT_NONE:
        return false;
    default:  // an option button
        SetCapture(m_hWnd);
        return true;
    }
}

bool CWorldTimeWnd::OnLButtonUp(WPARAM, LPARAM lp, LRESULT*)
{
    if (GetCapture() != m_hWnd)
        return false;
    ReleaseCapture();
    m_tip.Hide(m_hWnd, false);
    POINT p = PointOf(lp);
    if (m_pDetailCity) {
        if (!m_detail.OnPenUpDetail(m_hWnd, p, *m_pDetailCity))
            LeaveDetail();
        return true;
    }
    int hit = HitTest(p);
    bool update = false;
    if (m_nPressed >= HIT_OPTION_FIRST && m_nPressed <= HIT_OPTION_LAST) {
        if (hit == m_nPressed) {
            m_options.Select(m_nPressed);
            m_day.SetMode(kOptionModes[m_nPressed]);
            RECT map = m_day.GetRect();
            InvalidateRect(m_hWnd, &map, FALSE);
            update = true;
        }
    } else if (m_nPressed == HIT_SETTINGS) {
        m_settings.TogglePressed();
        if (hit == HIT_SETTINGS) {
            if (RunSettings() && CWorldTimeCore::GetInstance())
                CWorldTimeCore::GetInstance()->StartDownload();
        } else {
            m_settings.Redraw(m_hWnd);
        }
    } else if (m_nPressed == HIT_MAP) {
        m_globe.RotateTo(m_hWnd, p);
    } else if (m_nPressed == HIT_CLIENT) {
        CWorldTimeCore* core = CWorldTimeCore::GetInstance();
        int detail = -1;
        for (int i = 0; core && i < WORLDTIME_CITY_SLOTS; ++i) {
            CCityInfo* city = core->City(i);
            if (!city)
                continue;
            int result = m_panels[i].OnPenUp(m_hWnd, p, *city);
            if (result == PANEL_UP_DETAIL && detail < 0)
                detail = i;
            update = result != PANEL_UP_NOTHING || update;
        }
        if (detail >= 0)
            EnterDetail(detail);
    }
    m_nPressed = HIT_NONE;
    if (update)
        UpdateWindow(m_hWnd);
    return false;
}

bool CWorldTimeWnd::OnMouseMove(WPARAM, LPARAM lp, LRESULT*)
{
    if (m_nPressed != HIT_MAP)
        return false;
    POINT p = PointOf(lp);
    RECT globe = m_globe.GetRect();
    globe.top += ScaleX(2);
    if (PtInRect(&globe, p))
        return true;
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    const CITYLINE* city = core ? core->MapIndex().FindNear(p) : nullptr;
    if (city && city != m_tip.Shown()) {
        RECT map = m_day.GetRect();
        m_tip.Show(m_hWnd, core->Font(WORLDTIME_FONT_BOLD), map, city);
    }
    return true;
}

bool CWorldTimeWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    // The host gives the page its size: the city cards keep to its corners.
    if (msg == WM_SIZE && m_hWnd) {
        Place();
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return false;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && m_pDetailCity) {
        LeaveDetail();
        return true;
    }
    if (msg == WM_TIMER && m_pDetailCity && m_uDetailTimer && wp == m_uDetailTimer) {
        m_detail.Tick(m_hWnd);
        return true;
    }
    if (msg == WM_TIMER && m_uMinuteTimer && wp == m_uMinuteTimer) {
        InvalidateRect(m_hWnd, nullptr, FALSE);
        // A tip held on a city is drawn over the page, apart from its paint:
        // it is drawn again after the page, with the new minute, or the
        // repaint would wipe it while the stylus still rests on the city.
        const CITYLINE* tip = m_tip.Shown();
        CWorldTimeCore* core = CWorldTimeCore::GetInstance();
        if (tip && core) {
            m_tip.Hide(m_hWnd, true);
            RECT map = m_day.GetRect();
            m_tip.Show(m_hWnd, core->Font(WORLDTIME_FONT_BOLD), map, tip);
        }
        ArmMinuteTimer();
        return true;
    }
    if (msg == WORLDTIME_MSG_REFRESH) {
        if (lp)
            RefreshDetail();
        else
            RefreshCity(static_cast<DWORD>(wp));
        return true;
    }
    return CWndBase::OnMessage(msg, wp, lp, result);
}

void CWorldTimeWnd::EnterDetail(int slot)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    CCityInfo* city = core ? core->City(slot) : nullptr;
    if (!city)
        return;
    m_pDetailCity = city;
    m_nDetailSlot = slot;
    SHDoneButton(m_hWnd, SHDB_SHOW);
    m_uDetailTimer = SetTimer(m_hWnd, WORLDTIME_DETAIL_TIMER, WORLDTIME_DETAIL_TICK_MS, nullptr);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWorldTimeWnd::LeaveDetail()
{
    m_pDetailCity = nullptr;
    m_nDetailSlot = -1;
    if (m_uDetailTimer)
        KillTimer(m_hWnd, m_uDetailTimer);
    m_uDetailTimer = 0;
    SHDoneButton(m_hWnd, SHDB_HIDE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

void CWorldTimeWnd::RefreshCity(DWORD cityId)
{
    if (!m_pDetailCity || m_pDetailCity->Id() != cityId)
        return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CWorldTimeWnd::RefreshDetail()
{
    if (!m_pDetailCity)
        return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CWorldTimeWnd::OnSettingsChanged(CWorldTimeSettings& settings, DWORD bits)
{
    if (bits & WORLDTIME_CHANGED_HOURS) {
        m_day.ReloadHours(settings);
        RECT map = m_day.GetRect();
        InvalidateRect(m_hWnd, &map, FALSE);
    }
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    if (core && (bits & (WORLDTIME_CHANGED_CITIES | WORLDTIME_CHANGED_HOURS | WORLDTIME_CHANGED_DOCKED))) {
        core->OnSettingsChanged(bits);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

bool CWorldTimeWnd::RunSettings()
{
    return CWorldTimeSettingsDlg::Run(m_hInstance, m_hWnd) == IDOK;
}
