// The Today screen: the contract between the shell and its item libraries,
// and a host that plays the shell's side of it (loading items through their
// exports, sizing, polling and selecting them, painting their background).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// Exports of an item library, by ordinal.
#define ORDINAL_INITIALIZEITEM 240
#define ORDINAL_OPTIONSDIALOGPROC 241
// Dialog template of an item's options, in the item library.
#define IDD_TODAY_CUSTOM 500

#define MAX_ITEMNAME 32

// Item -> host.
#define TODAYM_GETCOLOR (WM_USER + 100)
#define TODAYM_DRAWWATERMARK (WM_USER + 101)
#define TODAYM_TOOKSELECTION (WM_USER + 102)
// Colour indexes of TODAYM_GETCOLOR.
#define TODAYCOLOR_TEXT 0x10000004
#define TODAYCOLOR_HIGHLIGHT 0x10000022
#define TODAYCOLOR_HIGHLIGHTEDTEXT 0x10000023

// Host -> item.
#define WM_TODAYCUSTOM_CLEARCACHE (WM_USER + 242)
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE (WM_USER + 243)
#define WM_TODAYCUSTOM_RECEIVEDSELECTION (WM_USER + 244)
#define WM_TODAYCUSTOM_LOSTSELECTION (WM_USER + 245)
#define WM_TODAYCUSTOM_USERNAVIGATION (WM_USER + 246)
#define WM_TODAYCUSTOM_ACTION (WM_USER + 247)

// The wParam of the WM_SETTINGCHANGE broadcast that makes the shell reload its items.
#define SETTINGCHANGE_TODAYITEMS 0xF2

enum TODAYLISTITEMTYPE { tlitOwnerInfo = 0, tlitAppointments, tlitMail, tlitTasks, tlitCustom, tlitNil };

// Our layout; both sides are built from this header.
struct TODAYLISTITEM {
    WCHAR szName[MAX_ITEMNAME];
    TODAYLISTITEMTYPE tlit;
    DWORD dwOrder;
    DWORD cyp;  // height in pixels, set by the item
    BOOL fEnabled;
    BOOL fOptions;
    DWORD grfFlags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom;
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
};

struct TODAYDRAWWATERMARKINFO {
    HDC hdc;
    RECT rc;  // in the item window's client coordinates
    HWND hwnd;
};

typedef HWND(WINAPI* PFNCUSTOMINITIALIZEITEM)(TODAYLISTITEM* item, HWND parent);
typedef INT_PTR(CALLBACK* PFNCUSTOMOPTIONSDLGPROC)(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

namespace ce {

// Class of the Today window, the parent of the item windows.
extern const wchar_t kTodayWindowClass[];

// The shell's Today window with its items, stacked top to bottom in load order.
class CTodayHost {
public:
    CTodayHost();
    ~CTodayHost();
    CTodayHost(const CTodayHost&) = delete;
    CTodayHost& operator=(const CTodayHost&) = delete;

    // The Today window at the given screen rectangle.
    bool Create(int x, int y, int width, int height);
    HWND Window() const { return m_hwnd; }
    // The message loop that owns the window ends when it is destroyed.
    void QuitOnDestroy(bool quit) { m_bQuitOnDestroy = quit; }

    // Loads an item library by its absolute device path and starts it through
    // ordinal 240; the new item's index, or -1 with a logged reason.
    int LoadItem(const std::wstring& name, const std::wstring& dllPath);
    // The enabled items of HKLM Software\Microsoft\Today\Items, in "Order";
    // items without an absolute "DLL" are the shell's own and are skipped.
    int LoadFromRegistry();
    void UnloadAll();

    int ItemCount() const { return (int)m_items.size(); }
    TODAYLISTITEM* Item(int index);

    // Asks every item whether it changed (1267) and resizes those that did;
    // how many did.
    int Poll();
    // Polls every period milliseconds from the window's timer; 0 stops.
    void SetPollPeriod(UINT ms);

    LRESULT Send(int index, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The selection moves to the item (1268), the item that had it loses it (1269).
    void Select(int index);
    int Selected() const { return m_nSelected; }
    // A pen event (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP) at the item's client coordinates.
    void Pen(int index, UINT msg, int x, int y);
    // The item's options dialog: template 500 of its library, ordinal 241.
    INT_PTR ShowOptions(int index);
    bool Capture(const std::wstring& pngPath) const;

    // Colours the host answers to TODAYM_GETCOLOR.
    COLORREF Color(WPARAM index) const;
    // The background at a row of the Today window: a generated watermark.
    static COLORREF WatermarkColor(int x, int y);

private:
    struct LoadedItem {
        TODAYLISTITEM info = {};
        HMODULE module = nullptr;
    };

    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void PaintWatermark(const TODAYDRAWWATERMARKINFO& info) const;
    void Layout();
    int IndexOf(HWND hwnd) const;

    HWND m_hwnd = nullptr;
    bool m_bQuitOnDestroy = false;
    int m_nSelected = -1;
    std::vector<std::unique_ptr<LoadedItem>> m_items;
};

}  // namespace ce
