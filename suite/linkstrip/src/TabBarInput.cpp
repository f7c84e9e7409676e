// CTabBar: pen, keys and selection over gear, tabs, arrows and the current
// tab, and the tab menu.
#include "TabBar.h"

#include "AppLinkTable.h"
#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsDlg.h"
#include "TabEditDlg.h"
#include "TabItem.h"

#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip bar: " + text + L"\n").c_str()); }

CLauncherSettings& Settings() { return LauncherShared().m_settings; }

// WM_SETTINGCHANGE's value that makes the Today screen reload its items.
const WPARAM kTodayReloadSetting = 0xF2;

bool StripHidden() { return Settings().m_nLargeTitle == 2; }

// The shell's answer to a press: held long enough for a context menu.
BOOL PenHeld(HWND hwnd, POINT point)
{
    SHRGINFO info = {sizeof(info)};
    info.hwndClient = hwnd;
    info.ptDown = point;
    info.dwFlags = SHRG_RETURNCMD | SHRG_LONGDELAY;
    return SHRecognizeGesture(&info) == GN_CONTEXTMENU;
}

void Repaint(HWND hwnd)
{
    if (hwnd)
        InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

int CTabBar::HitTab(POINT point) const
{
    RECT client = Client();
    RECT r = {Scale(20), 0, Scale(20), m_ptOrigin.y};
    for (int i = m_nFirstVisible; i < kMaxTabs && m_pTabs[i] && r.right < client.right; ++i) {
        r.left = r.right;
        bool last = i == kMaxTabs - 1 || !m_pTabs[i + 1];
        r.right = last ? client.right : r.left + m_pTabs[i]->m_nTabWidth;
        if (PtInRect(&r, point))
            return i;
    }
    return -1;
}

void CTabBar::OnPenDown(HWND hwnd, POINT p)
{
    m_bNextPressed = m_bPreviousPressed = FALSE;
    m_bTabMenuOpen = FALSE;
    if (StripHidden() && PtInRect(&m_rcNext, p)) {
        m_bNextPressed = TRUE;
        Repaint(hwnd);
        return;
    }
    CTabItem* tab = m_pTabs[m_nCurrent];
    if (tab && p.y > m_ptOrigin.y) {
        BOOL held = PenHeld(hwnd, p);
        POINT inside = {p.x - m_ptOrigin.x, p.y - m_ptOrigin.y};
        tab->OnPenDown(hwnd, inside, m_ptOrigin, held);
        return;
    }
    if (PtInRect(&m_rcPrevious, p) || PtInRect(&m_rcNext, p)) {
        bool previous = PtInRect(&m_rcPrevious, p);
        if (previous ? m_bPreviousShown : m_bNextShown) {
            (previous ? m_bPreviousPressed : m_bNextPressed) = TRUE;
            Repaint(hwnd);
        }
        return;
    }
    int hit = HitTab(p);
    if (hit >= 0 && PenHeld(hwnd, p)) {
        m_nMenuTab = hit;
        m_bTabMenuOpen = TRUE;
        ShowTabMenu(hwnd, p);
    }
}

void CTabBar::ShowTabMenu(HWND hwnd, POINT p)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, IDM_TAB_EDIT, LauncherString(IDS_MENU_EDIT_TAB).c_str());
    AppendMenuW(menu, MF_STRING, IDM_TAB_ADD, LauncherString(IDS_MENU_ADD_TAB).c_str());
    AppendMenuW(menu, MF_STRING, IDM_TAB_DELETE, LauncherString(IDS_MENU_DELETE_TAB).c_str());
    ClientToScreen(hwnd, &p);
    TrackPopupMenu(menu, 0, p.x, p.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
}

void CTabBar::SwitchTo(int tab)
{
    ChangeTab(m_nCurrent, tab);
    m_nCurrent = tab;
}

