// A dialog's caption at the screen's density. Wine draws captions at its own
// dpi: 96 under a 192-dpi screen is a thin band over doubled pages. The
// window keeps Wine's caption underneath; the band above its client area grows
// by the screen's scale and is painted over at that size. A window that asked
// the shell for its Done button shows "ok" at the band's right end, at every
// density, where a tap ends it with IDOK as the device's title bar does.
#define CE_SHELL_NO_REDIRECT
#include "ce/shell.h"

#include "ce/shellbars.h"

#include <algorithm>

namespace ce {
namespace {

const wchar_t kCaptionProcProp[] = L"CeCaptionProc";
const wchar_t kCaptionInactiveProp[] = L"CeCaptionInactive";

int WineCaption() { return GetSystemMetrics(SM_CYCAPTION); }
int DeviceCaption() { return WineToScreen(WineCaption()); }

// The caption band in window coordinates: right above the client area.
RECT Band(HWND hwnd)
{
    RECT win = {}, client = {};
    GetWindowRect(hwnd, &win);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -win.left, -win.top);
    return RECT{client.left, client.top - DeviceCaption(), client.right, client.top};
}

// The close box at the band's right end, for a window with a system menu.
RECT CloseBox(HWND hwnd, const RECT& band)
{
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU))
        return RECT{};
    const int margin = 2 * ScreenScale(), side = band.bottom - band.top - 2 * margin;
    return RECT{band.right - margin - side, band.top + margin, band.right - margin, band.top + margin + side};
}

// The OK at the band's right end, where the close box would be, wide enough
// for its text; empty when the window shows none.
RECT OkBox(HWND hwnd, const RECT& band)
{
    if (!TitleBarOkWindow(hwnd))
        return RECT{};
    const int margin = 2 * ScreenScale(), side = band.bottom - band.top - 2 * margin;
    return RECT{band.right - margin - 2 * side, band.top + margin, band.right - margin, band.top + margin + side};
}

// The icon Wine's caption shows: the window's, its class's, or for a window
// with a system menu and no modal frame the stock one.
HICON CaptionIcon(HWND hwnd)
{
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME))
        return nullptr;
    HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
    if (!icon)
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
    return icon ? icon : LoadIconW(nullptr, IDI_WINLOGO);
}

void PaintOk(HDC dc, const RECT& box, HFONT font)
{
    RECT face = box;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, L"ok", 2, &face, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
}

void PaintBand(HWND hwnd)
{
    // At 96 dpi Wine's own caption stands, but for the OK a window asked for.
    const bool scaled = ScreenScale() > 1;
    if (!scaled && !TitleBarOkWindow(hwnd))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    const RECT band = Band(hwnd);
    const bool active = !GetPropW(hwnd, kCaptionInactiveProp);
    NONCLIENTMETRICSW metrics = {sizeof metrics};
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfCaptionFont.lfHeight = WineToScreen(metrics.lfCaptionFont.lfHeight);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const RECT ok = OkBox(hwnd, band);
    if (!scaled) {
        // Over Wine's close box and the title's end: the whole right end is the OK's.
        RECT right = band;
        right.left = ok.left - 2;
        FillRect(dc, &right, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        PaintOk(dc, ok, font);
        DeleteObject(font);
        ReleaseDC(hwnd, dc);
        return;
    }
    FillRect(dc, &band, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const int margin = 2 * ScreenScale(), side = band.bottom - band.top - 2 * margin;
    RECT text = band;
    text.left += margin;
    HICON icon = CaptionIcon(hwnd);
    if (icon) {
        DrawIconEx(dc, text.left, band.top + margin, icon, side, side, 0, nullptr, DI_NORMAL);
        text.left += side + margin;
    }
    RECT close = CloseBox(hwnd, band);
    if (!IsRectEmpty(&ok)) {
        PaintOk(dc, ok, font);
        text.right = ok.left - margin;
    } else if (!IsRectEmpty(&close)) {
        DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        text.right = close.left - margin;
    }
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    wchar_t title[256] = L"";
    GetWindowTextW(hwnd, title, 256);
    DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK CaptionProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC base = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kCaptionProcProp));
    // A window that gave up its caption (a sheet shows its title in the top
    // bar) keeps the frame Wine gives it.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION && msg != WM_NCDESTROY)
        return CallWindowProcW(base, hwnd, msg, wp, lp);
    switch (msg) {
    case WM_NCCALCSIZE: {
        LRESULT r = CallWindowProcW(base, hwnd, msg, wp, lp);
        RECT* room = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
        room->top = std::min(room->top + DeviceCaption() - WineCaption(), room->bottom);
        return r;
    }
    // Wine paints its own caption again on these, without a WM_NCPAINT.
    case WM_NCACTIVATE:
        if (wp)
            RemovePropW(hwnd, kCaptionInactiveProp);
        else
            SetPropW(hwnd, kCaptionInactiveProp, reinterpret_cast<HANDLE>(1));
        [[fallthrough]];
    case WM_NCPAINT:
    case WM_SETTEXT: {
        LRESULT r = CallWindowProcW(base, hwnd, msg, wp, lp);
        PaintBand(hwnd);
        return r;
    }
    case WM_NCHITTEST: {
        RECT win = {};
        GetWindowRect(hwnd, &win);
        POINT at = {(short)LOWORD(lp) - win.left, (short)HIWORD(lp) - win.top};
        const RECT band = Band(hwnd);
        const RECT ok = OkBox(hwnd, band);
        if (PtInRect(&ok, at))
            return HTCLOSE;
        if (ScreenScale() > 1 && PtInRect(&band, at)) {
            const RECT close = CloseBox(hwnd, band);
            return PtInRect(&close, at) ? HTCLOSE : HTCAPTION;
        }
        break;
    }
    // Wine follows its own close box, where the band now paints the title or the OK.
    case WM_NCLBUTTONDOWN:
        if (wp == HTCLOSE) {
            if (HWND target = TitleBarOkWindow(hwnd)) {
                PostMessageW(target, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return 0;
            }
            if (ScreenScale() > 1) {
                PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
                return 0;
            }
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
        RemovePropW(hwnd, kCaptionProcProp);
        RemovePropW(hwnd, kCaptionInactiveProp);
        break;
    }
    return CallWindowProcW(base, hwnd, msg, wp, lp);
}

}  // namespace

void ScaleCaption(HWND hwnd)
{
    if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION ||
        GetPropW(hwnd, kCaptionProcProp))
        return;
    SetPropW(hwnd, kCaptionProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CaptionProc));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace ce
