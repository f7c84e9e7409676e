// CLink: one link of a link-grid tab (a program, shortcut, document, folder,
// applet, built-in target or the date): its content, size in grid cells, menu
// items and how it starts.
#pragma once

#include <ceplatform.h>

class CLauncherSettings;
class COrbGDI;

enum LinkKind { LinkKindDate = 0, LinkKindSmall = 1, LinkKindLarge = 2, LinkKindEmpty = 3 };

// Menu commands a link contributes to the tap-and-hold menu.
#define IDM_LINK_ROW 100
// The link menu's own entries.
#define IDM_LINK_LOCK_PROGRAMS 101
#define IDM_LINK_EDIT_ICON 102
#define IDM_LINK_REMOVE_ICON 103
#define IDM_LINK_ADD_ICON 104
#define IDM_LINK_SMART_ARRANGE 105
#define IDM_LINK_LARGE_ICON 106
#define IDM_LINK_SEND_TO 110

// Window title of the journal Today item, and the launcher's start of its pages.
#define JOURNAL_WINDOW L"Almanook"

class CLink {
public:
    CLink() {}
    virtual ~CLink() { Clear(); }
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    int Set(int kind, const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon);
    int Clear();
    void RefreshIcon();
    int ToggleLarge();
    int FillMenu(HMENU menu);
    // Drawing at a pixel origin; large shows a small link at the large icon size.
    int Draw(HDC dc, POINT origin, int large);
    int DrawOnSurface(COrbGDI& surface, POINT origin, int large);
    // The half-transparent picture of the link while it is dragged.
    int DrawGhost(COrbGDI& target, POINT origin);
    // The link menu's first row: the link (or the long date) over the Today
    // background the bar keeps, when there is one.
    int DrawMenuRow(const DRAWITEMSTRUCT& item, const COrbGDI* background);
    int DrawIcon(HDC dc, POINT origin, int large);
    // Today's date: the short form centred in the link's cells, the long one
    // (or when the short one fails) in a row of the link menu.
    int DrawDate(HDC dc, POINT origin, COLORREF colour, int longForm);
    // Starts the link; the item window owns questions and finds the journal.
    void Launch(CLauncherSettings& settings, HWND itemWindow);
    // 1 when the path names a built-in target (power tools, power off, reset).
    int RunBuiltIn(HWND itemWindow);

    int m_nKind = LinkKindEmpty;
    wchar_t* m_pszPath = nullptr;
    wchar_t* m_pszName = nullptr;
    wchar_t* m_pszParameters = nullptr;
    HICON m_hFileIcon = nullptr;
    BYTE m_nIcon = 255;
    int m_nWidth = 0, m_nHeight = 0;

private:
    void AskAndReset(HWND itemWindow);
    void PostJournalPage(HWND itemWindow);
};
