// Speed changes with their crash markers, sticky settings, the user's choice of
// a favourite, the load meter and the power status.
#pragma once

#include "SpeedTypes.h"

// A nesting wait cursor: the first begin shows it, the last end restores the cursor before it.
void BeginWaitCursor();
void EndWaitCursor();

class CCorvanta {
public:
    static const int STABLE_TICKS = 50;
    static const int RAW_HISTORY = 2000;
    static const int SMOOTH_HISTORY = 640;

    static BOOL StickyOn;
    static BOOL StableCountOn;
    static int StableTicks;
    static int LastSpeedDrive;
    static BOOL AppSpeedsOn;
    static DWORD AppSpeedSI;      // SI of the application speed in effect (0: none)
    static BOOL AppSpeedForced;   // a forced application speed is in effect
    // Set by a driver's switch: the requested setting now runs (applied or already running).
    static BOOL LastSwitchApplied;

    // Load meter.
    static HANDLE ProbeThread;
    static ULONGLONG LastProbeUserTime;
    static DWORD LastTickCount, LastIdleTime;
    static WORD CurrentLoad, SmoothedLoad;
    static BYTE RawHistory[RAW_HISTORY];
    static BYTE SmoothHistory[SMOOTH_HISTORY];
    // Power status.
    static BYTE PowerStatus[56];
    static BOOL PowerStatusValid;
    static BOOL OnAC;
    static int BatteryLevel;

    // Speed-change frame.
    static void BeginSpeedChange();
    static void EndSpeedChange();
    static BOOL LoadStickySetting();
    static void CheckSticky();
    // One timer tick of the stable count.
    static void StableTick();
    static BOOL SetFavoriteSpeed(int n);
    static void GetCurrentFavorite(int& nPos, int& nCount);
    // Applies a packed setting of the running family for a reason; refuses a
    // value that does not fit the family's fields before touching any register.
    static BOOL ApplySetting(DWORD dwSetting, int nDrive);
    static BOOL EnableAppSpeeds(BOOL bOn);

    // Crash markers around the program's run.
    static void MarkRunning();     // "CleanShutdown" = 1
    static void MarkCleanExit();   // "LastSettingIsStable" = 1, "CleanShutdown" = 0
    // After start-up: an unclean last run enters safe mode; true when it did.
    static BOOL CheckCleanShutdown();

    static void ApplySpecificDeviceConfig();
    static void StartLoadMeter();
    static void StopLoadMeter();
    static WORD SampleCPULoad();
    static BOOL ReadPowerStatus();
    static BOOL UpdateACLineStatus();
    static int UpdateBatteryLevel();

    // Warns when the device runs another system edition than this build's.
    static void VerifyBuildVersion();

    static void ResetState();

    // Time sources of the idle method; the host's by default.
    static DWORD(WINAPI* pfnGetTickCount)();
    static DWORD (*pfnGetIdleTime)();
};
