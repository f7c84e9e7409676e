// CTabItem: a tab of the launcher's bar and itself the tab that holds a grid
// of links: a 15 x 20 cell map, up to 50 links, loaded from and saved to the
// tab's key of the settings store, or filled from a default link set.
#pragma once

#include <ceplatform.h>

#include "ce/today.h"

#include <string>

class CAppLinkTable;
class COrbGDI;
class CLauncherSettings;
class CLink;

// Kind of Initialise that loads the tab from its registry key.
#define TAB_KIND_FROM_REGISTRY 9

// Save modes.
enum {
    TAB_SAVE_LINK = 0,       // one link's record and strings
    TAB_SAVE_POSITIONS = 1,  // every link's record
    TAB_SAVE_FROM_LINK = 2,  // the links from one on, after a removal
    TAB_SAVE_HEADER = 3,     // title, icon and show-title
    TAB_SAVE_ALL = 4,        // header, type and every link
};

// A link as the link dialog edits it.
struct LINKEDIT {
    std::wstring name, path, parameters;
    BYTE icon;
    DWORD kind;
};
// Runs the link dialog over a link; TRUE when the user accepted it.
typedef BOOL (*PFNEDITLINK)(HWND parent, LINKEDIT& link);

class CTabItem {
public:
    // The launcher's item gives the grid its link dialog (a dialog sits above
    // this layer); without one "Add Icon..." and "Edit Icon..." do nothing.
    static void SetLinkEditor(PFNEDITLINK editor);

    static const int kRows = 15, kColumns = 20, kMaxLinks = 50;
    static const int kMaxUsableRows = 14;

    explicit CTabItem(CLauncherSettings& settings);
    virtual ~CTabItem();
    CTabItem(const CTabItem&) = delete;
    CTabItem& operator=(const CTabItem&) = delete;

    virtual void Reset();
    // kind 0-3: a default set under the given title, written to the tab's key;
    // TAB_KIND_FROM_REGISTRY: the tab's key (an empty link tab is filled).
    virtual int Initialise(int tabIndex, int kind, const wchar_t* title, POINT origin, CAppLinkTable* table,
                           HWND itemWindow, int rowCache);
    // The title, icon and show-title flag Initialise gives a tab of a default
    // kind, found without writing or loading anything; 0 when such a tab
    // would take no place.
    virtual int DefaultHeader(int kind, const wchar_t* title, std::wstring& header, BYTE& icon, BOOL& showTitle);
    virtual int GetRowCount();
    virtual int OnNavigate(UINT key);
    virtual int OnAction(HWND itemWindow);
    virtual int Layout(BOOL current, RECT content, POINT origin, int rowCache);
    virtual int GetType() { return 0; }
    // The links on the surface; the focus link highlighted while the item is
    // selected and the focus is in the content.
    virtual int Draw(COrbGDI& surface, HFONT font, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
                     BOOL focusInContent);
    // What hosted tabs act on; a link grid has nothing to do.
    virtual void Show(int) {}
    virtual int OnReceivedSelection() { return 1; }
    virtual int OnLostSelection() { return 1; }
    virtual int OnQueryRefresh(BOOL, TODAYLISTITEM*, POINT, RECT) { return 1; }
    virtual int OnClearCache() { return 1; }

    // Editing on the Today screen; points are in content coordinates. Every
    // type takes them: without a pressed link they do nothing.
    virtual void OnPenDown(HWND itemWindow, POINT point, POINT origin, BOOL held);
    // 1 when a drag moved.
    virtual int OnPenMove(HWND itemWindow, POINT point);
    virtual void OnPenUp(HWND itemWindow, POINT point);
    virtual void DrawDragged(COrbGDI& surface, HFONT font, POINT origin);
    virtual void OnLinkCommand(HWND itemWindow, int command);
    // The owner-drawn row of the link menu.
    virtual void OnMeasureItem(MEASUREITEMSTRUCT& item);
    // The link menu's rows; the first over the bar's Today background.
    virtual void OnDrawItem(const DRAWITEMSTRUCT& item, const COrbGDI* background);
    BOOL IsDragging() const { return m_bDragging; }
    // A drop at a pixel: swap with links lying wholly inside the new area, or
    // push the covered links aside; false leaves every link where it was.
    bool Swap(POINT point);
    bool Move(POINT point);
    // Date links, then small, then large icons, each at the first free cell.
    void Arrange();
    bool RemoveLink(int i);
    // Hands the pressed link to the tab-choice program; it leaves this tab
    // only once it is pending and the program started.
    bool SendPressedLink(HWND itemWindow);

    // The tab's width in the strip, from its icon and title in the strip's mode.
    void ComputeTabWidth();
    static void DrawFocusHighlight(HDC dc, RECT rect, HBRUSH inner, HBRUSH outer);

    int Save(int mode, int link);
    // Placement on the cell map.
    bool Fits(const CLink& link, int column, int row) const;
    bool Mark(int column, int row, int value, int width, int height);
    // Inside the 15 x 20 map and taken by no link.
    bool AreaFree(int column, int row, int width, int height) const;
    int PlaceUnplaced();
    // Link i at the first free position, row by row.
    bool PlaceAtFirstFree(int i);
    // A link into slot i at a cell; the cells are marked when the link fits.
    void PutLink(int i, CLink* link, int column, int row);

    void ResetFocus();
    int CountStartLinks();
    CLink* GetStartLink(int n);
    int LinkCount() const;

    struct LinkSlot {
        CLink* link;
        int column, row;
    };

    int m_nColumns = 0, m_nRows = 0;
    int m_cells[kRows * kColumns];
    LinkSlot m_links[kMaxLinks];
    wchar_t* m_pszTitle = nullptr;
    BYTE m_nIcon = 0;
    BOOL m_bShowTitle = TRUE;
    int m_nPressedLink = -1, m_nFocusLink = -1;
    int m_nTabIndex = 0;
    int m_nTabWidth = 0;
    BOOL m_bDragging = FALSE, m_bMenuShown = FALSE;
    POINT m_ptGrab = {0, 0}, m_ptDrag = {0, 0};

private:
    void ShowLinkMenu(HWND itemWindow, POINT screen);
    POINT Clamp(POINT point) const;
    POINT DropCell(POINT point) const;
    void ClearCells(int i);
    int Nearest(int left, int top, int right, int bottom, int x, int y, bool byBottomRight);

protected:
    CLauncherSettings& m_settings;
};

// Fills a link tab from a default set (0 Apps, 1 Games, 2 Docs, 3 Settings,
// any other the first links of every group); 0 without a table.
int FillDefaultLinkSet(CTabItem& tab, int kind, CAppLinkTable* table);
// The icon and show-title flag a default link set gives its tab; what the set
// does not set is left alone.
void DefaultLinkSetLook(int kind, BYTE& icon, BOOL& showTitle);
