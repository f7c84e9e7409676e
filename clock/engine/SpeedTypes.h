// The family-neutral vocabulary of the speed engine: platform type, packed
// settings, speed-drive reasons and the process-wide tables.
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

typedef DWORD SpeedSetting;

enum PlatformTypeValue {
    PLATFORM_NONE = 0,
    PLATFORM_PXA25X = 1,
    PLATFORM_PXA27X = 2,
    PLATFORM_S3C24XX = 3,
    PLATFORM_OMAP = 4,
};

enum CpuModel {
    CPU_MODEL_UNKNOWN = 0,
    CPU_MODEL_PXA210 = 4096,
    CPU_MODEL_PXA250 = 4097,
    CPU_MODEL_PXA255 = 4098,
    CPU_MODEL_PXA26X = 4099,
    CPU_MODEL_PXA270 = 4100,
};

enum SpeedDrive {
    SPEED_DRIVE_NONE = 0,
    SPEED_DRIVE_USER_SPEED = 1,
    SPEED_DRIVE_SCALE = 2,
    SPEED_DRIVE_APPLICATION = 3,
    SPEED_DRIVE_AC_THROTTLE = 4,
    SPEED_DRIVE_STICKY = 5,
};
LPCWSTR SpeedDriveName(int nDrive);

const int MAX_FAVORITES = 100;
const int MAX_SCALE_SETTINGS = 100;
const int MAX_APP_SPEEDS = 100;
const DWORD SI_FAILED = 0xFFFFFFFF;

// Application speed table flags (bits 30 and 31 of a packed value).
const DWORD APPSPEED_FOREGROUND_ONLY = 0x40000000;
const DWORD APPSPEED_FORCE = 0x80000000;
const DWORD APPSPEED_SETTING_MASK = 0x3FFFFFFF;
const DWORD APPSPEED_FASTEST = 1;
const DWORD APPSPEED_SLOWEST = 2;

struct FavoritesList {
    DWORD dwSetting[MAX_FAVORITES];
    DWORD dwSI[MAX_FAVORITES];
    int nCount;
};

struct ScaleList {
    DWORD dwSetting[MAX_SCALE_SETTINGS];
    int nCount;
};

struct AppSpeedTable {
    std::wstring strName[MAX_APP_SPEEDS];
    DWORD dwValue[MAX_APP_SPEEDS];
    DWORD dwSI[MAX_APP_SPEEDS];
    int nCount;
};

// Compare mask of the running family's settings.
DWORD SettingCompareMask(int nPlatform);

}  // namespace corvanta
