// The device screen: simulated size, density and rotation, pinned dialog base
// units and the template font mapping.
#define CE_SHELL_NO_REDIRECT
#define CE_SYSTEM_NO_REDIRECT
#include "ce/shell.h"

#include "ce/device.h"
#include "ce/gestures.h"
#include "ce/popups.h"
#include "ce/system.h"

#include <cstring>

namespace ce {
namespace {

// Pinned dialog base units: Tahoma 8 as Wine measures it in a dialog at 96 dpi
// (6 x 12) and at 192 dpi (12 x 23). Every layout table and screenshot depends
// on these numbers; README.md records them.
constexpr int kBaseUnitX96 = 6;
constexpr int kBaseUnitY96 = 12;
constexpr int kBaseUnitX192 = 12;
constexpr int kBaseUnitY192 = 23;

std::wstring ScreenStatePath()
{
    std::wstring dir = DeviceDir();
    return dir.empty() ? std::wstring() : dir + L"state\\screen.ini";
}

DWORD StoredOrientation()
{
    std::wstring path = ScreenStatePath();
    if (path.empty())
        return DMDO_0;
    UINT v = GetPrivateProfileIntW(L"screen", L"Orientation", 0, path.c_str());
    return (v == DMDO_90 || v == DMDO_180 || v == DMDO_270) ? v : DMDO_0;
}

void StoreOrientation(DWORD code)
{
    std::wstring path = ScreenStatePath();
    if (path.empty())
        return;
    CreateDirectoryW((DeviceDir() + L"state").c_str(), nullptr);
    WritePrivateProfileStringW(L"screen", L"Orientation", std::to_wstring(code).c_str(), path.c_str());
}

bool Swapped(DWORD code) { return code == DMDO_90 || code == DMDO_270; }

int RealDpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// Windows that belong to this process: the device shell resizes them on rotation.
struct RotateCtx {
    RECT oldScreen, oldWork, newScreen, newWork;
    std::vector<HWND> windows;
};

bool IsMenuBar(HWND hwnd)
{
    wchar_t cls[32] = L"";
    GetClassNameW(hwnd, cls, 32);
    return wcscmp(cls, CE_MENUBAR_CLASS) == 0;
}

// A hidden menu bar is taken too: it shows again when its page comes back.
BOOL CALLBACK CollectOwnTopLevel(HWND hwnd, LPARAM lp)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && (IsWindowVisible(hwnd) || IsMenuBar(hwnd)))
        reinterpret_cast<RotateCtx*>(lp)->windows.push_back(hwnd);
    return TRUE;
}

}  // namespace

ScreenInfo Screen()
{
    ScreenInfo s;
    if (DeviceDir().empty()) {
        s.width = GetSystemMetrics(SM_CXSCREEN);
        s.height = GetSystemMetrics(SM_CYSCREEN);
        s.dpi = RealDpi();
        s.supported = 0;
        return s;
    }
    s.simulated = true;
    int w = ProfileInt(L"screen", L"Width", 240);
    int h = ProfileInt(L"screen", L"Height", 320);
    if (w <= 0 || h <= 0) {
        w = 240;
        h = 320;
    }
    s.dpi = ProfileInt(L"screen", L"Dpi", (w > 320 || h > 320) ? 192 : 96);
    s.supported = (DWORD)ProfileInt(L"screen", L"Orientations", 7) & 7;
    s.orientation = StoredOrientation();
    if (Swapped(s.orientation)) {
        s.width = h;
        s.height = w;
    } else {
        s.width = w;
        s.height = h;
    }
    return s;
}

int ScreenScale() { return Screen().dpi >= 192 ? 2 : 1; }

int WineToScreen(int length)
{
    HDC dc = GetDC(nullptr);
    const int wineScale = GetDeviceCaps(dc, LOGPIXELSY) >= 192 ? 2 : 1;
    ReleaseDC(nullptr, dc);
    return MulDiv(length, ScreenScale(), wineScale);
}

