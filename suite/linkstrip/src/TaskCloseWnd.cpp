#include "TaskCloseWnd.h"

#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbGDI.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"

#include "ce/shellbars.h"
#include "ce/system.h"
#include "ce/toolhelp.h"

#include <string>
#include <vector>

namespace {

const wchar_t kClassName[] = L"NXClsWnd";
const wchar_t kImageFolder[] = L"LKImages\\";
const wchar_t kLockApplet[] = L"\\windows\\password.cpl";
const wchar_t kHintCaption[] = L"Quillon Pro";
// The day (counted from 1601) the hint's wait started, kept by us.
const wchar_t kHintStartValue[] = L"HintStartDay";
const COLORREF kGlyphKey = 0xB55510;
// The "ok" on the close button's art: white on its red, red on its pressed grey.
const COLORREF kOkInk = RGB(255, 255, 255), kOkPressedInk = RGB(200, 40, 40);
const ULONGLONG kFileTimePerMs = 10000, kFileTimePerDay = 864000000000ULL;

// Geometry in logical pixels.
const int kWidth = 29, kHeight = 26, kTodayStrip = 11, kPopupStrip = 19;
const int kItemWidth = 135, kItemHeight = 18, kSeparatorHeight = 5, kGlyphStrip = 20;

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip: " + text + L"\n").c_str()); }

CTaskCloseWnd* g_instance = nullptr;

ULONGLONG LocalNow();

// The day the launcher first ran, written then; a later day on the clock is
// never moved back, an earlier one starts the wait again.
DWORD HintStartDay()
{
    DWORD today = (DWORD)(LocalNow() / kFileTimePerDay), start = 0;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return today;
    if (!RegReadDword(key, kHintStartValue, start) || start > today) {
        start = today;
        RegSetValueExW(key, kHintStartValue, 0, REG_DWORD, (const BYTE*)&start, sizeof(start));
    }
    RegCloseKey(key);
    return start;
}

ULONGLONG LocalNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

void BringToFront(HWND hwnd)
{
    if (hwnd)
        SetForegroundWindow((HWND)((UINT_PTR)hwnd | 1));
}

void SendWithinTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A hung program must not hang the Today screen with it.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t cls[65] = L"";
    GetClassNameW(hwnd, cls, ARRAYSIZE(cls));
    return cls;
}

std::wstring ProcessImage(HWND hwnd, const std::vector<ce::DeviceProcess>& processes)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    for (const ce::DeviceProcess& p : processes)
        if (p.pid == pid)
            return p.imagePath;
    return std::wstring();
}

HWND TodayWindow()
{
    HWND item = LauncherShared().m_hItemWindow;
    return item ? GetParent(item) : nullptr;
}

}  // namespace

CTaskCloseWnd* CTaskCloseWnd::Instance()
{
    if (!g_instance)
        g_instance = new CTaskCloseWnd();
    return g_instance;
}

void CTaskCloseWnd::DeleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CTaskCloseWnd::CTaskCloseWnd()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Nexalor\\QLX", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"UpdateWindows");
        RegCloseKey(key);
    }
    HintStartDay();
}

CTaskCloseWnd::~CTaskCloseWnd()
{
    if (m_hMenuPen)
        DeleteObject(m_hMenuPen);
    FreeBackground();
    if (m_hWnd && IsWindow(m_hWnd))
        Hide();
    m_hWnd = nullptr;
    ClearTasks();
    ClearAutoClose();
    UnregisterWindowClass();
    m_closeImage.Destroy();
    m_popupImage.Destroy();
    m_todayImage.Destroy();
}

void CTaskCloseWnd::LoadImages(HDC dc)
{
    LoadSuiteImage(m_closeImage, dc, L"CloseBtns.png", L"CloseBtnsHR.png", kImageFolder);
    LoadSuiteImage(m_popupImage, dc, L"PopupBtn.png", L"PopupBtnHR.png", kImageFolder);
    LoadSuiteImage(m_todayImage, dc, L"CW_Today.png", L"CW_TodayHR.png", kImageFolder);
}

int CTaskCloseWnd::ScreenWidth() const { return GetSystemMetrics(SM_CXSCREEN); }