void CTabBar::OnPenUp(HWND hwnd, POINT p)
{
    m_bNextPressed = m_bPreviousPressed = FALSE;
    m_frozen.Destroy();
    if (m_bTabMenuOpen)
        return;
    if (StripHidden() && PtInRect(&m_rcNext, p)) {
        SwitchTo(Tab(m_nCurrent + 1) ? m_nCurrent + 1 : 0);
        Repaint(hwnd);
        return;
    }
    CTabItem* tab = m_pTabs[m_nCurrent];
    if (tab && (p.y > m_ptOrigin.y || tab->IsDragging())) {
        tab->OnPenUp(hwnd, POINT{p.x - m_ptOrigin.x, p.y - m_ptOrigin.y});
        m_nFocus = BarFocusContent;
        return;
    }
    if (PtInRect(&m_rcPrevious, p)) {
        if (m_bPreviousShown)
            --m_nFirstVisible;
    } else if (PtInRect(&m_rcNext, p)) {
        if (m_bNextShown)
            ++m_nFirstVisible;
    } else {
        if (PtInRect(&m_rcGear, p))
            RunOptions(hwnd);
        int hit = HitTab(p);
        if (hit < 0 || hit == m_nCurrent)
            return;
        SwitchTo(hit);
    }
    Repaint(hwnd);
}

void CTabBar::RunOptions(HWND hwnd)
{
    COptionsDlg options;
    options.Run(hwnd);
}

void CTabBar::OnPenMove(HWND hwnd, POINT p)
{
    CTabItem* tab = m_pTabs[m_nCurrent];
    if (tab && (p.y > m_ptOrigin.y || tab->IsDragging())) {
        if (tab->OnPenMove(hwnd, POINT{p.x - m_ptOrigin.x, p.y - m_ptOrigin.y}) && hwnd) {
            RECT client;
            GetClientRect(hwnd, &client);
            RECT area = {0, 0, client.right, GetHeight(FALSE)};
            InvalidateRect(hwnd, &area, FALSE);
        }
        return;
    }
    if (m_bNextPressed && !PtInRect(&m_rcNext, p)) {
        m_bNextPressed = FALSE;
        Repaint(hwnd);
    } else if (m_bPreviousPressed && !PtInRect(&m_rcPrevious, p)) {
        m_bPreviousPressed = FALSE;
        Repaint(hwnd);
    }
}

void CTabBar::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    int id = (short)LOWORD(wParam);
    switch (id) {
    case IDM_TAB_ADD:
        // The bar has 20 slots: a full bar refuses before anything is asked.
        if (TabCount() >= kMaxTabs) {
            Log(L"20 tabs are there already; no tab is added");
            MessageBoxW(hwnd, LauncherString(IDS_TAB_LIMIT).c_str(), LauncherString(IDS_MENU_ADD_TAB).c_str(),
                        MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        AddTab(hwnd);
        return;
    case IDM_TAB_EDIT:
        EditTab(hwnd, m_nMenuTab);
        return;
    case IDM_TAB_DELETE: {
        if (!Tab(m_nMenuTab))
            return;
        std::wstring question = LauncherString(IDS_DELETE_TAB_QUESTION);
        size_t at = question.find(L"%s");
        if (at != std::wstring::npos)
            question.replace(at, 2, m_pTabs[m_nMenuTab]->m_pszTitle ? m_pTabs[m_nMenuTab]->m_pszTitle : L"");
        if (MessageBoxW(hwnd, question.c_str(), LauncherString(IDS_MENU_DELETE_TAB).c_str(), MB_YESNO) == IDYES)
            DeleteTab(m_nMenuTab);
        Repaint(hwnd);
        return;
    }
    }
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->OnLinkCommand(hwnd, id);
}

void CTabBar::AddTab(HWND hwnd)
{
    CTabEditDlg dialog;
    if (dialog.Run(hwnd, nullptr, 255, TRUE, TabTypeLinks, nullptr) != 1)
        return;
    CLauncherSettings& settings = Settings();
    int n = settings.CountTabs();
    BOOL stored = settings.AppendTab(dialog.m_pszName, dialog.m_nIcon, dialog.m_bShowText, dialog.m_dwType,
                                     dialog.m_dwType == TabTypeHosted ? dialog.m_pszPluginPath : nullptr);
    settings.Close();
    // A tab without its key would be lost at the next build and shift every later key.
    if (!stored) {
        Log(L"the new tab cannot be stored; not added");
        return;
    }
    // Every kind gets its object now: tab slots and key numbers must stay in
    // step for a later edit or delete to reach the right key.
    int slot = TabCount();
    if (slot != n)
        Log(L"tab objects (" + std::to_wstring(slot) + L") and keys (" + std::to_wstring(n) + L") differ");
    CTabItem* tab = CreateTab(dialog.m_dwType);
    int kind = (int)dialog.m_dwDefaultSet;
    if (dialog.m_dwType != TabTypeLinks || kind == TAB_NO_DEFAULT_SET) {
        tab->Initialise(n, TAB_KIND_FROM_REGISTRY, nullptr, m_ptOrigin, nullptr, hwnd, LauncherShared().m_nRowCache);
    } else {
        CAppLinkTable table;
        table.Build(settings, hwnd);
        tab->Initialise(n, kind, dialog.m_pszName, m_ptOrigin, &table, hwnd, LauncherShared().m_nRowCache);
        tab->m_nIcon = dialog.m_nIcon;
        tab->m_bShowTitle = dialog.m_bShowText;
        tab->Save(TAB_SAVE_HEADER, 0);
        tab->ComputeTabWidth();
    }
    m_pTabs[slot] = tab;
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->Show(SW_HIDE);
    m_nCurrent = m_nFirstVisible = 0;
    if (m_pTabs[0])
        m_pTabs[0]->Show(SW_SHOW);
    Repaint(hwnd);
    // The Today screen reloads its items.
    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayReloadSetting, 0);
}

