// Everything the item draws: one off-screen surface per paint over the cached
// Today background, copied to the window in one step so the strip never flickers.
#include "DatebeltItem.h"

#include "OrbString.h"

#include <algorithm>
#include <string>

short g_DayColumnLeft[MONTHGRID_COLUMNS];
short g_DayColumnRight[MONTHGRID_COLUMNS];
short g_WeekRowTop[MONTHGRID_DISPLAY_ROWS];
const short g_DigitGlyphOffsets[DATEBELT_GLYPH_SLASH + 1] = {0, 5, 8, 13, 18, 23, 28, 33, 38, 43, 48};

namespace {

const short kDayColumnLeft[MONTHGRID_COLUMNS] = {48, 76, 104, 130, 154, 178, 202};
const short kDayColumnRight[MONTHGRID_COLUMNS] = {75, 103, 129, 153, 177, 201, 225};
const short kWeekRowTop[MONTHGRID_DISPLAY_ROWS] = {1, 10, 19, 28};
const int kSlashWidth = 3;
const wchar_t kImageFolder[] = L"\\Windows\\QLX\\DTImages\\";
const COLORREF kImageKey = RGB(255, 0, 255);
const COLORREF kDigitKey = RGB(255, 255, 255);
const int kMaxImageWidth = 1000;
const int kMaxImageHeight = 500;
const UINT kSelectionAlpha = 60;

int GlyphWidth(int glyph)
{
    int logical =
        glyph == DATEBELT_GLYPH_SLASH ? kSlashWidth : g_DigitGlyphOffsets[glyph + 1] - g_DigitGlyphOffsets[glyph];
    return DatebeltScale(logical);
}

HFONT MakeFont(int weight, int height)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpyW(lf.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&lf);
}

// The largest font whose lines are no taller than the room (the face's
// rounding may add a pixel to the height asked for).
HFONT MakeHeaderFont(HWND hwnd, int room)
{
    HDC dc = GetDC(hwnd);
    HFONT font = nullptr;
    for (int height = room; height > room / 2; --height) {
        font = MakeFont(FW_NORMAL, height);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        if (tm.tmHeight <= room)
            break;
        DeleteObject(font);
        font = nullptr;
    }
    ReleaseDC(hwnd, dc);
    return font ? font : MakeFont(FW_NORMAL, room);
}

}  // namespace

int CDatebeltItem::Initialise(HWND hwnd)
{
    m_hwnd = hwnd;
    for (int c = 0; c < MONTHGRID_COLUMNS; ++c) {
        g_DayColumnLeft[c] = (short)DatebeltScale(kDayColumnLeft[c]);
        g_DayColumnRight[c] = (short)DatebeltScale(kDayColumnRight[c]);
    }
    for (int r = 0; r < MONTHGRID_DISPLAY_ROWS; ++r)
        g_WeekRowTop[r] = (short)DatebeltScale(kWeekRowTop[r]);
    for (int m = 0; m < 12; ++m)
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + m, m_szMonthNames[m], 16);

    HDC dc = GetDC(hwnd);
    LoadImages(dc);
    ReleaseDC(hwnd, dc);

    int half = m_imgButtons.Width() / 2, high = m_imgButtons.Height();
    int top = DatebeltScale(20);
    SetRect(&m_rcSwitch, DatebeltScale(3), top, DatebeltScale(3) + half, top + high);
    SetRect(&m_rcPrevious, DatebeltScale(19), top, DatebeltScale(19) + half, top + high);
    SetRect(&m_rcNext, DatebeltScale(33), top, DatebeltScale(33) + half, top + high);
    SetRect(&m_rcMain, DatebeltScale(47), 0, DatebeltScale(47) + m_imgBack.Width(), m_imgBack.Height());
    RECT client;
    GetClientRect(hwnd, &client);
    FitWidth(client.right);

    ReleaseResources();
    m_hFont = MakeFont(FW_NORMAL, DatebeltScale(13));
    m_hBoldFont = MakeFont(FW_BOLD, DatebeltScale(13));
    // Two lines of it, the month and the year, share the strip above the page buttons.
    RECT month, year;
    MonthHeaderRooms(month, year);
    m_hHeaderFont = MakeHeaderFont(hwnd, month.bottom - month.top);
    m_hRedPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    m_hWhiteBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);

    OSVERSIONINFOW vi = {sizeof(vi)};
    if (GetVersionExW(&vi)) {
        m_dwMajor = vi.dwMajorVersion;
        m_dwMinor = vi.dwMinorVersion;
        m_dwBuild = vi.dwBuildNumber;
    }
    m_crText = (COLORREF)SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0);
    return 0;
}

