#include "CConfig.h"

#include "AppLog.h"
#include "CDevId.h"
#include "CMem.h"
#include "SystemFacts.h"
#include "EngineTexts.h"
#include "EngineUI.h"
#include "EventSounds.h"
#include "SettingsStore.h"
#include "SettingsTable.h"
#include "drivers/COmapClk.h"
#include "drivers/CS3C2410.h"

namespace corvanta {

int CConfig::PlatformType = 0;
int CConfig::CpuModel = 0;
std::wstring CConfig::CpuName = L"Unknown";
std::wstring CConfig::DeviceName, CConfig::DeviceID, CConfig::PlatformTypeText, CConfig::OEMInfo;
int CConfig::DeviceTableId = 0;
std::wstring CConfig::DeviceDisplayName;
FavoritesList CConfig::Favorites = {};
ScaleList CConfig::ScaleFavorites = {};
AppSpeedTable CConfig::AppSpeeds;
DWORD CConfig::DefaultAppSpeedValue = 0, CConfig::DefaultAppSpeedSI = 0;
BOOL CConfig::HasDefaultAppSpeed = FALSE;
DWORD CConfig::SlowestSetting = 0, CConfig::SlowestSI = 0, CConfig::FastestSetting = 0, CConfig::FastestSI = 0;
int CConfig::SlowestPos = -1, CConfig::FastestPos = -1;
DWORD CConfig::EnableScale = 0, CConfig::EnableAppSS = 0, CConfig::SoundEnabled = 0, CConfig::DisableAutoSafeMode = 0,
      CConfig::AutoMin = 0;
DWORD CConfig::ShowInfoPane = 1, CConfig::ShowMonitorPane = 0, CConfig::NoSpdDump = 0;
BOOL CConfig::IdleTimeSupported = TRUE;
EngineTuning CConfig::Tuning;

namespace {

IClockDriver* g_pDriver = nullptr;

// The tuning is read into a record of its own and checked before it replaces
// Tuning whole, which the scaling reads meanwhile; saving goes through it too.
EngineTuning s_tStored;
const EngineTuning kTuningDefaults;
const SETTINGROW kTuningRows[] = {
    SettingRow(L"DisableBuiltInScaling", s_tStored.dwDisableBuiltInScaling, kTuningDefaults.dwDisableBuiltInScaling),
    SettingRow(L"ScaleDefTrigDown", s_tStored.dwScaleTrigDown, kTuningDefaults.dwScaleTrigDown),
    SettingRow(L"ScaleDefTrigUp", s_tStored.dwScaleTrigUp, kTuningDefaults.dwScaleTrigUp),
    SettingRow(L"ScaleDefTrigMax", s_tStored.dwScaleTrigMax, kTuningDefaults.dwScaleTrigMax),
    SettingRow(L"ScaleAvgnDecay", s_tStored.dwScaleAvgDecay, kTuningDefaults.dwScaleAvgDecay),
};
const CSettingsTable kTuning(kTuningRows);

struct KnownCpu {
    DWORD dwId;
    LPCWSTR pszName;
    int nPlatform;
    int nModel;
};

// CP15 main ids of the cores whose chips the drivers identify.
const DWORD S3C_MAIN_ID = 0x41129200;
const DWORD OMAP_MAIN_ID = 0x41069263;
const DWORD OMAP_MAIN_ID_TI = 0x54029252;

const KnownCpu kCpus[] = {
    {0x69052100, L"PXA250, Stepping A0", 1, 4097},         {0x69052101, L"PXA250, Stepping A1", 1, 4097},
    {0x69052902, L"PXA250, Stepping B0", 1, 4097},         {0x69052903, L"PXA250, Stepping B1", 1, 4097},
    {0x69052904, L"PXA250, Stepping B2", 1, 4097},         {0x69052920, L"PXA210, Stepping A0", 1, 4096},
    {0x69052921, L"PXA210, Stepping A1", 1, 4096},         {0x69052922, L"PXA210, Stepping B0", 1, 4096},
    {0x69052923, L"PXA210, Stepping B1", 1, 4096},         {0x69052D03, L"PXA26x, Stepping A0", 1, 4099},
    {0x69052D04, L"PXA26x, Stepping A1", 1, 4099},         {0x69052D05, L"PXA26x, Stepping B0", 1, 4099},
    {0x69052D06, L"PXA255, Stepping A0", 1, 4098},         {0x69052D07, L"PXA255, Stepping A1", 1, 4098},
    {0x69052D08, L"PXA255, Stepping B0", 1, 4098},         {0x69052D09, L"PXA255, Stepping B1", 1, 4098},
    {0x6901B119, L"PXA255, Stepping 9 (PW10B1)", 1, 4098}, {0x69054110, L"PXA270, Stepping A0", 2, 4100},
    {0x69054111, L"PXA270, Stepping A1", 2, 4100},         {0x69054112, L"PXA270, Stepping B0", 2, 4100},
    {0x69054113, L"PXA270, Stepping B1", 2, 4100},         {0x69054114, L"PXA270, Stepping C0", 2, 4100},
    {0x69054115, L"PXA270, Stepping C1", 2, 4100},         {0x69054116, L"PXA270, Stepping C2", 2, 4100},
    {0x69054117, L"PXA270, Stepping C3", 2, 4100},
};

LPCWSTR FieldName(int nField, DWORD v)
{
    static const LPCWSTR revisions[] = {L"First", L"Second", L"Third", L"Fourth"};
    static const LPCWSTR steppings[] = {L"A0", L"A1", L"B0", L"B1", L"B2", L"C0"};
    switch (nField) {
    case 0:
        return v == 0x69 ? L"Intel Corporation" : L"Unknown";
    case 1:
        return v == 5 ? L"ARM Architecture version 5TE" : L"Unknown";
    case 2:
        return v == 1 ? L"Intel XScale" : L"Unknown";
    case 3:
        return v < 4 ? revisions[v] : L"Unknown";
    case 4:
        return v == 16 ? L"PXA250/255/26x" : v == 17 ? L"PXA27x" : v == 18 ? L"PXA210" : L"Unknown";
    default:
        return v < 6 ? steppings[v] : L"Unknown";
    }
}

int LoadList(LPCWSTR pszCount, LPCWSTR pszEntry, DWORD* pdwSettings, int nMax)
{
    DWORD dwCount = 0;
    if (!SettingsStore::QueryProfileDWORD(dwCount, pszCount))
        return -1;
    for (int n = 0; n < int(dwCount) && n < nMax; ++n) {
        DWORD dw = 0;
        SettingsStore::QueryProfileDWORD(dw, FormatText(pszEntry, n + 1).c_str());
        pdwSettings[n] = dw;
    }
    // A stored count above the table size must not lead any walk past the table.
    if (dwCount > DWORD(nMax)) {
        AppLogErr(L"CConfig::LoadList() '%s' holds %u entries, only %d are read...", pszCount, dwCount, nMax);
        return nMax;
    }
    return int(dwCount);
}

}  // namespace

void CConfig::ResetState()
{
    PlatformType = 0;
    g_pDriver = nullptr;
    CpuModel = 0;
    CpuName = L"Unknown";
    DeviceName.clear();
    DeviceID.clear();
    PlatformTypeText.clear();
    OEMInfo.clear();
    DeviceTableId = 0;
    DeviceDisplayName.clear();
    Favorites = FavoritesList();
    ScaleFavorites = ScaleList();
    for (int i = 0; i < MAX_APP_SPEEDS; ++i)
        AppSpeeds.strName[i].clear();
    AppSpeeds.nCount = 0;
    DefaultAppSpeedValue = DefaultAppSpeedSI = 0;
    HasDefaultAppSpeed = FALSE;
    SlowestSetting = SlowestSI = FastestSetting = FastestSI = 0;
    SlowestPos = FastestPos = -1;
    EnableScale = EnableAppSS = SoundEnabled = DisableAutoSafeMode = AutoMin = 0;
    ShowInfoPane = 1;
    ShowMonitorPane = 0;
    NoSpdDump = 0;
    IdleTimeSupported = TRUE;
    Tuning = EngineTuning();
}

BOOL CConfig::SetPlatformType(int nPlatformType)
{
    PlatformType = nPlatformType;
    g_pDriver = ChooseClockDriver(nPlatformType);
    if (g_pDriver)
        return TRUE;
    if (nPlatformType != PLATFORM_NONE)
        AppLogErr(L"CConfig::SetPlatformType() No clock driver for platform type %d, the clock is left alone...",
                  nPlatformType);
    return FALSE;
}

IClockDriver& CConfig::Driver() { return g_pDriver ? *g_pDriver : NoClockDriver(); }

BOOL CConfig::IdentifyCPU()
{
    AppLogNotice(L"Attempting CPUID...");
    int nPlatform = PLATFORM_NONE;
    CpuModel = 0;
    DWORD dwId;
    {
        CKernelMode km;
        dwId = ReadCPUID();
    }
    AppLogNotice(
        L"CPUID: ID = 0x%x, Core generation = 0x%x, Code revision = 0x%x, Product number = 0x%x, Product revision = 0x%x",
        dwId, (dwId >> 13) & 7, (dwId >> 10) & 7, (dwId >> 4) & 0x3F, dwId & 0xF);
    CpuName = L"Unknown";
    for (const KnownCpu& c : kCpus) {
        if (c.dwId == dwId) {
            CpuName = c.pszName;
            nPlatform = c.nPlatform;
            CpuModel = c.nModel;
        }
    }
    // These cores name no chip: the family's driver reads the chip's own id.
    if (dwId == S3C_MAIN_ID || dwId == OMAP_MAIN_ID || dwId == OMAP_MAIN_ID_TI) {
        ChipIdentity chip = dwId == S3C_MAIN_ID ? CS3C2410::S3C_CPUID() : COmapClk::OMAP_CPUID();
        nPlatform = chip.nPlatformType;
        CpuModel = chip.nCpuModel;
        CpuName = chip.strCpuName;
    }
    DWORD f[6] = {dwId >> 24, (dwId >> 16) & 0xFF, (dwId >> 13) & 7, (dwId >> 10) & 7, (dwId >> 4) & 0x3F, dwId & 0xF};
    AppLogNotice(L"  CPU ARM ID: 0x%x (%s)", dwId, CpuName.c_str());
    AppLogNotice(L"  CPU Implementation Trademark: 0x%x (%s)", f[0], FieldName(0, f[0]));
    AppLogNotice(L"  CPU Core Architecture: 0x%x (%s)", f[1], FieldName(1, f[1]));
    AppLogNotice(L"  CPU Core Generation: 0x%x (%s)", f[2], FieldName(2, f[2]));
    AppLogNotice(L"  CPU Core Revision: 0x%x (%s)", f[3], FieldName(3, f[3]));
    AppLogNotice(L"  CPU Product Number: 0x%x (%s)", f[4], FieldName(4, f[4]));
    AppLogNotice(L"  CPU Stepping: 0x%x (%s)", f[5], FieldName(5, f[5]));
    SetPlatformType(nPlatform);
    AppLogNotice(L"Probing CPU speed...");
    Driver().ProbeCPUSpeed();
    if (PlatformType == 0) {
        std::wstring text = FormatText(LoadResString(IDS_UNSUPPORTED_PROCESSOR).c_str(), GetProductName());
        AppLogWarn(L"%s", text.c_str());
        EngineMessage(14, LoadResString(IDS_WARNING_CAPTION), text, MB_OK | MB_ICONWARNING);
    }
    return TRUE;
}

std::wstring CConfig::GetDeviceName()
{
    std::wstring name;
    if (!SettingsStore::GetString(name, L"Platform", L"Name", HKEY_LOCAL_MACHINE) || name.empty()) {
        name = L"N/A";
        AppLogErr(L"CConfig::GetDeviceName() Device name N/A...");
    } else {
        AppLogNotice(L"CConfig::GetDeviceName() Device name is \"%s\"...", name.c_str());
    }
    DeviceName = name;
    return name;
}

std::wstring CConfig::GetDeviceID()
{
    // The suite's reader of the device-ID record, which logs why it failed.
    CString strId, strPlatformId;
    DWORD dwShort = 0;
    if (!::CSystem::GetDeviceID(strId, strPlatformId, dwShort)) {
        DeviceID.clear();
        return DeviceID;
    }
    DeviceID = strId.GetString();
    AppLogNotice(L"CConfig::GetDeviceID() Device ID is \"%s\", short ID = 0x%x...", DeviceID.c_str(), dwShort);
    return DeviceID;
}

std::wstring CConfig::GetPlatformType()
{
    wchar_t buf[256] = {};
    if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, 255, buf, 0)) {
        buf[255] = 0;
        PlatformTypeText = buf;
        AppLogNotice(L"CConfig::GetPlatformType() Platform type is \"%s\"...", buf);
    } else {
        PlatformTypeText = L"N/A";
        AppLogErr(L"CConfig::GetPlatformType() Platform type N/A...");
    }
    return PlatformTypeText;
}

