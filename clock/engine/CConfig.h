// Platform and identity with the driver of the running family, the speed
// tables with their persistence and edits, application settings and the
// configuration part of the engine's start-up.
#pragma once

#include "SpeedTypes.h"
#include "drivers/IClockDriver.h"

#include <string>

namespace corvanta {

// Tuning values that the program's general settings own; the engine reads them here.
struct EngineTuning {
    DWORD dwScaleTrigMax = 70;
    DWORD dwScaleTrigUp = 55;
    DWORD dwScaleTrigDown = 45;
    DWORD dwScaleAvgDecay = 10;
    DWORD dwDisableBuiltInScaling = 0;
};

class CConfig {
public:
    // Processor identity (set once at start). The platform type is set through
    // SetPlatformType, which chooses the driver with it.
    static int PlatformType;
    static int CpuModel;
    static std::wstring CpuName;
    // Device identity.
    static std::wstring DeviceName;
    static std::wstring DeviceID;
    static std::wstring PlatformTypeText;
    static std::wstring OEMInfo;
    static int DeviceTableId;
    static std::wstring DeviceDisplayName;

    // Tables.
    static FavoritesList Favorites;
    static ScaleList ScaleFavorites;
    static AppSpeedTable AppSpeeds;
    static DWORD DefaultAppSpeedValue;
    static DWORD DefaultAppSpeedSI;
    static BOOL HasDefaultAppSpeed;

    // Speed bounds of the favourites (positions 0-based, -1 none).
    static DWORD SlowestSetting, SlowestSI, FastestSetting, FastestSI;
    static int SlowestPos, FastestPos;

    // Application settings.
    static DWORD EnableScale, EnableAppSS, SoundEnabled, DisableAutoSafeMode, AutoMin;
    static DWORD ShowInfoPane, ShowMonitorPane, NoSpdDump;
    static BOOL IdleTimeSupported;
    static EngineTuning Tuning;

    // Identity, tables and application settings: the part of the engine's
    // start-up below scaling and the speed changes (CCorvanta::Startup).
    static BOOL Startup();
    static BOOL IdentifyCPU();
    // Sets the platform type and chooses its driver; FALSE (logged) when the
    // program has no driver for it, which leaves the clock alone.
    static BOOL SetPlatformType(int nPlatformType);
    // The driver of the running family (a driver that does nothing without one).
    static IClockDriver& Driver();
    static std::wstring GetDeviceName();
    static std::wstring GetDeviceID();
    static std::wstring GetPlatformType();
    static std::wstring GetOEMInfo();
    static BOOL CheckFirstRun(int nMajor, int nMinor, int nBuild);
    // Switches the built-in scaling off on devices whose firmware scales.
    static void ApplySpecificDeviceConfig();

    static int LoadFavorites();
    static void SaveFavorites(int nCount);
    static int LoadScaleFavorites();
    static void SaveScaleFavorites(int nCount);
    static BOOL LoadAppSpeeds();
    static BOOL SaveAppSpeeds();
    static void FindMinMaxSpeeds();
    // List edits. A new favourite goes in by its tested SI (before equal
    // ones); one already listed is kept as it is. FALSE when untested or full.
    static BOOL AddFavorite(DWORD dwSetting);
    static BOOL RemoveFavorite(DWORD dwSetting);
    // Remove every entry of the setting, with a warning each; the number removed.
    // The log lines name the driver class that removes the favourite.
    static int RemoveScaleSetting(DWORD dwSetting, LPCWSTR pszLogClass);
    static int RemoveAppSpeedsOf(DWORD dwSetting, LPCWSTR pszLogClass);
    // Reads the application settings and the driver's switches; CCorvanta::Startup switches the engines.
    static void LoadAppSettings();
    // Reads the scaling and load-meter tuning of the profile; values out of
    // their ranges fall back to the defaults with a log line.
    static void LoadTuning();
    static void SaveTuning();
    static void DumpTestedSpeeds();

    // Clears every process-wide value (a new program start).
    static void ResetState();
};

}  // namespace corvanta
