// Power status, idle time and the 256-level thread priorities of the device.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

// The extended power-status record: DWORD fields only, so the device's 56 bytes hold.
struct SYSTEM_POWER_STATUS_EX2 {
    BYTE ACLineStatus;        // 0 offline, 1 online, 255 unknown
    BYTE BatteryFlag;         // 1 high, 2 low, 4 critical, 8 charging, 128 none, 255 unknown
    BYTE BatteryLifePercent;  // 0-100, 255 unknown
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
    DWORD BatteryVoltage;         // mV
    DWORD BatteryCurrent;         // mA, negative while discharging
    DWORD BatteryAverageCurrent;  // mA
    DWORD BatteryAverageInterval;
    DWORD BatterymAHourConsumed;
    DWORD BatteryTemperature;  // tenths of a degree Celsius
    DWORD BackupBatteryVoltage;
    BYTE BatteryChemistry;  // 1 alkaline, 2 NiCd, 3 NiMH, 4 Li-ion, 5 Li-polymer, 255 unknown
};
typedef SYSTEM_POWER_STATUS_EX2* PSYSTEM_POWER_STATUS_EX2;
static_assert(sizeof(SYSTEM_POWER_STATUS_EX2) == 56, "device record size");
static_assert(offsetof(SYSTEM_POWER_STATUS_EX2, BatteryVoltage) == 24, "device record layout");

extern "C" {
// Copies the status into the record (at most len bytes) and returns the bytes copied.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD len, BOOL update);
// Milliseconds the system spent idle since start, or 0xFFFFFFFF when it cannot tell.
DWORD GetIdleTime(void);
// Levels 0 (highest) to 255 (lowest); 248-255 are the eight classic levels.
BOOL CeSetThreadPriority(HANDLE thread, int priority);
int CeGetThreadPriority(HANDLE thread);
}

#ifndef THREAD_PRIORITY_ERROR_RETURN
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
#endif

namespace ce {
namespace power {

enum class IdleMode { Host, Series, Unsupported };

// Idle time from the host's counters, from a series of idle percentages (each
// GetIdleTime call moves one entry on; the entry gives the idle share of the time
// since the previous call; the last entry repeats), or not reported at all.
void SetIdleMode(IdleMode mode);
void SetIdleSeries(const std::vector<int>& idlePercent);
IdleMode GetIdleMode();

// Replaces the power status the next GetSystemPowerStatusEx2 reports.
void SetPowerStatus(const SYSTEM_POWER_STATUS_EX2& status);
// Reads the [power] and [idle] sections of the device profile again.
void Reset();

}  // namespace power
}  // namespace ce
