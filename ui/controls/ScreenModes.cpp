// Screen modes and the high-resolution flag, by the program's table.
#include "ScreenModes.h"

#include "ControlsHost.h"

namespace {

// Without a program's table: six sizes, the VGA ones laying out the portrait
// and landscape tables, 480x480 known but not laid out.
const SCREENMODEINFO kDefaultModes[] = {
    {240, 320, eScreenMode_240x320, FALSE, {0, 26, 240, 268}, eLayoutTable_240x320, eLayoutTable_None, 0, FALSE},
    {320, 240, eScreenMode_320x240, FALSE, {0, 26, 320, 188}, eLayoutTable_320x240, eLayoutTable_None, 0, FALSE},
    {480, 640, eScreenMode_480x640, TRUE, {0, 52, 480, 536}, eLayoutTable_240x320, eLayoutTable_None, 0, FALSE},
    {640, 480, eScreenMode_640x480, TRUE, {0, 52, 640, 376}, eLayoutTable_320x240, eLayoutTable_None, 0, FALSE},
    {240, 240, eScreenMode_240x240, FALSE, {0, 26, 240, 188}, eLayoutTable_240x240, eLayoutTable_None, 0, FALSE},
    {480, 480, eScreenMode_480x480, FALSE, {0, 0, 0, 0}, eLayoutTable_None, eLayoutTable_None, 0, FALSE},
    {0},
};

int g_nHiRes = -2;  // not known yet

const SCREENMODEINFO* Modes()
{
    const SCREENMODEINFO* p = ControlsHost().pScreenModes;
    return p ? p : kDefaultModes;
}

int ScreenCaps(int nIndex)
{
    HDC hdc = GetDC(NULL);
    int n = GetDeviceCaps(hdc, nIndex);
    ReleaseDC(NULL, hdc);
    return n;
}

}  // namespace

const SCREENMODEINFO* FindScreenMode(int nMode)
{
    for (const SCREENMODEINFO* p = Modes(); p->nWidth; ++p)
        if (p->nMode == nMode)
            return p;
    return NULL;
}

int ScreenModeOf(int nWidth, int nHeight)
{
    for (const SCREENMODEINFO* p = Modes(); p->nWidth; ++p)
        if (p->nWidth == nWidth && p->nHeight == nHeight)
            return p->nMode;
    return eScreenMode_Other;
}

int GetScreenWidth() { return ScreenCaps(HORZRES); }
int GetScreenHeight() { return ScreenCaps(VERTRES); }

int GetScreenMode() { return ScreenModeOf(GetScreenWidth(), GetScreenHeight()); }

BOOL IsHiResMode(int nMode)
{
    const SCREENMODEINFO* p = FindScreenMode(nMode);
    return p && p->bHiRes;
}

void SetHiResFlagForMode(int nMode) { g_nHiRes = IsHiResMode(nMode) ? 1 : 0; }

int UpdateHiResFlag()
{
    int nMode = GetScreenMode();
    SetHiResFlagForMode(nMode);
    return nMode;
}

int IsHiResScreen()
{
    if (g_nHiRes == -2)
        UpdateHiResFlag();
    return g_nHiRes;
}

int ScaleForScreen(int n) { return IsHiResScreen() == 1 ? 2 * n : n; }
