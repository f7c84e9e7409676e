// The device's lock applet (\Windows\password.cpl): only its "LockDevice"
// entry, recorded, never locking the host.
#define CE_SYSTEM_NO_REDIRECT
#include "ce/device.h"
#include "ce/system.h"

extern "C" __declspec(dllexport) void WINAPI LockDevice(void) { ce::RecordEvent(L"shell", L"device locked"); }
