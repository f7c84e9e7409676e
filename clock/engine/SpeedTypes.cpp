#include "SpeedTypes.h"

namespace corvanta {

LPCWSTR SpeedDriveName(int nDrive)
{
    switch (nDrive) {
    case SPEED_DRIVE_USER_SPEED:
        return L"SPEED_DRIVE_USER_SPEED";
    case SPEED_DRIVE_SCALE:
        return L"SPEED_DRIVE_SCALE";
    case SPEED_DRIVE_APPLICATION:
        return L"SPEED_DRIVE_APPLICATION";
    case SPEED_DRIVE_AC_THROTTLE:
        return L"SPEED_DRIVE_AC_THROTTLE";
    case SPEED_DRIVE_STICKY:
        return L"SPEED_DRIVE_STICKY";
    default:
        return L"SPEED_DRIVE_NA";
    }
}

DWORD SettingCompareMask(int nPlatform)
{
    switch (nPlatform) {
    case PLATFORM_PXA27X:
        // Clock fields only: preset values carry bit 19, which no register reads back.
        return 0x3FFF;
    case PLATFORM_S3C24XX:
        return 0x60FFFFFF;
    case PLATFORM_OMAP:
        return 0x7FFFFFFF;
    default:
        return 0xFFFFFFFF;
    }
}

}  // namespace corvanta
