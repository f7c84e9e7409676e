// Texts a person cannot read whole: static texts, button captions and
// report-list cells wider (or, for wrapping texts, taller) than their
// control, measured in the control's own font with the control's DC.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// One line per clipped text of the window's visible children:
// "<control id> <class>: \"<text>\" needs <w>x<h>, has <w>x<h>".
std::vector<std::wstring> ClippedTexts(HWND window);

}  // namespace testkit
