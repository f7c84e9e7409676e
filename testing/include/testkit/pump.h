// Waiting for what a program does, never for a time: the thread's messages
// are pumped until a condition holds, under a deadline generous enough for
// a machine that is busy with other builds.
#pragma once

#include <windows.h>

#include <functional>

namespace testkit {

// Long enough for a device on a machine that other builds keep busy; only a
// failing wait ever reaches it.
const DWORD kDeadlineMs = 300000;

// Dispatches what is queued for this thread, then returns.
void PumpMessages();
// Pumps until done() holds; false when the deadline passed first.
bool PumpUntil(const std::function<bool()>& done, DWORD deadlineMs = kDeadlineMs);
// For modal loops: cond is asked every 30 ms from wnd's own message loop, and
// action runs once when it holds. One wait at a time; a new one replaces it.
// A cond that has not held by the deadline fails the test at the caller's
// line and ends the program, rather than holding it until the runner's limit.
void When(HWND wnd, std::function<bool()> cond, std::function<void()> action, const char* file = __builtin_FILE(),
          int line = __builtin_LINE());

}  // namespace testkit
