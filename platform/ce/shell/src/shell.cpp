// The Pocket PC shell subset: dialog set-up, the soft-key menu bar, the input
// panel (recorded) and the dialog bridges that tell the agent.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include "ce/agent.h"
#include "ce/device.h"
#include "ce/shellbars.h"
#include "ce/system.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace ce {
namespace {

std::atomic<int> g_sipCalls{0};

const wchar_t kDoneProp[] = L"CeDoneButton";

// One soft key of the bar as read from the SHMENUBAR resource.
struct SoftKey {
    int image;
    UINT command;
    BYTE state;
    BYTE style;
    std::wstring text;
    int subMenu;  // index into the bar's menu, NOMENU when none
    HWND button;
};

struct MenuBar {
    HWND parent;
    HMENU menu;
    std::vector<SoftKey> keys;
};

const UINT kFirstKeyId = 0x7F00;

MenuBar* BarOf(HWND bar) { return reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA)); }

// The soft keys' lettering at the screen's density: the stock font is at
// Wine's. One font per height, kept for the process, since bars made before
// a screen turned may still hold theirs.
HFONT SoftKeyFont()
{
    HFONT stock = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTW lf = {};
    GetObjectW(stock, sizeof lf, &lf);
    const int height = WineToScreen(lf.lfHeight);
    if (height == lf.lfHeight)
        return stock;
    static std::mutex lock;
    static std::map<int, HFONT> fonts;
    std::lock_guard<std::mutex> hold(lock);
    HFONT& font = fonts[height];
    if (!font) {
        lf.lfHeight = height;
        font = CreateFontIndirectW(&lf);
    }
    return font ? font : stock;
}

LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    MenuBar* mb = BarOf(hwnd);
    switch (msg) {
    case WM_COMMAND:
        if (mb && LOWORD(wp) >= kFirstKeyId && LOWORD(wp) < kFirstKeyId + mb->keys.size()) {
            const SoftKey& k = mb->keys[LOWORD(wp) - kFirstKeyId];
            HMENU popup = (k.subMenu != NOMENU && mb->menu) ? GetSubMenu(mb->menu, k.subMenu) : nullptr;
            if (popup) {
                RECT r;
                GetWindowRect(k.button, &r);
                TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, r.left, r.top, 0, mb->parent, nullptr);
            } else {
                SendMessageW(mb->parent, WM_COMMAND, MAKEWPARAM(k.command, 0), 0);
            }
            return 0;
        }
        break;
    case SHCMBM_GETSUBMENU:
        if (mb && mb->menu) {
            for (const SoftKey& k : mb->keys)
                if (k.command == (UINT)lp && k.subMenu != NOMENU)
                    return (LRESULT)GetSubMenu(mb->menu, k.subMenu);
        }
        return 0;
    case SHCMBM_GETMENU:
        return mb ? (LRESULT)mb->menu : 0;
    case WM_SIZE:
        // After a screen turn the keys share the new width again.
        if (mb && !mb->keys.empty()) {
            int n = (int)mb->keys.size(), w = LOWORD(lp), h = HIWORD(lp);
            for (int i = 0; i < n; ++i)
                if (mb->keys[i].button)
                    MoveWindow(mb->keys[i].button, w * i / n, 0, w * (i + 1) / n - w * i / n, h, TRUE);
        }
        break;
    case WM_NCDESTROY:
        if (mb) {
            if (mb->menu)
                DestroyMenu(mb->menu);
            delete mb;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        }
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterMenuBarClass()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MenuBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = CE_MENUBAR_CLASS;
    RegisterClassW(&wc);
    done = true;
}

std::wstring LoadText(HINSTANCE inst, UINT id)
{
    const wchar_t* p = nullptr;
    int n = LoadStringW(inst, id, reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 ? std::wstring(p, n) : std::wstring();
}

// SHMENUBAR resource: WORD menu id, WORD count, then per soft key seven WORDs:
// image, command, state, style, string id, 0, sub-menu index (NOMENU = none).
bool ReadMenuBarResource(HINSTANCE inst, UINT id, UINT& menuId, std::vector<SoftKey>& keys)
{
    HRSRC res = FindResourceW(inst, MAKEINTRESOURCEW(id), L"SHMENUBAR");
    if (!res)
        res = FindResourceW(inst, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!res)
        return false;
    DWORD size = SizeofResource(inst, res);
    const WORD* w = static_cast<const WORD*>(LockResource(LoadResource(inst, res)));
    if (!w || size < 4)
        return false;
    menuId = w[0];
    UINT count = w[1];
    if (4 + count * 14 > size)
        return false;
    for (UINT i = 0; i < count; ++i) {
        const WORD* b = w + 2 + i * 7;
        SoftKey k;
        k.image = (short)b[0];
        k.command = b[1];
        k.state = (BYTE)b[2];
        k.style = (BYTE)b[3];
        k.text = LoadText(inst, b[4]);
        k.subMenu = b[6];
        k.button = nullptr;
        keys.push_back(k);
    }
    return true;
}

}  // namespace

int SipCallCount() { return g_sipCalls.load(); }