void CTabBar::EditTab(HWND hwnd, int n)
{
    CTabItem* tab = Tab(n);
    if (!tab)
        return;
    CTabEditDlg dialog;
    if (dialog.Run(hwnd, tab->m_pszTitle ? tab->m_pszTitle : L"", tab->m_nIcon, tab->m_bShowTitle, TabTypeLinks,
                   nullptr) != 1)
        return;
    delete[] tab->m_pszTitle;
    tab->m_pszTitle = CopyString(dialog.m_pszName);
    tab->m_nIcon = dialog.m_nIcon;
    tab->m_bShowTitle = dialog.m_bShowText;
    tab->ComputeTabWidth();
    tab->Save(TAB_SAVE_HEADER, 0);
    Repaint(hwnd);
}

void CTabBar::DeleteTab(int n)
{
    if (!Settings().DeleteTab(n)) {
        Log(L"tab key " + std::to_wstring(n) + L" cannot be deleted; the tabs stay");
        return;
    }
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->Show(SW_HIDE);
    delete m_pTabs[n];
    for (int i = n; i < kMaxTabs - 1; ++i) {
        m_pTabs[i] = m_pTabs[i + 1];
        if (m_pTabs[i])
            m_pTabs[i]->m_nTabIndex = i;
    }
    m_pTabs[kMaxTabs - 1] = nullptr;
    m_nCurrent = m_nFirstVisible = 0;
    if (m_pTabs[0])
        m_pTabs[0]->Show(SW_SHOW);
    SetCursor(cursor);
}

void CTabBar::EnterContent()
{
    m_nFocus = BarFocusContent;
    ReceiveSelection();
}

void CTabBar::LeaveContent(int state)
{
    m_nFocus = state;
    for (int i = 0; i < kMaxTabs && m_pTabs[i]; ++i)
        m_pTabs[i]->OnLostSelection();
}

bool CTabBar::GoLeft()
{
    if (m_nCurrent == 0)
        return false;
    if (m_bPreviousShown)
        --m_nFirstVisible;
    SwitchTo(m_nCurrent - 1);
    return true;
}

bool CTabBar::GoRight()
{
    if (!Tab(m_nCurrent + 1))
        return false;
    if (m_bNextShown)
        ++m_nFirstVisible;
    SwitchTo(m_nCurrent + 1);
    return true;
}

// Right from the strip: the next arrow, else the next tab without scrolling.
bool CTabBar::ToNextArrowOrTab()
{
    if (m_bNextShown)
        m_nFocus = BarFocusNext;
    else if (Tab(m_nCurrent + 1))
        SwitchTo(m_nCurrent + 1);
    else
        return false;
    return true;
}

