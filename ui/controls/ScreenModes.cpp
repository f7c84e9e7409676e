// tarnwell's six screen modes and its high-resolution flag, apart from the
// painting so that a program with screen modes of its own can link the painting.
#include "ScreenMetrics.h"

namespace {

int g_nHiRes = -2;  // not known yet

}  // namespace

int GetScreenMode()
{
    int w = GetScreenWidth(), h = GetScreenHeight();
    struct {
        int w, h, mode;
    } static const kModes[] = {
        {240, 320, 1}, {320, 240, 2}, {480, 640, 3}, {640, 480, 4}, {240, 240, 5}, {480, 480, 6},
    };
    for (const auto& m : kModes)
        if (m.w == w && m.h == h)
            return m.mode;
    return 0;
}

void SetHiResFlagForMode(int nMode) { g_nHiRes = (nMode == 3 || nMode == 4) ? 1 : 0; }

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
