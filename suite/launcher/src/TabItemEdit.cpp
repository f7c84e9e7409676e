// CTabItem: editing a link grid on the Today screen: taps, drags, the link
// menu and sending a link to another tab.
#include "TabItem.h"

#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OrbGDI.h"
#include "OrbUtility.h"

#include <cstring>
#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip tab: " + text + L"\n").c_str()); }

int Cell() { return Scale(18); }

const wchar_t* NoneIfEmpty(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

PFNEDITLINK g_pfnEditLink = nullptr;

// The cell map and positions, put back when an edit is refused.
struct GridCopy {
    int cells[CTabItem::kRows * CTabItem::kColumns];
    CTabItem::LinkSlot links[CTabItem::kMaxLinks];

    explicit GridCopy(const CTabItem& tab)
    {
        memcpy(cells, tab.m_cells, sizeof(cells));
        memcpy(links, tab.m_links, sizeof(links));
    }
    void Restore(CTabItem& tab) const
    {
        memcpy(tab.m_cells, cells, sizeof(cells));
        memcpy(tab.m_links, links, sizeof(links));
    }
};

}  // namespace

void CTabItem::SetLinkEditor(PFNEDITLINK editor) { g_pfnEditLink = editor; }

void CTabItem::ClearCells(int i)
{
    for (int& c : m_cells)
        if (c == i)
            c = -1;
}

POINT CTabItem::Clamp(POINT p) const
{
    const CLink& link = *m_links[m_nPressedLink].link;
    int cell = Cell();
    int maxRight = GetSystemMetrics(SM_CXSCREEN), maxBottom = m_nRows * cell;
    if (p.x - m_ptGrab.x + link.m_nWidth * cell > maxRight)
        p.x = maxRight - link.m_nWidth * cell + m_ptGrab.x;
    if (p.x - m_ptGrab.x < 0)
        p.x = m_ptGrab.x;
    if (p.y - m_ptGrab.y + link.m_nHeight * cell > maxBottom)
        p.y = maxBottom - link.m_nHeight * cell + m_ptGrab.y;
    if (p.y - m_ptGrab.y < 0)
        p.y = m_ptGrab.y;
    return p;
}

POINT CTabItem::DropCell(POINT p) const
{
    return POINT{(p.x - m_ptGrab.x + 1) / Cell(), (p.y - m_ptGrab.y + 1) / Cell()};
}

void CTabItem::OnPenDown(HWND itemWindow, POINT p, POINT origin, BOOL held)
{
    int column = p.x / Cell(), row = p.y / Cell();
    m_nPressedLink = -1;
    if (p.x >= 0 && p.y >= 0 && column < m_nColumns && row < m_nRows)
        m_nPressedLink = m_cells[row * kColumns + column];
    m_bMenuShown = held;
    if (held) {
        POINT screen = {p.x, p.y + origin.y};
        ClientToScreen(itemWindow, &screen);
        ShowLinkMenu(itemWindow, screen);
        return;
    }
    if (m_nPressedLink < 0)
        return;
    const LinkSlot& s = m_links[m_nPressedLink];
    m_ptGrab = {p.x - s.column * Cell(), p.y - s.row * Cell()};
    SetCapture(itemWindow);
}

int CTabItem::OnPenMove(HWND, POINT p)
{
    if (m_nPressedLink < 0 || m_bMenuShown)
        return 0;
    if (LauncherShared().m_bIconsLocked) {
        m_nPressedLink = -1;
        return 0;
    }
    m_bDragging = TRUE;
    m_ptDrag = Clamp(p);
    return 1;
}

void CTabItem::OnPenUp(HWND itemWindow, POINT p)
{
    m_ptDrag = {0, 0};
    if (m_nPressedLink >= 0 && !m_bMenuShown) {
        m_nFocusLink = m_nPressedLink;
        if (m_bDragging) {
            m_bDragging = FALSE;
            POINT at = Clamp(p);
            if (Swap(at) || Move(at))
                Save(TAB_SAVE_POSITIONS, 0);
        } else {
            m_links[m_nPressedLink].link->Launch(m_settings, itemWindow);
        }
        ReleaseCapture();
        m_nPressedLink = -1;
        if (itemWindow)
            InvalidateRect(itemWindow, nullptr, FALSE);
    }
    m_bDragging = FALSE;
}

