#include "StartButton.h"

#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"
#include "TabBar.h"
#include "TaskCloseWnd.h"

#include "ce/shell.h"

namespace {

const wchar_t kClassName[] = L"CLStartBar";
const wchar_t kImageFolder[] = L"LKImages\\";
// Logical pixels.
const int kButtonWidth = 27, kButtonHeight = 26, kCellWidth = 70, kRowHeight = 67, kIconSide = 32, kTextTop = 34,
          kTitleBarHeight = 26;
const int kMenuMargin = 26;
// The task-bar point a plain tap is handed on at.
const int kShellTapX = 3, kShellTapY = 3;

}  // namespace

CStartButton::~CStartButton()
{
    Hide();
    m_capture.Destroy();
    m_startImage.Destroy();
}

HWND CStartButton::Show(HINSTANCE module, CTabBar* links)
{
    m_hModule = module;
    m_pLinks = links;
    if (m_hWnd) {
        SetForegroundWindow((HWND)((UINT_PTR)m_hWnd | 1));
        return m_hWnd;
    }
    if (!m_atom) {
        WNDCLASSW wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = module;
        wc.lpszClassName = kClassName;
        m_atom = RegisterClassW(&wc);
    }
    HWND bar = FindWindowW(L"HHTaskBar", L"");
    if (!bar)
        return nullptr;
    CreateWindowExW(WS_EX_NOANIMATION | WS_EX_TOPMOST, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                    Scale(kButtonWidth), Scale(kButtonHeight), bar, nullptr, module, this);
    // A new child lies under its older siblings: the bar's own start button
    // would take every tap, so the button goes over it.
    if (m_hWnd)
        SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return m_hWnd;
}

void CStartButton::Hide()
{
    if (m_hWnd) {
        SendMessageW(m_hWnd, WM_CLOSE, TOOL_CLOSE_MARKER, 0);
        m_hWnd = nullptr;
    }
    m_capture.Destroy();
    m_startImage.Destroy();
    m_pLinks = nullptr;
    FreeCells();
    if (m_hModule)
        UnregisterClassW(kClassName, m_hModule);
    m_atom = 0;
}

void CStartButton::Refresh()
{
    if (!m_hWnd)
        return;
    Recapture();
}

void CStartButton::Recapture()
{
    m_bRecapture = TRUE;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

int CStartButton::CellCount() const
{
    int n = 0;
    for (const MenuCell& c : m_cells)
        n += c.link != nullptr;
    return n;
}

void CStartButton::FreeCells()
{
    for (MenuCell& c : m_cells) {
        if (c.icon)
            DestroyIcon(c.icon);
        c = MenuCell{};
    }
}

void CStartButton::Paint(HWND hwnd, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!m_bRecapture && m_capture.GetDC()) {
        BitBlt(dc, 0, 0, rc.right, rc.bottom, m_capture.GetDC(), 0, 0, SRCCOPY);
        return;
    }
    m_capture.Destroy();
    if (!m_capture.Create(dc, rc, false, true, false))
        return;
    m_bRecapture = FALSE;
    // The shell draws its own button again under ours, and we keep its pixels.
    HWND bar = GetParent(hwnd);
    ShowWindow(hwnd, SW_HIDE);
    RECT under = rc;
    MapWindowPoints(hwnd, bar, (POINT*)&under, 2);
    InvalidateRect(bar, &under, TRUE);
    UpdateWindow(bar);
    HDC barDC = GetDC(bar);
    BitBlt(m_capture.GetDC(), 0, 0, rc.right, rc.bottom, barDC, under.left, under.top, SRCCOPY);
    ReleaseDC(bar, barDC);
    if (m_startImage.GetDC())
        TransparentImage(m_capture.GetDC(), 0, 0, m_startImage.m_nWidth, m_startImage.m_nHeight, m_startImage.GetDC(),
                         0, 0, m_startImage.m_nWidth, m_startImage.m_nHeight, ORB_TRANSPARENT_KEY);
    ShowWindow(hwnd, SW_SHOWNA);
    // The button goes back on screen with its picture in this same update:
    // left to a later paint, the shell's button shows in its place meanwhile,
    // as during every row the link menu draws.
    HDC own = GetDC(hwnd);
    BitBlt(own, 0, 0, rc.right, rc.bottom, m_capture.GetDC(), 0, 0, SRCCOPY);
    ReleaseDC(hwnd, own);
    ValidateRect(hwnd, nullptr);
}

void CStartButton::OnPenDown(int x, int y)
{
    SHRGINFO info = {sizeof(info), m_hWnd, {x, y}, SHRG_RETURNCMD | SHRG_LONGDELAY};
    bool held = SHRecognizeGesture(&info) == GN_CONTEXTMENU;
    bool menu = LauncherShared().m_settings.m_nTapNHold ? !held : held;
    if (menu)
        ShowLinkMenu();
    else
        SendMessageW(GetParent(m_hWnd), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kShellTapX, kShellTapY));
}

