#include "TabBar.h"

#include "AppLinkTable.h"
#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbUtility.h"
#include "HostedItemTab.h"
#include "LinkEditDlg.h"
#include "TabItem.h"
#include "TasksTab.h"

#include <algorithm>
#include <memory>

namespace {

const wchar_t kArrowsLow[] = L"TabArrows.png";
const wchar_t kArrowsHigh[] = L"TabArrowsHR.png";
const wchar_t kImageFolder[] = L"LKImages\\";

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip bar: " + text + L"\n").c_str()); }

CLauncherSettings& Settings() { return LauncherShared().m_settings; }

bool Highlighted() { return LauncherShared().m_bSelected && LauncherShared().m_nOSVersion > 3; }

// The shell's strip colour: red, green and blue of colour index 6.
COLORREF StripColour()
{
    HKEY key;
    COLORREF colour = GetSysColor(COLOR_HIGHLIGHT);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Color", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return colour;
    BYTE rgb[16] = {};
    DWORD type = 0, size = sizeof(rgb);
    LONG rc = RegQueryValueExW(key, L"6", nullptr, &type, rgb, &size);
    RegCloseKey(key);
    // Fewer than three bytes would leave channels unread.
    if (rc == ERROR_SUCCESS && type == REG_BINARY && size >= 3)
        colour = RGB(rgb[0], rgb[1], rgb[2]);
    else
        Log(L"colour 6 is no binary value of three bytes; the highlight colour draws the strip");
    return colour;
}

}  // namespace

CTabBar::CTabBar() {}

CTabBar::~CTabBar()
{
    DeleteTabs();
    ReleaseResources();
}

int CTabBar::TabCount() const
{
    int n = 0;
    while (n < kMaxTabs && m_pTabs[n])
        ++n;
    return n;
}

RECT CTabBar::Client() const
{
    RECT client = {0, 0, -1, 0};
    if (LauncherShared().m_hItemWindow)
        GetClientRect(LauncherShared().m_hItemWindow, &client);
    return client;
}

RECT CTabBar::ContentRect(RECT client) const
{
    if (Settings().m_nLargeTitle == 2)
        client.right -= Scale(19);
    return client;
}

