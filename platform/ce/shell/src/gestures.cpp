// Tap-and-hold: the shell's wait for a held stylus, and the list and tree
// controls of a process answering a held stylus with the context-menu
// notification to their parent, as the device's controls do.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include "ce/gestures.h"
#include "ce/system.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace ce {
namespace {

std::atomic<int> g_nextGesture{-1};
std::atomic<WNDPROC> g_listProc{nullptr};
std::atomic<WNDPROC> g_treeProc{nullptr};

// How far the stylus may wander, in pixels, and still be held.
int Slop() { return 4 * ScreenScale(); }

bool Wandered(POINT a, POINT b) { return abs(a.x - b.x) > Slop() || abs(a.y - b.y) > Slop(); }

bool PenDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

DWORD HoldDelay(bool longDelay)
{
    int delay = ProfileInt(L"shell", L"HoldDelay", 500);
    if (delay < 0)
        delay = 0;
    return DWORD(longDelay ? 2 * delay : delay);
}

// After a hold the pen-up belongs to the gesture, not to the control: a list
// that took it for a tap would open the row the menu is about.
void TakePenUp()
{
    for (;;) {
        MSG m;
        if (PeekMessageW(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
            return;
        if (!PenDown()) {
            // The button state changes when the pen-up is queued.
            PeekMessageW(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
            return;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_MOUSEBUTTON, 0);
    }
}

void Held(HWND ctl, bool tree, POINT client, POINT screen)
{
    SetFocus(ctl);
    DWORD item = DWORD(-1);
    if (tree) {
        TVHITTESTINFO hti = {};
        hti.pt = client;
        auto hit = reinterpret_cast<HTREEITEM>(SendMessageW(ctl, TVM_HITTEST, 0, (LPARAM)&hti));
        if (hit && (hti.flags & TVHT_ONITEM)) {
            SendMessageW(ctl, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hit);
            // The parent reads the item back as the caret selection; the
            // handle does not fit the record's 32 bits in this build.
            item = DWORD(UINT_PTR(hit));
        }
    } else {
        LVHITTESTINFO hti = {};
        hti.pt = client;
        int row = (int)SendMessageW(ctl, LVM_HITTEST, 0, (LPARAM)&hti);
        if (row >= 0) {
            // A held row that is part of the selection keeps the selection.
            if (!(SendMessageW(ctl, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)) {
                LVITEMW none = {};
                none.stateMask = LVIS_SELECTED;
                SendMessageW(ctl, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
            }
            LVITEMW sel = {};
            sel.state = sel.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(ctl, LVM_SETITEMSTATE, row, (LPARAM)&sel);
            item = DWORD(row);
        }
    }
    NMRGINFO nm = {};
    nm.hdr.hwndFrom = ctl;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(ctl);
    nm.hdr.code = GN_CONTEXTMENU;
    nm.ptAction = screen;
    nm.dwItemSpec = item;
    if (HWND parent = GetParent(ctl))
        SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    TakePenUp();
}

LRESULT HoldProc(WNDPROC original, bool tree, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_LBUTTONDOWN) {
        POINT client = {(short)LOWORD(lp), (short)HIWORD(lp)};
        POINT screen = client;
        ClientToScreen(hwnd, &screen);
        if (StylusHeld(screen, HoldDelay(false))) {
            Held(hwnd, tree, client, screen);
            return 0;
        }
    }
    return CallWindowProcW(original, hwnd, msg, wp, lp);
}

LRESULT CALLBACK ListHoldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return HoldProc(g_listProc.load(), false, hwnd, msg, wp, lp);
}

LRESULT CALLBACK TreeHoldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return HoldProc(g_treeProc.load(), true, hwnd, msg, wp, lp);
}

// Every control of the class made from now on in this process runs proc first.
void Replace(const wchar_t* cls, std::atomic<WNDPROC>& original, WNDPROC proc)
{
    HWND probe = CreateWindowExW(0, cls, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) {
        OutputDebugStringW((std::wstring(L"ceshell: no ") + cls + L" for tap-and-hold\n").c_str());
        return;
    }
    original = reinterpret_cast<WNDPROC>(GetClassLongPtrW(probe, GCLP_WNDPROC));
    SetClassLongPtrW(probe, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    DestroyWindow(probe);
}

}  // namespace

void SetNextGesture(int gesture) { g_nextGesture = gesture; }

bool StylusHeld(POINT downScreen, DWORD delayMs)
{
    int forced = g_nextGesture.exchange(-1);
    if (forced >= 0)
        return forced == 1;
    const DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        // A pen-up already queued is a tap, whatever the button says by now.
        if (PeekMessageW(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
            return false;
        // Moves within reach are the resting stylus: dropped, as the shell does.
        while (PeekMessageW(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) {
            if (Wandered(m.pt, downScreen))
                return false;
            PeekMessageW(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        }
        POINT now;
        if (!PenDown() || (GetCursorPos(&now) && Wandered(now, downScreen)))
            return false;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= delayMs)
            return true;
        MsgWaitForMultipleObjectsEx(0, nullptr, delayMs - elapsed, QS_MOUSEBUTTON | QS_MOUSEMOVE, 0);
    }
}

void EnableTapAndHold()
{
    static std::once_flag once;
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        Replace(WC_LISTVIEWW, g_listProc, ListHoldProc);
        Replace(WC_TREEVIEWW, g_treeProc, TreeHoldProc);
    });
}

}  // namespace ce

extern "C" DWORD WINAPI SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize < sizeof(SHRGINFO))
        return 0;
    POINT down = info->ptDown;
    if (info->hwndClient)
        ClientToScreen(info->hwndClient, &down);
    if (!ce::StylusHeld(down, ce::HoldDelay(info->dwFlags & SHRG_LONGDELAY)))
        return 0;
    if (info->dwFlags & SHRG_NOTIFYPARENT) {
        HWND parent = GetParent(info->hwndClient);
        NMRGINFO nm = {};
        nm.hdr.hwndFrom = info->hwndClient;
        nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(info->hwndClient);
        nm.hdr.code = NM_RECOGNIZEGESTURE;
        nm.ptAction = info->ptDown;
        if (parent)
            SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }
    return GN_CONTEXTMENU;
}
