#include "testkit/window_helper.h"

#include "testkit/pump.h"

#include <string>

namespace testkit {

WindowHelper StartWindowHelper(const wchar_t* title) { return StartWindowHelper(title, nullptr); }

WindowHelper StartWindowHelper(const wchar_t* title, const wchar_t* secondTitle)
{
    WindowHelper h;
    std::wstring cmd = std::wstring(L"\"D:\\Windows\\cewindowhelper.exe\" ") + title;
    if (secondTitle)
        cmd += std::wstring(L"|") + secondTitle;
    STARTUPINFOW si = {sizeof si};
    if (!CreateProcessW(L"D:\\Windows\\cewindowhelper.exe", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &h.pi))
        return h;
    WaitForInputIdle(h.pi.hProcess, kDeadlineMs);
    PumpUntil([&] {
        return (h.window = FindWindowW(L"CeWindowHelper", title)) != nullptr &&
               (!secondTitle || FindWindowW(L"CeWindowHelper", secondTitle));
    });
    return h;
}

void StopWindowHelper(WindowHelper& h)
{
    if (h.window)
        PostMessageW(h.window, WM_CLOSE, 0, 0);
    if (h.pi.hProcess) {
        WaitForSingleObject(h.pi.hProcess, kDeadlineMs);
        CloseHandle(h.pi.hProcess);
        CloseHandle(h.pi.hThread);
    }
}

}  // namespace testkit