int CTabBar::Build()
{
    CLauncherShared& shared = LauncherShared();
    CLauncherSettings& settings = shared.m_settings;
    ReleaseResources();
    bool vga = COrbUtility::IsVGA();
    int mode = settings.m_nLargeTitle;
    m_ptOrigin.y = mode == 0 ? Scale(19) + (vga ? 0 : 1) : mode == 1 ? Scale(15) : 0;
    HWND item = shared.m_hItemWindow;
    if (mode == 1 && !vga && !shared.m_titleIcons.GetDC()) {
        HDC dc = GetDC(item);
        LoadSuiteImage(shared.m_titleIcons, dc, L"iconarray10x11.png", nullptr, kImageFolder);
        ReleaseDC(item, dc);
    }
    CTabItem::SetLinkEditor(CLinkEditDlg::EditLink);
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CAppLinkTable table;
    int n = settings.CountTabs();
    if (n == 0) {
        BuildFirstStart(item);
    } else {
        for (int i = 0; i < n && i < kMaxTabs; ++i) {
            DWORD type = TAB_TYPE_LINKS;
            if (settings.OpenTab(i))
                settings.ReadTabType(type);
            settings.Close();
            if (m_pTabs[i] && m_pTabs[i]->GetType() != (int)NormalType(type)) {
                delete m_pTabs[i];
                m_pTabs[i] = nullptr;
            }
            if (!m_pTabs[i])
                m_pTabs[i] = CreateTab(type);
            m_pTabs[i]->Initialise(i, TAB_KIND_FROM_REGISTRY, nullptr, m_ptOrigin, &table, item, shared.m_nRowCache);
        }
        for (int i = n; i < kMaxTabs; ++i) {
            delete m_pTabs[i];
            m_pTabs[i] = nullptr;
        }
    }
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->Show(SW_SHOW);

    if (mode == 0 || mode == 1) {
        int w = mode == 0 ? Scale(16) : Scale(14), h = mode == 0 ? Scale(16) : Scale(13);
        m_hGear = (HICON)LoadImageW(shared.m_hModule, MAKEINTRESOURCEW(mode == 0 ? IDI_GEAR_LARGE : IDI_GEAR_SMALL),
                                    IMAGE_ICON, w, h, 0);
    }
    int side = Scale(18) - (vga ? 1 : 0);
    m_rcGear = mode == 0 ? RECT{0, 0, side, side} : RECT{0, 0, Scale(14), Scale(13)};

    GetHeight(TRUE);
    Relayout();
    LoadColours();
    ResetFocus();
    if (item)
        SetTextColour((COLORREF)SendMessageW(GetParent(item), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    DestroyBackground();
    SetCursor(cursor);
    return 1;
}

int CTabBar::BuildFirstStart(HWND itemWindow)
{
    CLauncherSettings& settings = Settings();
    if (settings.CountTabs() != 0)
        return 0;
    CAppLinkTable table;
    table.Build(settings, itemWindow);
    DeleteTabs();
    AddDefaultTabs(table, itemWindow);
    return 1;
}

CTabItem* CTabBar::CreateTab(DWORD type)
{
    switch (NormalType(type)) {
    case TAB_TYPE_OWNER:
        return new COwnerInfoTab(Settings());
    case TAB_TYPE_TASKS:
        return new CTasksTab(Settings());
    case TAB_TYPE_HOSTED:
        return new CHostedItemTab(Settings());
    default:
        return new CTabItem(Settings());
    }
}

namespace {

// One tab of the first start's set: the Initialise kind (0-3 link sets, 4-6
// hosted items, 7 owner information, 8 tasks), its title and its type.
struct DEFAULTTAB {
    int kind;
    UINT title;
    DWORD type;
};

// The first start's set for the screen: a square one opens on the hosted items.
std::vector<DEFAULTTAB> DefaultSet()
{
    static const DEFAULTTAB square[] = {{4, 0, TAB_TYPE_HOSTED},
                                        {5, 0, TAB_TYPE_HOSTED},
                                        {6, 0, TAB_TYPE_HOSTED},
                                        {0, IDS_TAB_APPS, TAB_TYPE_LINKS},
                                        {2, IDS_TAB_DOCS, TAB_TYPE_LINKS},
                                        {1, IDS_GAMES, TAB_TYPE_LINKS},
                                        {7, 0, TAB_TYPE_OWNER},
                                        {3, IDS_TAB_SETTINGS, TAB_TYPE_LINKS},
                                        {8, 0, TAB_TYPE_TASKS}};
    static const DEFAULTTAB other[] = {{0, IDS_TAB_APPS, TAB_TYPE_LINKS},
                                       {2, IDS_TAB_DOCS, TAB_TYPE_LINKS},
                                       {1, IDS_GAMES, TAB_TYPE_LINKS},
                                       {6, 0, TAB_TYPE_HOSTED},
                                       {5, 0, TAB_TYPE_HOSTED},
                                       {7, 0, TAB_TYPE_OWNER},
                                       {3, IDS_TAB_SETTINGS, TAB_TYPE_LINKS},
                                       {8, 0, TAB_TYPE_TASKS}};
    HDC screen = GetDC(nullptr);
    bool isSquare = GetDeviceCaps(screen, HORZRES) == GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    if (isSquare)
        return std::vector<DEFAULTTAB>(square, square + ARRAYSIZE(square));
    return std::vector<DEFAULTTAB>(other, other + ARRAYSIZE(other));
}

std::wstring DefaultTitle(const DEFAULTTAB& tab) { return tab.title ? LauncherString(tab.title) : std::wstring(); }

}  // namespace

void CTabBar::AddDefaultTabs(CAppLinkTable& table, HWND itemWindow)
{
    int slot = 0;
    for (const DEFAULTTAB& d : DefaultSet()) {
        if (slot >= kMaxTabs)
            break;
        CTabItem* tab = CreateTab(d.type);
        if (!tab->Initialise(slot, d.kind, DefaultTitle(d).c_str(), m_ptOrigin, &table, itemWindow,
                             LauncherShared().m_nRowCache)) {
            // A hosted item that cannot be loaded takes no place; its key goes too.
            delete tab;
            Settings().DeleteTab(slot);
            continue;
        }
        m_pTabs[slot++] = tab;
    }
}

std::vector<TABHEADER> CTabBar::FirstStartHeaders()
{
    std::vector<TABHEADER> headers;
    for (const DEFAULTTAB& d : DefaultSet()) {
        std::unique_ptr<CTabItem> tab(CreateTab(d.type));
        TABHEADER header;
        if (headers.size() < (size_t)kMaxTabs &&
            tab->DefaultHeader(d.kind, DefaultTitle(d).c_str(), header.title, header.icon, header.showTitle))
            headers.push_back(header);
    }
    return headers;
}

int CTabBar::GetHeight(BOOL recount)
{
    CLauncherShared& shared = LauncherShared();
    if (recount || shared.m_nRowCache == 0) {
        int rows = 0;
        if (Settings().m_nUseCurrentHeight && m_pTabs[m_nCurrent])
            rows = m_pTabs[m_nCurrent]->GetRowCount();
        else
            for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
                rows = std::max(rows, m_pTabs[i]->GetRowCount());
        shared.m_nRowCache = rows;
    }
    return m_ptOrigin.y + shared.m_nRowCache * Scale(18);
}

void CTabBar::Relayout()
{
    RECT client = Client();
    LayoutStrip(client);
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->Layout(i == m_nCurrent, ContentRect(client), m_ptOrigin, LauncherShared().m_nRowCache);
}

void CTabBar::LayoutStrip(RECT client)
{
    int strip = m_ptOrigin.y;
    if (Settings().m_nLargeTitle == 2) {
        m_rcNext = {client.right - Scale(19), 0, client.right, Scale(18)};
        m_rcPrevious = {};
        return;
    }
    int width = std::max(2 * strip, Scale(6) + m_arrows.m_nWidth);
    int middle = client.right - width / 2;
    m_rcPrevious = {client.right - width, 0, middle, strip - Scale(1)};
    m_rcNext = {middle, 0, client.right, strip - Scale(1)};
}

void CTabBar::PaintBackdrop(COrbGDI& surface, RECT rect)
{
    if (m_background.GetDC())
        BitBlt(surface.GetDC(), 0, 0, rect.right, rect.bottom, m_background.GetDC(), 0, 0, SRCCOPY);
    if (Highlighted())
        COrbGDI::AlphaFillRect(surface, rect, GetSysColor(TODAYCOLOR_HIGHLIGHT), 60);
}

int CTabBar::Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // One row more than the item shows: the grid's spare row.
    r.bottom += Scale(18);
    COrbGDI bar;
    if (bar.Create(dc, r, false, true, false)) {
        PaintBackdrop(bar, r);
        DrawContents(bar, (HFONT)GetStockObject(SYSTEM_FONT), r);
        const RECT& p = ps.rcPaint;
        BitBlt(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, bar.GetDC(), p.left, p.top, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
    return 1;
}

bool CTabBar::CurrentDragging() const { return m_pTabs[m_nCurrent] && m_pTabs[m_nCurrent]->IsDragging(); }

void CTabBar::DrawContents(COrbGDI& surface, HFONT font, RECT rect)
{
    // While a link is dragged only the dragged link changes: the rest is the
    // picture frozen at the first frame.
    if (CurrentDragging() && m_frozen.GetDC()) {
        BitBlt(surface.GetDC(), 0, 0, rect.right, rect.bottom, m_frozen.GetDC(), 0, 0, SRCCOPY);
        m_pTabs[m_nCurrent]->DrawDragged(surface, font, m_ptOrigin);
        return;
    }
    if (!m_arrows.GetDC()) {
        LoadSuiteImage(m_arrows, surface.GetDC(), kArrowsLow, kArrowsHigh, kImageFolder);
        LayoutStrip(Client());
    }
    if (Settings().m_nLargeTitle == 2) {
        m_bNextShown = TabCount() > 1;
        if (m_bNextShown)
            DrawArrow(surface.GetDC(), m_rcNext, false, m_bNextPressed);
    } else {
        DrawStrip(surface, rect);
    }
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->Draw(surface, font, ContentRect(rect), m_ptOrigin, m_hInnerBrush, m_hOuterBrush,
                                  m_nFocus == BarFocusContent);
    if (CurrentDragging()) {
        m_frozen.Destroy();
        if (m_frozen.Create(surface.GetDC(), rect, true, true, false))
            BitBlt(m_frozen.GetDC(), 0, 0, rect.right, rect.bottom, surface.GetDC(), 0, 0, SRCCOPY);
        m_pTabs[m_nCurrent]->DrawDragged(surface, font, m_ptOrigin);
    } else {
        m_frozen.Destroy();
    }
}

void CTabBar::DrawStrip(COrbGDI& surface, RECT rect)
{
    HDC dc = surface.GetDC();
    CLauncherShared& shared = LauncherShared();
    bool vga = COrbUtility::IsVGA();
    int strip = m_ptOrigin.y;
    int limit = m_rcPrevious.left - Scale(1);
    int x = Scale(1) + m_rcGear.right;
    m_nLastVisible = m_nFirstVisible - 1;
    for (int i = m_nFirstVisible; i < kMaxTabs && m_pTabs[i] && x < limit; ++i) {
        if (shared.m_bSelected && m_nFocus == BarFocusStrip && m_nFocusedTab == i) {
            int right = std::min(limit, x + m_pTabs[i]->m_nTabWidth - Scale(1)) + (vga ? Scale(1) : Scale(2));
            DrawFocusBox(dc, RECT{x - Scale(1), 0, right, Scale(1) + strip - Scale(2)});
        }
        DrawTab(surface, i, x, limit, strip - Scale(2));
        x += m_pTabs[i]->m_nTabWidth + 1;
        m_nLastVisible = i;
    }

    if (m_hGear) {
        int a = vga && Settings().m_nLargeTitle == 1 ? 1 : 0;
        POINT edge[] = {{m_rcGear.right + a, -1}, {m_rcGear.right + a, m_rcGear.bottom + a}, {-1, m_rcGear.bottom + a}};
        HGDIOBJ old = SelectObject(dc, m_hStripPen);
        Polyline(dc, edge, 3);
        SelectObject(dc, old);
        if (m_nFocus == BarFocusGear && shared.m_bSelected)
            DrawFocusBox(dc, RECT{0, 0, m_rcGear.right + Scale(1), m_rcGear.bottom + Scale(1)});
        int at = Settings().m_nLargeTitle == 0 ? 1 : 0;
        DrawIconEx(dc, at, at, m_hGear, 0, 0, 0, nullptr, DI_NORMAL);
    } else {
        FillRect(dc, &m_rcGear, (HBRUSH)GetStockObject(GRAY_BRUSH));
    }

    if (shared.m_bSelected && m_nFocus == BarFocusPrevious)
        DrawFocusBox(dc, m_rcPrevious);
    if (shared.m_bSelected && m_nFocus == BarFocusNext)
        DrawFocusBox(dc, m_rcNext);
    m_bPreviousShown = m_nFirstVisible > 0;
    if (m_bPreviousShown)
        DrawArrow(dc, m_rcPrevious, true, m_bPreviousPressed);
    m_bNextShown = x >= limit;
    if (m_bNextShown)
        DrawArrow(dc, m_rcNext, false, m_bNextPressed);
}

void CTabBar::DrawArrow(HDC dc, const RECT& area, bool previous, bool pressed)
{
    if (!m_arrows.GetDC())
        return;
    // The next arrow is the image's left half, the previous arrow its right half.
    int w = m_arrows.m_nWidth / 2, h = m_arrows.m_nHeight;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2 + (pressed ? Scale(2) : 0);
    TransparentImage(dc, x, y, w, h, m_arrows.GetDC(), previous ? w : 0, 0, w, h, ORB_TRANSPARENT_KEY);
}

void CTabBar::Line(HDC dc, int x0, int y0, int x1, int y1)
{
    HGDIOBJ old = SelectObject(dc, m_hStripPen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
}

void CTabBar::DrawTab(COrbGDI& surface, int i, int x, int limit, int bottom)
{
    HDC dc = surface.GetDC();
    CLauncherShared& shared = LauncherShared();
    const CLauncherSettings& settings = Settings();
    CTabItem& tab = *m_pTabs[i];
    int mode = settings.m_nLargeTitle;
    bool vga = COrbUtility::IsVGA();
    bool current = i == m_nCurrent;
    bool focused = shared.m_bSelected && m_nFocus == BarFocusStrip && m_nFocusedTab == i;
    RECT r = {x, 0, std::min(x + tab.m_nTabWidth, limit), bottom};
    if (!current && !focused && shared.m_bSelected && r.right <= surface.GetWidth() && r.bottom <= surface.GetHeight())
        COrbGDI::AlphaFillRect(surface, r, RGB(255, 255, 255), 100);

    int x0 = x;
    int iconWidth = Scale(mode == 0 ? 16 : 10);
    if (settings.m_nTitleShow != 2 && r.right - r.left >= Scale(2) + iconWidth) {
        int left = x + Scale(2), top = Scale(1);
        if (mode == 1 && !vga && shared.m_titleIcons.GetDC()) {
            int cw = Scale(10), ch = Scale(11);
            TransparentImage(dc, left, top, cw, ch, shared.m_titleIcons.GetDC(), tab.m_nIcon * cw, 0, cw, ch,
                             ORB_TRANSPARENT_KEY);
        } else if (shared.m_smallIcons.GetDC()) {
            int cell = Scale(16);
            int w = mode == 0 ? cell : Scale(10), h = mode == 0 ? cell : Scale(11);
            TransparentImage(dc, left, top, w, h, shared.m_smallIcons.GetDC(), tab.m_nIcon * cell, 0, cell, cell,
                             ORB_TRANSPARENT_KEY);
        } else {
            int side = Scale(16), y = (bottom - side) / 2;
            RECT grey = {left, y, left + side, y + side};
            FillRect(dc, &grey, (HBRUSH)GetStockObject(GRAY_BRUSH));
        }
        x += iconWidth;
    }
    if (tab.m_pszTitle && settings.m_nTitleShow != 1 && tab.m_bShowTitle) {
        x += Scale(2);
        RECT text = {x, 0, r.right, bottom};
        DrawTextInRect(dc, tab.m_pszTitle, text, DT_VCENTER, mode == 0 ? shared.m_hBoldFont : shared.m_hNormalFont,
                       shared.SelectedTextColour());
    }
    if (!focused) {
        int t = vga ? 1 : 0;
        Line(dc, r.right, 0, r.right, bottom + Scale(1));
        if (current)
            Line(dc, x0 - Scale(1), t, r.right, t);
        else
            Line(dc, x0 - Scale(1), bottom + t, r.right, bottom + t);
    }
}

int CTabBar::ChangeTab(int from, int to)
{
    HWND hwnd = LauncherShared().m_hItemWindow;
    if (!Settings().m_nUseTransition || !hwnd || !m_pTabs[from] || !m_pTabs[to]) {
        if (m_pTabs[from])
            m_pTabs[from]->Show(SW_HIDE);
        if (m_pTabs[to])
            m_pTabs[to]->Show(SW_SHOW);
        return 0;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    r.bottom = GetHeight(FALSE);
    HDC dc = GetDC(hwnd);
    COrbGDI shown, next;
    shown.Create(dc, r, true, true, false);
    next.Create(dc, r, false, true, false);
    m_nCurrent = to;
    PaintBackdrop(next, r);
    DrawContents(next, (HFONT)GetStockObject(SYSTEM_FONT), r);
    m_pTabs[from]->Show(SW_HIDE);
    COrbGDI::SmoothTransition(dc, r, shown, next);
    m_nCurrent = from;
    m_pTabs[to]->Show(SW_SHOW);
    ReleaseDC(hwnd, dc);
    return 1;
}

void CTabBar::DeleteColours()
{
    for (HBRUSH* b : {&m_hOuterBrush, &m_hInnerBrush}) {
        if (*b)
            DeleteObject(*b);
        *b = nullptr;
    }
    if (m_hStripPen)
        DeleteObject(m_hStripPen);
    m_hStripPen = nullptr;
}

void CTabBar::LoadColours()
{
    DeleteColours();
    if (LauncherShared().m_nOSVersion > 3) {
        COLORREF high = GetSysColor(COLOR_HIGHLIGHT), text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        m_hInnerBrush = CreateSolidBrush(high);
        m_hOuterBrush =
            CreateSolidBrush(RGB((GetRValue(high) + GetRValue(text)) / 2, (GetGValue(high) + GetGValue(text)) / 2,
                                 (GetBValue(high) + GetBValue(text)) / 2));
    }
    m_hStripPen = CreatePen(PS_SOLID, Scale(1), StripColour());
}

void CTabBar::SetTextColour(COLORREF colour) { LauncherShared().m_crText = colour; }

HDC CTabBar::CreateBackground(HDC eraseDC, const RECT& client)
{
    if (!m_background.GetDC()) {
        RECT area = client;
        m_background.Create(eraseDC, area, false, true, false);
    }
    return m_background.GetDC();
}

void CTabBar::DestroyBackground() { m_background.Destroy(); }

void CTabBar::CopyBackground(HDC dc, RECT rect)
{
    BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_background.GetDC(), rect.left,
           rect.top + m_ptOrigin.y, SRCCOPY);
}

void CTabBar::ReleaseResources()
{
    DeleteColours();
    if (m_hGear)
        DestroyIcon(m_hGear);
    m_hGear = nullptr;
    m_ptOrigin = {0, 0};
    m_nCurrent = m_nFirstVisible = 0;
    m_bNextPressed = m_bPreviousPressed = FALSE;
    m_background.Destroy();
    m_frozen.Destroy();
    m_arrows.Destroy();
}

void CTabBar::DeleteTabs()
{
    for (CTabItem*& tab : m_pTabs) {
        delete tab;
        tab = nullptr;
    }
}

void CTabBar::ResetFocus()
{
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->ResetFocus();
}

void CTabBar::ClearCache()
{
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->OnClearCache();
}

void CTabBar::QueryRefresh(TODAYLISTITEM* item)
{
    RECT content = ContentRect(Client());
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->OnQueryRefresh(i == m_nCurrent, item, m_ptOrigin, content);
}

void CTabBar::DrawFocusBox(HDC dc, RECT rect) { CTabItem::DrawFocusHighlight(dc, rect, m_hInnerBrush, m_hOuterBrush); }

int CTabBar::ReceiveSelection()
{
    if (m_nFocus == BarFocusContent)
        for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
            m_pTabs[i]->OnReceivedSelection();
    LauncherShared().m_bSelected = TRUE;
    RedrawSelection();
    return 1;
}

int CTabBar::LoseSelection()
{
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->OnLostSelection();
    LauncherShared().m_bSelected = FALSE;
    RedrawSelection();
    return 1;
}

// The strip's look follows the selection; the host repaints nothing itself.
void CTabBar::RedrawSelection()
{
    if (HWND item = LauncherShared().m_hItemWindow)
        InvalidateRect(item, nullptr, FALSE);
}

int CTabBar::CountStartLinks()
{
    m_nFirstLinkTab = -1;
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        if (m_pTabs[i]->GetType() == 0) {
            m_nFirstLinkTab = i;
            return m_pTabs[i]->CountStartLinks();
        }
    return 0;
}

CLink* CTabBar::GetStartLink(int n)
{
    return m_nFirstLinkTab >= 0 && m_pTabs[m_nFirstLinkTab] ? m_pTabs[m_nFirstLinkTab]->GetStartLink(n) : nullptr;
}