int BarHeight() { return 26 * ScreenScale(); }

RECT WorkArea()
{
    ScreenInfo s = Screen();
    int bar = 26 * (s.dpi >= 192 ? 2 : 1);
    RECT r = {0, bar, s.width, s.height - bar};
    return r;
}

LONG DialogBaseUnits()
{
    return ScreenScale() == 2 ? MAKELONG(kBaseUnitX192, kBaseUnitY192) : MAKELONG(kBaseUnitX96, kBaseUnitY96);
}

std::vector<BYTE> PrepareDialogTemplate(const void* tmpl, size_t size, DWORD* ceExStyle)
{
    if (ceExStyle)
        *ceExStyle = 0;
    // The lists and trees of the dialog answer a held stylus as on the device.
    EnableTapAndHold();
    // Its menus and dropped lists open on the device screen.
    KeepPopupsOnScreen();
    std::vector<BYTE> out;
    if (!tmpl || size < 18)
        return out;
    const BYTE* p = static_cast<const BYTE*>(tmpl);
    const WORD* w = reinterpret_cast<const WORD*>(p);
    bool ex = w[0] == 1 && w[1] == 0xFFFF;
    size_t styleOff = ex ? 12 : 0, exStyleOff = ex ? 8 : 4;
    size_t pos = ex ? 26 : 18;
    DWORD style, exStyle;
    memcpy(&style, p + styleOff, 4);
    memcpy(&exStyle, p + exStyleOff, 4);
    // Skips a sz_Or_Ord field; false when it runs past the end.
    auto skipField = [&](bool ordAllowed) {
        if (pos + 2 > size)
            return false;
        WORD first;
        memcpy(&first, p + pos, 2);
        if (ordAllowed && first == 0xFFFF) {
            pos += 4;
            return pos <= size;
        }
        while (pos + 2 <= size) {
            WORD c;
            memcpy(&c, p + pos, 2);
            pos += 2;
            if (c == 0)
                return true;
        }
        return false;
    };
    if (!skipField(true) || !skipField(true) || !skipField(false))
        return out;
    size_t fontOff = pos;
    size_t itemsOff;
    bool hasFont = (style & DS_SETFONT) != 0;
    if (hasFont) {
        pos += ex ? 6 : 2;
        if (pos > size || !skipField(false))
            return out;
    }
    itemsOff = (pos + 3) & ~size_t(3);
    if (itemsOff > size)
        itemsOff = size;

    out.assign(p, p + fontOff);
    DWORD removed = exStyle & CE_WS_EX_DEVICE_ONLY;
    exStyle &= ~CE_WS_EX_DEVICE_ONLY;
    style |= DS_SETFONT;
    memcpy(out.data() + styleOff, &style, 4);
    memcpy(out.data() + exStyleOff, &exStyle, 4);
    if (ceExStyle)
        *ceExStyle = removed;

    // Tahoma 8 at the device density, in the points Wine's own density needs.
    int points = (8 * Screen().dpi + RealDpi() / 2) / RealDpi();
    auto putWord = [&](WORD v) {
        out.push_back(LOBYTE(v));
        out.push_back(HIBYTE(v));
    };
    putWord((WORD)points);
    if (ex) {
        putWord(FW_NORMAL);
        out.push_back(0);
        out.push_back(DEFAULT_CHARSET);
    }
    for (const wchar_t* f = L"Tahoma";; ++f) {
        putWord(*f);
        if (!*f)
            break;
    }
    while (out.size() % 4)
        out.push_back(0);
    if (!hasFont) {
        // Without a font the items began right after the title.
        itemsOff = (fontOff + 3) & ~size_t(3);
    }
    out.insert(out.end(), p + itemsOff, p + size);
    return out;
}

}  // namespace ce

