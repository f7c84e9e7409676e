// The item's state and input: the views, the keyboard focus, the buttons,
// the month navigation, the change of day and the launch of the calendar.
#include "DatebeltItem.h"

#include "OrbString.h"

#include <cstring>

namespace {

bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

}  // namespace

CDatebeltItem& DatebeltItem()
{
    static CDatebeltItem item;
    return item;
}

int DatebeltScale(int n) { return (n * g_HIDPI_LogPixelsX + 48) / 96; }

CDatebeltItem::CDatebeltItem()
    : m_nViewMode(DATEBELT_VIEW_APPOINTMENTS),
      m_nFocus(DATEBELT_FOCUS_SWITCH),
      m_bSelected(false),
      m_bSwitchPressed(false),
      m_bPreviousPressed(false),
      m_bNextPressed(false),
      m_wMonth(1),
      m_wYear(1),
      m_nTodayMarker(0),
      m_nTodayColumn(0),
      m_nTodayRow(0),
      m_nShown(0),
      m_nLastWidth(DATEBELT_WIDTH),
      m_hwnd(nullptr),
      m_dwLastQuery(0),
      m_hFont(nullptr),
      m_hHeaderFont(nullptr),
      m_hBoldFont(nullptr),
      m_hRedPen(nullptr),
      m_hFocusPen(nullptr),
      m_hWhiteBrush(nullptr),
      m_crText(RGB(0, 0, 0)),
      m_dwMajor(0),
      m_dwMinor(0),
      m_dwBuild(0)
{
    memset(&m_stStored, 0, sizeof(m_stStored));
    memset(&m_work, 0, sizeof(m_work));
    memset(m_szMonthNames, 0, sizeof(m_szMonthNames));
    SetRectEmpty(&m_rcSwitch);
    SetRectEmpty(&m_rcPrevious);
    SetRectEmpty(&m_rcNext);
    SetRectEmpty(&m_rcMain);
    ShowCurrentMonth();
}

CDatebeltItem::~CDatebeltItem() { ReleaseResources(); }

bool CDatebeltItem::IsCE421() const { return m_dwMajor >= 4 && (m_dwMinor >= 21 || m_dwMajor > 4); }

void CDatebeltItem::Invalidate()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

// ---------------------------------------------------------------- month

void CDatebeltItem::ShowCurrentMonth()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    m_wMonth = now.wMonth;
    m_wYear = now.wYear;
}

void CDatebeltItem::StepMonth(bool next)
{
    if (next) {
        if (++m_wMonth > 12) {
            m_wMonth = 1;
            if (++m_wYear >= 9999)
                m_wYear = 1;
        }
    } else if (--m_wMonth < 1) {
        m_wMonth = 12;
        if (--m_wYear == 0)
            m_wYear = 9999;
    }
}

void CDatebeltItem::StoreToday() { GetLocalTime(&m_stStored); }

bool CDatebeltItem::CheckDateChange()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (SameDate(now, m_stStored))
        return false;
    m_stStored = now;
    m_nTodayMarker = now.wDay;
    ShowCurrentMonth();
    return true;
}

bool CDatebeltItem::UpdateTodayMarker()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wMonth != m_wMonth || now.wYear != m_wYear) {
        m_nTodayMarker = 0;
        return false;
    }
    if (m_nTodayMarker == 0)
        m_nTodayMarker = now.wDay;
    return true;
}

BOOL CDatebeltItem::QueryRefresh(TODAYLISTITEM* item)
{
    if (CheckDateChange())
        Invalidate();
    if (!item)
        return FALSE;
    DWORD height = (DWORD)DatebeltScale(DATEBELT_HEIGHT);
    if (item->cyp == height)
        return FALSE;
    item->cyp = height;
    return TRUE;
}

// ---------------------------------------------------------------- input

LRESULT CDatebeltItem::MoveFocus(const int (&to)[4])
{
    int next = to[m_nFocus & 3];
    if (next < 0)
        return 0;
    m_nFocus = next;
    Invalidate();
    return 1;
}

LRESULT CDatebeltItem::FocusRight()
{
    static const int kRight[4] = {DATEBELT_FOCUS_PREVIOUS, DATEBELT_FOCUS_MAIN, DATEBELT_FOCUS_NEXT, -1};
    return MoveFocus(kRight);
}

