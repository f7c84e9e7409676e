#include "TabItem.h"

#include "AppLinkTable.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OrbGDI.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip tab: " + text + L"\n").c_str()); }

const wchar_t* NoneIfEmpty(const wchar_t* text) { return text && *text ? text : nullptr; }

}  // namespace

CTabItem::CTabItem(CLauncherSettings& settings) : m_settings(settings)
{
    for (LinkSlot& s : m_links)
        s = {nullptr, -1, -1};
    Reset();
}

CTabItem::~CTabItem() { Reset(); }

void CTabItem::Reset()
{
    for (LinkSlot& s : m_links) {
        delete s.link;
        s = {nullptr, -1, -1};
    }
    for (int& c : m_cells)
        c = -1;
    m_nColumns = m_nRows = 0;
    m_nPressedLink = m_nFocusLink = -1;
    delete[] m_pszTitle;
    m_pszTitle = nullptr;
}

int CTabItem::LinkCount() const
{
    int n = 0;
    while (n < kMaxLinks && m_links[n].link)
        ++n;
    return n;
}

bool CTabItem::Fits(const CLink& link, int column, int row) const
{
    return column + link.m_nWidth <= m_nColumns && row + link.m_nHeight <= m_nRows &&
           AreaFree(column, row, link.m_nWidth, link.m_nHeight);
}

bool CTabItem::AreaFree(int column, int row, int width, int height) const
{
    if (column < 0 || row < 0 || column + width > kColumns || row + height > kRows)
        return false;
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c)
            if (m_cells[r * kColumns + c] != -1)
                return false;
    return true;
}

bool CTabItem::Mark(int column, int row, int value, int width, int height)
{
    if (column < 0 || row < 0 || column + width > kColumns || row + height > kRows ||
        m_cells[row * kColumns + column] == value)
        return false;
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c)
            m_cells[r * kColumns + c] = value;
    return true;
}

void CTabItem::PutLink(int i, CLink* link, int column, int row)
{
    m_links[i] = {link, column, row};
    Mark(column, row, i, link->m_nWidth, link->m_nHeight);
}

bool CTabItem::PlaceAtFirstFree(int i)
{
    LinkSlot& s = m_links[i];
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c)
            if (Fits(*s.link, c, r)) {
                s.column = c;
                s.row = r;
                Mark(c, r, i, s.link->m_nWidth, s.link->m_nHeight);
                return true;
            }
    return false;
}

int CTabItem::PlaceUnplaced()
{
    int ok = 1;
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i)
        if ((m_links[i].column < 0 || m_links[i].row < 0) && !PlaceAtFirstFree(i))
            ok = 0;
    return ok;
}

int CTabItem::Layout(BOOL, RECT content, POINT, int rowCache)
{
    if (content.right < 0)
        content.right = GetSystemMetrics(SM_CXSCREEN);
    int cell = (18 * g_HIDPI_LogPixelsX + 48) / 96;
    m_nColumns = cell > 0 ? content.right / cell : 0;
    if (m_nColumns > kColumns)
        m_nColumns = kColumns;
    m_nRows = rowCache + 1 > kMaxUsableRows ? kMaxUsableRows : rowCache + 1;
    return 1;
}

int CTabItem::DefaultHeader(int kind, const wchar_t* title, std::wstring& header, BYTE& icon, BOOL& showTitle)
{
    header = title ? title : L"";
    icon = 0;
    showTitle = TRUE;
    DefaultLinkSetLook(kind, icon, showTitle);
    return 1;
}