namespace {

bool AskedForOk(HWND hwnd)
{
    return GetPropW(hwnd, kDoneProp) || (ce_GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
}

BOOL CALLBACK FindShownDoneChild(HWND child, LPARAM found)
{
    if (!GetPropW(child, kDoneProp) || !IsWindowVisible(child))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

}  // namespace

HWND TitleBarOkWindow(HWND hwnd)
{
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    if (AskedForOk(hwnd))
        return hwnd;
    // A page shown inside the window (a tool page in its host's frame) may
    // have asked for the done button: the OK is that page's.
    HWND page = nullptr;
    EnumChildWindows(hwnd, FindShownDoneChild, reinterpret_cast<LPARAM>(&page));
    return page;
}

bool ShowsTitleBarOk(HWND hwnd) { return TitleBarOkWindow(hwnd) != nullptr; }

}  // namespace ce

extern "C" {

BOOL WINAPI SHInitDialog(PSHINITDLGINFO info)
{
    if (!info || !IsWindow(info->hDlg))
        return FALSE;
    // Before the sizing below: the page keeps what the taller band leaves.
    ce::ScaleCaption(info->hDlg);
    if (info->dwMask & SHIDIM_FLAGS) {
        DWORD f = info->dwFlags;
        if (f & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
            RECT r = ce::WorkArea();
            if (f & SHIDIF_FULLSCREENNOMENUBAR)
                r.bottom += ce::BarHeight();
            SetWindowPos(info->hDlg, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SHDoneButton(info->hDlg, (f & SHIDIF_DONEBUTTON) ? SHDB_SHOW : SHDB_HIDE);
        if (f & SHIDIF_SIPDOWN)
            SHSipPreference(info->hDlg, SIP_DOWN);
    }
    return TRUE;
}

BOOL WINAPI SHDoneButton(HWND hwnd, DWORD state)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (state == SHDB_SHOW)
        SetPropW(hwnd, ce::kDoneProp, (HANDLE)1);
    else
        RemovePropW(hwnd, ce::kDoneProp);
    // The caption that shows the OK (the page's own, or its frame's) is painted anew.
    RedrawWindow(GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return TRUE;
}

BOOL WINAPI SHFullScreen(HWND hwnd, DWORD) { return IsWindow(hwnd); }

BOOL WINAPI SHHandleWMActivate(HWND, WPARAM, LPARAM, SHACTIVATEINFO*, DWORD) { return TRUE; }

BOOL WINAPI SHHandleWMSettingChange(HWND, WPARAM, LPARAM, SHACTIVATEINFO*) { return TRUE; }

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (!info || info->cbSize < sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hwndMB = nullptr;
    auto* mb = new ce::MenuBar{info->hwndParent, nullptr, {}};
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        HINSTANCE inst = info->hInstRes ? info->hInstRes : GetModuleHandleW(nullptr);
        if (info->dwFlags & SHCMBF_HMENU) {
            mb->menu = LoadMenuW(inst, MAKEINTRESOURCEW(info->nToolBarId));
            // A plain menu: one soft key per top-level item.
            int n = mb->menu ? GetMenuItemCount(mb->menu) : 0;
            for (int i = 0; i < n; ++i) {
                wchar_t text[128] = L"";
                GetMenuStringW(mb->menu, i, text, 128, MF_BYPOSITION);
                HMENU sub = GetSubMenu(mb->menu, i);
                mb->keys.push_back({I_IMAGENONE, sub ? 0u : GetMenuItemID(mb->menu, i), TBSTATE_ENABLED, 0, text,
                                    sub ? i : NOMENU, nullptr});
            }
        } else {
            UINT menuId = 0;
            if (!ce::ReadMenuBarResource(inst, info->nToolBarId, menuId, mb->keys)) {
                delete mb;
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return FALSE;
            }
            mb->menu = LoadMenuW(inst, MAKEINTRESOURCEW(menuId));
        }
    }
    ce::RegisterMenuBarClass();
    ce::ScreenInfo s = ce::Screen();
    int h = ce::BarHeight();
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, CE_MENUBAR_CLASS, L"", style, 0, s.height - h, s.width, h,
                               info->hwndParent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!bar) {
        delete mb;
        return FALSE;
    }
    SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mb));
    // Soft keys share the bar's width evenly, left to right.
    int n = (int)mb->keys.size();
    for (int i = 0; i < n; ++i) {
        ce::SoftKey& k = mb->keys[i];
        int x0 = s.width * i / n, x1 = s.width * (i + 1) / n;
        k.button = CreateWindowExW(
            0, L"BUTTON", k.text.c_str(),
            WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | ((k.state & TBSTATE_ENABLED) ? 0 : WS_DISABLED), x0, 0, x1 - x0, h,
            bar, (HMENU)(UINT_PTR)(ce::kFirstKeyId + i), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(k.button, WM_SETFONT, (WPARAM)ce::SoftKeyFont(), FALSE);
    }
    info->hwndMB = bar;
    return TRUE;
}

HWND WINAPI SHFindMenuBar(HWND parent)
{
    std::pair<HWND, HWND> f(parent, nullptr);
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<std::pair<HWND, HWND>*>(lp);
            wchar_t cls[32];
            if (GetClassNameW(w, cls, 32) && !wcscmp(cls, CE_MENUBAR_CLASS) && GetWindow(w, GW_OWNER) == f->first) {
                f->second = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.second;
}

BOOL WINAPI SipShowIM(DWORD flags)
{
    ++ce::g_sipCalls;
    ce::RecordEvent(L"input panel", (flags & SIPF_ON) ? L"on" : L"off");
    return TRUE;
}

BOOL WINAPI SHSipPreference(HWND, SIPSTATE state)
{
    static const wchar_t* names[] = {L"up", L"down", L"force down", L"unchanged", L"input dialog"};
    ++ce::g_sipCalls;
    ce::RecordEvent(L"input panel", (unsigned)state < 5 ? names[state] : L"unknown");
    return TRUE;
}

}  // extern "C"
