// Texts a person cannot read whole: static texts, button captions, the text
// the program put in an edit field (read-only, or not changed by the user), a
// combo box's chosen item in its field and report-list cells and headings wider (or, for wrapping texts, taller) than their
// control, measured in the control's own font with the control's DC.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// One line per clipped text of the window's visible children:
// "<control id> <class>: \"<text>\" needs <w>x<h>, has <w>x<h>".
std::vector<std::wstring> ClippedTexts(HWND window);

// One line per heading of a report list wider than its column, measured in
// the header's font with the header's margins:
// "<list id> heading <column>: \"<text>\" needs <w>x0, has <w>x0".
std::vector<std::wstring> ClippedHeadings(HWND list);

// One line per report-list cell whose text the list's right edge cuts as the
// list first shows (a text wholly beyond the edge is reached by scrolling;
// one cut there reads as a shorter one): "<list id> list cell <row>,<column>:
// \"<text>\" ends at <x>, the list shows <width>".
std::vector<std::wstring> CellsCutAtTheEdge(HWND list);

// One line per choice of a combo box wider than the field that shows the
// chosen one: "<combo id> choice <index>: \"<text>\" needs <w>x<h>, has <w>x<h>".
std::vector<std::wstring> ClippedChoices(HWND combo);

// A text the window paints itself (no control holds it), in that font and in
// that room of its client area: empty when it reads whole, else
// "<what>: \"<text>\" needs <w>x<h>, has <w>x<h>".
std::wstring ClippedPaintedText(HWND window, const std::wstring& what, const std::wstring& text, HFONT font,
                                const RECT& room, bool wraps);

}  // namespace testkit