void CDatebeltItem::LoadImages(HDC dc)
{
    bool vga = GetSystemMetrics(SM_CXSCREEN) > 320 || GetSystemMetrics(SM_CYSCREEN) > 320;
    struct {
        CItemImage& image;
        const wchar_t* vga;
        const wchar_t* qvga;
    } images[] = {
        {m_imgBack, L"VGABack.png", L"QVGABack.png"},
        {m_imgMonthIcon, L"VGAIcon.png", L"QVGAIconcal.png"},
        {m_imgAgendaIcon, L"VGACalIconcal.png", L"QVGACalIcon.png"},
        {m_imgButtons, L"VGABtn.png", L"QVGABtn.png"},
        {m_imgDigits, L"VGADigits.bmp", L"QVGADigits.bmp"},
        {m_imgSwitch, L"DTSwitch_vga.png", L"DTSwitch.png"},
    };
    for (auto& image : images) {
        std::wstring path = std::wstring(kImageFolder) + (vga ? image.vga : image.qvga);
        image.image.Load(dc, path.c_str(), DatebeltScale(kMaxImageWidth), DatebeltScale(kMaxImageHeight));
    }
}

void CDatebeltItem::ReleaseResources()
{
    for (HGDIOBJ* obj : {(HGDIOBJ*)&m_hFont, (HGDIOBJ*)&m_hHeaderFont, (HGDIOBJ*)&m_hBoldFont, (HGDIOBJ*)&m_hRedPen,
                         (HGDIOBJ*)&m_hFocusPen}) {
        if (*obj)
            DeleteObject(*obj);
        *obj = nullptr;
    }
    // A stock brush: nothing to delete.
    m_hWhiteBrush = nullptr;
}

void CDatebeltItem::RecreateFocusPen()
{
    if (m_hFocusPen)
        DeleteObject(m_hFocusPen);
    m_hFocusPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHT));
}

void CDatebeltItem::EnsureBackground(HWND hwnd, HDC dc)
{
    if (m_background.GetDC())
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    m_background.Create(dc, rc, false, true, false);
}

void CDatebeltItem::ResetBackground() { m_background.Destroy(); }

void CDatebeltItem::FitWidth(int width)
{
    const int left = DatebeltScale(47);
    // The picture's width, and what it leaves clear at the right of the strip it was drawn for.
    const int natural = m_imgBack.IsLoaded() ? m_imgBack.Width() : DatebeltScale(kDayColumnRight[6]) - left;
    const int margin = std::max(0, DatebeltScale(DATEBELT_WIDTH) - left - natural);
    const int room = std::max(natural, width - left - margin);
    m_rcMain.left = left;
    m_rcMain.right = left + room;
    for (int c = 0; c < MONTHGRID_COLUMNS; ++c) {
        g_DayColumnLeft[c] = (short)(left + (DatebeltScale(kDayColumnLeft[c]) - left) * room / natural);
        g_DayColumnRight[c] = (short)(left + (DatebeltScale(kDayColumnRight[c]) - left) * room / natural);
    }
}

void CDatebeltItem::DrawImage(HDC dc, CItemImage& image, int x, int y, int srcX, int width)
{
    if (image.IsLoaded() && width > 0)
        TransparentImage(dc, x, y, width, image.Height(), image.GetDC(), srcX, 0, width, image.Height(), kImageKey);
}

