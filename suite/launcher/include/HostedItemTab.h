// CHostedItemTab: a tab that shows another Today item inside the launcher,
// through the item library's Today entry point.
#pragma once

#include "OwnerInfoTab.h"

class CHostedItemTab : public CTabItem {
public:
    explicit CHostedItemTab(CLauncherSettings& settings) : CTabItem(settings) {}
    ~CHostedItemTab() override { ReleaseItem(); }

    void Reset() override;
    // 1 hosted, or nothing to host; 0 when the library does not load or the
    // item is refused. Without an item window to hold it the item is not
    // started: the tab takes its place when the library is there.
    int Initialise(int tabIndex, int kind, const wchar_t* title, POINT origin, CAppLinkTable* table, HWND itemWindow,
                   int rowCache) override;
    int DefaultHeader(int kind, const wchar_t* title, std::wstring& header, BYTE& icon, BOOL& showTitle) override;
    int Draw(COrbGDI& surface, HFONT font, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
             BOOL focusInContent) override;
    void DrawDragged(COrbGDI&, HFONT, POINT) override {}
    void OnPenDown(HWND, POINT, POINT, BOOL) override {}
    int OnPenMove(HWND, POINT) override { return 0; }
    void OnPenUp(HWND, POINT) override {}
    int GetRowCount() override;
    void Show(int command) override;
    int OnReceivedSelection() override { return Forward(WM_TODAYCUSTOM_RECEIVEDSELECTION, 0); }
    int OnLostSelection() override { return Forward(WM_TODAYCUSTOM_LOSTSELECTION, 0); }
    int OnNavigate(UINT key) override { return Forward(WM_TODAYCUSTOM_USERNAVIGATION, key); }
    int OnQueryRefresh(BOOL current, TODAYLISTITEM* item, POINT origin, RECT client) override;
    int OnAction(HWND) override { return Forward(WM_TODAYCUSTOM_ACTION, 0); }
    int OnClearCache() override { return Forward(WM_TODAYCUSTOM_CLEARCACHE, 0); }
    int Layout(BOOL current, RECT client, POINT origin, int rowCache) override;
    int GetType() override { return TAB_TYPE_HOSTED; }

    HMODULE m_hLibrary = nullptr;
    HWND m_hHosted = nullptr;
    int m_nHeight = 0;
    wchar_t* m_pszLibrary = nullptr;
    wchar_t* m_pszRefusal = nullptr;

private:
    int Forward(UINT message, WPARAM wParam);
    // True when the Today screen has the same library enabled.
    static bool EnabledOnTodayScreen(const wchar_t* library);
    void DestroyHosted();
    void ReleaseItem();
};