bool CTabItem::Swap(POINT p)
{
    int i = m_nPressedLink;
    if (i < 0 || !m_links[i].link)
        return false;
    const CLink& dragged = *m_links[i].link;
    POINT target = DropCell(p);
    RECT n = {target.x, target.y, target.x + dragged.m_nWidth, target.y + dragged.m_nHeight};
    RECT o = {m_links[i].column, m_links[i].row, m_links[i].column + dragged.m_nWidth,
              m_links[i].row + dragged.m_nHeight};
    if (n.left < 0 || n.top < 0 || n.right > m_nColumns || n.bottom > m_nRows)
        return false;
    RECT overlap;
    bool overlapping = IntersectRect(&overlap, &o, &n);
    GridCopy before(*this);
    ClearCells(i);
    for (int c = n.left; c < n.right; ++c)
        for (int r = n.top; r < n.bottom; ++r) {
            int& cell = m_cells[r * kColumns + c];
            if (cell == -1 || cell == i) {
                cell = i;
                continue;
            }
            LinkSlot& other = m_links[cell];
            int w = other.link->m_nWidth, h = other.link->m_nHeight;
            bool inside = other.column >= n.left && other.row >= n.top && other.column + w <= n.right &&
                          other.row + h <= n.bottom;
            if (!inside || overlapping) {
                before.Restore(*this);
                return false;
            }
            int moved = cell;
            int column = other.column + o.left - n.left, row = other.row + o.top - n.top;
            for (int rr = other.row; rr < other.row + h; ++rr)
                for (int cc = other.column; cc < other.column + w; ++cc)
                    m_cells[rr * kColumns + cc] = i;
            other.column = column;
            other.row = row;
            Mark(column, row, moved, w, h);
        }
    m_links[i].column = n.left;
    m_links[i].row = n.top;
    return true;
}

bool CTabItem::Move(POINT p)
{
    int i = m_nPressedLink;
    if (i < 0 || !m_links[i].link)
        return false;
    const CLink& dragged = *m_links[i].link;
    POINT target = DropCell(p);
    int w = dragged.m_nWidth, h = dragged.m_nHeight;
    if (target.x < 0 || target.y < 0 || target.x + w > m_nColumns || target.y + h > m_nRows)
        return false;
    GridCopy before(*this);
    if (target.x != m_links[i].column || target.y != m_links[i].row)
        ClearCells(i);
    for (int r = target.y; r < target.y + h; ++r)
        for (int c = target.x; c < target.x + w; ++c) {
            int other = m_cells[r * kColumns + c];
            if (other >= 0 && other != i) {
                ClearCells(other);
                m_links[other].column = m_links[other].row = -1;
            }
        }
    for (int r = target.y; r < target.y + h; ++r)
        for (int c = target.x; c < target.x + w; ++c)
            m_cells[r * kColumns + c] = i;
    m_links[i].column = target.x;
    m_links[i].row = target.y;
    if (!PlaceUnplaced()) {
        before.Restore(*this);
        return false;
    }
    return true;
}

void CTabItem::Arrange()
{
    for (int& c : m_cells)
        c = -1;
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i)
        m_links[i].column = m_links[i].row = -1;
    for (int kind : {LinkKindDate, LinkKindSmall, LinkKindLarge})
        for (int i = 0; i < kMaxLinks && m_links[i].link; ++i)
            if (m_links[i].link->m_nKind == kind && !PlaceAtFirstFree(i))
                break;
}

bool CTabItem::RemoveLink(int i)
{
    if (i < 0 || i >= kMaxLinks || !m_links[i].link)
        return false;
    delete m_links[i].link;
    for (int j = i; j < kMaxLinks - 1; ++j)
        m_links[j] = m_links[j + 1];
    m_links[kMaxLinks - 1] = {nullptr, -1, -1};
    for (int& c : m_cells)
        if (c == i)
            c = -1;
        else if (c > i)
            --c;
    return true;
}