HWND CTaskCloseWnd::FindTitleBar()
{
    struct Search {
        RECT wanted;
        HWND found;
    } search = {{0, 0, ScreenWidth(), Scale(kHeight)}, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = (Search*)lp;
            RECT r;
            if (IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r) && EqualRect(&r, &s->wanted)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

BOOL CTaskCloseWnd::UnregisterWindowClass()
{
    BOOL ok = UnregisterClassW(kClassName, LauncherShared().m_hModule);
    m_atom = 0;
    return ok;
}

void CTaskCloseWnd::Show()
{
    if (m_hWnd) {
        BringToFront(m_hWnd);
        return;
    }
    HINSTANCE module = LauncherShared().m_hModule;
    if (!m_atom) {
        UnregisterClassW(kClassName, module);
        WNDCLASSW wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = module;
        wc.lpszClassName = kClassName;
        m_atom = RegisterClassW(&wc);
    }
    if (!m_hTitleBar || !IsWindow(m_hTitleBar))
        m_hTitleBar = FindTitleBar();
    if (!m_hTitleBar) {
        Log(L"no title bar: the close button stays off");
        return;
    }
    int width = Scale(kWidth);
    CreateWindowExW(WS_EX_NOANIMATION | WS_EX_TOPMOST, kClassName, L"", WS_CHILD | WS_VISIBLE, ScreenWidth() - width, 0,
                    width, Scale(kHeight), m_hTitleBar, nullptr, module, nullptr);
}

BOOL CTaskCloseWnd::Hide()
{
    if (!m_hWnd)
        return 0;
    SendMessageW(m_hWnd, WM_CLOSE, TOOL_CLOSE_MARKER, 0);
    m_hWnd = nullptr;
    FreeBackground();
    return UnregisterWindowClass();
}

void CTaskCloseWnd::Refresh()
{
    if (!m_hWnd)
        return;
    m_bRecapture = TRUE;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
    SetTimer(m_hWnd, TIMER_RECAPTURE, RECAPTURE_MS, nullptr);
}

int CTaskCloseWnd::WindowKind(HWND hwnd)
{
    std::wstring cls = ClassOf(hwnd);
    if (!_wcsicmp(cls.c_str(), L"DesktopExplorerWindow"))
        return TaskWindowToday;
    if (!_wcsicmp(cls.c_str(), L"Explore"))
        return TaskWindowExplorer;
    return TaskWindowProgram;
}

void CTaskCloseWnd::ClearTasks()
{
    for (DWORD i = 0; i < m_dwTaskCount; ++i) {
        delete[] m_tasks[i].title;
        if (m_tasks[i].icon)
            DestroyIcon(m_tasks[i].icon);
        m_tasks[i] = TaskEntry{nullptr, nullptr, nullptr, TRUE};
    }
    m_dwTaskCount = 0;
}

void CTaskCloseWnd::ClearAutoClose()
{
    // The icons belong to the task list.
    for (AutoCloseEntry& e : m_autoClose)
        e = AutoCloseEntry{};
}

void CTaskCloseWnd::RefreshTasks()
{
    ClearTasks();
    struct Walk {
        CTaskCloseWnd* self;
        std::vector<ce::DeviceProcess> processes;
    } walk = {this, ce::DeviceProcesses()};
    BOOL showSync = LauncherShared().m_settings.m_nShowSync;
    struct Ctx {
        Walk* walk;
        BOOL showSync;
    } ctx = {&walk, showSync};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* c = (Ctx*)lp;
            CTaskCloseWnd* self = c->walk->self;
            if (self->m_dwTaskCount >= TASK_MAX_ENTRIES)
                return FALSE;
            LONG style = GetWindowLongW(hwnd, GWL_STYLE);
            LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
            if (!(style & WS_VISIBLE) || (style & (WS_CHILD | WS_POPUP)) || (exStyle & WS_EX_TOOLWINDOW))
                return TRUE;
            wchar_t title[256] = L"";
            GetWindowTextW(hwnd, title, ARRAYSIZE(title));
            std::wstring image;
            if (!title[0]) {
                image = ProcessImage(hwnd, c->walk->processes);
                if (!_wcsicmp(image.c_str(), L"\\Windows\\calc.exe"))
                    lstrcpyW(title, L"Calculator");
            }
            if (GetParent(hwnd) || !title[0] || !wcscmp(title, L"MS_SIPBUTTON") || !wcscmp(title, L"Phone") ||
                (!c->showSync && !wcscmp(title, L"ActiveSync")))
                return TRUE;
            TaskEntry& e = self->m_tasks[self->m_dwTaskCount++];
            e.hwnd = hwnd;
            e.title = CopyString(title);
            e.listed = TRUE;
            e.icon = nullptr;
            if (image.empty())
                image = ProcessImage(hwnd, c->walk->processes);
            SHFILEINFOW info = {};
            if (!image.empty() && SHGetFileInfoW(image.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON))
                e.icon = info.hIcon;
            return TRUE;
        },
        (LPARAM)&ctx);
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        for (DWORD j = i + 1; j < m_dwTaskCount; ++j)
            if (!wcscmp(m_tasks[i].title, m_tasks[j].title))
                m_tasks[j].listed = FALSE;
}

