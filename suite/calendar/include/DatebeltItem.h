// CDatebeltItem: the calendar strip of the Today screen. A month view (the
// days in four rows, today framed) or one of the coming appointments, three
// buttons at the left edge, and the launch of the device's calendar.
#pragma once

#include "AppointmentList.h"
#include "ItemImage.h"
#include "MonthGrid.h"

#include "OrbGDI.h"

#include <ceplatform.h>

#define DATEBELT_CLASS L"DatebeltWnd"
// Logical size of the strip.
#define DATEBELT_WIDTH 240
#define DATEBELT_HEIGHT 36
// The calendar program and its views.
#define DATEBELT_CALENDAR_PROGRAM L"poutlook.exe"
#define DATEBELT_MONTH_COMMAND L"calendar -vm"
#define DATEBELT_AGENDA_COMMAND L"calendar -va"
// The appointment list is re-read at most this often while it holds entries.
#define DATEBELT_REQUERY_MS 10000

// View modes.
enum { DATEBELT_VIEW_APPOINTMENTS = 0, DATEBELT_VIEW_MONTH = 1 };
// Keyboard focus, in the order the left and right keys walk it: 0, 2, 1, 3.
enum { DATEBELT_FOCUS_SWITCH = 0, DATEBELT_FOCUS_NEXT = 1, DATEBELT_FOCUS_PREVIOUS = 2, DATEBELT_FOCUS_MAIN = 3 };
// Glyphs of the digits picture: 0-9, then the slash.
#define DATEBELT_GLYPH_SLASH 10

// Layout tables, device pixels at the item's DPI (filled by Initialise).
extern short g_DayColumnLeft[MONTHGRID_COLUMNS];
extern short g_DayColumnRight[MONTHGRID_COLUMNS];
extern short g_WeekRowTop[MONTHGRID_DISPLAY_ROWS];
// Logical x of each glyph in the digits picture; glyph k ends where k + 1 starts.
extern const short g_DigitGlyphOffsets[DATEBELT_GLYPH_SLASH + 1];

// n logical pixels at the item's DPI (the horizontal one, for both directions).
int DatebeltScale(int n);

class CDatebeltItem {
public:
    CDatebeltItem();
    virtual ~CDatebeltItem();

    // Pictures, fonts, pens, geometry and colours for the item window.
    int Initialise(HWND hwnd);
    void ReleaseResources();
    void Paint(HWND hwnd, HDC dc, RECT& rc);
    // The cached Today background: made at the client size, painted by the Today screen.
    void EnsureBackground(HWND hwnd, HDC dc);
    void ResetBackground();
    // The month's day grid keeps its left edge and stretches to the strip's
    // right (never narrower than its picture).
    void FitWidth(int width);
    COrbGDI& Background() { return m_background; }
    void RecreateFocusPen();
    // The month view's header: the month's name over the year, both above the
    // page buttons, and the font they are written in.
    void MonthHeaderRooms(RECT& month, RECT& year) const;
    HFONT HeaderFont() const { return m_hHeaderFont; }
    const RECT& PreviousButton() const { return m_rcPrevious; }

    // Input.
    LRESULT OnPenDown(POINT pt);
    LRESULT OnPenUp(POINT pt);
    LRESULT FocusLeft();
    LRESULT FocusRight();
    LRESULT DoAction();
    // The Today screen's refresh query: a change of day returns the view to
    // today's month; whether the height the item asks for changed.
    BOOL QueryRefresh(TODAYLISTITEM* item);

    // Month view.
    void ShowCurrentMonth();
    void StepMonth(bool next);
    void StoreToday();
    bool CheckDateChange();
    bool UpdateTodayMarker();

    int m_nViewMode;
    int m_nFocus;
    bool m_bSelected;
    bool m_bSwitchPressed;
    bool m_bPreviousPressed;
    bool m_bNextPressed;
    WORD m_wMonth;
    WORD m_wYear;
    int m_nTodayMarker;
    int m_nTodayColumn;
    int m_nTodayRow;
    int m_nShown;
    CAppointmentList m_list;
    int m_nLastWidth;  // client width of the last erase

private:
    CDatebeltItem(const CDatebeltItem&) = delete;
    CDatebeltItem& operator=(const CDatebeltItem&) = delete;

    bool IsCE421() const;
    void Invalidate();
    // The focus the table gives for the current one (-1: the key is not the item's).
    LRESULT MoveFocus(const int (&to)[4]);
    // The appointments as the strip shows them, read again when older than
    // DATEBELT_REQUERY_MS or empty; a tap before the first paint acts on them too.
    void ReadAppointments();
    void StepAppointment(bool next);
    void LaunchCalendar(bool monthView);
    void LoadImages(HDC dc);
    void DrawImage(HDC dc, CItemImage& image, int x, int y, int srcX, int width);

    void DrawItemText(HDC dc, const wchar_t* text, int count, RECT& rc, UINT format);
    void DrawFocusBox(HDC dc, const RECT& rc);
    void DrawMonthDays(HDC dc);
    void DrawMonthHeader(HDC dc);
    void DrawTodayBox(HDC dc);
    int DrawNumber(HDC dc, int number, int x, int y);
    void DrawNumberPair(HDC dc, int first, int second, int x, int y, bool firstRow);
    void DrawGlyph(HDC dc, int glyph, int x, int y);
    void DrawAppointment(HDC dc, RECT& rc);

    HWND m_hwnd;
    SYSTEMTIME m_stStored;
    COrbGDI m_background;
    CMonthGrid m_grid;
    APPTINFO m_work;
    DWORD m_dwLastQuery;
    wchar_t m_szMonthNames[12][16];

    CItemImage m_imgBack;
    CItemImage m_imgMonthIcon;
    CItemImage m_imgAgendaIcon;
    CItemImage m_imgButtons;
    CItemImage m_imgDigits;
    CItemImage m_imgSwitch;
    RECT m_rcSwitch;
    RECT m_rcPrevious;
    RECT m_rcNext;
    RECT m_rcMain;
    HFONT m_hFont;
    HFONT m_hHeaderFont;
    HFONT m_hBoldFont;
    HPEN m_hRedPen;
    HPEN m_hFocusPen;
    HBRUSH m_hWhiteBrush;
    COLORREF m_crText;
    DWORD m_dwMajor;
    DWORD m_dwMinor;
    DWORD m_dwBuild;
};

// The one item of the library.
CDatebeltItem& DatebeltItem();
