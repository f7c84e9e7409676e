// The device's window helper (\Windows\cewindowhelper.exe): a running
// application with one titled window, for tests of process and window lists.
#pragma once

#include <windows.h>

namespace testkit {

struct WindowHelper {
    PROCESS_INFORMATION pi = {};
    HWND window = nullptr;
};

// Starts it from the device's \Windows and waits for its window.
WindowHelper StartWindowHelper(const wchar_t* title);
// The same with a second titled window; window is the first.
WindowHelper StartWindowHelper(const wchar_t* title, const wchar_t* secondTitle);
// The program started from another path (a copy, so that it runs under a
// name of its own); with ignoreClose its window refuses the close request.
WindowHelper StartWindowHelperAt(const wchar_t* program, const wchar_t* title, bool ignoreClose);
// Closes its window and waits for it to end.
void StopWindowHelper(WindowHelper& helper);

}  // namespace testkit