std::wstring CConfig::GetOEMInfo()
{
    wchar_t buf[256] = {};
    if (SystemParametersInfoW(SPI_GETOEMINFO, 255, buf, 0)) {
        buf[255] = 0;
        OEMInfo = buf;
        AppLogNotice(L"CConfig::GetOEMInfo() OEM info is \"%s\"...", buf);
    } else {
        OEMInfo = L"N/A";
        AppLogErr(L"CConfig::GetOEMInfo() OEM info N/A...");
    }
    return OEMInfo;
}

BOOL CConfig::CheckFirstRun(int nMajor, int nMinor, int nBuild)
{
    std::wstring name = FormatText(L"FTS_v%d.%02d.%03d", nMajor, nMinor, nBuild);
    DWORD dw = 0;
    BOOL bNewVersion = FALSE;
    if (!SettingsStore::QueryProfileDWORD(dw, name.c_str())) {
        SettingsStore::SetProfileDWORD(name.c_str(), 1);
        bNewVersion = TRUE;
    }
    DWORD dwFirst = 0;
    BOOL bHasFirst = SettingsStore::QueryProfileDWORD(dwFirst, L"FirstRun");
    if (bHasFirst && dwFirst == 1)
        return FALSE;
    BOOL bFirst = FALSE;
    if (!bHasFirst) {
        SettingsStore::SetProfileDWORD(L"FirstRun", 1);
        AppLogNotice(L"First startup of Corvanta...");
        bFirst = TRUE;
    }
    if (bNewVersion) {
        AppLogNotice(L"First startup of v%d.%02d.%03d...", nMajor, nMinor, nBuild);
        ApplySpecificDeviceConfig();
    } else if (bFirst) {
        ApplySpecificDeviceConfig();
    }
    return bFirst;
}