int CTabItem::Initialise(int tabIndex, int kind, const wchar_t* title, POINT origin, CAppLinkTable* table,
                         HWND itemWindow, int rowCache)
{
    Reset();
    m_nTabIndex = tabIndex;
    RECT client = {0, 0, -1, 0};
    if (itemWindow)
        GetClientRect(itemWindow, &client);
    Layout(FALSE, client, origin, rowCache);
    if (kind != TAB_KIND_FROM_REGISTRY) {
        m_pszTitle = CopyString(title);
        FillDefaultLinkSet(*this, kind, table);
        Save(TAB_SAVE_ALL, 0);
        ComputeTabWidth();
        return 1;
    }
    bool unplaced = false;
    int stored = 0, firstDropped = -1;
    if (m_settings.OpenTab(tabIndex)) {
        wchar_t text[256] = L"";
        DWORD icon = 0, show = 1;
        m_settings.ReadTabHeader(text, icon, show, nullptr);
        m_pszTitle = *text ? CopyString(text) : nullptr;
        m_nIcon = (BYTE)icon;
        m_bShowTitle = show;
        for (int n = 0; stored < kMaxLinks; ++stored) {
            BYTE linkIcon = 255;
            DWORD linkKind = LinkKindSmall;
            POINT at = {-1, -1};
            wchar_t name[256], path[256], parameters[256];
            if (!m_settings.ReadLinkIcon(stored, linkIcon, linkKind, at) ||
                !m_settings.ReadLink(stored, name, path, parameters))
                break;
            CLink* link = new CLink;
            // A kind of no link (only date, small and large are) would be an
            // invisible link taking a number: it is left out.
            if (linkKind > LinkKindLarge ||
                !link->Set((int)linkKind, NoneIfEmpty(name), NoneIfEmpty(path), NoneIfEmpty(parameters), linkIcon)) {
                Log(L"link " + std::to_wstring(stored) + L" has no kind of link (" + std::to_wstring(linkKind) +
                    L"); left out");
                delete link;
                if (firstDropped < 0)
                    firstDropped = n;
                continue;
            }
            int i = n++;
            m_links[i] = {link, at.x, at.y};
            // A stored link whose cells are taken or lie off the map would
            // corrupt the map: it is placed anew, its stored values untouched.
            if (!AreaFree(at.x, at.y, link->m_nWidth, link->m_nHeight) ||
                !Mark(at.x, at.y, i, link->m_nWidth, link->m_nHeight)) {
                m_links[i].column = m_links[i].row = -1;
                unplaced = true;
            }
        }
        m_settings.Close();
    }
    if (unplaced)
        PlaceUnplaced();
    if (firstDropped >= 0) {
        // The links left keep numbers in step with their values.
        Save(TAB_SAVE_FROM_LINK, firstDropped);
        if (m_settings.OpenTab(tabIndex)) {
            for (int i = LinkCount() + 1; i < stored; ++i)
                m_settings.DeleteLink(i);
            m_settings.Close();
        }
    }
    if (!m_links[0].link && table) {
        if (table->Count() == 0)
            table->Build(m_settings, itemWindow);
        FillDefaultLinkSet(*this, TAB_KIND_FROM_REGISTRY, table);
        Save(TAB_SAVE_ALL, 0);
    }
    ComputeTabWidth();
    return 1;
}

void CTabItem::ComputeTabWidth()
{
    const CLauncherShared& shared = LauncherShared();
    int titleShow = m_settings.m_nTitleShow, mode = m_settings.m_nLargeTitle;
    int width = titleShow == 2 ? 0 : Scale(mode == 0 ? 16 : 10) + Scale(2);
    if (m_pszTitle && *m_pszTitle && titleShow != 1 && m_bShowTitle) {
        SIZE extent = {0, 0};
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, mode == 0 ? shared.m_hBoldFont : shared.m_hNormalFont);
        GetTextExtentExPointW(dc, m_pszTitle, (int)wcslen(m_pszTitle), 0, nullptr, nullptr, &extent);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        width += (extent.cx > Scale(10) ? extent.cx : Scale(10)) + Scale(4);
    }
    width += Scale(2);
    m_nTabWidth = width > Scale(14) ? width : Scale(14);
}

void CTabItem::DrawFocusHighlight(HDC dc, RECT rect, HBRUSH inner, HBRUSH outer)
{
    if (outer)
        FillRect(dc, &rect, outer);
    COrbUtility::ShrinkRect(rect, rect, Scale(1));
    if (inner)
        FillRect(dc, &rect, inner);
}

int CTabItem::Draw(COrbGDI& surface, HFONT, RECT, POINT origin, HBRUSH inner, HBRUSH outer, BOOL focusInContent)
{
    int cell = Scale(18);
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i) {
        const LinkSlot& s = m_links[i];
        if (s.column < 0 || s.row < 0 || s.column + s.link->m_nWidth > m_nColumns ||
            s.row + s.link->m_nHeight > m_nRows || (m_bDragging && i == m_nPressedLink))
            continue;
        POINT at = {origin.x + s.column * cell, origin.y + s.row * cell};
        if (LauncherShared().m_bSelected && i == m_nFocusLink && focusInContent) {
            RECT area = {at.x, at.y, at.x + s.link->m_nWidth * cell, at.y + s.link->m_nHeight * cell};
            DrawFocusHighlight(surface.GetDC(), area, inner, outer);
        }
        s.link->DrawOnSurface(surface, at, 0);
    }
    return 1;
}

