#include "ceplatform.h"

#include "ce/device.h"
#include "ce/shellbars.h"

namespace ce {

const wchar_t kTaskBarClass[] = L"HHTaskBar";
const wchar_t kExplorerClass[] = L"Explore";

namespace {

const wchar_t kStartClass[] = L"CeShellStart";
const wchar_t kPlainClass[] = L"CeShellWindow";
// Set on the bar between a pen-down and a pen-up on its close button.
const wchar_t kClosePressedProp[] = L"CeShellClosePressed";
// Set on the bar while its close button reads "ok" for the window in front.
const wchar_t kShowsOkProp[] = L"CeShellShowsOk";
// How often the bar looks whether the window in front asks for OK: a window
// asks for it (or stops) without the bar being told.
const UINT_PTR kFrontTimer = 1;
const UINT kFrontPollMs = 200;

void LogFailure(const wchar_t* text) { OutputDebugStringW((std::wstring(L"ceshell: ") + text + L"\n").c_str()); }

void RecordShell(const wchar_t* what) { RecordEvent(L"shell", what); }

bool OnCloseButton(HWND bar, int x)
{
    RECT rc;
    GetClientRect(bar, &rc);
    return x >= rc.right - CShellBars::Scale(kCloseButtonLogicalWidth) && x < rc.right;
}

bool OnStartButton(int x, int y)
{
    return x >= 0 && y >= 0 && x < CShellBars::Scale(kStartButtonLogicalWidth) &&
           y < CShellBars::Scale(kTaskBarLogicalHeight);
}

void PaintBar(HWND hwnd, bool start)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = CreateSolidBrush(kTaskBarColour);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    if (start) {
        DrawTextW(dc, L"S", 1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        RECT close = rc;
        close.left = rc.right - CShellBars::Scale(kCloseButtonLogicalWidth);
        const bool ok = GetPropW(hwnd, kShowsOkProp) != nullptr;
        DrawTextW(dc, ok ? L"ok" : L"X", -1, &close, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

// The window in front shows OK in the title bar (the bar itself never does).
bool FrontShowsOk(HWND bar)
{
    HWND front = GetForegroundWindow();
    return front && front != bar && TitleBarOkWindow(front);
}

// The close button reads what a tap on it does now: "ok" or "X".
void FollowFront(HWND bar)
{
    const bool ok = FrontShowsOk(bar);
    if (ok == (GetPropW(bar, kShowsOkProp) != nullptr))
        return;
    if (ok)
        SetPropW(bar, kShowsOkProp, (HANDLE)1);
    else
        RemovePropW(bar, kShowsOkProp);
    InvalidateRect(bar, nullptr, FALSE);
}

// The X of a program that shows no OK does not end it: the program goes
// behind the others, still running, and the window now on top comes to the front.
void SendBack(HWND front, HWND bar)
{
    RecordShell(L"sent back");
    SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == front || w == bar || !IsWindowVisible(w) || (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST))
            continue;
        SetForegroundWindow(w);
        return;
    }
}

HWND MakePlain(const wchar_t* cls, const wchar_t* title, int x, int y)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    return CreateWindowExW(0, cls, title, WS_OVERLAPPED | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr, instance,
                           nullptr);
}

}  // namespace

int CShellBars::Scale(int logical)
{
    HDC screen = GetDC(nullptr);
    int ppi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return (logical * ppi + 48) / 96;
}

bool CShellBars::Create(bool others)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpfnWndProc = BarProc;
    wc.lpszClassName = kTaskBarClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = StartProc;
    wc.lpszClassName = kStartClass;
    RegisterClassW(&wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kPlainClass;
    RegisterClassW(&wc);
    wc.lpszClassName = kExplorerClass;
    RegisterClassW(&wc);

    int width = GetSystemMetrics(SM_CXSCREEN);
    m_hTaskBar = CreateWindowExW(WS_EX_TOPMOST, kTaskBarClass, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 width, Scale(kTaskBarLogicalHeight), nullptr, nullptr, instance, nullptr);
    if (!m_hTaskBar) {
        LogFailure(L"the task bar could not be made");
        return false;
    }
    FollowFront(m_hTaskBar);
    SetTimer(m_hTaskBar, kFrontTimer, kFrontPollMs, nullptr);
    // A program's window laid over the start button (a launcher's own) is left alone when the button paints.
    m_hStart = CreateWindowExW(0, kStartClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                               Scale(kStartButtonLogicalWidth), Scale(kTaskBarLogicalHeight), m_hTaskBar, nullptr,
                               instance, nullptr);
    if (!others)
        return m_hStart != nullptr;
    // Below the Today screen, where a program's window would be.
    int top = Scale(kTaskBarLogicalHeight) + 40;
    m_hExplorer = MakePlain(kExplorerClass, L"File Explorer", 0, top);
    const wchar_t* titles[3] = {L"MS_SIPBUTTON", L"Phone", L"ActiveSync"};
    for (int i = 0; i < 3; ++i)
        m_hOthers[i] = MakePlain(kPlainClass, titles[i], 10 * (i + 1), top + 10 * (i + 1));
    // The programs' windows sit under the bar; the Today screen is shown again.
    SetWindowPos(m_hTaskBar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return m_hStart && m_hExplorer && m_hOthers[0] && m_hOthers[1] && m_hOthers[2];
}

void CShellBars::Destroy()
{
    for (HWND& w : m_hOthers)
        if (w && IsWindow(w))
            DestroyWindow(w);
    if (m_hExplorer && IsWindow(m_hExplorer))
        DestroyWindow(m_hExplorer);
    if (m_hTaskBar && IsWindow(m_hTaskBar))
        DestroyWindow(m_hTaskBar);
    m_hTaskBar = m_hStart = m_hExplorer = nullptr;
    m_hOthers[0] = m_hOthers[1] = m_hOthers[2] = nullptr;
}

LRESULT CALLBACK CShellBars::BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    switch (msg) {
    case WM_PAINT:
        PaintBar(hwnd, false);
        return 0;
    case WM_LBUTTONDOWN:
        // Programs hand a tap on to the start button through the bar itself.
        if (OnStartButton(x, y))
            RecordShell(L"start menu");
        else if (OnCloseButton(hwnd, x))
            SetPropW(hwnd, kClosePressedProp, (HANDLE)1);
        return 0;
    case WM_LBUTTONUP:
        // A press counts where the pen both went down and came up on the button.
        if (RemovePropW(hwnd, kClosePressedProp) && OnCloseButton(hwnd, x)) {
            RecordShell(L"close pressed");
            // Where the window in front shows OK there, the button is its OK.
            HWND front = GetForegroundWindow();
            HWND ok = front != hwnd ? TitleBarOkWindow(front) : nullptr;
            if (ok)
                PostMessageW(ok, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            else if (front && front != hwnd)
                SendBack(front, hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // A tap on the bar leaves the program in front active.
        return MA_NOACTIVATE;
    case WM_TIMER:
        if (wParam == kFrontTimer) {
            FollowFront(hwnd);
            return 0;
        }
        break;
    case WM_DESTROY:
        KillTimer(hwnd, kFrontTimer);
        RemovePropW(hwnd, kClosePressedProp);
        RemovePropW(hwnd, kShowsOkProp);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CShellBars::StartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintBar(hwnd, true);
        return 0;
    case WM_LBUTTONDOWN:
        RecordShell(L"start menu");
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ce
