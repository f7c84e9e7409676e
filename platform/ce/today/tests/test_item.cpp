// A trivial Today item: it reports the height it is told, paints the host's
// watermark with a frame, takes the selection on pen down and counts what the
// host sends it.
#include "ceplatform.h"

#include "ce/today.h"

#include "test_item.h"

namespace {

TestItemState g_state = {40};
HINSTANCE g_instance;

LRESULT CALLBACK ItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: {
        ++g_state.polls;
        auto item = (TODAYLISTITEM*)wParam;
        if (!item || item->cyp == g_state.wantedHeight)
            return FALSE;
        item->cyp = g_state.wantedHeight;
        return TRUE;
    }
    case WM_TODAYCUSTOM_CLEARCACHE:
        ++g_state.clearCache;
        return 0;
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
        ++g_state.received;
        return TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
        ++g_state.lost;
        return TRUE;
    case WM_TODAYCUSTOM_USERNAVIGATION:
        ++g_state.navigation;
        return 0;
    case WM_TODAYCUSTOM_ACTION:
        ++g_state.action;
        return 0;
    case WM_LBUTTONDOWN:
        ++g_state.penDown;
        PostMessageW(GetParent(hwnd), TODAYM_TOOKSELECTION, (WPARAM)hwnd, 0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        TODAYDRAWWATERMARKINFO info = {dc, {}, hwnd};
        GetClientRect(hwnd, &info.rc);
        SendMessageW(GetParent(hwnd), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        HBRUSH frame = CreateSolidBrush((COLORREF)SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
        FrameRect(dc, &info.rc, frame);
        DeleteObject(frame);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

extern "C" {

TestItemState* WINAPI GetTestItemState() { return &g_state; }

HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ItemProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = TEST_ITEM_CLASS;
    RegisterClassW(&wc);
    return CreateWindowExW(0, TEST_ITEM_CLASS, item->szName, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                           g_instance, nullptr);
}

INT_PTR CALLBACK CustomItemOptionsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextW(dlg, IDC_TEST_ITEM_NAME, ((TODAYLISTITEM*)lParam)->szName);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

}  // extern "C"