void CTaskCloseWnd::PressShellClose(HWND titleBar)
{
    LPARAM at = MAKELPARAM(ScreenWidth() - 20, 0);
    SendMessageW(titleBar, WM_LBUTTONDOWN, 0, at);
    SendMessageW(titleBar, WM_LBUTTONUP, 0, at);
}

BOOL CTaskCloseWnd::CloseProgram(HWND owner, HWND target)
{
    HWND titleBar = owner ? GetParent(owner) : nullptr;
    if (!titleBar)
        titleBar = m_hTitleBar ? m_hTitleBar : FindTitleBar();
    if (!target || WindowKind(target) != TaskWindowProgram) {
        PressShellClose(titleBar);
        return 0;
    }
    bool listed = false;
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        listed = listed || m_tasks[i].hwnd == target;
    BringToFront(target);
    Sleep(50);
    PressShellClose(titleBar);
    Sleep(50);
    SendWithinTimeout(target, WM_CLOSE, 0, 0);
    // The device's confirmation goes only to a program's own top-level window:
    // an IDOK to any other window could confirm a question nobody read.
    if (listed && IsWindow(target))
        SendWithinTimeout(target, WM_COMMAND, IDOK, 0);
    return 1;
}

BOOL CTaskCloseWnd::CloseProgramGroup(HWND owner, HWND target)
{
    RefreshTasks();
    const wchar_t* title = nullptr;
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        if (m_tasks[i].hwnd == target)
            title = m_tasks[i].title;
    if (!title)
        return CloseProgram(owner, target);
    std::wstring wanted = title;
    // The list changes under the closing: take the windows first.
    std::vector<HWND> group;
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        if (wanted == m_tasks[i].title)
            group.push_back(m_tasks[i].hwnd);
    BOOL closed = 0;
    for (HWND w : group)
        closed |= CloseProgram(owner, w);
    return closed;
}

void CTaskCloseWnd::CloseAllTasks(HWND spared)
{
    RefreshTasks();
    std::vector<HWND> targets;
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        if (m_tasks[i].hwnd != spared)
            targets.push_back(m_tasks[i].hwnd);
    HWND today = nullptr;
    for (HWND w : targets) {
        if (!IsWindow(w))
            continue;
        if (WindowKind(w) == TaskWindowToday)
            today = w;
        CloseProgramGroup(m_hWnd, w);
    }
    if (today && !spared)
        BringToFront(today);
}

BOOL CTaskCloseWnd::CanLockDevice()
{
    HMODULE applet = LoadLibraryW(kLockApplet);
    if (!applet)
        return FALSE;
    BOOL has = GetProcAddress(applet, "LockDevice") != nullptr;
    FreeLibrary(applet);
    return has;
}

void CTaskCloseWnd::ShowTaskMenu()
{
    m_crMenuText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    if (m_hMenuPen)
        DeleteObject(m_hMenuPen);
    m_hMenuPen = CreatePen(PS_SOLID, 1, m_crMenuText);
    RefreshTasks();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    m_nMenuHeight = 0;
    for (DWORD i = 0; i < m_dwTaskCount; ++i)
        if (m_tasks[i].listed) {
            AppendMenuW(menu, MF_OWNERDRAW, IDM_TASK_FIRST + i, nullptr);
            m_nMenuHeight += Scale(kItemHeight);
        }
    UINT commands[] = {IDM_TASK_SEPARATOR, IDM_TASK_CLOSE_ALL, IDM_TASK_CLOSE_OTHERS, IDM_TASK_POWER_OFF,
                       IDM_TASK_LOCK};
    for (UINT id : commands) {
        if (id == IDM_TASK_LOCK && !CanLockDevice())
            continue;
        AppendMenuW(menu, MF_OWNERDRAW, id, nullptr);
        m_nMenuHeight += Scale(id == IDM_TASK_SEPARATOR ? kSeparatorHeight : kItemHeight);
    }
    TrackPopupMenuEx(menu, TPM_RIGHTALIGN, ScreenWidth(), Scale(kHeight), m_hWnd, nullptr);
    DestroyMenu(menu);
}