bool CTabItem::SendPressedLink(HWND itemWindow)
{
    int i = m_nPressedLink;
    if (i < 0 || i >= kMaxLinks || !m_links[i].link)
        return false;
    PendingLink waiting;
    if (m_settings.ReadPendingLink(waiting)) {
        // The earlier link has not been filed yet: overwriting it would lose it.
        Log(L"a link is already waiting to be filed; this one stays");
        return false;
    }
    const CLink& link = *m_links[i].link;
    if (!m_settings.WritePendingLink(link.m_pszName, link.m_pszPath, link.m_pszParameters, link.m_nIcon,
                                     (DWORD)link.m_nKind)) {
        Log(L"the link cannot be written as pending; it stays");
        return false;
    }
    wchar_t folder[MAX_PATH] = L"";
    COrbUtility::Instance()->GetInstallDirectory(folder);
    std::wstring chooser = folder;
    if (chooser.empty() || chooser.back() != L'\\')
        chooser += L'\\';
    chooser += L"pinchoose.exe";
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"OPEN";
    sei.lpFile = chooser.c_str();
    sei.nShow = SW_SHOW;
    if (!ShellExecuteEx(&sei)) {
        // Nothing will file it: the link stays here and only here.
        Log(L"the tab chooser cannot be started; the link stays");
        m_settings.DeletePendingLink();
        return false;
    }
    if (sei.hProcess)
        CloseHandle(sei.hProcess);
    if (RemoveLink(i))
        Save(TAB_SAVE_FROM_LINK, i);
    m_nPressedLink = -1;
    ResetFocus();
    if (itemWindow)
        InvalidateRect(itemWindow, nullptr, FALSE);
    return true;
}

