#include "LauncherItem.h"

#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbString.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"
#include "QLLocale.h"
#include "TaskCloseWnd.h"
#include "TempCleaner.h"

#include <objbase.h>

namespace {

const wchar_t kImageFolder[] = L"LKImages\\";

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip: " + text + L"\n").c_str()); }

}  // namespace

CLauncherItem& LauncherItem()
{
    static CLauncherItem item;
    return item;
}

void CLauncherItem::Initialise(HINSTANCE module)
{
    CLauncherShared& shared = LauncherShared();
    Release();
    FillScreenDensity();
    shared.m_hModule = module;
    COrbString::Instance()->SetResourceInstance(module);
    CLocale().Initialise();
    m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    shared.m_nOSVersion = COrbUtility::Instance()->GetOSVersion();
    shared.CreateFonts();
}

void CLauncherItem::Release()
{
    m_startButton.Hide();
    if (m_pTaskWindow)
        m_pTaskWindow->Hide();
    LauncherShared().DeleteFonts();
}

HWND CLauncherItem::Create(HINSTANCE module, HWND parent)
{
    // Set up here rather than at load: the loader's lock is held there.
    Initialise(module);
    std::wstring name = LauncherString(IDS_LINKSTRIP);
    UnregisterClassW(name.c_str(), module);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = module;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name.c_str();
    if (RegisterClassW(&wc))
        lstrcpynW(m_szClass, name.c_str(), ARRAYSIZE(m_szClass));
    HWND hwnd = CreateWindowExW(0, name.c_str(), name.c_str(), WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, 0, parent, nullptr, module, nullptr);
    if (!hwnd) {
        Log(L"the item window cannot be made");
        return nullptr;
    }
    LauncherShared().m_hItemWindow = hwnd;
    m_bar.SetTextColour((COLORREF)SendMessageW(parent, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    PostMessageW(hwnd, WM_COMMAND, IDC_ITEM_START, 0);
    return hwnd;
}

void CLauncherItem::UnregisterWindowClass(HINSTANCE module)
{
    if (!*m_szClass)
        return;
    if (!UnregisterClassW(m_szClass, module))
        Log(L"the item window class stays registered (" + std::to_wstring(GetLastError()) + L")");
    m_szClass[0] = 0;
}

void CLauncherItem::Start(HWND hwnd)
{
    // The host's thread may already be in another apartment: that one serves.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    m_bComInitialised = SUCCEEDED(hr);
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE)
        Log(L"COM could not be initialised");

    CLauncherShared& shared = LauncherShared();
    CLauncherSettings& settings = shared.m_settings;
    settings.SetTodayWindow(hwnd);
    shared.m_hItemWindow = hwnd;
    settings.Load();
    shared.m_bIconsLocked = settings.m_bLockIcons;

    HDC dc = GetDC(hwnd);
    bool vga = COrbUtility::IsVGA();
    LoadSuiteImage(shared.m_smallIcons, dc, vga ? L"iconarray.png" : L"iconarray16.png", nullptr, kImageFolder);
    LoadSuiteImage(shared.m_largeIcons, dc, vga ? L"iconarray64.png" : L"iconarray.png", nullptr, kImageFolder);
    m_pTaskWindow = CTaskCloseWnd::Instance();
    m_pTaskWindow->LoadImages(dc);
    ReleaseDC(hwnd, dc);

    m_bar.Build();
    ApplyHourlyCleanup(hwnd);
    ShowTools(TRUE, TRUE);
    shared.m_reminders.Start();
    if (settings.m_nReminderOn) {
        shared.m_reminders.SetSystemReminderSound(0);
        shared.m_reminders.Reload();
        shared.m_reminders.ArmMinuteTimer(hwnd);
    }
}

void CLauncherItem::OnDestroy(HWND hwnd)
{
    // All tear-down happens here: none of it is safe while the library unloads.
    CLauncherShared& shared = LauncherShared();
    ShowTools(FALSE, FALSE);
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    m_bar.DeleteTabs();
    SetCursor(cursor);
    m_bar.ReleaseResources();
    shared.m_reminders.Shutdown();
    shared.m_hItemWindow = nullptr;
    KillTimer(hwnd, TIMER_REFRESH);
    KillTimer(hwnd, TIMER_HOURLY_CLEANUP);
    Release();
    CTaskCloseWnd::DeleteInstance();
    m_pTaskWindow = nullptr;
    shared.m_smallIcons.Destroy();
    shared.m_largeIcons.Destroy();
    shared.m_titleIcons.Destroy();
    if (m_bComInitialised)
        CoUninitialize();
    m_bComInitialised = false;
}

void CLauncherItem::ShowTools(BOOL show, BOOL refresh)
{
    const CLauncherSettings& settings = LauncherShared().m_settings;
    if (!show) {
        m_startButton.Hide();
        if (m_pTaskWindow)
            m_pTaskWindow->Hide();
        return;
    }
    if (m_pTaskWindow) {
        if (settings.m_nCloseWindow)
            m_pTaskWindow->Show();
        else if (refresh)
            m_pTaskWindow->Hide();
    }
    if (settings.m_nShowStart)
        m_startButton.Show(LauncherShared().m_hModule, &m_bar);
    else if (refresh)
        m_startButton.Hide();
}

void CLauncherItem::PlaceTools()
{
    m_startButton.Refresh();
    if (m_pTaskWindow)
        m_pTaskWindow->Refresh();
}

void CLauncherItem::MoveTaskWindow()
{
    HWND task = m_pTaskWindow ? m_pTaskWindow->Window() : nullptr;
    if (!task)
        return;
    RECT r;
    GetWindowRect(task, &r);
    MoveWindow(task, m_nScreenWidth - Scale(29), r.top, Scale(29), r.bottom - r.top, TRUE);
}

void CLauncherItem::ApplyHourlyCleanup(HWND hwnd)
{
    // Values other than 0 and 1 leave the timer as it is.
    int autoClean = LauncherShared().m_settings.m_nAutoClean;
    if (autoClean == 1)
        SetTimer(hwnd, TIMER_HOURLY_CLEANUP, HOURLY_CLEANUP_MS, nullptr);
    else if (autoClean == 0)
        KillTimer(hwnd, TIMER_HOURLY_CLEANUP);
}

void CLauncherItem::OnEraseBackground(HWND hwnd, HDC dc)
{
    CLauncherShared& shared = LauncherShared();
    RECT client;
    GetClientRect(hwnd, &client);
    int previousWidth = shared.m_nBarWidth;
    shared.m_nBarWidth = client.right;
    if (client.right != previousWidth || client.bottom != m_bar.BackgroundHeight()) {
        m_bar.DestroyBackground();
        m_bar.Relayout();
    }
    HDC background = m_bar.CreateBackground(dc, client);
    if (!background)
        return;
    TODAYDRAWWATERMARKINFO info = {background, client, hwnd};
    SendMessageW(GetParent(hwnd), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
}

void CLauncherItem::OnHostedWatermark(const TODAYDRAWWATERMARKINFO& info)
{
    const CLauncherShared& shared = LauncherShared();
    m_bar.CopyBackground(info.hdc, info.rc);
    if (shared.m_bSelected && m_bar.m_nFocus != BarFocusContent && shared.m_nOSVersion > 3) {
        RECT r = info.rc;
        COrbGDI::AlphaFillRect(info.hdc, r, GetSysColor(TODAYCOLOR_HIGHLIGHT), 60);
    }
}

void CLauncherItem::OnClearCache(HWND hwnd)
{
    CLauncherShared& shared = LauncherShared();
    shared.m_hItemWindow = hwnd;
    m_bar.ClearCache();
    m_bar.Relayout();
    m_bar.LoadColours();
    m_bar.ResetFocus();
    m_bar.SetTextColour((COLORREF)SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    m_bar.DestroyBackground();
    CLocale().Initialise();
    int width = GetSystemMetrics(SM_CXSCREEN);
    PlaceTools();
    if (width != m_nScreenWidth) {
        m_nScreenWidth = width;
        m_bar.DestroyBackground();
        MoveTaskWindow();
    }
}

LRESULT CLauncherItem::OnQueryRefresh(HWND hwnd, TODAYLISTITEM* item)
{
    m_bar.QueryRefresh(item);
    CLauncherSettings& settings = LauncherShared().m_settings;
    if (settings.CheckUpdated()) {
        settings.Load();
        ShowTools(FALSE, FALSE);
        ShowTools(TRUE, TRUE);
        m_bar.Build();
        ApplyHourlyCleanup(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (!item) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    if (item->cyp != 0 && m_bar.GetHeight(TRUE) == (int)item->cyp)
        return 0;
    m_bar.Relayout();
    item->cyp = (DWORD)m_bar.GetHeight(FALSE);
    m_bar.DestroyBackground();
    return 1;
}

void CLauncherItem::OnTimer(HWND hwnd, UINT_PTR id)
{
    CReminderMonitor& reminders = LauncherShared().m_reminders;
    if (id == TIMER_REFRESH) {
        PostMessageW(hwnd, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0);
        KillTimer(hwnd, TIMER_REFRESH);
    } else if (id == TIMER_HOURLY_CLEANUP) {
        CTempCleaner().RunSilently();
    } else if (id == CReminderMonitor::kMinuteTimer) {
        reminders.Poll();
        reminders.ArmMinuteTimer(hwnd);
    } else if (id >= CReminderMonitor::kFirstRepeatTimer && id < CReminderMonitor::kFirstEndTimer) {
        reminders.OnRepeatTimer((int)(id - CReminderMonitor::kFirstRepeatTimer));
    } else if (id >= CReminderMonitor::kFirstEndTimer && id < CReminderMonitor::kFirstEndTimer + 1000) {
        reminders.OnEndTimer((int)(id - CReminderMonitor::kFirstEndTimer));
    }
}

LRESULT CALLBACK CLauncherItem::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return LauncherItem().OnMessage(hwnd, msg, wParam, lParam);
}

LRESULT CLauncherItem::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CLauncherShared& shared = LauncherShared();
    switch (msg) {
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_PAINT:
        return m_bar.Paint(hwnd);
    case WM_ERASEBKGND:
        OnEraseBackground(hwnd, (HDC)wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ITEM_START)
            Start(hwnd);
        else
            m_bar.OnCommand(hwnd, wParam, lParam);
        break;
    case WM_TIMER:
        OnTimer(hwnd, wParam);
        break;
    case WM_LBUTTONDOWN:
        PostMessageW(GetParent(hwnd), TODAYM_TOOKSELECTION, (WPARAM)hwnd, 0);
        m_bar.ReceiveSelection();
        m_bar.OnPenDown(hwnd, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        break;
    case WM_LBUTTONUP:
        m_bar.OnPenUp(hwnd, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        break;
    case WM_MOUSEMOVE:
        m_bar.OnPenMove(hwnd, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        break;
    case WM_KEYUP:
        if (wParam == VK_RETURN)
            return m_bar.Action();
        return m_bar.Navigate((UINT)wParam);
    case WM_TODAYCUSTOM_USERNAVIGATION:
        return m_bar.Navigate((UINT)wParam);
    case WM_TODAYCUSTOM_ACTION:
        return m_bar.Action();
    case WM_DRAWITEM:
        if (lParam)
            m_bar.OnDrawItem(*(const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_MEASUREITEM:
        if (lParam)
            m_bar.OnMeasureItem(*(MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case TODAYM_GETCOLOR:
        return SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, wParam, 0);
    case TODAYM_DRAWWATERMARK:
        if (lParam)
            OnHostedWatermark(*(TODAYDRAWWATERMARKINFO*)lParam);
        break;
    case TODAYM_TOOKSELECTION:
        PostMessageW(GetParent(hwnd), TODAYM_TOOKSELECTION, (WPARAM)hwnd, 0);
        m_bar.m_nFocus = BarFocusContent;
        shared.m_bSelected = TRUE;
        break;
    case WM_TODAYCUSTOM_CLEARCACHE:
        OnClearCache(hwnd);
        return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return OnQueryRefresh(hwnd, (TODAYLISTITEM*)wParam);
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        return m_bar.ReceiveSelection();
    case WM_TODAYCUSTOM_LOSTSELECTION:
        return m_bar.LoseSelection();
    case WM_ITEM_PLACE_TOOLS:
        PlaceTools();
        break;
    case WM_REMINDER_SLOT_TIMERS:
        shared.m_reminders.OnSlotTimers(hwnd, (int)wParam, (BOOL)lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
