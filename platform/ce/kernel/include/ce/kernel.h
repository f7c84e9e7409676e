// Kernel services of the device: the kernel I/O controls (restart, device ID,
// and whatever other components register), and the shell's restart and power
// calls, which are recorded and never reach the host.
#pragma once

#include <windows.h>
#include <functional>
#include <string>

#define CE_CTL_CODE(type, function, method, access) (((type) << 16) | ((access) << 14) | ((function) << 2) | (method))
#ifndef IOCTL_HAL_REBOOT
#define IOCTL_HAL_REBOOT 0x0101003C
#endif
#ifndef IOCTL_HAL_GET_DEVICEID
#define IOCTL_HAL_GET_DEVICEID 0x01010054
#endif

// Power states of SetSystemPowerState.
#ifndef POWER_STATE_ON
#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_RESET 0x00800000
#endif
// The power key. On the desktop 0xDF is VK_OEM_8 and KEYEVENTF_SILENT equals
// KEYEVENTF_UNICODE, so neither may reach Wine.
#ifndef VK_OFF
#define VK_OFF 0xDF
#endif
#ifndef KEYEVENTF_SILENT
#define KEYEVENTF_SILENT 0x0004
#endif

#ifndef POWER_FORCE
#define POWER_FORCE 0x00001000
#endif

// Reply of IOCTL_HAL_GET_DEVICEID; the two byte strings follow the header.
struct DEVICE_ID {
    DWORD dwSize;
    DWORD dwPresetIDOffset;
    DWORD dwPresetIDBytes;
    DWORD dwPlatformIDOffset;
    DWORD dwPlatformIDBytes;
};
typedef DEVICE_ID* PDEVICE_ID;
static_assert(sizeof(DEVICE_ID) == 20, "DEVICE_ID header is 20 bytes");

extern "C" {

BOOL WINAPI KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);
// The device form; the desktop has another SetSystemPowerState.
DWORD WINAPI ce_SetSystemPowerState(LPCWSTR state, DWORD stateFlags, DWORD options);
BOOL WINAPI ce_ExitWindowsEx(UINT flags, DWORD reason);
// The device's power key (VK_OFF) is recorded as a power off; other keys go on to Wine.
void WINAPI ce_keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra);

}  // extern "C"

namespace ce {

// One kernel I/O control: the arguments of KernelIoControl, the result as its
// return value and the error through SetLastError.
using IoControlHandler = std::function<BOOL(LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned)>;

// Adds or replaces the handler of a code; other components add theirs this way.
void RegisterIoControl(DWORD code, IoControlHandler handler);

// The restart the device's programs ask for: records "restart", leaves the
// request for the device tooling (state\restart.request) and ends the process.
[[noreturn]] void RequestRestart(const wchar_t* how);

// Records "power off"; the program goes on as after a resume.
void RecordPowerOff(const wchar_t* how);

// The device ID bytes from the profile's [ident] DeviceId: preset part, "-",
// platform part (hex digits, blanks ignored). False when the text is malformed.
bool ParseDeviceId(const std::wstring& text, std::string& preset, std::string& platform);

// Makes the DEVICE_ID reply for the given buffer size; the size needed goes to
// *needed. False (with ERROR_INSUFFICIENT_BUFFER) when it does not fit.
bool BuildDeviceId(const std::string& preset, const std::string& platform, void* out, DWORD outSize, DWORD* needed);

}  // namespace ce

#ifndef CE_KERNEL_NO_REDIRECT
#undef ExitWindowsEx
#define ExitWindowsEx ce_ExitWindowsEx
#define SetSystemPowerState ce_SetSystemPowerState
#undef keybd_event
#define keybd_event ce_keybd_event
#endif
