// CWorldTimeWnd: the power panel's time page. The world map with day and
// night (or working or waking hours), the globe, three option buttons, the
// settings button and the four city panels on black. One per process; its
// end ends the core too.
#pragma once

#include "ButtonStripView.h"
#include "CityPanel.h"
#include "DayView.h"
#include "GlobeView.h"
#include "WndBase.h"

#define WORLDTIME_WND_CLASS L"HlWndClassXYZ05"
#define WORLDTIME_WND_NAME L"Horalume"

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

private:
    CWorldTimeWnd();
    void Layout();

    static CWorldTimeWnd* s_pInstance;
    CWorldTimeCore* m_pCore;
    int m_nPressed;
};
