#include "WorldTimeWnd.h"

#include "WorldMetrics.h"
#include "WorldTimeCore.h"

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

CWorldTimeWnd::CWorldTimeWnd() : m_pCore(nullptr), m_nPressed(HIT_NONE)
{
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
        m_panels[i].SetSlot(i);
}

CWorldTimeWnd::~CWorldTimeWnd()
{
    if (m_pCore) {
        m_pCore = nullptr;
        CWorldTimeCore::DestroyInstance();
    }
    if (m_hWnd) {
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
    Layout();
    return true;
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
        SHDoneButton(m_hWnd, SHDB_HIDE);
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
    m_nPressed = HitTest(p);
    switch (m_nPressed) {
    case HIT_SETTINGS:
        m_settings.TogglePressed();
        m_settings.Redraw(m_hWnd);
        SetCapture(m_hWnd);
        return true;
    case HIT_MAP:
        SetCapture(m_hWnd);
        return true;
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
    POINT p = PointOf(lp);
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
        m_settings.Redraw(m_hWnd);
    } else if (m_nPressed == HIT_MAP) {
        m_globe.RotateTo(m_hWnd, p);
    } else if (m_nPressed == HIT_CLIENT) {
        CWorldTimeCore* core = CWorldTimeCore::GetInstance();
        for (int i = 0; core && i < WORLDTIME_CITY_SLOTS; ++i)
            if (CCityInfo* city = core->City(i))
                update = m_panels[i].OnPenUp(m_hWnd, p, *city) != PANEL_UP_NOTHING || update;
    }
    m_nPressed = HIT_NONE;
    if (update)
        UpdateWindow(m_hWnd);
    return false;
}
