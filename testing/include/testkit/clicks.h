// A user's taps on a dialog, delivered through its message loop, and what
// list rows show.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// A tap needs a control to land on: a missing, hidden or disabled one fails
// the test (naming the control and why) and gives false, and nothing is sent.
// So does the agent's click (ce::agent::Click) in every test that links the kit.
//
// A tap on a button of dlg, its handler run from the dialog's loop.
bool PostClick(HWND dlg, int id);
// A tap on a button of dlg, its handler run before this returns.
bool Click(HWND dlg, int id);
// Taps a check box (or radio button) of dlg until it shows the tick wanted;
// no tap when it shows it already. False when it could not be tapped or did
// not turn (both fail the test).
bool Tick(HWND dlg, int id, bool bOn);
// A menu or soft-key command.
void PostCommand(HWND wnd, UINT command);
// The same, handled before this returns.
void SendCommand(HWND wnd, UINT command);

// Texts of a list view's column, row by row.
std::vector<std::wstring> ListTexts(HWND list, int column = 0);
std::wstring ItemText(HWND list, int row, int column);
// The first row whose first column reads text; -1 when none does.
int FindRow(HWND list, const std::wstring& text);
// Selects and focuses a row, as a tap does (the list tells its parent).
void SelectRow(HWND list, int row);
// The stylus put down and lifted at a point of the screen, as the screen
// delivers it: to whatever window lies there, through the message loops.
// False when the input was refused.
bool TapAt(POINT screen);

// A finger on the control's centre reaches the control: it is on the screen
// and nothing (a menu bar, another window) lies over it; a part of the
// control, such as a combo box's edit, is the control.
bool ReachableAtCentre(HWND control);

}  // namespace testkit
