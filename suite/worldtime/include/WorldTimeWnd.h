// CWorldTimeWnd: the power panel's time page. The world map with day and
// night (or working or waking hours), the globe, three option buttons, the
// settings button and the four city panels on black. One per process; its
// end ends the core too.
#pragma once

#include "ButtonStripView.h"
#include "CityDetail.h"
#include "CityPanel.h"
#include "CityTip.h"
#include "DayView.h"
#include "GlobeView.h"
#include "WndBase.h"

#define WORLDTIME_WND_CLASS L"HlWndClassXYZ05"
#define WORLDTIME_WND_NAME L"Horalume"
// The detail page's clock ticks on this timer, once a second.
#define WORLDTIME_DETAIL_TIMER 20
#define WORLDTIME_DETAIL_TICK_MS 1000
// The cards, the map and the globe show the time: this timer redraws them
// when the minute turns.
#define WORLDTIME_MINUTE_TIMER 21

// Hit codes of the window's elements.
class CWorldTimeCore;

#define HIT_OPTION_FIRST 0
#define HIT_OPTION_LAST 2
#define HIT_SETTINGS 3
#define HIT_GLOBE 4
#define HIT_MAP 5
#define HIT_CLIENT 6
#define HIT_NONE 7

class CWorldTimeWnd : public CWndBase {
public:
    static CWorldTimeWnd* CreateInstance();
    static CWorldTimeWnd* GetInstance() { return s_pInstance; }
    static void DestroyInstance();

    ~CWorldTimeWnd() override;

    // The window as a child of the host's frame; the existing one when there is one.
    HWND CreateToolWindow(HWND parent, HINSTANCE module);

    bool OnCreate() override;
    bool OnClose(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnPaint(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnActivate(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnLButtonDown(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnLButtonUp(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnMouseMove(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

    // After the settings dialog saved: bit 2 reloads the day view's hours; bits 1, 2 and 8 reach the core.
    void OnSettingsChanged(CWorldTimeSettings& settings, DWORD bits);
    // A city's data changed: its detail page, when shown, is redrawn.
    void RefreshCity(DWORD cityId);
    // Forecasts arrived: the detail page, when shown, is redrawn.
    void RefreshDetail();
    // The settings dialog, run from the settings button; true when it ended with OK.
    bool RunSettings();
    void EnterDetail(int slot);
    void LeaveDetail();
    bool InDetail() const { return m_pDetailCity != nullptr; }
    CCityInfo* DetailCity() const { return m_pDetailCity; }
    UINT_PTR DetailTimer() const { return m_uDetailTimer; }
    UINT_PTR MinuteTimer() const { return m_uMinuteTimer; }
    // Milliseconds from now to the start of the next minute.
    static UINT ToNextMinute(const SYSTEMTIME& now);
    int HitTest(POINT p);
    // The map with its left edge moved in: where a city's point counts as shown.
    RECT MapArea();
    void Paint(HDC dc);

    CDayView m_day;
    CImageView m_settings;
    CButtonStripView m_options;
    CGlobeView m_globe;
    CImageView m_icons;  // the weather icon strip the panels share
    CCityPanel m_panels[WORLDTIME_CITY_SLOTS];
    CCityDetail m_detail;
    CCityTip m_tip;

private:
    CWorldTimeWnd();
    void Layout();
    // Places the cards, buttons and detail page in the client area.
    void Place();
    void ArmMinuteTimer();

    static CWorldTimeWnd* s_pInstance;
    CWorldTimeCore* m_pCore;
    int m_nPressed;
    UINT_PTR m_uDetailTimer;
    UINT_PTR m_uMinuteTimer;
    CCityInfo* m_pDetailCity;
    int m_nDetailSlot;
};