void CConfig::ApplySpecificDeviceConfig()
{
    AppLogNotice(L"CCorvanta::ApplySpecificDeviceConfig()...");
    CDevId::DumpVersion();
    int nId = 0;
    std::wstring name;
    if (CDevId::FindDevice(nId, name) && !Tuning.dwDisableBuiltInScaling && CDevId::HasFirmwareScaling(nId)) {
        AppLogNotice(L"  Device '%s' has built-in scaling, auto-disabling it...", name.c_str());
        Tuning.dwDisableBuiltInScaling = s_tStored.dwDisableBuiltInScaling = 1;
        SettingsStore::UseProgramRoot();
        kTuning.Save(&s_tStored.dwDisableBuiltInScaling);
    }
    AppLogNotice(L"CCorvanta::ApplySpecificDeviceConfig()");
}

int CConfig::LoadFavorites()
{
    int n = LoadList(L"Favorites", L"Favorite%d", Favorites.dwSetting, MAX_FAVORITES);
    if (n < 0) {
        AppLogNotice(L"CConfig::LoadFavorites() No favorites found...");
        Favorites.nCount = 0;
    } else {
        AppLogNotice(L"CConfig::LoadFavorites() %d favorites found...", n);
        for (int i = 0; i < n; ++i) {
            DWORD dwSI = 0;
            std::wstring key = Driver().GetSpeedKey(Favorites.dwSetting[i]);
            if (key.empty() || !SettingsStore::QueryProfileDWORD(dwSI, key.c_str()) || dwSI == 0 || dwSI == SI_FAILED) {
                AppLogErr(L"CConfig::LoadFavorites() Warning, invalid SI...");
                dwSI = 0;
            }
            Favorites.dwSI[i] = dwSI;
        }
        Favorites.nCount = n;
    }
    FindMinMaxSpeeds();
    return Favorites.nCount;
}

