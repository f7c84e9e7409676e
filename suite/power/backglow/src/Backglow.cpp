// Backglow.dll: the power panel's light page (kind 0). The page is a lamp: a
// white page with advice to turn the backlight up, and after "Switch" a
// warning light alternating every second between black and red.
#include "BackglowResource.h"
#include "LauncherShared.h"
#include "QLLocale.h"

namespace {

const UINT_PTR kBlinkTimer = 100;
const UINT kBlinkMs = 1000;
const COLORREF kWhite = 0x00FFFFFF, kBlack = 0x00000000, kRed = 0x000000FF;
const int kMessageChars = 100;
// Margins of the advice in logical pixels.
const int kTextTop = 100, kTextSide = 15;

HINSTANCE g_hModule = nullptr;
HWND g_hPage = nullptr;
CLocale g_locale;
wchar_t g_szMessage[kMessageChars] = L"";
UINT_PTR g_uTimer = 0;
bool g_bPhase = false;
COLORREF g_crBackground = kWhite, g_crText = kBlack;

void Paint(HWND page)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    RECT rc;
    GetClientRect(page, &rc);
    rc.top = 0;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH brush = CreateSolidBrush(g_crBackground);
    FillRect(mem, &rc, brush);
    SetTextColor(mem, g_crText);
    SetBkColor(mem, g_crBackground);
    RECT text = {rc.left + Scale(kTextSide), rc.top + Scale(kTextTop), rc.right - Scale(kTextSide), rc.bottom};
    DrawTextW(mem, g_szMessage, -1, &text, DT_CENTER);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    DeleteObject(brush);
    EndPaint(page, &ps);
}

void OnSwitch(HWND page)
{
    if (g_uTimer) {
        KillTimer(page, kBlinkTimer);
        g_uTimer = 0;
        g_crBackground = kWhite;
        g_crText = kBlack;
        InvalidateRect(page, nullptr, FALSE);
    } else {
        g_uTimer = SetTimer(page, kBlinkTimer, kBlinkMs, nullptr);
    }
}

void OnBlink(HWND page)
{
    g_crBackground = g_bPhase ? kRed : kBlack;
    g_crText = g_bPhase ? kBlack : kWhite;
    g_bPhase = !g_bPhase;
    InvalidateRect(page, nullptr, FALSE);
}

// A page inside the host's frame: its end is the page's alone, never the
// end of the host's message loop.
INT_PTR CALLBACK FlashlightDlgProc(HWND page, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_PAINT:
        Paint(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SWITCH)
            OnSwitch(page);
        return TRUE;
    case WM_TIMER:
        if (wParam == kBlinkTimer)
            OnBlink(page);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(page);
        return TRUE;
    case WM_DESTROY:
        if (g_uTimer)
            KillTimer(page, kBlinkTimer);
        g_uTimer = 0;
        if (g_hPage == page)
            g_hPage = nullptr;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Window and device-context calls wait for PwrCreate and PwrDestroy: none
// runs under the loader's lock.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_hModule = module;
    return TRUE;
}

extern "C" HWND WINAPI PwrCreate(HWND parent, int)
{
    if (!g_locale.IsInitialised())
        g_locale.Initialise();
    FillScreenDensity();
    if (!g_hPage)
        g_hPage = CreateDialogW(g_hModule, MAKEINTRESOURCEW(IDD_FLASHLIGHT), parent, FlashlightDlgProc);
    if (LoadStringW(g_hModule, g_locale.GetResourceID(IDS_FLASHLIGHT_ADVICE), g_szMessage, kMessageChars) <= 0)
        LoadStringW(g_hModule, IDS_FLASHLIGHT_ADVICE, g_szMessage, kMessageChars);
    return g_hPage;
}

extern "C" int WINAPI PwrInit() { return 1; }

extern "C" int WINAPI PwrShow(BOOL show)
{
    if (!g_hPage)
        return 0;
    ShowWindow(g_hPage, show ? SW_SHOW : SW_HIDE);
    return 1;
}

extern "C" int WINAPI PwrDestroy()
{
    if (g_hPage)
        SendMessageW(g_hPage, WM_CLOSE, 0, 0);
    g_hPage = nullptr;
    return 1;
}
