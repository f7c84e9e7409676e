// Where a page's controls lie for a finger: on the screen, inside the page,
// clear of each other and reached by a tap at their centre; and a tap there.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// One line per fault of the page's visible controls: one not wholly on the
// screen (the work area, or the given rectangle in screen coordinates) or not
// wholly inside the page's client area; two that overlap (a group box may
// frame others); one a tap at whose centre lands elsewhere. Empty: all fit.
std::vector<std::wstring> PlacementFaults(HWND page, const RECT* screen = nullptr);

// A stylus tap (pen down and up) at the control's centre, delivered to what
// lies there. False, and nothing delivered, for a missing, hidden, disabled
// or covered control.
bool TapAtCentre(HWND control);

}  // namespace testkit
