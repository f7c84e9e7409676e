#include "ScreenModes.h"

namespace {

// -2 until known.
int g_nHiRes = -2;

}  // namespace

ScreenMode ScreenModeOf(int nWidth, int nHeight)
{
    struct Size {
        int w, h;
        ScreenMode mode;
    };
    static const Size sizes[] = {
        {240, 320, sm240x320}, {320, 240, sm320x240}, {480, 640, sm480x640}, {640, 480, sm640x480},
        {240, 240, sm240x240}, {480, 480, sm480x480}, {480, 800, sm480x800}, {800, 480, sm800x480},
    };
    for (const Size& s : sizes)
        if (s.w == nWidth && s.h == nHeight)
            return s.mode;
    return smOther;
}

int GetScreenMode()
{
    HDC hdc = GetDC(nullptr);
    ScreenMode mode = ScreenModeOf(GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES));
    ReleaseDC(nullptr, hdc);
    return mode;
}

BOOL IsHiResMode(ScreenMode mode)
{
    return mode == sm480x640 || mode == sm640x480 || mode == sm480x480 || mode == sm480x800 || mode == sm800x480;
}

int UpdateHiResFlag()
{
    g_nHiRes = IsHiResMode((ScreenMode)GetScreenMode()) ? 1 : 0;
    return g_nHiRes;
}

int IsHiResScreen() { return g_nHiRes == -2 ? UpdateHiResFlag() : g_nHiRes; }

int ScaleForScreen(int n) { return IsHiResScreen() ? n * 2 : n; }
