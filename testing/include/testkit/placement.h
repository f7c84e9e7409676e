// Where a page's controls lie for a finger: on the screen, inside the page,
// clear of each other and reached by a tap at their centre; and a tap there.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// The window's children and theirs, in the order the system lists them.
std::vector<HWND> Descendants(HWND window);

// One line per fault of the page's visible controls: one not wholly on the
// screen (the work area, or the given rectangle in screen coordinates) or not
// wholly inside the page's client area; two that overlap (a group box may
// frame others); one a tap at whose centre lands elsewhere. Empty: all fit.
std::vector<std::wstring> PlacementFaults(HWND page, const RECT* screen = nullptr);

// Empty when the visible ones of the controls read in the order given, either
// by rows (top to bottom, each row left to right) or by columns (left to
// right, each top to bottom); else a line with the order they read in.
std::wstring ReadingOrderFault(HWND page, const std::vector<int>& ids);

// The window is shown and in front: a tap at its centre reaches it or one
// of its controls. What a walk of its page waits for.
bool InFront(HWND window);

// Redraws the window and its children and lets the drawing reach the screen
// (the emulator hands a window's pixels on when its thread next waits), so
// that what is read back from the screen is what the window drew.
void ShowOnScreen(HWND window);

// One line per visible control of the page (children and theirs) with a
// caption that shows nothing on the screen (its whole area one colour) once
// the page has been redrawn.
std::vector<std::wstring> BlankControls(HWND page);

// A stylus tap (pen down and up) at the control's centre, delivered to what
// lies there. False, and nothing delivered, for a missing, hidden, disabled
// or covered control.
bool TapAtCentre(HWND control);

}  // namespace testkit
