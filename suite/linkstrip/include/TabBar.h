// CTabBar: the visible launcher: a title strip of tabs with a gear and two
// scroll arrows over the content of the current tab, painted off screen over
// the Today background the host drew for the item.
#pragma once

#include "LinkstripResource.h"
#include "OrbBmp.h"
#include "OrbGDI.h"

#include <ceplatform.h>

#include "ce/today.h"

#include <string>
#include <vector>

class CAppLinkTable;
class CLink;
class CTabItem;

// The tab menu's commands.
#define IDM_TAB_ADD 107
#define IDM_TAB_EDIT 108
#define IDM_TAB_DELETE 109

// A tab's title, icon and show-title flag.
struct TABHEADER {
    std::wstring title;
    BYTE icon = 0;
    BOOL showTitle = TRUE;
};

enum BarFocus { BarFocusGear = 0, BarFocusStrip = 1, BarFocusPrevious = 2, BarFocusNext = 3, BarFocusContent = 4 };

class CTabBar {
public:
    static const int kMaxTabs = 20;

    CTabBar();
    ~CTabBar();
    CTabBar(const CTabBar&) = delete;
    CTabBar& operator=(const CTabBar&) = delete;

    // (Re)creates the tabs from the settings store, or the default set on
    // first use; 1.
    int Build();
    // The default set of the first use, its tab keys written, when the
    // settings store holds no tab yet; 1 when it made it. Without an item
    // window no hosted item is started.
    int BuildFirstStart(HWND itemWindow);
    // The tabs BuildFirstStart makes, as a list shows them, found without
    // writing or loading anything.
    static std::vector<TABHEADER> FirstStartHeaders();
    // Title strip height + rows x scale(18); recount asks the tabs again.
    int GetHeight(BOOL recount);
    int Paint(HWND hwnd);
    // The Today background, with the highlight blended over it while selected.
    void PaintBackdrop(COrbGDI& surface, RECT rect);
    void DrawContents(COrbGDI& surface, HFONT font, RECT rect);
    // 1 when it animated; the caller makes `to` current.
    int ChangeTab(int from, int to);
    void Relayout();
    void LoadColours();
    void SetTextColour(COLORREF colour);
    // The Today background picture the host paints for the item.
    HDC CreateBackground(HDC eraseDC, const RECT& client);
    void DestroyBackground();
    int BackgroundHeight() const { return m_background.GetDC() ? m_background.GetHeight() : -1; }
    void ReleaseResources();
    void DeleteTabs();
    void ResetFocus();
    void ClearCache();
    void QueryRefresh(TODAYLISTITEM* item);
    void DrawFocusBox(HDC dc, RECT rect);
    int ReceiveSelection();
    int LoseSelection();
    // Input from the item window, in its client coordinates.
    void OnPenDown(HWND hwnd, POINT point);
    void OnPenUp(HWND hwnd, POINT point);
    void OnPenMove(HWND hwnd, POINT point);
    void OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // 1 handled; 0 lets the Today host move on to the neighbouring item.
    int Navigate(UINT key);
    int Action();
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    void OnMeasureItem(MEASUREITEMSTRUCT& item);
    // The tab under a point of the strip, -1 for none.
    int HitTab(POINT point) const;
    void DeleteTab(int n);
    // The tab menu's tab editor; a new tab ends in the first free slot.
    void AddTab(HWND hwnd);
    void EditTab(HWND hwnd, int n);
    // The options dialog, from the gear or its key.
    void RunOptions(HWND hwnd);
    // The start button's links: those of the first link tab.
    int CountStartLinks();
    CLink* GetStartLink(int n);

    int StripHeight() const { return m_ptOrigin.y; }
    int TabCount() const;
    CTabItem* Tab(int i) const { return i >= 0 && i < kMaxTabs ? m_pTabs[i] : nullptr; }
    // The copy of the background under a hosted item's rectangle (below the strip).
    void CopyBackground(HDC dc, RECT rect);

    POINT m_ptOrigin = {0, 0};
    int m_nCurrent = 0, m_nFirstVisible = 0, m_nLastVisible = 0;
    RECT m_rcPrevious = {}, m_rcNext = {}, m_rcGear = {};
    BOOL m_bNextPressed = FALSE, m_bPreviousPressed = FALSE;
    BOOL m_bNextShown = FALSE, m_bPreviousShown = FALSE;
    int m_nFocus = BarFocusContent, m_nFocusedTab = 0;
    int m_nFirstLinkTab = -1;
    int m_nMenuTab = -1;
    BOOL m_bTabMenuOpen = FALSE;

private:
    void RedrawSelection();
    void ShowTabMenu(HWND hwnd, POINT point);
    void SwitchTo(int tab);
    bool GoLeft();
    bool GoRight();
    bool ToNextArrowOrTab();
    void EnterContent();
    void LeaveContent(int state);
    bool CurrentDragging() const;
    void AddDefaultTabs(CAppLinkTable& table, HWND itemWindow);
    // The tab object for a stored "TitleType"; unknown types are link tabs.
    static CTabItem* CreateTab(DWORD type);
    static DWORD NormalType(DWORD type) { return type >= 1 && type <= 3 ? type : 0; }
    RECT Client() const;
    RECT ContentRect(RECT client) const;
    void LayoutStrip(RECT client);
    void DrawStrip(COrbGDI& surface, RECT rect);
    void DrawTab(COrbGDI& surface, int i, int x, int limit, int bottom);
    void DrawArrow(HDC dc, const RECT& area, bool previous, bool pressed);
    void DeleteColours();
    void Line(HDC dc, int x0, int y0, int x1, int y1);

    CTabItem* m_pTabs[kMaxTabs] = {};
    HBRUSH m_hOuterBrush = nullptr, m_hInnerBrush = nullptr;
    HPEN m_hStripPen = nullptr;
    HICON m_hGear = nullptr;
    COrbGDI m_background;
    // The bar's picture kept while a link is dragged over it.
    COrbGDI m_frozen;
    COrbBmp m_arrows;
};