void CStartButton::ShowLinkMenu()
{
    FreeCells();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    // The device's screen, which is the desktop window's client area there.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    m_nColumns = (width - Scale(kMenuMargin)) / Scale(kCellWidth);
    m_nRows = height / Scale(kRowHeight);
    for (int r = 0; r < m_nRows; ++r)
        AppendMenuW(menu, MF_OWNERDRAW, IDM_START_FIRST_ROW + r, nullptr);
    int links = m_pLinks ? m_pLinks->CountStartLinks() : 0;
    int cells = links;
    if (cells > m_nRows * m_nColumns)
        cells = m_nRows * m_nColumns;
    if (cells > START_MAX_CELLS)
        cells = START_MAX_CELLS;
    for (int i = 0; i < cells; ++i) {
        CLink* link = m_pLinks->GetStartLink(i);
        m_cells[i].link = link;
        if (link && link->m_nKind != LinkKindLarge && link->m_nIcon == 255)
            m_cells[i].icon = GetProgramIcon(link->m_pszPath, link->m_pszParameters, SHGFI_ICON);
    }
    TrackPopupMenuEx(menu, 0, 0, Scale(kTitleBarHeight), m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CStartButton::DrawRow(const DRAWITEMSTRUCT& dis)
{
    CLauncherShared& shared = LauncherShared();
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    int row = (int)dis.itemID - IDM_START_FIRST_ROW;
    if (row == 0 && shared.m_hItemWindow) {
        HWND today = GetParent(shared.m_hItemWindow);
        TODAYDRAWWATERMARKINFO info = {dc, {r.left, 0, r.right, GetSystemMetrics(SM_CYSCREEN)}, today};
        SendMessageW(today, TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
    }
    SetBkMode(dc, TRANSPARENT);
    int cell = Scale(kCellWidth);
    for (int c = 0; c < m_nColumns; ++c) {
        int index = row * m_nColumns + c;
        if (index < 0 || index >= START_MAX_CELLS || !m_cells[index].link)
            continue;
        CLink* link = m_cells[index].link;
        POINT at = {c * cell + (cell - Scale(kIconSide)) / 2, r.top};
        if (m_cells[index].icon)
            DrawIconEx(dc, at.x + 1, at.y + 1, m_cells[index].icon, 0, 0, 0, nullptr, DI_NORMAL);
        else
            link->Draw(dc, at, 1);
        RECT text = {c * cell, r.top + Scale(kTextTop), c * cell + cell, r.bottom};
        DrawTextInRect(dc, link->m_pszName ? link->m_pszName : L"", text, DT_CENTER | DT_WORDBREAK, shared.m_hBoldFont,
                       shared.m_crText);
    }
}

void CStartButton::OnCommand(UINT id)
{
    if (id < IDM_START_FIRST_ROW || m_nColumns <= 0)
        return;
    DWORD pos = GetMessagePos();
    int column = (short)LOWORD(pos) / Scale(kCellWidth);
    int index = (int)(id - IDM_START_FIRST_ROW) * m_nColumns + column;
    if (column >= m_nColumns || index >= START_MAX_CELLS || !m_cells[index].link)
        return;
    m_cells[index].link->Launch(LauncherShared().m_settings, LauncherShared().m_hItemWindow);
    FreeCells();
}

LRESULT CALLBACK CStartButton::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        auto* self = (CStartButton*)((CREATESTRUCTW*)lParam)->lpCreateParams;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)self);
        if (self)
            self->m_hWnd = hwnd;
    }
    auto* self = (CStartButton*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->OnMessage(hwnd, msg, wParam, lParam);
}

LRESULT CStartButton::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        m_bRecapture = TRUE;
        if (!LauncherShared().m_settings.m_nStartTransparent) {
            HDC dc = GetDC(hwnd);
            LoadSuiteImage(m_startImage, dc, L"start.png", L"startHR.png", kImageFolder);
            ReleaseDC(hwnd, dc);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
    case WM_SETTINGCHANGE:
        Recapture();
        return 0;
    case WM_CLOSE:
        // Only the owner's own close ends the button.
        if (wParam != TOOL_CLOSE_MARKER)
            return 0;
        m_hWnd = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        if (m_hWnd == hwnd)
            m_hWnd = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        OnPenDown((short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case WM_MEASUREITEM:
        if (lParam) {
            auto* mis = (MEASUREITEMSTRUCT*)lParam;
            mis->itemWidth = Scale(kCellWidth) * m_nColumns;
            mis->itemHeight = Scale(kRowHeight);
        }
        return 1;
    case WM_DRAWITEM:
        if (lParam) {
            const auto* dis = (const DRAWITEMSTRUCT*)lParam;
            if (dis->itemAction == ODA_DRAWENTIRE)
                DrawRow(*dis);
            // Drawing the menu may have covered the bar: take its pixels again.
            Recapture();
        }
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