LRESULT CDatebeltItem::FocusLeft()
{
    static const int kLeft[4] = {-1, DATEBELT_FOCUS_PREVIOUS, DATEBELT_FOCUS_SWITCH, DATEBELT_FOCUS_NEXT};
    return MoveFocus(kLeft);
}

void CDatebeltItem::ReadAppointments()
{
    // Re-read at most every 10 seconds; an empty calendar every time.
    DWORD now = GetTickCount();
    if (m_list.Count() == 0 || m_dwLastQuery == 0 || now < m_dwLastQuery || now - m_dwLastQuery > DATEBELT_REQUERY_MS) {
        QueryAppointments(m_work, m_list);
        m_dwLastQuery = now ? now : 1;
    }
    if (m_nShown >= m_list.Count())
        m_nShown = 0;
}

void CDatebeltItem::StepAppointment(bool next)
{
    ReadAppointments();
    if (next) {
        if (m_nShown + 1 < m_list.Count())
            ++m_nShown;
    } else if (m_nShown > 0) {
        --m_nShown;
    }
}

LRESULT CDatebeltItem::DoAction()
{
    switch (m_nFocus) {
    case DATEBELT_FOCUS_SWITCH:
        m_nViewMode = m_nViewMode == DATEBELT_VIEW_MONTH ? DATEBELT_VIEW_APPOINTMENTS : DATEBELT_VIEW_MONTH;
        break;
    case DATEBELT_FOCUS_NEXT:
    case DATEBELT_FOCUS_PREVIOUS: {
        bool next = m_nFocus == DATEBELT_FOCUS_NEXT;
        if (m_nViewMode == DATEBELT_VIEW_MONTH)
            StepMonth(next);
        else
            StepAppointment(next);
        break;
    }
    default:
        LaunchCalendar(m_nViewMode == DATEBELT_VIEW_MONTH);
        break;
    }
    Invalidate();
    return 1;
}

LRESULT CDatebeltItem::OnPenDown(POINT pt)
{
    if (PtInRect(&m_rcSwitch, pt)) {
        m_bSwitchPressed = true;
        Invalidate();
    }
    if (PtInRect(&m_rcPrevious, pt))
        m_bPreviousPressed = true;
    else if (PtInRect(&m_rcNext, pt))
        m_bNextPressed = true;
    else
        return 1;
    Invalidate();
    return 1;
}

LRESULT CDatebeltItem::OnPenUp(POINT pt)
{
    if (m_bSwitchPressed) {
        m_bSwitchPressed = false;
        m_nViewMode = m_nViewMode == DATEBELT_VIEW_MONTH ? DATEBELT_VIEW_APPOINTMENTS : DATEBELT_VIEW_MONTH;
        m_nFocus = DATEBELT_FOCUS_SWITCH;
        Invalidate();
    } else if (m_bPreviousPressed || m_bNextPressed) {
        bool next = m_bNextPressed;
        m_bPreviousPressed = m_bNextPressed = false;
        if (m_nViewMode == DATEBELT_VIEW_MONTH)
            StepMonth(next);
        else
            StepAppointment(next);
        Invalidate();
    } else if (m_nViewMode == DATEBELT_VIEW_MONTH) {
        if (PtInRect(&m_rcMain, pt))
            LaunchCalendar(true);
    } else {
        LaunchCalendar(false);
    }
    return 1;
}

void CDatebeltItem::LaunchCalendar(bool monthView)
{
    SYSTEMTIME date;
    const APPTINFO* shown = nullptr;
    if (!monthView) {
        ReadAppointments();
        shown = m_list.At(m_nShown);
    }
    if (monthView) {
        date.wYear = m_wYear;
        date.wMonth = m_wMonth;
        date.wDay = 1;
    } else if (shown) {
        date = shown->stStart;
    } else {
        // The user's day, not UTC's: near midnight the two differ.
        GetLocalTime(&date);
    }
    COrbString* str = COrbString::Instance();
    wchar_t line[256];
    str->Format(line, ARRAYSIZE(line), L" -d%.4d%.2d%.2d", date.wYear, date.wMonth, date.wDay);
    str->Insert(line, monthView ? DATEBELT_MONTH_COMMAND : DATEBELT_AGENDA_COMMAND, 0, ARRAYSIZE(line));
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(DATEBELT_CALENDAR_PROGRAM, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        OutputDebugStringW(L"datebelt: the calendar program cannot be started\n");
    }
}