void CConfig::SaveFavorites(int nCount)
{
    if (nCount > MAX_FAVORITES)
        nCount = MAX_FAVORITES;
    AppLogNotice(L"CConfig::SaveFavorites() Saving list of %d settings...", nCount);
    for (int n = 0; n < nCount; ++n) {
        SettingsStore::SetProfileDWORD(FormatText(L"Favorite%d", n + 1).c_str(), Favorites.dwSetting[n]);
        std::wstring fields = Driver().DescribeSetting(Favorites.dwSetting[n]);
        if (!fields.empty())
            AppLogNotice(L"CConfig::SaveFavorites() %s favorite setting %d/%d [%s] saved...", Driver().GetFamilyName(),
                         n + 1, nCount, fields.c_str());
    }
    SettingsStore::SetProfileDWORD(L"Favorites", DWORD(nCount));
    Favorites.nCount = nCount;
}

int CConfig::LoadScaleFavorites()
{
    int n = LoadList(L"ScaleFavorites", L"ScaleFavorite%d", ScaleFavorites.dwSetting, MAX_SCALE_SETTINGS);
    if (n < 0) {
        AppLogNotice(L"CConfig::LoadScaleFavorites() No scale favorites found...");
        n = 0;
    } else {
        AppLogNotice(L"CConfig::LoadScaleFavorites() %d scale favorites found...", n);
    }
    ScaleFavorites.nCount = n;
    return n;
}

