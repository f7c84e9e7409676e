#include "PanelFrame.h"

#include "AmpdeckResource.h"
#include "OrbString.h"
#include "PwrPlugin.h"
#include "QLLocale.h"
#include "ToolPanel.h"

#include <cwchar>

CPanelHost g_PanelHost;

namespace {

// What the shell's full-screen call is asked for: task bar and start icon shown, input-panel button hidden.
const DWORD kFullScreenState = SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON;
// The task bar's height, which the frame's own moves use as is.
const int kTaskBar = 26;
// The tool area's width, left of the button strip on a landscape screen.
const int kToolArea = 240;

struct Switch {
    const wchar_t* text;
    int page;
};
const Switch kSwitches[] = {{L"-sy", PAGE_CLEAN},   {L"-tr", PAGE_ADJUST}, {L"-be", PAGE_ALERT},
                            {L"-ce", PAGE_BATTERY}, {L"-ho", PAGE_TIME},   {L"-bk", PAGE_LIGHT}};

struct FrameState {
    HINSTANCE hInstance = nullptr;
    int nStartPage = PAGE_NONE;
    HWND hMenuBar = nullptr;
    SHACTIVATEINFO activateInfo = {};
    int nScreenWidth = 0;
};
FrameState g_frame;

void Log(const wchar_t* text) { OutputDebugStringW((std::wstring(L"ampdeck: ") + text + L"\n").c_str()); }

void HideMenuBar()
{
    if (g_frame.hMenuBar)
        ShowWindow(g_frame.hMenuBar, SW_HIDE);
}

void OnCreate(HWND hwnd)
{
    SHMENUBARINFO bar = {sizeof(bar)};
    bar.hwndParent = hwnd;
    bar.dwFlags = SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON;
    bar.nToolBarId = IDR_AMPDECK_BAR;
    bar.hInstRes = g_frame.hInstance;
    g_frame.hMenuBar = SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
    g_frame.activateInfo = SHACTIVATEINFO{};
    g_frame.activateInfo.cbSize = sizeof(SHACTIVATEINFO);
    SetForegroundWindow(hwnd);
    SHFullScreen(hwnd, kFullScreenState);
    HideMenuBar();
    COrbString::Instance()->SetResourceInstance(g_frame.hInstance);
    g_PanelHost.Init(hwnd, g_frame.nStartPage);
    g_frame.nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    CLocale locale;
    locale.Initialise();
    wchar_t message[260] = L"";
    // English where the language has no text: the notice must not go blank.
    if (LoadStringW(g_frame.hInstance, locale.GetResourceID(IDS_UNINSTALLED), message, 260) > 0 ||
        LoadStringW(g_frame.hInstance, IDS_UNINSTALLED, message, 260) > 0) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // On a landscape screen the button strip lies right of the tool area: the notice stays left of it.
        if (CToolPanel::Shape() == SHAPE_LANDSCAPE && rc.right > CToolPanel::Scaled(kToolArea))
            rc.right = CToolPanel::Scaled(kToolArea);
        rc.top += CToolPanel::Scaled(20);
        rc.left += CToolPanel::Scaled(15);
        rc.right -= CToolPanel::Scaled(15);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, message, -1, &rc, DT_CENTER | DT_WORDBREAK);
    }
    EndPaint(hwnd, &ps);
}

void OnSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    SHHandleWMSettingChange(hwnd, wParam, lParam, &g_frame.activateInfo);
    int width = GetSystemMetrics(SM_CXSCREEN);
    if (width == g_frame.nScreenWidth)
        return;
    // The screen turned: the frame takes the new shape and the panel starts again on the time page.
    FillBelowTitleBar(hwnd);
    SHFullScreen(hwnd, kFullScreenState);
    HideMenuBar();
    g_PanelHost.Init(hwnd, PAGE_TIME);
    g_frame.nScreenWidth = width;
}

}  // namespace

