// The screen shapes a device comes in, and what a person holding one expects
// of every page at each: every control on the screen and inside its page, no
// two on top of each other, every text whole, everything reachable by a finger.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

struct ScreenShape {
    int width;
    int height;
    const wchar_t* name;  // "240x320", for messages and file names
};

// Portrait, landscape, square and VGA.
extern const ScreenShape kScreenShapes[4];

// Gives the device screen a shape while it lives; the default 240x320 after.
class CScreenShape {
public:
    explicit CScreenShape(const ScreenShape& shape);
    ~CScreenShape();
    CScreenShape(const CScreenShape&) = delete;
    CScreenShape& operator=(const CScreenShape&) = delete;
};

// One line per fault of the page's visible controls (the page's descendants):
// partly off the device screen or outside the page's client area, on top of
// another control of its window (a group box may frame others), a text cut
// (ClippedTexts, and a report list's headings: ClippedHeadings), showing
// nothing on the screen (BlankControls), or, for an
// enabled control that takes taps (no label, group box or page), not reached
// by a tap at its centre.
std::vector<std::wstring> PageProblems(HWND page);

// Keeps a picture of the device screen, the window repainted first, for a
// person to look at: <artifacts>/<test suite>.<test>/<name>.png; false when
// it cannot.
bool KeepShapeShot(HWND window, const std::wstring& name);

}  // namespace testkit