void CConfig::SaveScaleFavorites(int nCount)
{
    if (nCount > MAX_SCALE_SETTINGS)
        nCount = MAX_SCALE_SETTINGS;
    AppLogNotice(L"CConfig::SaveScaleFavorites() Saving list of %d settings...", nCount);
    for (int n = 0; n < nCount; ++n)
        SettingsStore::SetProfileDWORD(FormatText(L"ScaleFavorite%d", n + 1).c_str(), ScaleFavorites.dwSetting[n]);
    SettingsStore::SetProfileDWORD(L"ScaleFavorites", DWORD(nCount));
    ScaleFavorites.nCount = nCount;
}

void CConfig::FindMinMaxSpeeds()
{
    SlowestSI = 4095;
    FastestSI = 0;
    SlowestSetting = FastestSetting = 0;
    SlowestPos = FastestPos = -1;
    if (Favorites.nCount == 0)
        AppLogNotice(L"CConfig::FindMinMaxSpeeds() No speeds configured...");
    DWORD dwMask = PlatformType == PLATFORM_PXA25X ? 0xFFFFFFFF : 0x7FFFFFFF;
    for (int i = 0; i < Favorites.nCount && i < MAX_FAVORITES; ++i) {
        if (Favorites.dwSI[i] < SlowestSI) {
            SlowestSI = Favorites.dwSI[i];
            SlowestSetting = Favorites.dwSetting[i] & dwMask;
            SlowestPos = i;
        }
        if (Favorites.dwSI[i] > FastestSI) {
            FastestSI = Favorites.dwSI[i];
            FastestSetting = Favorites.dwSetting[i] & dwMask;
            FastestPos = i;
        }
    }
    if (SlowestSI == 4095)
        SlowestSI = 0;
    AppLogNotice(L"CConfig::FindMinMaxSpeeds() Min speed is %d/%d SI = %d", SlowestPos + 1, Favorites.nCount,
                 int(SlowestSI));
    AppLogNotice(L"CConfig::FindMinMaxSpeeds() Max speed is %d/%d SI = %d", FastestPos + 1, Favorites.nCount,
                 int(FastestSI));
}

BOOL CConfig::AddFavorite(DWORD dwSetting)
{
    FavoritesList& fav = Favorites;
    for (int i = 0; i < fav.nCount && i < MAX_FAVORITES; ++i) {
        if (fav.dwSetting[i] == dwSetting) {
            AppLogNotice(L"  Setting is already in favorite list, skipping...");
            return TRUE;
        }
    }
    DWORD dwSI = 0;
    std::wstring key = Driver().GetSpeedKey(dwSetting);
    if (key.empty() || !SettingsStore::QueryProfileDWORD(dwSI, key.c_str()) || dwSI == 0 || dwSI == SI_FAILED) {
        AppLogErr(L"  Setting has corrupted SI entry, cannot add to favorite list...");
        return FALSE;
    }
    if (fav.nCount >= MAX_FAVORITES) {
        AppLogErr(L"  Favorite list is full (%d settings), cannot add...", MAX_FAVORITES);
        return FALSE;
    }
    int pos = 0;
    for (int i = 0; i < fav.nCount; ++i)
        if (fav.dwSI[i] < dwSI)
            pos = i + 1;
    for (int i = fav.nCount; i > pos; --i) {
        fav.dwSetting[i] = fav.dwSetting[i - 1];
        fav.dwSI[i] = fav.dwSI[i - 1];
    }
    fav.dwSetting[pos] = dwSetting;
    fav.dwSI[pos] = dwSI;
    SaveFavorites(fav.nCount + 1);
    return TRUE;
}