int CTaskCloseWnd::TrackedCount() const
{
    int n = 0;
    for (const AutoCloseEntry& e : m_autoClose)
        n += e.hwnd != nullptr;
    return n;
}

void CTaskCloseWnd::AutoClose()
{
    int minutes = LauncherShared().m_settings.m_nAutoCloseMinutes;
    if (minutes <= 0)
        return;
    RefreshTasks();
    ULONGLONG now = LocalNow();
    HWND front = GetForegroundWindow();
    ULONGLONG limit = (ULONGLONG)minutes * 60000 * kFileTimePerMs;
    for (AutoCloseEntry& e : m_autoClose) {
        if (!e.hwnd)
            continue;
        bool present = false;
        for (DWORD i = 0; i < m_dwTaskCount; ++i)
            present = present || (m_tasks[i].listed && m_tasks[i].hwnd == e.hwnd);
        if (!present) {
            e = AutoCloseEntry{};
            continue;
        }
        // A clock set back makes no age: the window is seen anew.
        if (e.hwnd == front)
            continue;
        if (now < e.firstSeen) {
            e.firstSeen = now;
            continue;
        }
        if (now - e.firstSeen > limit) {
            HWND target = e.hwnd;
            e = AutoCloseEntry{};
            CloseProgramGroup(m_hWnd, target);
        }
    }
    BringToFront(front);
    for (DWORD i = 0; i < m_dwTaskCount; ++i) {
        HWND w = m_tasks[i].hwnd;
        // The Today screen and File Explorer are never closed, so never followed.
        if (!w || WindowKind(w) != TaskWindowProgram)
            continue;
        bool tracked = false;
        for (const AutoCloseEntry& e : m_autoClose)
            tracked = tracked || e.hwnd == w;
        if (tracked)
            continue;
        for (AutoCloseEntry& e : m_autoClose)
            if (!e.hwnd) {
                e = AutoCloseEntry{w, m_tasks[i].icon, m_tasks[i].listed, now};
                break;
            }
    }
}

void CTaskCloseWnd::CheckHint()
{
    CLauncherSettings& settings = LauncherShared().m_settings;
    if (settings.m_nHintShown)
        return;
    // Whole days are counted, across month and year ends.
    DWORD today = (DWORD)(LocalNow() / kFileTimePerDay);
    if (today - HintStartDay() <= 2)
        return;
    settings.m_nHintShown = 1;
    MessageBoxW(m_hWnd, LauncherString(IDS_EDIT_ICON_HINT).c_str(), kHintCaption, MB_OK);
    settings.SaveOptions();
}

void CTaskCloseWnd::FreeBackground()
{
    if (m_hBackDC) {
        SelectObject(m_hBackDC, m_hOldBackBitmap);
        DeleteDC(m_hBackDC);
    }
    if (m_hBackBitmap)
        DeleteObject(m_hBackBitmap);
    m_hBackDC = nullptr;
    m_hBackBitmap = m_hOldBackBitmap = nullptr;
}

void CTaskCloseWnd::Capture()
{
    RECT w;
    GetWindowRect(m_hWnd, &w);
    int width = w.right - w.left, height = w.bottom - w.top;
    m_bRecapture = FALSE;
    FreeBackground();
    HDC screen = GetDC(m_hWnd);
    m_hBackDC = CreateCompatibleDC(screen);
    m_hBackBitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(m_hWnd, screen);
    if (!m_hBackDC || !m_hBackBitmap) {
        FreeBackground();
        return;
    }
    m_hOldBackBitmap = (HBITMAP)SelectObject(m_hBackDC, m_hBackBitmap);
    HWND bar = GetParent(m_hWnd);
    ShowWindow(m_hWnd, SW_HIDE);
    RECT under = w;
    MapWindowPoints(nullptr, bar, (POINT*)&under, 2);
    InvalidateRect(bar, &under, TRUE);
    UpdateWindow(bar);
    HDC barDC = GetDC(bar);
    BitBlt(m_hBackDC, 0, 0, width, height, barDC, under.left, 0, SRCCOPY);
    ReleaseDC(bar, barDC);
    // Wipe the shell's glyphs row by row, keeping gradients.
    for (int y = 0; y < height; ++y) {
        COLORREF ref = GetPixel(m_hBackDC, 0, y);
        for (int x = 1; x < width; ++x) {
            COLORREF p = GetPixel(m_hBackDC, x, y);
            int s =
                abs((GetRValue(p) + GetGValue(p) + GetBValue(p)) - (GetRValue(ref) + GetGValue(ref) + GetBValue(ref)));
            int r = abs(GetRValue(p) - GetRValue(ref));
            if (s <= 20 && r <= 10)
                ref = p;
            else
                SetPixel(m_hBackDC, x, y, ref);
        }
    }
    ShowWindow(m_hWnd, SW_SHOWNA);
}

