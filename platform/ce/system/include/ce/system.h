// System facts and window/sound behaviour of the device: the version it reports,
// its platform and OEM texts, the low-bit form of SetForegroundWindow, CE-only
// extended window styles, and sounds (recorded, never played on the host).
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <string>

#include "ce/clock.h"

// CE platform id reported by GetVersionEx.
#ifndef VER_PLATFORM_WIN32_CE
#define VER_PLATFORM_WIN32_CE 3
#endif

// SystemParametersInfo actions that only the device knows.
#ifndef SPI_GETPLATFORMTYPE
#define SPI_GETPLATFORMTYPE 257
#endif
#ifndef SPI_GETOEMINFO
#define SPI_GETOEMINFO 258
#endif

// Extended window styles of the device; desktop windows must never see them.
#ifndef WS_EX_CAPTIONOKBTN
#define WS_EX_CAPTIONOKBTN 0x80000000L
#endif
#ifndef WS_EX_NOANIMATION
#define WS_EX_NOANIMATION 0x04000000L
#endif
#define CE_WS_EX_DEVICE_ONLY (WS_EX_CAPTIONOKBTN | WS_EX_NOANIMATION)

// Colour index of the Today screen's highlight, known only to the device.
#define CE_COLOR_TODAY_HIGHLIGHT 0x10000022

extern "C" {

BOOL WINAPI ce_GetVersionExW(LPOSVERSIONINFOW info);
BOOL WINAPI ce_SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
BOOL WINAPI ce_SetForegroundWindow(HWND hwnd);
DWORD WINAPI ce_GetSysColor(int index);
HWND WINAPI ce_CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
LONG WINAPI ce_GetWindowLongW(HWND hwnd, int index);
LONG_PTR WINAPI ce_GetWindowLongPtrW(HWND hwnd, int index);
BOOL WINAPI ce_PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
BOOL WINAPI ce_sndPlaySoundW(LPCWSTR sound, UINT flags);
// The wave volume of device 0 (a null handle): it starts at the profile's
// [sound] Volume and every change is recorded ("volume set\t0x<value>");
// other devices answer MMSYSERR_BADDEVICEID.
MMRESULT WINAPI ce_waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT WINAPI ce_waveOutSetVolume(HWAVEOUT device, DWORD volume);

// The shell services' event-sound entry, as the device's ossvcs.dll exports it.
typedef HRESULT(WINAPI* PFN_PlayEventSoundScript)(LPCWSTR script, LPCWSTR text, DWORD value);
// The lock applet's (\Windows\password.cpl) "LockDevice" entry.
typedef void(WINAPI* PFN_LockDevice)(void);

}  // extern "C"

namespace ce {

// Version the device reports: profile [os] Version "major.minor" and Build.
struct OsVersion {
    DWORD major = 5;
    DWORD minor = 2;
    DWORD build = 1000;
};
OsVersion DeviceOsVersion();

// Parses "5.2", "4.21", "4.20", "3.0"; the minor part is read as written
// (so "4.2" is 4.2 and "4.20" is 4.20). False for text that is not a version.
bool ParseOsVersion(const wchar_t* text, DWORD& major, DWORD& minor);

// Reads a profile value ("" or the default when there is no device or no key).
std::wstring ProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* def);
int ProfileInt(const wchar_t* section, const wchar_t* key, int def);

// Duration of a PCM WAV file in milliseconds from its header; 0 when unreadable.
DWORD WavDurationMs(const wchar_t* path);

// The whole PlayEventSoundScript behaviour, shared by ossvcs.dll and tests.
HRESULT RecordEventSoundScript(LPCWSTR script, LPCWSTR text, DWORD value);

}  // namespace ce

// Redirects: device behaviour for calls that the desktop also has.
#ifndef CE_SYSTEM_NO_REDIRECT
#define GetVersionExW ce_GetVersionExW
#define SystemParametersInfoW ce_SystemParametersInfoW
#define SetForegroundWindow ce_SetForegroundWindow
#define GetSysColor ce_GetSysColor
#define CreateWindowExW ce_CreateWindowExW
#define GetWindowLongW ce_GetWindowLongW
#define GetWindowLongPtrW ce_GetWindowLongPtrW
#define PlaySoundW ce_PlaySoundW
#define sndPlaySoundW ce_sndPlaySoundW
#define waveOutGetVolume ce_waveOutGetVolume
#define waveOutSetVolume ce_waveOutSetVolume
#endif