BOOL CConfig::RemoveFavorite(DWORD dwSetting)
{
    FavoritesList& fav = Favorites;
    for (int i = 0; i < fav.nCount; ++i) {
        if (fav.dwSetting[i] != dwSetting)
            continue;
        for (int j = i; j + 1 < fav.nCount; ++j) {
            fav.dwSetting[j] = fav.dwSetting[j + 1];
            fav.dwSI[j] = fav.dwSI[j + 1];
        }
        SaveFavorites(fav.nCount - 1);
        return TRUE;
    }
    return FALSE;
}

int CConfig::RemoveScaleSetting(DWORD dwSetting, LPCWSTR pszLogClass)
{
    ScaleList& scale = ScaleFavorites;
    int nRemoved = 0;
    for (int i = 0; i < scale.nCount;) {
        if (scale.dwSetting[i] != dwSetting) {
            ++i;
            continue;
        }
        AppLogNotice(
            L"%s::RemoveFavoriteSetting() Setting is also a scale favorite, removing it from scaling settings as well...",
            pszLogClass);
        EngineMessage(0, LoadResString(IDS_WARNING_CAPTION), LoadResString(IDS_FAVORITE_IS_SCALING_SPEED),
                      MB_OK | MB_ICONWARNING);
        for (int j = i; j + 1 < scale.nCount; ++j)
            scale.dwSetting[j] = scale.dwSetting[j + 1];
        SaveScaleFavorites(scale.nCount - 1);
        ++nRemoved;
    }
    return nRemoved;
}

int CConfig::RemoveAppSpeedsOf(DWORD dwSetting, LPCWSTR pszLogClass)
{
    AppSpeedTable& app = AppSpeeds;
    int nRemoved = 0;
    for (int i = 0; i < app.nCount;) {
        if ((app.dwValue[i] & APPSPEED_SETTING_MASK) != dwSetting) {
            ++i;
            continue;
        }
        AppLogNotice(L"%s::RemoveFavoriteSetting() Setting is used by application %s, removing it...", pszLogClass,
                     app.strName[i].c_str());
        EngineMessage(12, LoadResString(IDS_WARNING_CAPTION),
                      FormatText(LoadResString(IDS_FAVORITE_IS_APP_SPEED).c_str(), app.strName[i].c_str()),
                      MB_OK | MB_ICONWARNING);
        for (int j = i; j + 1 < app.nCount; ++j) {
            app.strName[j] = app.strName[j + 1];
            app.dwValue[j] = app.dwValue[j + 1];
            app.dwSI[j] = app.dwSI[j + 1];
        }
        --app.nCount;
        SaveAppSpeeds();
        ++nRemoved;
    }
    return nRemoved;
}