int CTabBar::Navigate(UINT key)
{
    bool handled = true;
    switch (m_nFocus) {
    case BarFocusGear:
        if (key == VK_LEFT)
            handled = GoLeft();
        else if (key == VK_UP)
            handled = false;
        else if (key == VK_RIGHT) {
            m_nFocus = BarFocusStrip;
            m_nFocusedTab = m_nFirstVisible;
        } else if (key == VK_DOWN)
            EnterContent();
        break;
    case BarFocusStrip:
        if (key == VK_LEFT) {
            if (--m_nFocusedTab < m_nFirstVisible)
                m_nFocus = BarFocusGear;
        } else if (key == VK_UP) {
            handled = false;
        } else if (key == VK_RIGHT) {
            if (m_nFocusedTab + 1 <= m_nLastVisible)
                ++m_nFocusedTab;
            else if (m_bPreviousShown)
                m_nFocus = BarFocusPrevious;
            else
                handled = ToNextArrowOrTab();
        } else if (key == VK_DOWN) {
            EnterContent();
        }
        break;
    case BarFocusPrevious:
        if (key == VK_LEFT) {
            m_nFocus = BarFocusStrip;
            m_nFocusedTab = m_nLastVisible;
        } else if (key == VK_UP) {
            handled = false;
        } else if (key == VK_RIGHT) {
            handled = ToNextArrowOrTab();
        } else if (key == VK_DOWN) {
            EnterContent();
        }
        break;
    case BarFocusNext:
        if (key == VK_LEFT) {
            if (StripHidden())
                EnterContent();
            else if (m_bPreviousShown)
                m_nFocus = BarFocusPrevious;
            else {
                m_nFocus = BarFocusStrip;
                m_nFocusedTab = m_nLastVisible;
            }
        } else if (key == VK_UP) {
            handled = false;
        } else if (key == VK_RIGHT) {
            handled = GoRight();
        } else if (key == VK_DOWN) {
            if (StripHidden())
                handled = false;
            else
                EnterContent();
        }
        break;
    default:
        if (m_pTabs[m_nCurrent] && m_pTabs[m_nCurrent]->OnNavigate(key))
            break;
        if (key == VK_LEFT) {
            handled = GoLeft();
        } else if (key == VK_UP) {
            if (StripHidden())
                handled = false;
            else if (m_pTabs[0]) {
                m_nFocusedTab = m_nFirstVisible;
                LeaveContent(BarFocusStrip);
            } else {
                LeaveContent(BarFocusGear);
            }
        } else if (key == VK_RIGHT) {
            if (m_pTabs[1] && StripHidden())
                LeaveContent(BarFocusNext);
            else
                handled = GoRight();
        } else if (key == VK_DOWN) {
            handled = false;
        }
        break;
    }
    if (!handled)
        return 0;
    Repaint(LauncherShared().m_hItemWindow);
    return 1;
}

int CTabBar::Action()
{
    HWND hwnd = LauncherShared().m_hItemWindow;
    switch (m_nFocus) {
    case BarFocusContent:
        if (m_pTabs[m_nCurrent])
            m_pTabs[m_nCurrent]->OnAction(hwnd);
        break;
    case BarFocusGear:
        RunOptions(hwnd);
        break;
    case BarFocusStrip:
        if (Tab(m_nFocusedTab) && m_nFocusedTab != m_nCurrent)
            SwitchTo(m_nFocusedTab);
        break;
    case BarFocusPrevious:
        if (m_bPreviousShown)
            --m_nFirstVisible;
        break;
    case BarFocusNext:
        if (m_bNextShown) {
            if (StripHidden())
                SwitchTo(Tab(m_nCurrent + 1) ? m_nCurrent + 1 : 0);
            else
                ++m_nFirstVisible;
        }
        break;
    }
    Repaint(hwnd);
    return 1;
}

void CTabBar::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->OnDrawItem(item, &m_background);
}

void CTabBar::OnMeasureItem(MEASUREITEMSTRUCT& item)
{
    if (m_pTabs[m_nCurrent])
        m_pTabs[m_nCurrent]->OnMeasureItem(item);
}
