// The window base and the world clock's tool window in a host window of the
// test's own, and the library's window exports as the power panel calls them.
#include "CityDetail.h"
#include "CityMapIndex.h"
#include "CityPanel.h"
#include "CityTip.h"
#include "HoralumeResource.h"
#include "WndBase.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"
#include "WorldTimeWnd.h"
#include "worldtime_fixture.h"

#include "testkit/canvas.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host frame like the power panel's.
class CHost {
public:
    CHost()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HoralumeTestHost";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~CHost() { DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

// Whether the thread's queue holds a quit message (taken out again).
bool QuitPosted()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// The messages the base turns an OK command into.
class CRecordingWnd : public CWndBase {
public:
    bool OnClose(WPARAM, LPARAM, LRESULT*) override
    {
        m_seen.push_back(WM_CLOSE);
        return true;
    }
    bool OnActivate(WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        m_seen.push_back(LOWORD(wp) == WA_INACTIVE ? WM_ACTIVATE : 0);
        return CWndBase::OnActivate(wp, lp, result);
    }
    bool OnDestroy(WPARAM, LPARAM, LRESULT*) override
    {
        m_seen.push_back(WM_DESTROY);
        return false;
    }
    std::vector<UINT> m_seen;
};

WNDCREATEINFO Info(const wchar_t* className)
{
    WNDCREATEINFO info = {};
    info.className = className;
    info.windowName = L"base";
    info.style = WS_POPUP;
    info.cx = info.cy = 50;
    info.id = 42;
    info.instance = GetModuleHandleW(nullptr);
    return info;
}

}  // namespace

TEST(WndBase, CreatesOnceAndSharesItsClass)
{
    CRecordingWnd a, b;
    WNDCREATEINFO info = Info(L"HoralumeTestClass");
    ASSERT_TRUE(a.Create(info, nullptr));
    HWND first = a.m_hWnd;
    EXPECT_EQ(a.m_dwId, 42u);
    EXPECT_TRUE(a.Create(info, nullptr));
    EXPECT_EQ(a.m_hWnd, first) << "a second Create makes nothing";
    WNDCREATEINFO again = Info(L"HoralumeTestClass");
    EXPECT_TRUE(b.Create(again, nullptr)) << "a class registered already is taken as it is";
    WNDCREATEINFO shared = Info(nullptr);
    CRecordingWnd c;
    EXPECT_TRUE(c.Create(shared, nullptr));
    WCHAR name[64] = L"";
    GetClassNameW(c.m_hWnd, name, 64);
    EXPECT_STREQ(name, WNDBASE_CLASS);
}

