// Pop-up menus, their submenus and the dropped lists of combo boxes on the
// device screen: the system places them on the host's display, which is
// larger than the device's, so a popup near an edge would open off the device.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include "ce/popups.h"

#include <cwchar>

namespace ce {
namespace {

thread_local HHOOK t_cbtHook = nullptr;
const wchar_t kOriginalProcProp[] = L"CePopupProc";
// A dropped list's combo box: the list is made its child and then handed to
// the desktop, so that it may reach beyond the box's window.
const wchar_t kBoxProp[] = L"CePopupBox";

enum class Popup { None, Menu, DroppedList };

Popup KindOf(HWND hwnd)
{
    wchar_t cls[16] = L"";
    GetClassNameW(hwnd, cls, 16);
    if (!wcscmp(cls, L"#32768"))
        return Popup::Menu;
    if (!_wcsicmp(cls, L"ComboLBox"))
        return Popup::DroppedList;
    return Popup::None;
}

// Moves the rectangle at (x, y) of cx by cy inside the device screen. A dropped
// list without room below its box opens above it, as the device's does.
void Fit(HWND hwnd, Popup kind, int& x, int& y, int cx, int cy)
{
    const ScreenInfo screen = Screen();
    if (!screen.simulated)
        return;
    if (kind == Popup::DroppedList && y + cy > screen.height) {
        HWND box = static_cast<HWND>(GetPropW(hwnd, kBoxProp));
        RECT rc;
        if (box && GetWindowRect(box, &rc) && rc.top - cy >= 0)
            y = rc.top - cy;
    }
    if (x + cx > screen.width)
        x = screen.width - cx;
    if (y + cy > screen.height)
        y = screen.height - cy;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
}

// Every move or show of the popup lands on the screen: the system may give
// where it shows at its making and show it later without a move.
void FitPos(HWND hwnd, Popup kind, WINDOWPOS* pos)
{
    if (!pos || (pos->flags & SWP_NOMOVE && !(pos->flags & SWP_SHOWWINDOW)))
        return;
    // A simple combo box's list stays its child, placed by the box.
    if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow())
        return;
    RECT rc;
    if (!GetWindowRect(hwnd, &rc))
        return;
    int x = (pos->flags & SWP_NOMOVE) ? rc.left : pos->x;
    int y = (pos->flags & SWP_NOMOVE) ? rc.top : pos->y;
    const int cx = (pos->flags & SWP_NOSIZE) ? rc.right - rc.left : pos->cx;
    const int cy = (pos->flags & SWP_NOSIZE) ? rc.bottom - rc.top : pos->cy;
    const int x0 = x, y0 = y;
    Fit(hwnd, kind, x, y, cx, cy);
    if (x == x0 && y == y0 && !(pos->flags & SWP_NOMOVE))
        return;
    if (x == rc.left && y == rc.top && (pos->flags & SWP_NOMOVE))
        return;
    pos->x = x;
    pos->y = y;
    pos->flags &= ~SWP_NOMOVE;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOriginalProcProp));
    if (msg == WM_WINDOWPOSCHANGING)
        FitPos(hwnd, KindOf(hwnd), reinterpret_cast<WINDOWPOS*>(lp));
    else if (msg == WM_NCDESTROY && original) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(hwnd, kOriginalProcProp);
        RemovePropW(hwnd, kBoxProp);
    }
    return original ? CallWindowProcW(original, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// Menus and dropped lists of the thread run PopupProc first from their making.
LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        HWND hwnd = reinterpret_cast<HWND>(wp);
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        const Popup kind = cs ? KindOf(hwnd) : Popup::None;
        if (kind != Popup::None && !GetPropW(hwnd, kOriginalProcProp)) {
            if (kind == Popup::DroppedList)
                SetPropW(hwnd, kBoxProp, cs->hwndParent);
            LONG_PTR original = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
            SetPropW(hwnd, kOriginalProcProp, reinterpret_cast<HANDLE>(original));
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PopupProc));
        }
    }
    return CallNextHookEx(t_cbtHook, code, wp, lp);
}

}  // namespace

void KeepPopupsOnScreen()
{
    const DWORD thread = GetCurrentThreadId();
    if (!t_cbtHook)
        t_cbtHook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, thread);
}

}  // namespace ce
