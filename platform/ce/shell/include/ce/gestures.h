// Tap-and-hold on lists and trees, the shell's wait for a held stylus, and the
// windows that show the notification icons in the top bar.
#pragma once

#include <windows.h>

namespace ce {

// Whether the stylus that went down at that screen point stays down there for
// delayMs: the thread's queued input is read first (a pen-up already queued is
// a tap, moves beyond a few pixels end the hold), then the button and cursor.
// Waits for input, never for slices of time. The agent's forced answer
// (SetNextGesture) comes first.
bool StylusHeld(POINT downScreen, DWORD delayMs);

// Tap-and-hold on every list view and tree control of this process made from
// now on: a stylus held past the hold delay ([shell] HoldDelay, 500 ms) on the
// control selects the item under it and sends the parent WM_NOTIFY with
// GN_CONTEXTMENU (NMRGINFO: screen point, row or -1; a tree makes its item the
// caret), and the pen-up goes with the gesture; a tap reaches the control as
// before. Once per process; the dialog template preparation and the class
// library's start switch it on.
void EnableTapAndHold();

// The window that shows a notification icon in the top bar (a tap on it is
// the icon's tap); null when the window has no icon of that id.
HWND TrayIconWindow(HWND owner, UINT id);

}  // namespace ce
