// The shell's own windows around the Today screen: the task bar at the top
// (class "HHTaskBar") with its start button at the left and its close button
// at the right, File Explorer's window, and the windows the shell keeps for
// the input panel button, the phone and the desktop sync. Presses of the
// start and close buttons are recorded in the device's events.log
// ("shell\tstart menu", "shell\tclose pressed"); where the window in front
// shows OK in the title bar, the close button is its OK (IDOK).
#pragma once

#include <windows.h>

namespace ce {

extern const wchar_t kTaskBarClass[];
extern const wchar_t kExplorerClass[];

// Task bar height in logical pixels; the bar spans the screen's width.
const int kTaskBarLogicalHeight = 26;
// The start button at the bar's left, in logical pixels.
const int kStartButtonLogicalWidth = 27;
// The close button: the bar's right end, this many logical pixels wide.
const int kCloseButtonLogicalWidth = 26;
// The notification icons sit left of the close button, one slot each.
const int kTraySlotLogicalWidth = 22;
const COLORREF kTaskBarColour = RGB(16, 52, 140);

// The window shows OK in the title bar instead of the close button: its
// dialog asked for the done button, or it has the caption OK style.
// A window shown inside it that asked for the done button counts too.
bool ShowsTitleBarOk(HWND hwnd);
// The window the title bar's OK goes to: the window itself, or the page
// shown inside it that asked for the done button; null when it shows none.
HWND TitleBarOkWindow(HWND hwnd);

class CShellBars {
public:
    CShellBars() {}
    ~CShellBars() { Destroy(); }
    CShellBars(const CShellBars&) = delete;
    CShellBars& operator=(const CShellBars&) = delete;

    // The task bar with its start button; with `others`, also File Explorer
    // and the input panel, phone and sync windows. False with a logged reason.
    bool Create(bool others);
    void Destroy();

    HWND TaskBar() const { return m_hTaskBar; }
    HWND StartButton() const { return m_hStart; }
    HWND Explorer() const { return m_hExplorer; }

    // Device pixels from logical ones at the screen's density.
    static int Scale(int logical);

private:
    static LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hTaskBar = nullptr;
    HWND m_hStart = nullptr;
    HWND m_hExplorer = nullptr;
    HWND m_hOthers[3] = {};
};

}  // namespace ce
