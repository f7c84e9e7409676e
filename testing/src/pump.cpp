#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testkit {

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD deadlineMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > deadlineMs)
            return false;
        PumpMessages();
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

namespace {

const UINT_PTR kWhenTimer = 4711;
std::function<bool()> g_whenCond;
std::function<void()> g_whenAction;
DWORD g_whenStart = 0;
const char* g_whenFile = "";
int g_whenLine = 0;

// Names the wait by where it was set, so that the failure points at it.
std::string WhenExpiredMessage(const char* file, int line, DWORD waitedMs)
{
    return std::string("the wait set at ") + file + ":" + std::to_string(line) +
           " (testkit::When) did not come true in " + std::to_string(waitedMs / 1000) + " s; the test stops here";
}

void CALLBACK WhenProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (!g_whenCond)
        return;
    if (!g_whenCond()) {
        DWORD waited = GetTickCount() - g_whenStart;
        if (waited <= kDeadlineMs)
            return;
        // The modal loop the wait sits in would never end: fail here and stop.
        KillTimer(hwnd, id);
        ADD_FAILURE_AT(g_whenFile, g_whenLine) << WhenExpiredMessage(g_whenFile, g_whenLine, waited);
        fflush(stdout);
        fflush(stderr);
        ExitProcess(1);
    }
    KillTimer(hwnd, id);
    auto action = g_whenAction;
    g_whenCond = nullptr;
    g_whenAction = nullptr;
    if (action)
        action();
}

}  // namespace

void When(HWND wnd, std::function<bool()> cond, std::function<void()> action, const char* file, int line)
{
    g_whenCond = std::move(cond);
    g_whenAction = std::move(action);
    g_whenStart = GetTickCount();
    g_whenFile = file ? file : "";
    g_whenLine = line;
    SetTimer(wnd, kWhenTimer, 30, WhenProc);
}

}  // namespace testkit