void CDatebeltItem::Paint(HWND, HDC dc, RECT& rc)
{
    COrbGDI work;
    if (!work.Create(dc, rc.right - rc.left, rc.bottom - rc.top, false, true, false))
        return;
    HDC wdc = work.GetDC();
    if (m_background.GetDC())
        BitBlt(wdc, 0, 0, m_background.GetWidth(), m_background.GetHeight(), m_background.GetDC(), 0, 0, SRCCOPY);
    else
        FillRect(wdc, &rc, m_hWhiteBrush ? m_hWhiteBrush : (HBRUSH)GetStockObject(WHITE_BRUSH));
    bool tinted = m_bSelected && IsCE421();
    if (tinted)
        COrbGDI::AlphaFillRect(work, rc, GetSysColor(CE_COLOR_TODAY_HIGHLIGHT), kSelectionAlpha);

    int one = DatebeltScale(1);
    if (m_nFocus == DATEBELT_FOCUS_SWITCH) {
        RECT box = m_rcSwitch;
        box.left -= one;
        box.top -= one;
        DrawFocusBox(wdc, box);
    }
    int pressed = m_bSwitchPressed ? 1 : 0;
    DrawImage(wdc, m_imgSwitch, m_rcSwitch.left + pressed, m_rcSwitch.top + pressed, 0, m_imgSwitch.Width());

    int half = m_imgButtons.Width() / 2;
    if (m_nFocus == DATEBELT_FOCUS_PREVIOUS || m_nFocus == DATEBELT_FOCUS_NEXT) {
        int left = DatebeltScale(m_nFocus == DATEBELT_FOCUS_PREVIOUS ? 19 : 33) - one;
        RECT box = {left, DatebeltScale(20) - one, left + one + half, DatebeltScale(20) + m_imgButtons.Height()};
        DrawFocusBox(wdc, box);
    }
    pressed = m_bPreviousPressed ? 1 : 0;
    DrawImage(wdc, m_imgButtons, DatebeltScale(19) + pressed, DatebeltScale(20) + pressed, 0, half);
    pressed = m_bNextPressed ? 1 : 0;
    DrawImage(wdc, m_imgButtons, DatebeltScale(33) + pressed, DatebeltScale(20) + pressed, half, half);

    if (m_nViewMode == DATEBELT_VIEW_MONTH) {
        DrawImage(wdc, m_imgMonthIcon, DatebeltScale(4), DatebeltScale(2), 0, m_imgMonthIcon.Width());
        if (m_imgBack.IsLoaded())
            StretchBlt(wdc, m_rcMain.left, m_rcMain.top, m_rcMain.right - m_rcMain.left, m_imgBack.Height(),
                       m_imgBack.GetDC(), 0, 0, m_imgBack.Width(), m_imgBack.Height(), SRCCOPY);
        if (m_nFocus == DATEBELT_FOCUS_MAIN && tinted) {
            RECT area;
            IntersectRect(&area, &m_rcMain, &rc);
            COrbGDI::AlphaFillRect(work, area, GetSysColor(CE_COLOR_TODAY_HIGHLIGHT), kSelectionAlpha);
            DrawFocusBox(wdc, m_rcMain);
        }
        DrawMonthDays(wdc);
        DrawMonthHeader(wdc);
        DrawTodayBox(wdc);
    } else {
        DrawImage(wdc, m_imgAgendaIcon, DatebeltScale(2), DatebeltScale(2), 0, m_imgAgendaIcon.Width());
        DrawAppointment(wdc, rc);
    }
    BitBlt(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, wdc, 0, 0, SRCCOPY);
}

void CDatebeltItem::DrawItemText(HDC dc, const wchar_t* text, int count, RECT& rc, UINT format)
{
    COLORREF colour = m_bSelected && IsCE421() ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_crText;
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, count, &rc, format);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

void CDatebeltItem::DrawFocusBox(HDC dc, const RECT& rc)
{
    if (!m_bSelected || !IsCE421())
        return;
    HGDIOBJ old = m_hFocusPen ? SelectObject(dc, m_hFocusPen) : nullptr;
    POINT outline[5] = {
        {rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}, {rc.left, rc.top}};
    Polyline(dc, outline, 5);
    if (old)
        SelectObject(dc, old);
}

// ---------------------------------------------------------------- month view

void CDatebeltItem::DrawMonthDays(HDC dc)
{
    m_grid.PopulateMonthArray(m_wMonth, m_wYear);
    UpdateTodayMarker();
    MonthCell cells[MONTHGRID_DISPLAY_CELLS];
    int count = m_grid.GetDisplayCells(cells);
    for (int i = 0; i < count; ++i) {
        const MonthCell& cell = cells[i];
        int x = g_DayColumnLeft[cell.nColumn], y = g_WeekRowTop[cell.nRow];
        if (cell.bPaired)
            DrawNumberPair(dc, cell.first, cell.second, x, y, cell.nRow == 0);
        else
            DrawNumber(dc, cell.first, x, y);
        if (m_nTodayMarker && (cell.first == m_nTodayMarker || cell.second == m_nTodayMarker)) {
            m_nTodayColumn = cell.nColumn;
            m_nTodayRow = cell.nRow;
        }
    }
}

