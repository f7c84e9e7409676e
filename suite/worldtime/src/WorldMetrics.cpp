#include "WorldMetrics.h"

#include <ceplatform.h>

int g_WorldDpiX = 0;
int g_WorldDpiY = 0;

namespace {

int Scale(int n, int dpi)
{
    int magnitude = ((n < 0 ? -n : n) * (dpi ? dpi : 96) + 48) / 96;
    return n < 0 ? -magnitude : magnitude;
}

}  // namespace

void ReadWorldDpi()
{
    if (g_WorldDpiX && g_WorldDpiY)
        return;
    HDC dc = GetDC(nullptr);
    if (!dc)
        return;
    g_WorldDpiX = GetDeviceCaps(dc, LOGPIXELSX);
    g_WorldDpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
}

int ScaleX(int n) { return Scale(n, g_WorldDpiX); }

int ScaleY(int n) { return Scale(n, g_WorldDpiY); }