int StartPageFromCommandLine(const wchar_t* commandLine)
{
    if (!commandLine)
        return PAGE_NONE;
    for (const Switch& s : kSwitches)
        if (wcscmp(commandLine, s.text) == 0)
            return s.page;
    return PAGE_NONE;
}

CPanelHost::CPanelHost()
{
    EnsurePixelDensity();
    m_pPanel = CToolPanel::GetInstance();
}

CPanelHost::~CPanelHost()
{
    CToolPanel::DeleteInstance();
    m_pPanel = nullptr;
}

void CPanelHost::Init(HWND frame, int page)
{
    m_hFrame = frame;
    m_pPanel = CToolPanel::GetInstance();
    m_pPanel->Build(frame, page);
    m_pPanel->Place();
    if (m_pPanel->m_hWnd)
        ShowWindow(m_pPanel->m_hWnd, SW_SHOW);
}

bool FillBelowTitleBar(HWND frame)
{
    int top = CToolPanel::Scaled(kTaskBar);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN) - top;
    RECT rc;
    GetWindowRect(frame, &rc);
    if (rc.left == 0 && rc.top == top && rc.right == width && rc.bottom == top + height)
        return false;
    MoveWindow(frame, 0, top, width, height, TRUE);
    return true;
}

BOOL InitInstance(HINSTANCE instance, int showCommand, int startPage)
{
    g_frame.hInstance = instance;
    g_frame.nStartPage = startPage;
    wchar_t className[100] = L"", title[100] = L"";
    LoadStringW(instance, IDS_AMPDECK_CLASS, className, 100);
    LoadStringW(instance, IDS_AMPDECK_TITLE, title, 100);

    HWND running = FindWindowW(className, title);
    if (running) {
        // The low bit raises the running frame's last active pop-up with it.
        SetForegroundWindow((HWND)((UINT_PTR)running | 1));
        if (startPage != PAGE_NONE)
            PostMessageW(running, WM_PANEL_SHOWPAGE, startPage, 0);
        return FALSE;
    }

    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PanelFrameWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_AMPDECK));
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    RegisterClassW(&wc);

    // The device gives a new top-level window the work area and no caption;
    // the desktop would give it a caption and a size of its own choice.
    RECT work = ce::WorkArea();
    HWND frame = CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, work.left, work.top,
                                 work.right - work.left, work.bottom - work.top, nullptr, nullptr, instance, nullptr);
    if (!frame) {
        Log(L"the frame cannot be made");
        return FALSE;
    }
    if (g_frame.hMenuBar) {
        RECT rc;
        GetWindowRect(frame, &rc);
        rc.bottom -= kTaskBar;
        MoveWindow(frame, rc.left, rc.top, rc.right, rc.bottom, FALSE);
    }
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    return TRUE;
}

LRESULT CALLBACK PanelFrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd);
        return 0;
    case WM_DESTROY:
        if (g_frame.hMenuBar)
            DestroyWindow(g_frame.hMenuBar);
        g_frame.hMenuBar = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(hwnd, wParam, lParam, &g_frame.activateInfo, FALSE);
        // The desktop gives the focus only through its default handling, which this skips.
        if (LOWORD(wParam) != WA_INACTIVE && GetFocus() != hwnd)
            SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SHSipPreference(hwnd, SIP_DOWN);
        HideMenuBar();
        FillBelowTitleBar(hwnd);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange(hwnd, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        return 0;
    case WM_KEYUP:
        if (CToolPanel::Existing())
            CToolPanel::Existing()->OnKey((UINT)wParam);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, (LPARAM)hwnd);
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case IDM_ABOUT:
            DialogBoxParamW(g_frame.hInstance, MAKEINTRESOURCEW(IDD_ABOUT), hwnd, AboutDlgProc, 0);
            return 0;
        }
        return 0;
    case WM_PANEL_SHOWPAGE:
        if (wParam != PAGE_NONE && CToolPanel::Existing())
            CToolPanel::Existing()->ShowPage((int)wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

INT_PTR CALLBACK AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SHINITDLGINFO info = {SHIDIM_FLAGS, hwnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        SHInitDialog(&info);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(hwnd, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