TEST(WndBase, OkClosesAndTheEndPostsNoQuit)
{
    CRecordingWnd wnd;
    WNDCREATEINFO info = Info(nullptr);
    ASSERT_TRUE(wnd.Create(info, nullptr));
    SendMessageW(wnd.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(wnd.m_seen, (std::vector<UINT>{WM_ACTIVATE, WM_CLOSE}));
    HWND hwnd = wnd.m_hWnd;
    DestroyWindow(hwnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.m_seen.back(), static_cast<UINT>(WM_DESTROY));
    // A plug-in window inside a host's loop must not end that loop.
    EXPECT_FALSE(QuitPosted());
}

// The suite's installation as the device has it, where the city file lies; the value is put back after.
class CDeviceInstallDir {
public:
    CDeviceInstallDir()
    {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
        DWORD size = sizeof(m_old);
        m_bHad = RegQueryValueExW(m_hKey, L"InstallDir", nullptr, nullptr, reinterpret_cast<BYTE*>(m_old), &size) ==
                 ERROR_SUCCESS;
        const wchar_t device[] = L"\\Windows";
        RegSetValueExW(m_hKey, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(device), sizeof(device));
    }
    ~CDeviceInstallDir()
    {
        if (m_bHad)
            RegSetValueExW(m_hKey, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old),
                           static_cast<DWORD>((wcslen(m_old) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(m_hKey, L"InstallDir");
        RegCloseKey(m_hKey);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Apps\\Nexalor Quillon Pro";
    HKEY m_hKey = nullptr;
    bool m_bHad = false;
    wchar_t m_old[MAX_PATH] = L"";
};

// The window's tests download nothing: the core is made without a download to start.
void NoDownloads()
{
    CWorldTimeSettings settings(true);
    settings.SetDownloadFrequency(0);
    settings.SetConnectWhenDocked(false);
}

// One hour east of UTC for every city: the zone table is the calendar's, not under test here.
bool OneHourEast(WORD, TIME_ZONE_INFORMATION& zone)
{
    zone = TIME_ZONE_INFORMATION();
    zone.Bias = -60;
    return true;
}

class ToolWindow : public WorldTimeKey {
protected:
    void SetUp() override
    {
        WorldTimeKey::SetUp();
        NoDownloads();
        CWorldTimeCore::SetZoneRulesSource(OneHourEast);
        m_pWnd = CWorldTimeWnd::CreateInstance();
        ASSERT_TRUE(m_pWnd);
        ASSERT_TRUE(m_pWnd->CreateToolWindow(m_host.m_hWnd, GetModuleHandleW(nullptr)));
    }
    void TearDown() override
    {
        CWorldTimeWnd::DestroyInstance();
        CWorldTimeCore::DestroyInstance();
        CWorldTimeCore::SetZoneRulesSource(nullptr);
        WorldTimeKey::TearDown();
    }
    POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void Tap(POINT down, POINT up)
    {
        HWND wnd = m_pWnd->m_hWnd;
        SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    }

    CDeviceInstallDir m_install;
    CHost m_host;
    CWorldTimeWnd* m_pWnd = nullptr;
};

TEST_F(ToolWindow, IsTheScaledChildOfItsHost)
{
    HWND wnd = m_pWnd->m_hWnd;
    WCHAR name[64] = L"";
    GetClassNameW(wnd, name, 64);
    EXPECT_STREQ(name, WORLDTIME_WND_CLASS);
    EXPECT_EQ(GetParent(wnd), m_host.m_hWnd);
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, ScaleX(240));
    EXPECT_EQ(client.bottom, ScaleX(214));
    EXPECT_EQ(m_pWnd->CreateToolWindow(m_host.m_hWnd, GetModuleHandleW(nullptr)), wnd);
    ASSERT_TRUE(CWorldTimeCore::GetInstance()) << "the window makes the core";
    RECT map = m_pWnd->m_day.GetRect();
    EXPECT_EQ(map.right, ScaleX(240));
    EXPECT_EQ(map.bottom, ScaleX(124));
    // Panels fill the rest: two rows of two under the map.
    RECT last = m_pWnd->m_panels[3].m_world.GetRect();
    EXPECT_EQ(last.right, client.right - ScaleX(1));
    EXPECT_EQ(last.bottom, client.bottom - ScaleX(1));

    const struct {
        POINT p;
        int hit;
    } cases[] = {
        {Centre(m_pWnd->m_options.ButtonRect(1)), 1},
        {Centre(m_pWnd->m_settings.GetRect()), HIT_SETTINGS},
        {Centre(m_pWnd->m_globe.GetRect()), HIT_GLOBE},
        {{map.right - 2, 2}, HIT_MAP},
        {Centre(last), HIT_CLIENT},
        {{client.right + 5, 5}, HIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pWnd->HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(ToolWindow, OptionButtonsChooseTheMapMode)
{
    POINT one = Centre(m_pWnd->m_options.ButtonRect(1)), two = Centre(m_pWnd->m_options.ButtonRect(2));
    Tap(one, two);
    EXPECT_EQ(m_pWnd->m_day.Mode(), DAYVIEW_MODE_NIGHT) << "released over another button: nothing";
    EXPECT_EQ(m_pWnd->m_options.Selected(), 0);
    Tap(one, one);
    EXPECT_EQ(m_pWnd->m_day.Mode(), DAYVIEW_MODE_AWAKE);
    EXPECT_EQ(m_pWnd->m_options.Selected(), 1);
    Tap(two, two);
    EXPECT_EQ(m_pWnd->m_day.Mode(), DAYVIEW_MODE_WORK);
}

TEST_F(ToolWindow, SettingsButtonShowsItsPressedLookOnlyWhileHeld)
{
    HWND wnd = m_pWnd->m_hWnd;
    POINT settings = Centre(m_pWnd->m_settings.GetRect());
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(settings.x, settings.y));
    EXPECT_TRUE(m_pWnd->m_settings.IsPressed());
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(m_pWnd->m_settings.IsPressed());
    // A pen up without the capture is not the window's.
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(settings.x, settings.y));
    EXPECT_FALSE(m_pWnd->m_settings.IsPressed());
}

TEST_F(ToolWindow, MapTapTurnsTheGlobeAndAGlobeTapDoesNothing)
{
    RECT map = m_pWnd->m_day.GetRect();
    POINT left = {1, 5}, globe = Centre(m_pWnd->m_globe.GetRect());
    Tap(globe, left);
    EXPECT_EQ(m_pWnd->m_globe.CurrentFrame(), 0);
    Tap(left, left);
    EXPECT_EQ(m_pWnd->m_globe.CurrentFrame(), 12);
    POINT centre = {(map.right - map.left) / 2, 5};
    Tap(centre, centre);
    EXPECT_EQ(m_pWnd->m_globe.CurrentFrame(), 0);
}

TEST_F(ToolWindow, PaintsTheMapAndTheCities)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    ASSERT_TRUE(core && core->City(0) && core->City(0)->HasCity()) << "the device's city file gives the defaults";
    RECT client;
    GetClientRect(m_pWnd->m_hWnd, &client);
    testkit::CCanvas canvas(client.right, client.bottom, RGB(0, 0, 0));
    m_pWnd->Paint(canvas.m_dc);
    RECT panel = m_pWnd->m_panels[0].m_world.GetRect();
    int white = 0;
    for (int y = panel.top; y < panel.bottom; ++y)
        for (int x = panel.left; x < panel.right; ++x)
            white += canvas.At(x, y) == RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 20) << "the city's name and time in white";
    RECT map = m_pWnd->m_day.GetRect();
    EXPECT_NE(canvas.At(map.right / 2, map.bottom / 2), RGB(0, 0, 0)) << "the map";
}

TEST_F(ToolWindow, OkOutsideDetailModeEndsWindowAndCoreButNotTheHost)
{
    HWND wnd = m_pWnd->m_hWnd;
    SendMessageW(wnd, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(CWorldTimeWnd::GetInstance(), nullptr);
    EXPECT_EQ(CWorldTimeCore::GetInstance(), nullptr);
    EXPECT_TRUE(IsWindow(m_host.m_hWnd));
    EXPECT_FALSE(QuitPosted());
}

// The library as the power panel loads it.
class Exports : public WorldTimeKey {
protected:
    void SetUp() override
    {
        WorldTimeKey::SetUp();
        NoDownloads();
        m_module = LoadLibraryW(L"\\Windows\\Horalume.dll");
        ASSERT_TRUE(m_module);
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
        WorldTimeKey::TearDown();
    }
    template <typename F>
    F Export(const char* name)
    {
        return reinterpret_cast<F>(GetProcAddress(m_module, name));
    }
    // Each layout of bank 0 drawn through HLDraw, with the pictures it must show.
    void DrawEachLayout(BOOL(WINAPI* draw)(HDC, const RECT*, HFONT, COLORREF, int, int));
    CDeviceInstallDir m_install;
    CHost m_host;
    HMODULE m_module = nullptr;
};

TEST_F(Exports, PanelOrderMakesOneWindowAndEndsIt)
{
    auto init = Export<BOOL(WINAPI*)()>("PwrInit");
    auto create = Export<HWND(WINAPI*)(HWND, int)>("PwrCreate");
    auto show = Export<BOOL(WINAPI*)()>("PwrShow");
    auto destroy = Export<BOOL(WINAPI*)()>("PwrDestroy");
    auto uninit = Export<void(WINAPI*)()>("HLUninitialize");
    ASSERT_TRUE(init && create && show && destroy && uninit);
    EXPECT_FALSE(show()) << "no window yet";
    EXPECT_TRUE(init());
    HWND wnd = create(m_host.m_hWnd, 5);
    ASSERT_TRUE(wnd);
    EXPECT_EQ(create(m_host.m_hWnd, 5), wnd) << "a second PwrCreate gives the same window";
    EXPECT_TRUE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
    WCHAR title[32] = L"";
    GetWindowTextW(wnd, title, 32);
    EXPECT_STREQ(title, WORLDTIME_WND_NAME);
    EXPECT_TRUE(show());
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_TRUE(destroy());
    EXPECT_FALSE(IsWindow(wnd));
    uninit();
    EXPECT_FALSE(QuitPosted());
}

// What an outside Today item gets from HLDraw in each layout: the weather
// icon (never downloaded: the "no data" cell, a grey bar), the slot's coloured
// strip and its flag marker, beside the texts. The Today item starts the core
// with HLSetHwndPlugin alone, the panel with PwrInit: both get the pictures.
TEST_F(Exports, EachLayoutDrawsItsPicturesIntoTheBank)
{
    auto init = Export<BOOL(WINAPI*)()>("PwrInit");
    auto plug = Export<void(WINAPI*)(HWND)>("HLSetHwndPlugin");
    auto draw = Export<BOOL(WINAPI*)(HDC, const RECT*, HFONT, COLORREF, int, int)>("HLDraw");
    auto uninit = Export<void(WINAPI*)()>("HLUninitialize");
    ASSERT_TRUE(init && plug && draw && uninit);
    for (bool todayItem : {false, true}) {
        SCOPED_TRACE(todayItem ? "started by HLSetHwndPlugin" : "started by PwrInit");
        if (todayItem)
            plug(m_host.m_hWnd);
        else
            ASSERT_TRUE(init()) << "the small icon strip is loaded";
        DrawEachLayout(draw);
        uninit();
    }
}

void Exports::DrawEachLayout(BOOL(WINAPI* draw)(HDC, const RECT*, HFONT, COLORREF, int, int))
{
    ReadWorldDpi();
    const COLORREF noData = RGB(160, 160, 160), slot0 = RGB(170, 40, 40), pole = RGB(20, 20, 20);
    const int w = 100, h = 60, icon = ScaleX(12);
    HFONT font = CreateFontW(-ScaleX(9), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    struct Cell {
        RECT area;
        COLORREF colour;
        int least;
    };
    struct Case {
        int layout;
        std::vector<Cell> cells;
    } const cases[] = {
        // Icon below the name, at the left, resting on the upper part's bottom.
        {0, {{{ScaleX(2), ScaleX(23) - icon, ScaleX(2) + icon, ScaleX(23)}, noData, 4}}},
        // The strip's row of slot 0 centred in the upper part, the icon on it.
        {1, {{{0, 0, w, ScaleX(16)}, slot0, 100}, {{0, 0, w, ScaleX(16)}, noData, 4}}},
        // The marker left of the 24-hour time, vertically centred: pole and flag.
        {2, {{{ScaleX(4), 0, ScaleX(4) + ScaleX(8), h}, slot0, 10}, {{ScaleX(4), 0, ScaleX(5), h}, pole, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        testkit::CCanvas canvas(w, h, RGB(0, 0, 0));
        RECT rect = {0, 0, w, h};
        ASSERT_TRUE(draw(canvas.m_dc, &rect, font, RGB(255, 255, 255), c.layout, 0));
        for (const Cell& cell : c.cells) {
            int found = 0;
            for (int y = cell.area.top; y < cell.area.bottom; ++y)
                for (int x = cell.area.left; x < cell.area.right; ++x)
                    found += canvas.At(x, y) == cell.colour;
            EXPECT_GE(found, cell.least) << "colour " << std::hex << cell.colour;
        }
    }
    DeleteObject(font);
}

namespace {

CITYLINE Line(DWORD id, int x, int y, const wchar_t* name = L"City")
{
    CITYLINE line;
    line.sel.id = id;
    line.zone = 85;
    line.position = (static_cast<DWORD>(x) << 16) | static_cast<DWORD>(y);
    line.name = name;
    line.country = L"Land";
    return line;
}

DWORD IdOf(const CITYLINE* line) { return line ? line->sel.id : 0; }

}  // namespace

TEST(CityMapIndex, FindNearSearchesOnlyThePointsCellExactFirstThenByRing)
{
    ReadWorldDpi();
    int c = ScaleX(10);  // one cell
    CCityMapIndex index;
    // Cell (1, 1): a city two pixels off, then two within one pixel, then one exactly at (c+5, c+5).
    ASSERT_TRUE(index.Add(Line(1, c + 5 + ScaleX(2), c + 5)));
    ASSERT_TRUE(index.Add(Line(2, c + 5 + ScaleX(1), c + 5)));
    ASSERT_TRUE(index.Add(Line(3, c + 5 - ScaleX(1), c + 5)));
    ASSERT_TRUE(index.Add(Line(4, c + 5, c + 5)));
    // Cell (3, 1): one city four pixels off; its neighbour cell (4, 1) has one right beside the border.
    ASSERT_TRUE(index.Add(Line(5, 3 * c + 1 + ScaleX(4), c + 1)));
    ASSERT_TRUE(index.Add(Line(6, 4 * c, c + 1)));
    struct Case {
        POINT p;
        DWORD id;
    } cases[] = {
        {{c + 5, c + 5}, 4},                      // exactly under the stylus, though others lie nearer in the list
        {{c + 5, c + 5 - ScaleX(1)}, 2},          // the first within a pixel in list order
        {{c + 5 + ScaleX(4), c + 5}, 1},          // two pixels from city 1, three from city 2
        {{3 * c + 1, c + 1}, 5},                  // only the fourth ring
        {{3 * c + 1 + ScaleX(7), c + 1}, 5},      // city 6 lies nearer, but in the next cell
        {{5 * c + 5, c + 5}, 0},                  // an empty cell
        {{-1, 5}, 0},                             // off the map
        {{CITYMAP_COLUMNS * c + 1, 5}, 0},        // past the grid
    };
    for (const Case& k : cases)
        EXPECT_EQ(IdOf(index.FindNear(k.p)), k.id) << k.p.x << "," << k.p.y;
}

TEST_F(ToolWindow, TheCityTipOpensAwayFromTheMapsEdgesAndStaysForTheSameCity)
{
    HWND wnd = m_pWnd->m_hWnd;
    RECT map = m_pWnd->m_day.GetRect();
    HFONT font = CWorldTimeCore::GetInstance()->Font(WORLDTIME_FONT_BOLD);
    CITYLINE left = Line(1, map.left + ScaleX(3), map.bottom - ScaleX(20)),
             top = Line(2, map.right - ScaleX(30), map.top + ScaleX(3)),
             middle = Line(3, map.right / 2, map.bottom / 2),
             outside = Line(4, map.right / 2, map.bottom + ScaleX(5));
    struct Case {
        const CITYLINE* city;
        bool right, below;
    } cases[] = {{&left, true, false}, {&top, false, true}, {&middle, false, false}};
    for (const Case& c : cases) {
        CCityTip tip;
        tip.Show(wnd, font, map, c.city);
        ASSERT_EQ(tip.Shown(), c.city);
        int x = static_cast<int>(c.city->position >> 16), y = static_cast<int>(c.city->position & 0xFFFF);
        RECT b = tip.Bounds();
        EXPECT_EQ(b.left >= x - ScaleX(1), c.right) << x << "," << y;
        EXPECT_EQ(b.top >= y - ScaleY(1), c.below) << x << "," << y;
        EXPECT_TRUE(c.right ? b.left < x : b.right > x) << "the box starts at the city";
        RECT text = tip.TextRect();
        EXPECT_GT(text.right - text.left, 0);
        // The same city again changes nothing; a city off the map keeps the tip.
        tip.Show(wnd, font, map, c.city);
        EXPECT_TRUE(EqualRect(&b, &tip.Bounds()));
        tip.Show(wnd, font, map, &outside);
        EXPECT_EQ(tip.Shown(), c.city);
        tip.Hide(wnd, true);
        EXPECT_EQ(tip.Shown(), nullptr);
    }
}

TEST_F(ToolWindow, TheCityTipsWeekdayComesFromTheCoreOrTheDatesFormat)
{
    for (bool core : {true, false}) {
        if (!core) {
            CWorldTimeWnd::DestroyInstance();
            m_pWnd = nullptr;
            ASSERT_EQ(CWorldTimeCore::GetInstance(), nullptr);
        }
        SYSTEMTIME t;
        GetCityLocalTime(t, 85);
        WCHAR time[16] = L"", day[16] = L"", line[CITYTIP_TEXT_CHARS];
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 16);
        GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, L"ddd", day, 16);
        CCityTip::TimeLine(85, line, CITYTIP_TEXT_CHARS);
        EXPECT_EQ(std::wstring(line), std::wstring(time) + L" " + day) << core;
    }
}

// The cards' times, the map's night and the globe are read from the clock
// when drawn: a timer draws them again as each minute turns, on the card
// page and on a detail page alike, for as long as the window lives.
TEST_F(ToolWindow, TheTimesAreDrawnAgainWhenTheMinuteTurns)
{
    const struct {
        WORD second, ms;
        UINT due;
    } cases[] = {
        {0, 0, 60000},
        {0, 1, 59999},
        {30, 250, 29750},
        {59, 999, 1},
    };
    for (const auto& c : cases) {
        SYSTEMTIME t = {2026, 12, 4, 17, 20, 16, c.second, c.ms};
        EXPECT_EQ(CWorldTimeWnd::ToNextMinute(t), c.due) << c.second << "." << c.ms;
    }

    HWND wnd = m_pWnd->m_hWnd;
    ASSERT_EQ(m_pWnd->MinuteTimer(), (UINT_PTR)WORLDTIME_MINUTE_TIMER) << "armed from the window's start";
    RECT client, update;
    GetClientRect(wnd, &client);
    auto tickRedrawsAll = [&]() {
        ValidateRect(wnd, nullptr);
        SendMessageW(wnd, WM_TIMER, m_pWnd->MinuteTimer(), 0);
        return GetUpdateRect(wnd, &update, FALSE) && EqualRect(&update, &client);
    };
    EXPECT_TRUE(tickRedrawsAll()) << "the card page";
    EXPECT_EQ(m_pWnd->MinuteTimer(), (UINT_PTR)WORLDTIME_MINUTE_TIMER) << "armed again for the next minute";
    RECT button = m_pWnd->m_panels[2].m_world.GetRect();
    Tap(Centre(button), Centre(button));
    ASSERT_TRUE(m_pWnd->InDetail());
    EXPECT_TRUE(tickRedrawsAll()) << "a detail page";
    SendMessageW(wnd, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(tickRedrawsAll()) << "the card page after a detail page";

    // A tip held on a city outlives the minute's repaint.
    RECT map = m_pWnd->m_day.GetRect();
    CITYLINE held = Line(3, map.right / 2, map.bottom / 2);
    m_pWnd->m_tip.Show(wnd, CWorldTimeCore::GetInstance()->Font(WORLDTIME_FONT_BOLD), map, &held);
    ASSERT_EQ(m_pWnd->m_tip.Shown(), &held);
    auto tipFilled = [&]() {
        RECT b = m_pWnd->m_tip.Bounds();
        HDC dc = GetDC(wnd);
        int filled = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                filled += GetPixel(dc, x, y) == CITYTIP_FILL;
        ReleaseDC(wnd, dc);
        return filled;
    };
    UpdateWindow(wnd);
    ASSERT_GT(tipFilled(), 0) << "the tip as shown";
    SendMessageW(wnd, WM_TIMER, m_pWnd->MinuteTimer(), 0);
    UpdateWindow(wnd);
    EXPECT_EQ(m_pWnd->m_tip.Shown(), &held);
    EXPECT_GT(tipFilled(), 0) << "the tip after the minute's repaint";
    m_pWnd->m_tip.Hide(wnd, false);
}

TEST_F(ToolWindow, APanelsWorldButtonOpensTheDetailPageAndOkLeavesIt)
{
    HWND wnd = m_pWnd->m_hWnd;
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    ASSERT_TRUE(core->City(1)->HasCity());
    RECT button = m_pWnd->m_panels[1].m_world.GetRect();
    POINT centre = Centre(button), outside = {button.left - 1, button.top - 1};
    Tap(centre, outside);
    EXPECT_FALSE(m_pWnd->InDetail()) << "released off the button: nothing opens";
    EXPECT_FALSE(m_pWnd->m_panels[1].m_world.IsPressed());
    Tap(centre, centre);
    ASSERT_TRUE(m_pWnd->InDetail());
    EXPECT_EQ(m_pWnd->DetailCity(), core->City(1));
    EXPECT_NE(m_pWnd->DetailTimer(), 0u);

    RECT client;
    GetClientRect(wnd, &client);
    testkit::CCanvas canvas(client.right, client.bottom, RGB(0, 0, 0));
    m_pWnd->Paint(canvas.m_dc);
    EXPECT_NE(canvas.At(client.right / 3, 2), RGB(0, 0, 0)) << "the header band in the city's colour";
    POINT face = m_pWnd->m_detail.m_clock.Centre();
    int r = m_pWnd->m_detail.m_clock.FrameWidth() / 2;
    int light = 0;
    for (int x = face.x - r + 2; x < face.x + r - 2; ++x)
        light += GetRValue(canvas.At(x, face.y + r / 2)) > 200 ? 1 : 0;
    EXPECT_GT(light, r / 2) << "the clock's face";

    // The clock ticks on its timer.
    WORD second = m_pWnd->m_detail.m_clock.Second();
    SendMessageW(wnd, WM_TIMER, m_pWnd->DetailTimer(), 0);
    EXPECT_EQ(m_pWnd->m_detail.m_clock.Second(), (second + 1) % 60);

    SendMessageW(wnd, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(m_pWnd->InDetail());
    EXPECT_TRUE(IsWindow(wnd)) << "OK in detail mode only leaves the page";
    EXPECT_EQ(m_pWnd->DetailTimer(), 0u);

    // A tap on the page outside its arrow leaves it too.
    Tap(centre, centre);
    ASSERT_TRUE(m_pWnd->InDetail());
    POINT somewhere = {ScaleX(100), ScaleX(60)};
    Tap(somewhere, somewhere);
    EXPECT_FALSE(m_pWnd->InDetail());
}

// Each city card writes its time and day name side by side, both before the
// small globe on the card's face.
TEST_F(ToolWindow, TheCardsTimeAndDayEndBeforeTheGlobe)
{
    RECT client;
    GetClientRect(m_pWnd->m_hWnd, &client);
    testkit::CCanvas canvas(client.right, client.bottom, RGB(0, 0, 0));
    m_pWnd->Paint(canvas.m_dc);
    int written = 0;
    for (CCityPanel& panel : m_pWnd->m_panels) {
        if (IsRectEmpty(&panel.m_dayRect))
            continue;
        ++written;
        RECT button = panel.m_world.GetRect(), dot = panel.GlobeDot();
        SCOPED_TRACE(button.left);
        SCOPED_TRACE(button.top);
        EXPECT_GE(panel.m_timeRect.left, button.left);
        EXPECT_LE(panel.m_timeRect.right, panel.m_dayRect.left) << "the time runs into the day";
        EXPECT_LE(panel.m_dayRect.right, dot.left) << "the day runs under the globe";
    }
    EXPECT_GT(written, 0);
}

// The note in place of the forecast ends on the page, all its lines whole,
// below the current weather.
TEST_F(ToolWindow, TheDetailPagesNoteEndsOnThePage)
{
    HWND wnd = m_pWnd->m_hWnd;
    POINT centre = Centre(m_pWnd->m_panels[1].m_world.GetRect());
    Tap(centre, centre);
    ASSERT_TRUE(m_pWnd->InDetail());
    RECT client;
    GetClientRect(wnd, &client);
    HFONT font = CWorldTimeCore::GetInstance()->Font(WORLDTIME_FONT_NORMAL);
    HDC dc = GetDC(wnd);
    HGDIOBJ old = SelectObject(dc, font);
    for (UINT id : {IDS_WT_INSTALL_ALMANOOK, IDS_WT_NO_FORECAST}) {
        WCHAR text[DETAIL_STRING_CHARS] = L"";
        CCityDetail::LoadText(GetModuleHandleW(nullptr), id, L"", text, DETAIL_STRING_CHARS);
        ASSERT_TRUE(text[0]) << id;
        RECT room = m_pWnd->m_detail.NoteRoom(dc, text);
        EXPECT_LE(room.bottom, client.bottom) << id;
        EXPECT_GE(room.top, m_pWnd->m_detail.m_weatherPoint.y) << id;
        EXPECT_EQ(testkit::ClippedPaintedText(wnd, L"note", text, font, room, true), L"");
    }
    SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    SendMessageW(wnd, WM_COMMAND, IDOK, 0);
}

TEST_F(ToolWindow, ATapOnTheDetailPagesCurrencyLineStartsTheCalculator)
{
    for (const wchar_t* folder : {L"\\Program Files", L"\\Program Files\\Nexalor", L"\\Program Files\\Nexalor\\Tallyo"})
        CreateDirectoryW(folder, nullptr);
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", DETAIL_CALCULATOR, FALSE));
    RECT button = m_pWnd->m_panels[1].m_world.GetRect();
    Tap(Centre(button), Centre(button));
    ASSERT_TRUE(m_pWnd->InDetail());
    RECT client;
    GetClientRect(m_pWnd->m_hWnd, &client);
    testkit::CCanvas canvas(client.right, client.bottom, RGB(0, 0, 0));
    m_pWnd->Paint(canvas.m_dc);
    RECT line = m_pWnd->m_detail.m_currency;
    ASSERT_FALSE(IsRectEmpty(&line)) << "the currency line was drawn";
    size_t before = testkit::DeviceEvents("program started").size();
    Tap(Centre(line), Centre(line));
    std::vector<std::string> started;
    ASSERT_TRUE(testkit::PumpUntil([&] { return (started = testkit::DeviceEvents("program started")).size() > before; }));
    EXPECT_NE(started[before].find("Tallyo.exe"), std::string::npos) << started[before];
    DeleteFileW(DETAIL_CALCULATOR);
}

DWORD WINAPI PostRefreshes(void*)
{
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    core->PostRefresh(core->City(0)->Id(), false);
    core->PostRefresh(0, true);
    return 0;
}

TEST_F(ToolWindow, RefreshesFromAnotherThreadArePostedNeverPaintedWhileItWaits)
{
    HWND wnd = m_pWnd->m_hWnd;
    RECT button = m_pWnd->m_panels[0].m_world.GetRect();
    Tap(Centre(button), Centre(button));
    ASSERT_TRUE(m_pWnd->InDetail());
    UpdateWindow(wnd);
    MSG msg;
    while (PeekMessageW(&msg, wnd, WORLDTIME_MSG_REFRESH, WORLDTIME_MSG_REFRESH, PM_REMOVE)) {
    }
    // This thread does not pump while it waits: a synchronous paint would hang the other.
    HANDLE thread = CreateThread(nullptr, 0, PostRefreshes, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    while (PeekMessageW(&msg, wnd, WORLDTIME_MSG_REFRESH, WORLDTIME_MSG_REFRESH, PM_REMOVE)) {
        posted.push_back({msg.wParam, msg.lParam});
        DispatchMessageW(&msg);
    }
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    EXPECT_EQ(posted, (std::vector<std::pair<WPARAM, LPARAM>>{{core->City(0)->Id(), 0}, {0, 1}}));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(wnd, &update, FALSE)) << "painted on the window's own thread";
    // Outside the detail page a refresh does nothing.
    SendMessageW(wnd, WM_COMMAND, IDOK, 0);
    ValidateRect(wnd, nullptr);
    m_pWnd->RefreshCity(core->City(0)->Id());
    m_pWnd->RefreshDetail();
    EXPECT_FALSE(GetUpdateRect(wnd, &update, FALSE));
}

TEST(CityDetail, TheCurrencyLineByRateAndName)
{
    struct Case {
        const wchar_t *code, *name;
        double rate;
        const wchar_t* line;
    } cases[] = {
        {L"JPY", L"Yen", 0, L"Yen (JPY)"},
        {L"JPY", L"Yen", 0.0068, L"1 Yen (JPY) = 0.007 EUR"},
        {L"JPY", L"", 0, L"JPY"},
        {L"GBP", L"", 1.1634, L"1 GBP = 1.16 EUR"},
    };
    for (const Case& c : cases) {
        WCHAR line[DETAIL_STRING_CHARS];
        CCityDetail::CurrencyLine(c.code, c.name, c.rate, L"EUR", line, DETAIL_STRING_CHARS);
        EXPECT_STREQ(line, c.line);
    }
}

TEST(CityDetail, TheConditionLineInTheUsersMeasure)
{
    struct Case {
        int fahrenheit;
        bool metric;
        const wchar_t* line;
    } const cases[] = {
        {50, true, L"Sun, 10\u00B0C"},  {32, true, L"Sun, 0\u00B0C"},   {-40, true, L"Sun, -40\u00B0C"},
        {33, true, L"Sun, 1\u00B0C"},   {31, true, L"Sun, -1\u00B0C"},  {0, true, L"Sun, -18\u00B0C"},
        {50, false, L"Sun, 50\u00B0F"}, {-5, false, L"Sun, -5\u00B0F"}, {-1, true, L"Sun"},
    };
    for (const Case& c : cases) {
        WCHAR line[DETAIL_STRING_CHARS];
        CCityDetail::ConditionLine(L"Sun", c.fahrenheit, c.metric, line, DETAIL_STRING_CHARS);
        EXPECT_STREQ(line, c.line) << c.fahrenheit << (c.metric ? " metric" : "");
    }
}

TEST_F(Exports, ReopeningTheTimePageWithDownloadsOnReturns)
{
    auto init = Export<BOOL(WINAPI*)()>("PwrInit");
    auto create = Export<HWND(WINAPI*)(HWND, int)>("PwrCreate");
    auto destroy = Export<BOOL(WINAPI*)()>("PwrDestroy");
    ASSERT_TRUE(init && create && destroy);
    struct Case {
        const char* what;
        std::string profile;
    } cases[] = {{"no path", ""}, {"direct", "[connmgr]\nMode=direct\n"}, {"failing", "[connmgr]\nMode=failing\n"}};
    std::string profile = testkit::ReadBytes(testkit::Env(L"CE_DEVICE_DIR") + L"profile.ini");
    for (const Case& c : cases) {
        ASSERT_TRUE(testkit::WriteDeviceProfile(profile + "\n" + c.profile));
        {
            CWorldTimeSettings settings(true);
            settings.SetDownloadFrequency(8);
            settings.SetConnectWhenDocked(true);
        }
        // The page is closed by the panel, or by the window's own OK (the panel then asks for a new one).
        for (int round = 0; round < 4; ++round) {
            DWORD start = GetTickCount();
            ASSERT_TRUE(init()) << c.what;
            HWND wnd = create(m_host.m_hWnd, 5);
            ASSERT_TRUE(wnd) << c.what << " round " << round;
            testkit::PumpMessages();
            if (round % 2)
                SendMessageW(wnd, WM_COMMAND, IDOK, 0);
            else
                EXPECT_TRUE(destroy()) << c.what;
            EXPECT_FALSE(IsWindow(wnd)) << c.what << " round " << round;
            EXPECT_LT(GetTickCount() - start, 2u * WORLDTIME_DOWNLOAD_STOP_MS) << c.what << " round " << round;
        }
        EXPECT_TRUE(destroy());
    }
    testkit::WriteDeviceProfile(profile);
}
