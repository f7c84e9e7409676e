#include "RODUVarir.h"

#include "AppLog.h"
#include "RegHelper.h"

namespace {

const wchar_t kStorageManagerKey[] = L"System\\StorageManager";
const wchar_t kProfilesKey[] = L"System\\StorageManager\\Profiles";

// Profiles in the order they are written: title, profile name.
const struct {
    LPCWSTR pszTitle;
    LPCWSTR pszProfile;
} kProfiles[] = {
    {L"Default", L""},     {L"Compact Flash/PCMCIA", L"PCMCIA"}, {L"SD Card", L"SDMemory"},
    {L"MMC Card", L"MMC"}, {L"Hard disk", L"HDProfile"},         {L"SD/MMC card", L"SDMMC"},
};

// A number, FALSE when missing; a stored 0xFFFFFFFF counts as missing.
BOOL ReadNumber(LPCWSTR pszKey, LPCWSTR pszName, DWORD& dwValue)
{
    return RegHelper::GetDWORD(dwValue, pszKey, pszName, HKEY_LOCAL_MACHINE) && dwValue != 0xFFFFFFFF;
}

void LogString(LPCWSTR pszKey, LPCWSTR pszName, LPCWSTR pszFormat)
{
    CString strValue;
    if (!RegHelper::GetString(strValue, pszKey, pszName, HKEY_LOCAL_MACHINE) || strValue.IsEmpty())
        strValue = L"N/A";
    AppLogNotice(pszFormat, (LPCWSTR)strValue);
}

void LogSwitch(LPCWSTR pszKey, LPCWSTR pszName, LPCWSTR pszFormat)
{
    DWORD dwValue = 0;
    AppLogNotice(pszFormat, !ReadNumber(pszKey, pszName, dwValue) ? L"N/A" : dwValue ? L"TRUE" : L"FALSE");
}

}  // namespace

void RODUVarir::Initialize()
{
    AppLogTrace(L"RODUVarir::Initialize()...");
    AppLogTrace(L"RODUVarir::Initialize()");
}

void RODUVarir::Finalize()
{
    AppLogTrace(L"RODUVarir::Finalize()...");
    AppLogTrace(L"RODUVarir::Finalize()");
}

void RODUVarir::GetSystemInfo()
{
    AppLogTrace(L"RODUVarir::GetSystemInfo()...");
    DWORD dwUnloadDelay = 0, dwValue = 0;
    BOOL bUnloadDelay = ReadNumber(kStorageManagerKey, L"PNPUnloadDelay", dwUnloadDelay);
    if (bUnloadDelay)
        AppLogNotice(L"  PNPUnloadDelay: %d milliseconds", (int)dwUnloadDelay);
    else
        AppLogNotice(L"  PNPUnloadDelay: N/A");
    if (ReadNumber(kStorageManagerKey, L"PnPWaitIoDelay", dwValue))
        AppLogNotice(L"  PnPWaitIoDelay: %d milliseconds", (int)dwValue);
    else
        AppLogNotice(L"  PnPWaitIoDelay: %d milliseconds (assuming same as PNPUnloadDelay)",
                     bUnloadDelay ? (int)dwUnloadDelay : -1);
    if (ReadNumber(kStorageManagerKey, L"PNPThreadPrio256", dwValue))
        AppLogNotice(L"  FSDMGR PNP thread priority: %d", (int)dwValue);
    else
        AppLogNotice(L"  FSDMGR PNP thread priority: N/A");
    for (const auto& profile : kProfiles)
        DumpSMProfileSettings(profile.pszProfile, profile.pszTitle);
    AppLogTrace(L"RODUVarir::GetSystemInfo()");
}

void RODUVarir::DumpSMProfileSettings(LPCWSTR pszProfile, LPCWSTR pszTitle)
{
    AppLogTrace(L"RODUVarir::DumpSMProfileSettings('%s')...", pszTitle);
    CString strKey = kProfilesKey;
    if (pszProfile && *pszProfile)
        strKey += CString(L"\\") + pszProfile;
    LogString(strKey, L"FriendlyName", L"  Friendly file system name: %s");
    LogString(strKey, L"Name", L"  Store name: %s");
    LogString(strKey, L"Folder", L"  Base mount name: %s");
    LogSwitch(strKey, L"AutoFormat", L"  Auto-format: %s");
    LogSwitch(strKey, L"AutoMount", L"  Auto-mount: %s");
    LogSwitch(strKey, L"AutoPart", L"  Auto-partition: %s");
    LogString(strKey, L"DefaultFileSystem", L"  Default file system: %s");
    LogString(strKey, L"DLL", L"  File system module: %s");
    AppLogTrace(L"RODUVarir::DumpSMProfileSettings()");
}
