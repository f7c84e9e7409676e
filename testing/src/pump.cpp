#include "testkit/pump.h"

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

void CALLBACK WhenProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (!g_whenCond || !g_whenCond())
        return;
    KillTimer(hwnd, id);
    auto action = g_whenAction;
    g_whenCond = nullptr;
    g_whenAction = nullptr;
    if (action)
        action();
}

}  // namespace

void When(HWND wnd, std::function<bool()> cond, std::function<void()> action)
{
    g_whenCond = std::move(cond);
    g_whenAction = std::move(action);
    SetTimer(wnd, kWhenTimer, 30, WhenProc);
}

}  // namespace testkit