void CTaskCloseWnd::Paint(HWND hwnd, HDC dc)
{
    if (m_bRecapture || !m_hBackDC) {
        Capture();
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, m_hBackDC, 0, 0, SRCCOPY);
    if (m_nFrontKind != TaskWindowToday) {
        if (m_closeImage.GetDC()) {
            int frame = m_closeImage.m_nWidth / 4;
            int index = (m_bPressed ? 1 : 0) + 2 * (m_bOkStyle ? 1 : 0);
            TransparentImage(dc, Scale(kTodayStrip), Scale(1), frame, m_closeImage.m_nHeight, m_closeImage.GetDC(),
                             index * frame, 0, frame, m_closeImage.m_nHeight, ORB_TRANSPARENT_KEY);
            // Written, not drawn: the launcher's font has the letters at every density.
            if (m_bOkStyle) {
                RECT button = {Scale(kTodayStrip), Scale(1), Scale(kTodayStrip) + frame,
                               Scale(1) + m_closeImage.m_nHeight};
                DrawTextInRect(dc, L"ok", button, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                               LauncherShared().m_hBoldFont, m_bPressed ? kOkPressedInk : kOkInk);
            }
        }
        if (m_todayImage.GetDC())
            TransparentImage(dc, 0, 0, m_todayImage.m_nWidth, m_todayImage.m_nHeight, m_todayImage.GetDC(), 0, 0,
                             m_todayImage.m_nWidth, m_todayImage.m_nHeight, kGlyphKey);
    }
    if (m_popupImage.GetDC())
        TransparentImage(dc, Scale(15), Scale(kPopupStrip), m_popupImage.m_nWidth, m_popupImage.m_nHeight,
                         m_popupImage.GetDC(), 0, 0, m_popupImage.m_nWidth, m_popupImage.m_nHeight, kGlyphKey);
}