extern "C" {

int WINAPI ce_GetSystemMetrics(int index)
{
    ce::ScreenInfo s = ce::Screen();
    if (s.simulated) {
        switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
        case SM_CXMAXIMIZED:
            return s.width;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
        case SM_CYMAXIMIZED:
            return s.height;
        case SM_CYFULLSCREEN:
            return s.height - ce::BarHeight();
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
            return 0;
        }
    }
    return GetSystemMetrics(index);
}

int WINAPI ce_GetDeviceCaps(HDC hdc, int index)
{
    if (hdc && (index == HORZRES || index == VERTRES || index == LOGPIXELSX || index == LOGPIXELSY) &&
        GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASDISPLAY) {
        ce::ScreenInfo s = ce::Screen();
        if (s.simulated) {
            switch (index) {
            case HORZRES:
                return s.width;
            case VERTRES:
                return s.height;
            default:
                return s.dpi;
            }
        }
    }
    return GetDeviceCaps(hdc, index);
}

LONG WINAPI ce_GetDialogBaseUnits(void) { return ce::DialogBaseUnits(); }

LONG WINAPI ce_ChangeDisplaySettingsExW(LPCWSTR device, LPDEVMODEW mode, HWND hwnd, DWORD flags, LPVOID param)
{
    const DWORD orientFields = CE_DM_DISPLAYORIENTATION | 0x00000080L;  // CE and desktop bit
    if (!mode || !(mode->dmFields & (orientFields | CE_DM_DISPLAYQUERYORIENTATION)))
        return ChangeDisplaySettingsExW(device, mode, hwnd, flags, param);
    ce::ScreenInfo s = ce::Screen();
    if (!s.simulated || s.supported == 0)
        return DISP_CHANGE_BADMODE;
    if (mode->dmFields & CE_DM_DISPLAYQUERYORIENTATION) {
        mode->dmDisplayOrientation = s.supported;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (flags & CDS_TEST) {
        mode->dmDisplayOrientation = s.orientation;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!(flags & CDS_RESET))
        return DISP_CHANGE_BADFLAGS;
    DWORD code = mode->dmDisplayOrientation;
    if (code != DMDO_0 && !(code & s.supported))
        return DISP_CHANGE_BADMODE;
    if (code == s.orientation)
        return DISP_CHANGE_SUCCESSFUL;

    ce::RotateCtx ctx;
    ctx.oldScreen = {0, 0, s.width, s.height};
    ctx.oldWork = ce::WorkArea();
    ce::StoreOrientation(code);
    ce::ScreenInfo n = ce::Screen();
    ctx.newScreen = {0, 0, n.width, n.height};
    ctx.newWork = ce::WorkArea();
    wchar_t details[64];
    swprintf(details, 64, L"%d\t%dx%d", code == DMDO_270 ? 270 : (int)code * 90, n.width, n.height);
    ce::RecordEvent(L"rotate", details);

    // As the device shell does: full-screen windows follow the new screen, then
    // every window hears about the change.
    EnumWindows(ce::CollectOwnTopLevel, reinterpret_cast<LPARAM>(&ctx));
    for (HWND w : ctx.windows) {
        RECT r;
        GetWindowRect(w, &r);
        const RECT* to = nullptr;
        RECT bar;
        if (ce::IsMenuBar(w)) {
            // A menu bar keeps to the bottom row of the screen, whatever its turn.
            bar = {0, ctx.newScreen.bottom - (r.bottom - r.top), ctx.newScreen.right, ctx.newScreen.bottom};
            to = &bar;
        } else if (EqualRect(&r, &ctx.oldWork)) {
            to = &ctx.newWork;
        } else if (EqualRect(&r, &ctx.oldScreen)) {
            to = &ctx.newScreen;
        }
        if (to)
            SetWindowPos(w, nullptr, to->left, to->top, to->right - to->left, to->bottom - to->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    }
    for (HWND w : ctx.windows) {
        DWORD_PTR res;
        SendMessageTimeoutW(w, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0, SMTO_ABORTIFHUNG, 2000, &res);
    }
    return DISP_CHANGE_SUCCESSFUL;
}

}  // extern "C"
