// The notification area: the icons live in the process that added them, each
// shown as a small window in the top bar, left of its close button, in the
// first slot no other program's icon holds; a tap on it posts the icon's
// callback message to its window, as the device's shell does.
#include "ce/shell.h"

#include "ce/device.h"
#include "ce/gestures.h"
#include "ce/shellbars.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace ce {
namespace {

// An icon with the window that shows it in the top bar.
struct Shown : TrayIcon {
    HWND window = nullptr;
};

std::mutex g_trayLock;
std::vector<Shown> g_tray;

// The record up to the tip is what every caller fills; later fields are optional.
const DWORD kMinRecord = offsetof(NOTIFYICONDATAW, szTip) + sizeof(((NOTIFYICONDATAW*)nullptr)->szTip) / 2;

const wchar_t kIconClass[] = L"CeTrayIcon";

int Slot() { return kTraySlotLogicalWidth * ScreenScale(); }

int CloseButton() { return kCloseButtonLogicalWidth * ScreenScale(); }

// The icon a tray window shows, looked up under the lock.
bool IconOf(HWND window, TrayIcon& out)
{
    std::lock_guard<std::mutex> g(g_trayLock);
    for (const Shown& t : g_tray)
        if (t.window == window) {
            out = t;
            return true;
        }
    return false;
}

LRESULT CALLBACK IconProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    TrayIcon icon;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(kTaskBarColour);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        if (IconOf(hwnd, icon) && icon.icon) {
            int side = 16 * ScreenScale();
            DrawIconEx(dc, (rc.right - side) / 2, (rc.bottom - side) / 2, icon.icon, side, side, 0, nullptr,
                       DI_NORMAL);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (IconOf(hwnd, icon) && icon.callback)
            PostMessageW(icon.hwnd, icon.callback, icon.id, msg);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Left edges of the icon windows on the screen, of every program.
BOOL CALLBACK CollectIcon(HWND w, LPARAM lp)
{
    wchar_t cls[32] = L"";
    if (GetClassNameW(w, cls, 32) && !wcscmp(cls, kIconClass) && IsWindowVisible(w)) {
        RECT r;
        GetWindowRect(w, &r);
        reinterpret_cast<std::vector<LONG>*>(lp)->push_back(r.left);
    }
    return TRUE;
}

HWND ShowIcon()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = IconProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kIconClass;
        RegisterClassW(&wc);
    });
    std::vector<LONG> taken;
    EnumWindows(CollectIcon, reinterpret_cast<LPARAM>(&taken));
    const int width = Screen().width, slot = Slot();
    int x = width - CloseButton() - slot;
    while (x > 0 && std::find(taken.begin(), taken.end(), x) != taken.end())
        x -= slot;
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kIconClass, L"",
                           WS_POPUP | WS_VISIBLE, x, 0, slot, BarHeight(), nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void HideIcon(HWND window)
{
    if (!window)
        return;
    // Only the thread that made a window may destroy it.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        DestroyWindow(window);
    else
        PostMessageW(window, WM_CLOSE, 0, 0);
}

std::vector<Shown>::iterator Find(HWND hwnd, UINT id)
{
    for (auto it = g_tray.begin(); it != g_tray.end(); ++it)
        if (it->hwnd == hwnd && it->id == id)
            return it;
    return g_tray.end();
}

void Apply(TrayIcon& icon, const NOTIFYICONDATAW& data)
{
    if (data.uFlags & NIF_MESSAGE)
        icon.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        wchar_t tip[64] = {};
        wcsncpy(tip, data.szTip, 63);
        icon.tip = tip;
    }
}

}  // namespace

std::vector<TrayIcon> TrayIcons()
{
    std::lock_guard<std::mutex> g(g_trayLock);
    return std::vector<TrayIcon>(g_tray.begin(), g_tray.end());
}

HWND TrayIconWindow(HWND owner, UINT id)
{
    std::lock_guard<std::mutex> g(g_trayLock);
    auto it = Find(owner, id);
    return it == g_tray.end() ? nullptr : it->window;
}

}  // namespace ce

extern "C" BOOL WINAPI ce_Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    if (!data || data->cbSize < ce::kMinRecord) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const wchar_t* verb = nullptr;
    ce::Shown icon;
    {
        std::lock_guard<std::mutex> g(ce::g_trayLock);
        auto it = ce::Find(data->hWnd, data->uID);
        switch (message) {
        case NIM_ADD:
            if (it != ce::g_tray.end() || !IsWindow(data->hWnd))
                return FALSE;
            icon.hwnd = data->hWnd;
            icon.id = data->uID;
            ce::Apply(icon, *data);
            ce::g_tray.push_back(icon);
            verb = L"add";
            break;
        case NIM_MODIFY:
            if (it == ce::g_tray.end())
                return FALSE;
            ce::Apply(*it, *data);
            icon = *it;
            verb = L"modify";
            break;
        case NIM_DELETE:
            if (it == ce::g_tray.end())
                return FALSE;
            icon = *it;
            ce::g_tray.erase(it);
            verb = L"delete";
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // The icon's window is made and ended outside the lock: its painting takes it.
    if (message == NIM_ADD) {
        HWND window = ce::ShowIcon();
        std::lock_guard<std::mutex> g(ce::g_trayLock);
        auto it = ce::Find(data->hWnd, data->uID);
        if (it != ce::g_tray.end())
            it->window = window;
    } else if (message == NIM_MODIFY) {
        if (icon.window)
            InvalidateRect(icon.window, nullptr, TRUE);
    } else {
        ce::HideIcon(icon.window);
    }
    wchar_t details[96];
    swprintf(details, 96, L"%ls\t%u\t%u", verb, icon.id, icon.callback);
    ce::RecordEvent(L"tray", details);
    return TRUE;
}