void CTaskCloseWnd::OnPenDown(int x, int y)
{
    // The pen may come before the next poll saw a new window in front.
    UpdateFront();
    if (x < Scale(kTodayStrip)) {
        RefreshTasks();
        for (DWORD i = 0; i < m_dwTaskCount; ++i)
            if (WindowKind(m_tasks[i].hwnd) == TaskWindowToday)
                BringToFront(m_tasks[i].hwnd);
        // The Today screen is no program window: bring it however it is made.
        if (HWND today = TodayWindow())
            BringToFront(today);
        return;
    }
    if (y >= Scale(kPopupStrip) || m_nFrontKind == TaskWindowToday) {
        ShowTaskMenu();
        return;
    }
    int kind = WindowKind(GetForegroundWindow());
    if (kind != TaskWindowProgram) {
        m_bSpecialTarget = TRUE;
    } else {
        if (!m_dwPressTime) {
            SetTimer(m_hWnd, TIMER_CLOSE_HOLD, CLOSE_HOLD_MS, nullptr);
            m_dwPressTime = GetTickCount();
        }
        m_bSpecialTarget = FALSE;
    }
    m_bPressed = TRUE;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTaskCloseWnd::OnPenUp(int, int y)
{
    if (y >= Scale(kPopupStrip))
        return;
    m_bPressed = FALSE;
    KillTimer(m_hWnd, TIMER_CLOSE_HOLD);
    // A hold already acted when its timer ran; then no press time is left.
    bool tap = m_dwPressTime && GetTickCount() - m_dwPressTime < CLOSE_HOLD_MS;
    if (tap || m_bSpecialTarget) {
        if (LauncherShared().m_settings.m_nTapXCloses)
            CloseProgramGroup(m_hWnd, GetForegroundWindow());
        else
            PressShellClose(GetParent(m_hWnd));
    }
    m_bSpecialTarget = FALSE;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    m_dwPressTime = 0;
}

void CTaskCloseWnd::OnTimer(UINT_PTR id)
{
    if (id == TIMER_CLOSE_HOLD) {
        KillTimer(m_hWnd, TIMER_CLOSE_HOLD);
        m_dwPressTime = 0;
        if (LauncherShared().m_settings.m_nTapXCloses)
            PressShellClose(GetParent(m_hWnd));
        else if (!CloseProgramGroup(m_hWnd, GetForegroundWindow()))
            return;
        sndPlaySoundW(L"SystemDefault", SND_ASYNC);
    } else if (id == TIMER_RECAPTURE) {
        KillTimer(m_hWnd, TIMER_RECAPTURE);
        m_bRecapture = TRUE;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        UpdateWindow(m_hWnd);
    } else if (id == TIMER_FRONT_POLL) {
        OnPoll();
    }
}

void CTaskCloseWnd::UpdateFront()
{
    HWND front = GetForegroundWindow();
    if (front == m_hLastFront)
        return;
    m_hLastFront = front;
    BOOL ok = ce::ShowsTitleBarOk(front) ? TRUE : FALSE;
    int kind = front ? WindowKind(front) : TaskWindowProgram;
    if (ok != m_bOkStyle || kind != m_nFrontKind) {
        m_bOkStyle = ok;
        m_nFrontKind = kind;
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CTaskCloseWnd::OnPoll()
{
    UpdateFront();
    if (++m_nPollCounter > POLLS_PER_AUTO_CLOSE) {
        m_nPollCounter = 0;
        AutoClose();
        if (++m_nHourCounter > PASSES_PER_HINT_CHECK) {
            m_nHourCounter = 0;
            CheckHint();
        }
    }
}

void CTaskCloseWnd::MeasureItem(MEASUREITEMSTRUCT& mis)
{
    mis.itemWidth = Scale(kItemWidth);
    mis.itemHeight = Scale(mis.itemID == IDM_TASK_SEPARATOR ? kSeparatorHeight : kItemHeight);
}

void CTaskCloseWnd::DrawItem(const DRAWITEMSTRUCT& dis)
{
    CLauncherShared& shared = LauncherShared();
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    int width = ScreenWidth(), height = GetSystemMetrics(SM_CYSCREEN);
    HWND today = TodayWindow();
    if (dis.itemID == IDM_TASK_FIRST && today) {
        // The whole menu shows the Today background under it, painted once.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ old = SelectObject(mem, bmp);
        TODAYDRAWWATERMARKINFO info = {mem, {0, 0, width, height}, today};
        SendMessageW(today, TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        BitBlt(dc, 0, 0, r.right - r.left, m_nMenuHeight, mem, width - r.left - r.right, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    SetBkMode(dc, TRANSPARENT);
    RECT text = r;
    text.left += Scale(kGlyphStrip);
    UINT format = DT_VCENTER | DT_SINGLELINE;
    COLORREF colour = shared.m_crText;
    HFONT font = shared.m_hBoldFont;
    auto stripIcon = [&](int index) {
        COrbBmp& strip = shared.m_smallIcons;
        if (!strip.GetDC())
            return;
        int side = strip.m_nHeight;
        TransparentImage(dc, r.right - Scale(19), r.top + Scale(1), side, side, strip.GetDC(), index * side, 0, side,
                         side, ORB_TRANSPARENT_KEY);
    };
    if (dis.itemID >= IDM_TASK_FIRST && dis.itemID < IDM_TASK_FIRST + m_dwTaskCount) {
        const TaskEntry& e = m_tasks[dis.itemID - IDM_TASK_FIRST];
        if (e.icon)
            DrawIconEx(dc, Scale(2), r.top + Scale(2), e.icon, 0, 0, 0, nullptr, DI_NORMAL);
        text.right -= Scale(10);
        DrawTextInRect(dc, e.title, text, format, font, colour);
        if (WindowKind(e.hwnd) == TaskWindowProgram && m_closeImage.GetDC()) {
            int frame = m_closeImage.m_nWidth / 4;
            TransparentImage(dc, r.right - Scale(19), r.top + Scale(1), frame, m_closeImage.m_nHeight,
                             m_closeImage.GetDC(), 0, 0, frame, m_closeImage.m_nHeight, ORB_TRANSPARENT_KEY);
        }
        return;
    }
    wchar_t label[41] = L"";
    switch (dis.itemID) {
    case IDM_TASK_SEPARATOR: {
        HGDIOBJ old = SelectObject(dc, m_hMenuPen);
        MoveToEx(dc, r.left + Scale(4), r.top + Scale(2), nullptr);
        LineTo(dc, r.right - Scale(4), r.top + Scale(2));
        SelectObject(dc, old);
        return;
    }
    case IDM_TASK_CLOSE_ALL:
        LoadLauncherString(IDS_CLOSE_ALL_TASKS, label, ARRAYSIZE(label));
        break;
    case IDM_TASK_CLOSE_OTHERS:
        LoadLauncherString(IDS_CLOSE_ALL_BUT_ACTIVE, label, ARRAYSIZE(label));
        break;
    case IDM_TASK_POWER_OFF:
        LoadLauncherString(IDS_TASK_POWER_OFF, label, ARRAYSIZE(label));
        stripIcon(53);
        break;
    case IDM_TASK_LOCK:
        LoadLauncherString(IDS_LOCK_DEVICE, label, ARRAYSIZE(label));
        stripIcon(4);
        break;
    default:
        return;
    }
    DrawTextInRect(dc, label, text, format, font, colour);
}

void CTaskCloseWnd::OnCommand(UINT id)
{
    if (id >= IDM_TASK_FIRST && id < IDM_TASK_FIRST + m_dwTaskCount) {
        HWND target = m_tasks[id - IDM_TASK_FIRST].hwnd;
        POINT at = {(short)LOWORD(GetMessagePos()), (short)HIWORD(GetMessagePos())};
        if (at.x > ScreenWidth() - Scale(kGlyphStrip)) {
            HWND front = GetForegroundWindow();
            if (CloseProgramGroup(m_hWnd, target)) {
                BringToFront(front);
                ShowTaskMenu();
            }
        } else {
            BringToFront(target);
        }
        return;
    }
    switch (id) {
    case IDM_TASK_CLOSE_ALL:
        for (int i = 0; i < 3; ++i)
            CloseAllTasks(nullptr);
        sndPlaySoundW(L"SystemDefault", SND_ASYNC);
        break;
    case IDM_TASK_CLOSE_OTHERS: {
        HWND front = GetForegroundWindow();
        for (int i = 0; i < 3; ++i)
            CloseAllTasks(front);
        BringToFront(front);
        sndPlaySoundW(L"SystemDefault", SND_ASYNC);
        break;
    }
    case IDM_TASK_POWER_OFF:
        PressPowerKey();
        break;
    case IDM_TASK_LOCK:
        if (HMODULE applet = LoadLibraryW(kLockApplet)) {
            if (auto lock = (PFN_LockDevice)(void*)GetProcAddress(applet, "LockDevice"))
                lock();
            FreeLibrary(applet);
        }
        break;
    }
}

LRESULT CALLBACK CTaskCloseWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Instance()->OnMessage(hwnd, msg, wParam, lParam);
}

LRESULT CTaskCloseWnd::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        m_bRecapture = TRUE;
        m_hWnd = hwnd;
        SetTimer(hwnd, TIMER_FRONT_POLL, FRONT_POLL_MS, nullptr);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        if (wParam != TOOL_CLOSE_MARKER)
            return 0;
        m_hWnd = nullptr;
        KillTimer(hwnd, TIMER_FRONT_POLL);
        KillTimer(hwnd, TIMER_CLOSE_HOLD);
        KillTimer(hwnd, TIMER_RECAPTURE);
        break;
    case WM_MEASUREITEM:
        if (lParam)
            MeasureItem(*(MEASUREITEMSTRUCT*)lParam);
        return 1;
    case WM_DRAWITEM:
        if (lParam && (((DRAWITEMSTRUCT*)lParam)->itemAction & ODA_DRAWENTIRE))
            DrawItem(*(const DRAWITEMSTRUCT*)lParam);
        return 1;
    case WM_LBUTTONDOWN:
        OnPenDown((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case WM_LBUTTONUP:
        OnPenUp((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
