// Platform and identity, the speed tables and their persistence, application
// settings and the engine's start-up sequence.
#pragma once

#include "SpeedTypes.h"

#include <string>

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
    // Processor identity (set once at start).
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
    static DWORD PXASafeInstantRMC, PXAReduceFlicker, ShowInfoPane, ShowMonitorPane, NoSpdDump;
    static BOOL IdleTimeSupported;
    static EngineTuning Tuning;

    static BOOL Startup();
    static BOOL IdentifyCPU();
    static std::wstring GetDeviceName();
    static std::wstring GetDeviceID();
    static std::wstring GetPlatformType();
    static std::wstring GetOEMInfo();
    static BOOL CheckFirstRun(int nMajor, int nMinor, int nBuild);

    static int LoadFavorites();
    static void SaveFavorites(int nCount);
    static int LoadScaleFavorites();
    static void SaveScaleFavorites(int nCount);
    static BOOL LoadAppSpeeds();
    static BOOL SaveAppSpeeds();
    static void FindMinMaxSpeeds();
    static void LoadAppSettings();
    static void DumpTestedSpeeds();

    // Clears every process-wide value (a new program start).
    static void ResetState();
};

// The kernel's device-ID call; the engine goes through this pointer so that the
// call can be replaced where the kernel lacks it.
typedef BOOL(WINAPI* PFN_KERNELIOCONTROL)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
extern PFN_KERNELIOCONTROL g_pfnKernelIoControl;
