// The system's message box on the device screen. The system lays the box out
// for the host's display, which is larger than the device's: a box without an
// owner opens in the middle of the host's display, off the device, and a long
// text makes it wider than the device. Laid out again here, before it shows.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace ce {
namespace {

const int kTextId = 0xFFFF;  // the box's text
const int kIconId = 0x0440;  // the box's icon

thread_local HHOOK t_hook = nullptr;
thread_local int t_pending = 0;  // boxes asked for and not yet made

RECT ChildRect(HWND box, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The box itself is not shown yet while it is laid out.
bool Shown(HWND child) { return (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0; }

int TextHeight(HWND text, int width)
{
    std::vector<wchar_t> buf(GetWindowTextLengthW(text) + 1);
    GetWindowTextW(text, buf.data(), (int)buf.size());
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(text, WM_GETFONT, 0, 0));
    RECT r = {0, 0, width, 0};
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongW(text, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    DrawTextW(dc, buf.data(), -1, &r, format);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    return r.bottom - r.top;
}

// Text (beside the icon, if any) over one row of buttons, as narrow as the
// system made it or as the work area, in the middle of the work area.
void Fit(HWND box)
{
    const ScreenInfo screen = Screen();
    if (!screen.simulated)
        return;
    const RECT work = WorkArea();
    RECT outer, client;
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    const int frameW = (outer.right - outer.left) - client.right;
    const int frameH = (outer.bottom - outer.top) - client.bottom;
    HWND text = GetDlgItem(box, kTextId);
    if (!text)
        return;
    HWND icon = GetDlgItem(box, kIconId);
    if (icon && !SendMessageW(icon, STM_GETICON, 0, 0))
        ShowWindow(icon, SW_HIDE);  // a box without an icon shows none
    const bool hasIcon = icon && Shown(icon);

    RECT rText = ChildRect(box, text);
    const RECT rIcon = hasIcon ? ChildRect(box, icon) : RECT{rText.left, rText.top, rText.left, rText.top};
    const int margin = std::max<int>(hasIcon ? rIcon.left : rText.left, 4);
    const int textLeft = hasIcon ? rIcon.right + margin : margin;

    std::vector<HWND> buttons;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"";
        GetClassNameW(c, cls, 16);
        if (!_wcsicmp(cls, L"Button") && Shown(c))
            buttons.push_back(c);
    }
    std::sort(buttons.begin(), buttons.end(),
              [&](HWND a, HWND b) { return ChildRect(box, a).left < ChildRect(box, b).left; });
    int rowW = 0, buttonH = 0, gap = margin;
    if (buttons.size() > 1) {
        RECT a = ChildRect(box, buttons[0]), b = ChildRect(box, buttons[1]);
        gap = std::max<int>(b.left - a.right, 2);
    }
    for (HWND b : buttons) {
        RECT r = ChildRect(box, b);
        rowW += r.right - r.left;
        buttonH = std::max<int>(buttonH, r.bottom - r.top);
    }
    if (!buttons.empty())
        rowW += gap * (int)(buttons.size() - 1);

    const int maxW = (work.right - work.left) - frameW;
    int width = std::min<int>(client.right, maxW);
    width = std::max<int>(width, std::min<int>(maxW, rowW + 2 * margin));
    const int textW = std::max<int>(width - textLeft - margin, 1);
    const int textH = TextHeight(text, textW);
    SetWindowPos(text, nullptr, textLeft, rText.top, textW, textH, SWP_NOZORDER | SWP_NOACTIVATE);
    if (hasIcon)
        SetWindowPos(icon, nullptr, margin, rIcon.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);

    int top = std::max<int>(rText.top + textH, hasIcon ? rIcon.bottom : 0) + margin;
    int x = (width - rowW) / 2;
    for (HWND b : buttons) {
        RECT r = ChildRect(box, b);
        SetWindowPos(b, nullptr, x, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        x += (r.right - r.left) + gap;
    }
    const int height = top + buttonH + margin;
    const int outerW = width + frameW, outerH = height + frameH;
    const int left = work.left + ((work.right - work.left) - outerW) / 2;
    const int y = std::max<int>(work.top, work.top + ((work.bottom - work.top) - outerH) / 2);
    SetWindowPos(box, nullptr, left, y, outerW, outerH, SWP_NOZORDER | SWP_NOACTIVATE);
}

const wchar_t kOriginalProp[] = L"CeMessageBoxProc";

// The system lays the box out as it starts; the fit follows at once.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOriginalProp));
    if (!original)
        return DefDlgProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(hwnd, kOriginalProp);
        return CallWindowProcW(original, hwnd, msg, wp, lp);
    }
    LRESULT result = CallWindowProcW(original, hwnd, msg, wp, lp);
    if (msg == WM_INITDIALOG) {
        // The caption first: the fit takes the frame as it then is.
        ScaleCaption(hwnd);
        Fit(hwnd);
    }
    return result;
}

LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND && t_pending > 0) {
        HWND h = reinterpret_cast<HWND>(wp);
        wchar_t cls[16] = L"";
        GetClassNameW(h, cls, 16);
        if (!wcscmp(cls, L"#32770") && !GetPropW(h, kOriginalProp)) {
            --t_pending;
            SetPropW(h, kOriginalProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(h, GWLP_WNDPROC)));
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc));
        }
    }
    return CallNextHookEx(t_hook, code, wp, lp);
}

}  // namespace
}  // namespace ce

extern "C" int WINAPI ce_MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    if (!ce::t_hook)
        ce::t_hook = SetWindowsHookExW(WH_CBT, ce::Hook, nullptr, GetCurrentThreadId());
    int pending = ++ce::t_pending;
    int answer = MessageBoxW(owner, text, caption, type);
    // A box that was never made leaves no claim on the next one.
    if (ce::t_pending >= pending)
        ce::t_pending = pending - 1;
    return answer;
}