int CTabItem::Save(int mode, int link)
{
    if (!m_settings.OpenTab(m_nTabIndex))
        return 1;
    int count = LinkCount();
    auto writeLink = [&](int i, bool strings) {
        const LinkSlot& s = m_links[i];
        m_settings.WriteLinkIcon(i, s.link->m_nIcon, s.link->m_nKind, POINT{s.column, s.row});
        if (strings)
            m_settings.WriteLink(i, s.link->m_pszName, s.link->m_pszPath, s.link->m_pszParameters);
    };
    switch (mode) {
    case TAB_SAVE_LINK:
        if (link >= 0 && link < count)
            writeLink(link, true);
        break;
    case TAB_SAVE_POSITIONS:
        for (int i = 0; i < count; ++i)
            writeLink(i, false);
        break;
    case TAB_SAVE_FROM_LINK:
        for (int i = link < 0 ? 0 : link; i < count; ++i) {
            m_settings.DeleteLink(i);
            writeLink(i, true);
        }
        m_settings.DeleteLink(count);
        break;
    case TAB_SAVE_HEADER:
    case TAB_SAVE_ALL:
        m_settings.WriteTabHeader(m_pszTitle ? m_pszTitle : L"", m_nIcon, m_bShowTitle, nullptr);
        if (mode == TAB_SAVE_HEADER)
            break;
        m_settings.WriteTabType(0);
        for (int i = 0; i < count; ++i) {
            m_settings.DeleteLink(i);
            writeLink(i, true);
        }
        break;
    }
    m_settings.Close();
    m_settings.Commit();
    return 1;
}

int CTabItem::GetRowCount()
{
    if (m_nRows >= kMaxUsableRows)
        return m_nRows;
    int rows = 0;
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i)
        if (m_links[i].row >= 0 && m_links[i].row + m_links[i].link->m_nHeight > rows)
            rows = m_links[i].row + m_links[i].link->m_nHeight;
    if (rows == 0)
        return 1;
    return rows >= 15 ? rows - 1 : rows;
}

int CTabItem::Nearest(int left, int top, int right, int bottom, int x, int y, bool byBottomRight)
{
    int best = -1;
    double bestDistance = 500;
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i) {
        const LinkSlot& s = m_links[i];
        int r = s.column + s.link->m_nWidth, b = s.row + s.link->m_nHeight;
        if (s.column < left || s.row < top || r > right || b > bottom || s.column < 0)
            continue;
        double dx = (byBottomRight ? r : s.column) - x, dy = (byBottomRight ? b : s.row) - y;
        double d = std::sqrt(dx * dx + dy * dy);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int CTabItem::OnNavigate(UINT key)
{
    if (m_nFocusLink < 0 || !m_links[m_nFocusLink].link)
        return 0;
    const LinkSlot& f = m_links[m_nFocusLink];
    int c = f.column, r = f.row, w = f.link->m_nWidth, h = f.link->m_nHeight;
    int found = -1;
    // The focus link itself never counts as its own neighbour.
    int self = m_nFocusLink;
    m_links[self].column = -1;
    switch (key) {
    case VK_LEFT:
        found = Nearest(0, 0, c, m_nRows, c + w, r + h, true);
        break;
    case VK_UP:
        found = Nearest(0, 0, m_nColumns, r, c + w, r + h, true);
        break;
    case VK_RIGHT:
        found = Nearest(c + w, 0, m_nColumns, m_nRows, c, r, false);
        break;
    case VK_DOWN:
        found = Nearest(0, r + h, m_nColumns, m_nRows, c, r, false);
        break;
    }
    m_links[self].column = c;
    if (found >= 0)
        m_nFocusLink = found;
    return found >= 0;
}

int CTabItem::OnAction(HWND itemWindow)
{
    if (m_nFocusLink < 0 || !m_links[m_nFocusLink].link)
        return 0;
    m_links[m_nFocusLink].link->Launch(m_settings, itemWindow);
    return 1;
}

void CTabItem::ResetFocus()
{
    // The link nearest the top left corner of the first 13 x 4 cells.
    m_nFocusLink = Nearest(0, 0, 13, 4, 0, 0, false);
}

int CTabItem::CountStartLinks()
{
    int n = 0;
    for (int i = 0; i < kMaxLinks && m_links[i].link; ++i)
        if (m_links[i].link->m_nKind == LinkKindSmall || m_links[i].link->m_nKind == LinkKindLarge)
            ++n;
    return n;
}

CLink* CTabItem::GetStartLink(int n)
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            int i = m_cells[r * kColumns + c];
            if (i < 0 || !m_links[i].link || m_links[i].column != c || m_links[i].row != r)
                continue;
            int kind = m_links[i].link->m_nKind;
            if ((kind == LinkKindSmall || kind == LinkKindLarge) && n-- == 0)
                return m_links[i].link;
        }
    return nullptr;
}
