// The device's clock: wall-clock readings moved by an offset that the device
// keeps in its state folder, so that a test moves the clock of every device
// process at once (across midnight, across a daylight-saving change).
// Durations (GetTickCount) are never moved.
#pragma once

#include <windows.h>

extern "C" {

void WINAPI ce_GetSystemTime(LPSYSTEMTIME time);
void WINAPI ce_GetLocalTime(LPSYSTEMTIME time);
void WINAPI ce_GetSystemTimeAsFileTime(LPFILETIME time);

}  // extern "C"

namespace ce {

// Milliseconds the device's clock is ahead of the host's (negative: behind);
// 0 outside a device or before anything moved it.
LONGLONG DeviceClockOffsetMs();
// Keeps the offset in state\clock.ini of the device; false outside a device.
bool SetDeviceClockOffsetMs(LONGLONG offsetMs);
// Moves the device's clock so that its local time now reads `local`.
bool SetDeviceLocalTime(const SYSTEMTIME& local);

}  // namespace ce

#ifndef CE_SYSTEM_NO_REDIRECT
#define GetSystemTime ce_GetSystemTime
#define GetLocalTime ce_GetLocalTime
#define GetSystemTimeAsFileTime ce_GetSystemTimeAsFileTime
#endif