BOOL CConfig::LoadAppSpeeds()
{
    AppSpeeds.nCount = 0;
    // A default removed from the table must not stay in effect.
    HasDefaultAppSpeed = FALSE;
    DefaultAppSpeedValue = DefaultAppSpeedSI = 0;
    AppLogNotice(L"CConfig::LoadAppSpeeds() Loading application specific speeds...");
    DWORD dwCount = 0;
    if (!SettingsStore::QueryProfileDWORD(dwCount, L"AppSpds") || dwCount == 0) {
        AppLogNotice(L"  No applicaton speeds defined...");
        return FALSE;
    }
    std::wstring strDefault = LoadResString(IDS_DEFAULT_APP_NAME);
    for (int i = 0; i < int(dwCount) && i < MAX_APP_SPEEDS; ++i) {
        DWORD dwValue = 0;
        std::wstring name;
        SettingsStore::QueryProfileDWORD(dwValue, FormatText(L"AppSpd%03d", i).c_str());
        SettingsStore::GetString(name, SettingsStore::GetProfileKey().c_str(), FormatText(L"AppName%03d", i).c_str(),
                                 HKEY_LOCAL_MACHINE);
        if (dwValue == 0 || name.empty())
            continue;
        DWORD s = dwValue & APPSPEED_SETTING_MASK, dwSI = 0;
        if (s != APPSPEED_FASTEST && s != APPSPEED_SLOWEST) {
            int found = -1;
            for (int f = 0; f < Favorites.nCount && f < MAX_FAVORITES; ++f)
                if (Favorites.dwSetting[f] == s) {
                    found = f;
                    break;
                }
            if (found < 0)
                continue;
            dwSI = Favorites.dwSI[found];
        }
        int n = AppSpeeds.nCount;
        AppSpeeds.dwSI[n] = dwSI;
        AppSpeeds.dwValue[n] = dwValue;
        AppSpeeds.strName[n] = name;
        if (name == strDefault) {
            DefaultAppSpeedValue = dwValue;
            DefaultAppSpeedSI = dwSI;
            HasDefaultAppSpeed = TRUE;
            AppLogNotice(L"  Default application speed setting <Default>...");
        }
        if (s == APPSPEED_FASTEST)
            AppLogNotice(L"  Application %s uses speed setting [Fastest available]", name.c_str());
        else if (s == APPSPEED_SLOWEST)
            AppLogNotice(L"  Application %s uses speed setting [Slowest available]", name.c_str());
        else
            AppLogNotice(L"  Application %s uses speed setting 0x%x with SI = %d", name.c_str(), dwValue, int(dwSI));
        ++AppSpeeds.nCount;
    }
    AppLogNotice(L"CConfig::LoadAppSpeeds() %d application specific speeds loaded...", AppSpeeds.nCount);
    return TRUE;
}

BOOL CConfig::SaveAppSpeeds()
{
    AppLogNotice(L"CConfig::SaveAppSpeeds() Saving application specific speeds...");
    int n = AppSpeeds.nCount < MAX_APP_SPEEDS ? AppSpeeds.nCount : MAX_APP_SPEEDS;
    int nRefused = 0;
    for (int i = 0; i < n; ++i) {
        // The name goes first: a value stored without it would pair with the
        // name an earlier save left at this number. Value 0 is never loaded.
        const std::wstring strSpd = FormatText(L"AppSpd%03d", i);
        if (!SettingsStore::SetProfileString(FormatText(L"AppName%03d", i).c_str(), AppSpeeds.strName[i])) {
            SettingsStore::SetProfileDWORD(strSpd.c_str(), 0);
            AppLogErr(L"  Application \"%s\" could not be stored, its speed setting is not saved...",
                      AppSpeeds.strName[i].c_str());
            ++nRefused;
            continue;
        }
        SettingsStore::SetProfileDWORD(strSpd.c_str(), AppSpeeds.dwValue[i]);
        AppLogNotice(L"  Application: \"%s\", packed speed setting: 0x%x", AppSpeeds.strName[i].c_str(),
                     AppSpeeds.dwValue[i]);
    }
    SettingsStore::SetProfileDWORD(L"AppSpds", DWORD(n));
    if (n == 0) {
        AppLogNotice(L"  0 settings saved - list is empty.");
        return FALSE;
    }
    AppLogNotice(L"  %d settings saved.", n - nRefused);
    return nRefused == 0;
}

