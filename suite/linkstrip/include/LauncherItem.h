// CLauncherItem: the controller of the launcher's Today item window: its
// start and tear-down, the height it negotiates with the Today host, the
// reload when another program changed the settings, the timers, and the
// Today messages it relays between the host and its bar.
#pragma once

#include "StartButton.h"
#include "TabBar.h"

#include <ceplatform.h>

class CTaskCloseWnd;

// Posted by the item to itself once its window exists.
#define IDC_ITEM_START 700
// Any module of the process: place the start button and task window again.
#define WM_ITEM_PLACE_TOOLS 1429

#define TIMER_REFRESH 101
#define TIMER_HOURLY_CLEANUP 102
#define HOURLY_CLEANUP_MS 3600000

class CLauncherItem {
public:
    CLauncherItem() {}
    CLauncherItem(const CLauncherItem&) = delete;
    CLauncherItem& operator=(const CLauncherItem&) = delete;

    // The item window under the Today window; NULL when it cannot be made.
    HWND Create(HINSTANCE module, HWND parent);
    // At unload: the item window's class must not outlive its procedure.
    void UnregisterWindowClass(HINSTANCE module);
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    CTabBar m_bar;
    int m_nScreenWidth = 0;
    CTaskCloseWnd* m_pTaskWindow = nullptr;
    CStartButton m_startButton;

private:
    LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Initialise(HINSTANCE module);
    void Release();
    void Start(HWND hwnd);
    void OnDestroy(HWND hwnd);
    void ShowTools(BOOL show, BOOL refresh);
    void PlaceTools();
    void MoveTaskWindow();
    void ApplyHourlyCleanup(HWND hwnd);
    void OnEraseBackground(HWND hwnd, HDC dc);
    void OnHostedWatermark(const TODAYDRAWWATERMARKINFO& info);
    void OnClearCache(HWND hwnd);
    LRESULT OnQueryRefresh(HWND hwnd, TODAYLISTITEM* item);
    void OnTimer(HWND hwnd, UINT_PTR id);

    bool m_bComInitialised = false;
    wchar_t m_szClass[64] = L"";
};

// The process's one item controller.
CLauncherItem& LauncherItem();