void CDatebeltItem::DrawMonthHeader(HDC dc)
{
    HGDIOBJ old = SelectObject(dc, m_hHeaderFont ? m_hHeaderFont : m_hFont);
    RECT rcMonth, rcYear;
    MonthHeaderRooms(rcMonth, rcYear);
    wchar_t year[16];
    COrbString::Instance()->Format(year, ARRAYSIZE(year), L"%lu", (unsigned long)m_wYear);
    DrawItemText(dc, year, (int)std::min(wcslen(year), (size_t)4), rcYear, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (m_wMonth >= 1 && m_wMonth <= 12) {
        DrawItemText(dc, m_szMonthNames[m_wMonth - 1], -1, rcMonth,
                     DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
}

void CDatebeltItem::MonthHeaderRooms(RECT& month, RECT& year) const
{
    int left = DatebeltScale(18), right = DatebeltScale(48);
    // The buttons' top, also before the pictures gave them their rectangles.
    int bottom = DatebeltScale(20);
    int half = bottom / 2;
    SetRect(&month, left, 0, right, half);
    SetRect(&year, left, half, right, 2 * half);
}

void CDatebeltItem::DrawTodayBox(HDC dc)
{
    if (!m_nTodayMarker)
        return;
    int left = g_DayColumnLeft[m_nTodayColumn] - DatebeltScale(1);
    int right = g_DayColumnRight[m_nTodayColumn];
    int top = g_WeekRowTop[m_nTodayRow] - DatebeltScale(1);
    int bottom = top + DatebeltScale(8);
    HGDIOBJ old = SelectObject(dc, m_hRedPen);
    POINT outline[5] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    Polyline(dc, outline, 5);
    SelectObject(dc, old);
}

int CDatebeltItem::DrawNumber(HDC dc, int number, int x, int y)
{
    if (number <= 0)
        return x;
    int width = 0;
    for (int n = number; n; n /= 10)
        width += GlyphWidth(n % 10) + 1;
    int at = x + width;
    for (int n = number; n; n /= 10) {
        at -= GlyphWidth(n % 10) + 1;
        DrawGlyph(dc, n % 10, at, y);
    }
    return x + width;
}

void CDatebeltItem::DrawNumberPair(HDC dc, int first, int second, int x, int y, bool firstRow)
{
    int end = DrawNumber(dc, first, x, y);
    if (!firstRow)
        end -= 1;
    if (first && second) {
        DrawGlyph(dc, DATEBELT_GLYPH_SLASH, end, y);
        end += DatebeltScale(kSlashWidth) + (firstRow ? 1 : 0);
    }
    DrawNumber(dc, second, end, y);
}

void CDatebeltItem::DrawGlyph(HDC dc, int glyph, int x, int y)
{
    if (!m_imgDigits.IsLoaded() || glyph < 0 || glyph > DATEBELT_GLYPH_SLASH)
        return;
    int width = GlyphWidth(glyph);
    TransparentImage(dc, x, y, width, m_imgDigits.Height(), m_imgDigits.GetDC(),
                     DatebeltScale(g_DigitGlyphOffsets[glyph]), 0, width, m_imgDigits.Height(), kDigitKey);
}

// ---------------------------------------------------------------- appointment view

void CDatebeltItem::DrawAppointment(HDC dc, RECT& rc)
{
    int left = m_rcNext.right + DatebeltScale(3);
    if (m_nFocus == DATEBELT_FOCUS_MAIN) {
        RECT box = {left - DatebeltScale(4), DatebeltScale(2), rc.right - DatebeltScale(2),
                    rc.bottom - DatebeltScale(2)};
        DrawFocusBox(dc, box);
    }
    ReadAppointments();

    RECT line1 = {left, DatebeltScale(2), rc.right, DatebeltScale(17)};
    RECT line2 = {left, DatebeltScale(18), rc.right, DatebeltScale(33)};
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    HGDIOBJ old = SelectObject(dc, m_hBoldFont);
    const APPTINFO* shown = m_list.At(m_nShown);
    if (!shown) {
        DrawItemText(dc, L"No upcoming appointments", -1, line1, format);
    } else {
        SYSTEMTIME today;
        GetLocalTime(&today);
        wchar_t what[256], when[256];
        FormatAppointmentLines(*shown, today, what, ARRAYSIZE(what), when, ARRAYSIZE(when));
        DrawItemText(dc, what, -1, line1, format);
        SelectObject(dc, m_hFont);
        DrawItemText(dc, when, -1, line2, format);
    }
    SelectObject(dc, old);
}
