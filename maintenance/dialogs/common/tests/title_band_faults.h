// What a person finds wrong in a page's painted title band: a line that runs
// under the header icon, or one cut short without its "...".
#pragma once

#include "ScreenMetrics.h"
#include "testkit/textfit.h"

#include <windows.h>

#include <string>
#include <vector>

inline std::vector<std::wstring> TitleBandFaults(HWND h)
{
    std::vector<std::wstring> faults;
    std::vector<TITLEBANDTEXT> lines;
    if (!GetPaintedTitleLines(h, lines))
        return {L"no title band painted"};
    RECT rc;
    ::GetClientRect(h, &rc);
    const int nIconLeft = rc.right - 34 * (IsHiResScreen() ? 2 : 1);
    for (const TITLEBANDTEXT& line : lines) {
        const std::wstring text = (LPCWSTR)line.strText;
        if (text.empty())
            continue;
        if (line.rcRoom.right > nIconLeft)
            faults.push_back(L"title band \"" + text + L"\" runs to " + std::to_wstring(line.rcRoom.right) +
                             L", the icon starts at " + std::to_wstring(nIconLeft));
        if (line.rcRoom.left < 0 || line.rcRoom.bottom > rc.bottom)
            faults.push_back(L"title band \"" + text + L"\" outside its window");
        if (!line.bShortened) {
            std::wstring cut =
                testkit::ClippedPaintedText(h, L"title band", text, line.hFont, line.rcRoom, line.bWraps != 0);
            if (!cut.empty())
                faults.push_back(cut);
        }
    }
    return faults;
}

// The title band has been painted since the window was made.
inline bool TitleBandPainted(HWND h)
{
    std::vector<TITLEBANDTEXT> lines;
    return ::IsWindowVisible(h) && GetPaintedTitleLines(h, lines);
}
