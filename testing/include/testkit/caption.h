// A window's caption at the device screen's density: as tall as a caption at
// 96 dpi times the screen's scale, like every other length of its pages.
#pragma once

#include <windows.h>

#include "ce/shell.h"

#include <string>

namespace testkit {

// Empty when the window's caption is that tall, when it has none, or when it
// lies under the top bar (a full-screen page's title is the bar's); else how
// tall it is and should be.
inline std::wstring ThinCaption(HWND window)
{
    if ((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return L"";
    RECT win = {};
    POINT client = {0, 0};
    GetWindowRect(window, &win);
    ClientToScreen(window, &client);
    if (client.y <= ce::WorkArea().top)
        return L"";
    const int band = client.y - win.top, need = GetSystemMetrics(SM_CYCAPTION) * ce::ScreenScale();
    if (band >= need)
        return L"";
    return L"caption " + std::to_wstring(band) + L" pixels high over the page, the screen's needs " +
           std::to_wstring(need);
}

}  // namespace testkit
