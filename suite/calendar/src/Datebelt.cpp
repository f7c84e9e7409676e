// The library's entry points: the Today item (ordinal 240 only; it has no
// options dialog) and the window procedure of the strip.
#include "DatebeltItem.h"

namespace {

HINSTANCE g_hModule = nullptr;
ATOM g_classAtom = 0;
// The first refresh query after the library was loaded only notes the day.
bool g_bFirstRefresh = true;

void ReadScreenDpi()
{
    HDC screen = GetDC(nullptr);
    g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

}  // namespace

extern "C" LRESULT CALLBACK DatebeltWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CDatebeltItem& item = DatebeltItem();
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        item.Paint(hwnd, dc, rc);
        EndPaint(hwnd, &ps);
        return 1;
    }
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (rc.right - rc.left != item.m_nLastWidth || rc.bottom - rc.top != item.Background().GetHeight()) {
            item.m_nLastWidth = rc.right - rc.left;
            item.FitWidth(item.m_nLastWidth);
            item.ResetBackground();
        }
        item.EnsureBackground(hwnd, (HDC)wParam);
        TODAYDRAWWATERMARKINFO info = {item.Background().GetDC(), rc, hwnd};
        SendMessageW(GetParent(hwnd), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        return 1;
    }
    case WM_LBUTTONDOWN:
        PostMessageW(GetParent(hwnd), TODAYM_TOOKSELECTION, (WPARAM)hwnd, 0);
        item.m_bSelected = true;
        item.OnPenDown(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        break;
    case WM_LBUTTONUP:
        item.OnPenUp(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        break;
    case WM_DESTROY:
        return 0;
    case WM_TODAYCUSTOM_CLEARCACHE:
        item.RecreateFocusPen();
        break;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        if (g_bFirstRefresh) {
            g_bFirstRefresh = false;
            item.StoreToday();
        }
        return item.QueryRefresh((TODAYLISTITEM*)wParam);
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
    case WM_TODAYCUSTOM_LOSTSELECTION:
        item.m_bSelected = msg == WM_TODAYCUSTOM_RECEIVEDSELECTION;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        // Up and down are the Today screen's: it moves the selection on.
        if (wParam == VK_LEFT)
            return item.FocusLeft();
        if (wParam == VK_RIGHT)
            return item.FocusRight();
        return 0;
    case WM_TODAYCUSTOM_ACTION:
        item.DoAction();
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM*, HWND parent)
{
    // Set up here rather than at load: the loader's lock is held there.
    ReadScreenDpi();
    UnregisterClassW(DATEBELT_CLASS, g_hModule);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DatebeltWndProc;
    wc.hInstance = g_hModule;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = DATEBELT_CLASS;
    g_classAtom = RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, DATEBELT_CLASS, DATEBELT_CLASS, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                DatebeltScale(DATEBELT_WIDTH), 0, parent, nullptr, g_hModule, nullptr);
    if (!hwnd) {
        OutputDebugStringW(L"datebelt: the item window cannot be made\n");
        return nullptr;
    }
    DatebeltItem().Initialise(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)DatebeltWndProc);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    // Only what is safe under the loader's lock: no windows, DCs or COM.
    if (reason == DLL_PROCESS_ATTACH) {
        g_hModule = module;
        g_bFirstRefresh = true;
    } else if (reason == DLL_PROCESS_DETACH && g_hModule) {
        if (g_classAtom)
            UnregisterClassW(DATEBELT_CLASS, g_hModule);
        DatebeltItem().ReleaseResources();
        g_hModule = nullptr;
    }
    return TRUE;
}
