#include "testkit/window_helper.h"

#include "testkit/files.h"
#include "testkit/pump.h"

#include <string>

namespace testkit {

WindowHelper StartWindowHelper(const wchar_t* title) { return StartWindowHelper(title, nullptr); }

namespace {

const wchar_t kHelperProgram[] = L"D:\\Windows\\cewindowhelper.exe";

WindowHelper Start(const wchar_t* program, const wchar_t* title, const wchar_t* secondTitle, bool ignoreClose)
{
    WindowHelper h;
    std::wstring cmd = std::wstring(L"\"") + program + L"\" " + (ignoreClose ? L"-ignoreclose " : L"") + title;
    if (secondTitle)
        cmd += std::wstring(L"|") + secondTitle;
    if (!StartProcess(program, cmd, h.pi))
        return h;
    WaitForInputIdle(h.pi.hProcess, kDeadlineMs);
    PumpUntil([&] {
        return (h.window = FindWindowW(L"CeWindowHelper", title)) != nullptr &&
               (!secondTitle || FindWindowW(L"CeWindowHelper", secondTitle));
    });
    return h;
}

}  // namespace

WindowHelper StartWindowHelper(const wchar_t* title, const wchar_t* secondTitle)
{
    return Start(kHelperProgram, title, secondTitle, false);
}

WindowHelper StartWindowHelperAt(const wchar_t* program, const wchar_t* title, bool ignoreClose)
{
    return Start(program, title, nullptr, ignoreClose);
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
