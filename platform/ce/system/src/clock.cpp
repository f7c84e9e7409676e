// The device clock: the host's clock plus the offset in the device's state.
#define CE_SYSTEM_NO_REDIRECT
#include "ce/clock.h"
#include "ce/device.h"

#include <string>

namespace {

const LONGLONG kFileTimeUnitsPerMs = 10000;

std::wstring ClockFile()
{
    std::wstring dir = ce::DeviceDir();
    return dir.empty() ? dir : dir + L"state\\clock.ini";
}

ULONGLONG HostFileTime()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

FILETIME DeviceFileTime()
{
    ULONGLONG t = HostFileTime() + (ULONGLONG)(ce::DeviceClockOffsetMs() * kFileTimeUnitsPerMs);
    FILETIME ft = {(DWORD)t, (DWORD)(t >> 32)};
    return ft;
}

}  // namespace

namespace ce {

LONGLONG DeviceClockOffsetMs()
{
    std::wstring file = ClockFile();
    if (file.empty())
        return 0;
    wchar_t text[32] = L"";
    GetPrivateProfileStringW(L"clock", L"OffsetMs", L"0", text, ARRAYSIZE(text), file.c_str());
    return _wtoi64(text);
}

bool SetDeviceClockOffsetMs(LONGLONG offsetMs)
{
    std::wstring file = ClockFile();
    if (file.empty())
        return false;
    return WritePrivateProfileStringW(L"clock", L"OffsetMs", std::to_wstring(offsetMs).c_str(), file.c_str()) != 0;
}

bool SetDeviceLocalTime(const SYSTEMTIME& local)
{
    // The zone's rules for that date, so a target across a daylight-saving
    // change gets that day's bias.
    SYSTEMTIME utc;
    FILETIME target;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &target))
        return false;
    ULONGLONG t = ((ULONGLONG)target.dwHighDateTime << 32) | target.dwLowDateTime;
    return SetDeviceClockOffsetMs(((LONGLONG)t - (LONGLONG)HostFileTime()) / kFileTimeUnitsPerMs);
}

}  // namespace ce

extern "C" {

void WINAPI ce_GetSystemTimeAsFileTime(LPFILETIME time) { *time = DeviceFileTime(); }

void WINAPI ce_GetSystemTime(LPSYSTEMTIME time)
{
    FILETIME ft = DeviceFileTime();
    FileTimeToSystemTime(&ft, time);
}

void WINAPI ce_GetLocalTime(LPSYSTEMTIME time)
{
    SYSTEMTIME utc;
    ce_GetSystemTime(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, time))
        *time = utc;
}

}  // extern "C"