void CConfig::LoadAppSettings()
{
    AppLogNotice(L"Loading application settings...");
    DWORD dw = 0;
    EnableScale = SettingsStore::QueryProfileDWORD(dw, L"EnableScale") ? dw : 0;
    AppLogNotice(EnableScale ? L"  Scale: Enabled" : L"  Scale: Disabled");
    EnableAppSS = SettingsStore::QueryProfileDWORD(dw, L"EnableAppSS") ? dw : 0;
    AppLogNotice(EnableAppSS ? L"  Application speed gear: Enabled" : L"  Application speed gear: Disabled");
    SoundEnabled = SettingsStore::QueryProfileDWORD(dw, L"SoundEnabled") ? dw : 0;
    AppLogNotice(SoundEnabled ? L"  Sounds: Enabled" : L"  Sounds: Disabled");
    if (!SettingsStore::QueryProfileDWORD(dw, L"DisableAutoSafeMode")) {
        DisableAutoSafeMode = 0;
        AppLogNotice(L"  Auto safe mode: Enabled [Default]");
    } else {
        DisableAutoSafeMode = dw;
        AppLogNotice(dw ? L"  Auto safe mode: Disabled" : L"  Auto safe mode: Enabled");
    }
    AutoMin = SettingsStore::QueryProfileDWORD(dw, L"AutoMin") ? dw : 0;
    LoadTuning();
    AppLogNotice(AutoMin ? L"  Auto minimize: Enabled" : L"  Auto minimize: Disabled");
    Driver().LoadSettings();
    ShowInfoPane = SettingsStore::LoadProfileSwitch(L"ShowInfoPane", 1, L"Info pane");
    ShowMonitorPane = SettingsStore::LoadProfileSwitch(L"ShowMonitorPane", 0, L"CPU monitor pane");
    AppLogNotice(L"Application settings loaded...");
}

void CConfig::LoadTuning()
{
    SettingsStore::UseProgramRoot();
    kTuning.LoadAll();
    EngineTuning t = s_tStored;
    // The settings sheet offers thresholds of 5 to 95 with down < up < maximum
    // and a decay of 1 to 60; a stored decay of 0xFFFFFFFF would divide by zero
    // in the average.
    if (!(t.dwScaleTrigDown < t.dwScaleTrigUp && t.dwScaleTrigUp < t.dwScaleTrigMax && t.dwScaleTrigMax <= 100)) {
        AppLogErr(L"CConfig::LoadTuning() Invalid scale triggers %u/%u/%u, using the built-in defaults...",
                  t.dwScaleTrigDown, t.dwScaleTrigUp, t.dwScaleTrigMax);
        t.dwScaleTrigDown = kTuningDefaults.dwScaleTrigDown;
        t.dwScaleTrigUp = kTuningDefaults.dwScaleTrigUp;
        t.dwScaleTrigMax = kTuningDefaults.dwScaleTrigMax;
    }
    if (t.dwScaleAvgDecay < 1 || t.dwScaleAvgDecay > 60) {
        AppLogErr(L"CConfig::LoadTuning() Invalid load decay %u, using %u...", t.dwScaleAvgDecay,
                  kTuningDefaults.dwScaleAvgDecay);
        t.dwScaleAvgDecay = kTuningDefaults.dwScaleAvgDecay;
    }
    t.dwDisableBuiltInScaling = t.dwDisableBuiltInScaling ? 1 : 0;
    Tuning = t;
}

void CConfig::SaveTuning()
{
    s_tStored = Tuning;
    SettingsStore::UseProgramRoot();
    kTuning.SaveAll();
}

void CConfig::DumpTestedSpeeds()
{
    if (NoSpdDump) {
        AppLogNotice(L"Dump tested speeds disabled, skipping...");
        return;
    }
    Driver().DumpTestedSettings();
}

BOOL CConfig::Startup()
{
    if (!RunAppStartup())
        SettingsStore::SetProfileName(L"Default");
    InitEventSounds();
    AppLogNotice(L"Corvanta v%d.%02d.%03d startup...", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD);
    IdentifyCPU();
    ::CSystem::GetSystemInfo();
    GetDeviceName();
    GetDeviceID();
    GetPlatformType();
    GetOEMInfo();
    if (!CDevId::FindDevice(DeviceTableId, DeviceDisplayName))
        DeviceDisplayName = LoadResString(IDS_UNKNOWN_DEVICE);
    IdleTimeSupported = GetIdleTime() != 0xFFFFFFFF;
    AppLogNotice(IdleTimeSupported ? L"GetIdleTime() is supported by platform..."
                                   : L"GetIdleTime() not supported by platform...");
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, L"NoSpdDump")) {
        NoSpdDump = 0;
        AppLogNotice(L"Dump tested speeds: Yes [Default]");
    } else {
        NoSpdDump = dw;
        AppLogNotice(dw ? L"Dump tested speeds: No" : L"Dump tested speeds: Yes");
    }
    DumpTestedSpeeds();
    LoadFavorites();
    LoadScaleFavorites();
    LoadAppSpeeds();
    LoadAppSettings();
    CheckFirstRun(VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD);
    return TRUE;
}

}  // namespace corvanta