void CTabItem::ShowLinkMenu(HWND itemWindow, POINT screen)
{
    HMENU menu = CreatePopupMenu();
    if (m_nPressedLink >= 0 && m_links[m_nPressedLink].link) {
        if (!m_links[m_nPressedLink].link->FillMenu(menu)) {
            DestroyMenu(menu);
            return;
        }
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuW(menu, MF_STRING, IDM_LINK_ADD_ICON, LauncherString(IDS_MENU_ADD_ICON).c_str());
    AppendMenuW(menu, MF_STRING | (LauncherShared().m_bIconsLocked ? MF_CHECKED : MF_UNCHECKED), IDM_LINK_LOCK_PROGRAMS,
                LauncherString(IDS_MENU_LOCK_PROGRAMS).c_str());
    AppendMenuW(menu, MF_STRING, IDM_LINK_SMART_ARRANGE, LauncherString(IDS_MENU_SMART_ARRANGE).c_str());
    TrackPopupMenu(menu, 0, screen.x, screen.y, 0, itemWindow, nullptr);
    DestroyMenu(menu);
}

void CTabItem::OnLinkCommand(HWND itemWindow, int command)
{
    int i = m_nPressedLink;
    bool pressed = i >= 0 && i < kMaxLinks && m_links[i].link;
    bool repaint = true;
    switch (command) {
    case IDM_LINK_ROW:
        if (pressed)
            m_links[i].link->Launch(m_settings, itemWindow);
        repaint = false;
        break;
    case IDM_LINK_LOCK_PROGRAMS:
        LauncherShared().m_bIconsLocked = !LauncherShared().m_bIconsLocked;
        m_settings.m_bLockIcons = LauncherShared().m_bIconsLocked;
        m_settings.SaveOptions();
        repaint = false;
        break;
    case IDM_LINK_REMOVE_ICON:
        if (RemoveLink(i)) {
            ResetFocus();
            Save(TAB_SAVE_FROM_LINK, i);
        }
        m_nPressedLink = -1;
        break;
    case IDM_LINK_SMART_ARRANGE:
        Arrange();
        Save(TAB_SAVE_POSITIONS, 0);
        break;
    case IDM_LINK_LARGE_ICON: {
        if (!pressed)
            return;
        CLink& link = *m_links[i].link;
        POINT at = {m_links[i].column * Cell() + 1, m_links[i].row * Cell() + 1};
        m_ptGrab = {0, 0};
        ClearCells(i);
        link.ToggleLarge();
        if (Move(at)) {
            Save(TAB_SAVE_POSITIONS, 0);
        } else {
            link.ToggleLarge();
            Move(at);
        }
        break;
    }
    case IDM_LINK_EDIT_ICON: {
        if (!pressed || !g_pfnEditLink)
            return;
        CLink& link = *m_links[i].link;
        LINKEDIT edit = {link.m_pszName ? link.m_pszName : L"", link.m_pszPath ? link.m_pszPath : L"",
                         link.m_pszParameters ? link.m_pszParameters : L"", link.m_nIcon, (DWORD)link.m_nKind};
        if (!g_pfnEditLink(itemWindow, edit))
            return;
        int oldKind = link.m_nKind;
        link.Set((int)edit.kind, NoneIfEmpty(edit.name), NoneIfEmpty(edit.path), NoneIfEmpty(edit.parameters),
                 edit.icon);
        if (link.m_nKind != oldKind) {
            // Another kind takes another area: placed anew.
            ClearCells(i);
            m_links[i].column = m_links[i].row = -1;
            PlaceUnplaced();
        }
        Save(TAB_SAVE_LINK, i);
        break;
    }
    case IDM_LINK_ADD_ICON: {
        if (!g_pfnEditLink)
            return;
        LINKEDIT edit = {L"", L"", L"", 255, LinkKindSmall};
        if (!g_pfnEditLink(itemWindow, edit))
            return;
        int n = LinkCount();
        if (n >= kMaxLinks)
            return;
        CLink* link = new CLink;
        link->Set((int)edit.kind, NoneIfEmpty(edit.name), NoneIfEmpty(edit.path), NoneIfEmpty(edit.parameters),
                  edit.icon);
        m_links[n] = {link, -1, -1};
        PlaceUnplaced();
        Save(TAB_SAVE_LINK, n);
        break;
    }
    case IDM_LINK_SEND_TO:
        SendPressedLink(itemWindow);
        return;
    default:
        return;
    }
    if (repaint && itemWindow)
        InvalidateRect(itemWindow, nullptr, FALSE);
}

void CTabItem::DrawDragged(COrbGDI& surface, HFONT, POINT origin)
{
    if (m_nPressedLink < 0 || !m_bDragging || !m_links[m_nPressedLink].link)
        return;
    CLink& link = *m_links[m_nPressedLink].link;
    int cell = Cell();
    POINT target = {(m_ptDrag.x - m_ptGrab.x) / cell, (m_ptDrag.y - m_ptGrab.y) / cell};
    RECT area = {origin.x + target.x * cell, origin.y + target.y * cell, 0, 0};
    area.right = area.left + link.m_nWidth * cell;
    area.bottom = area.top + link.m_nHeight * cell;
    COrbGDI::AlphaFillRect(surface, area, GetSysColor(COLOR_HIGHLIGHT), 200);
    link.DrawGhost(surface, POINT{origin.x + m_ptDrag.x - m_ptGrab.x, origin.y + m_ptDrag.y - m_ptGrab.y});
}

void CTabItem::OnMeasureItem(MEASUREITEMSTRUCT& item)
{
    item.itemWidth = Scale(200);
    item.itemHeight = item.itemID == IDM_LINK_ROW ? Scale(35) : Scale(20);
}

void CTabItem::OnDrawItem(const DRAWITEMSTRUCT& item, const COrbGDI* background)
{
    if (!(item.itemAction & ODA_DRAWENTIRE))
        return;
    int i = m_nPressedLink;
    if (item.itemID == IDM_LINK_ROW && i >= 0 && m_links[i].link) {
        m_links[i].link->DrawMenuRow(item, background);
        return;
    }
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
}
