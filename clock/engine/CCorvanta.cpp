#include "CCorvanta.h"

#include "AppLog.h"
#include "CConfig.h"
#include "CDevId.h"
#include "CMem.h"
#include "CScale.h"
#include "CSystem.h"
#include "EngineUI.h"
#include "RegHelper.h"
#include "drivers/CXScaleCtrl.h"

#include <cstring>

BOOL CCorvanta::StickyOn = FALSE;
BOOL CCorvanta::StableCountOn = FALSE;
int CCorvanta::StableTicks = 0;
int CCorvanta::LastSpeedDrive = 0;
BOOL CCorvanta::AppSpeedsOn = FALSE;
DWORD CCorvanta::AppSpeedSI = 0;
BOOL CCorvanta::AppSpeedForced = FALSE;
BOOL CCorvanta::LastSwitchApplied = FALSE;
HANDLE CCorvanta::ProbeThread = nullptr;
ULONGLONG CCorvanta::LastProbeUserTime = 0;
DWORD CCorvanta::LastTickCount = 0, CCorvanta::LastIdleTime = 0;
WORD CCorvanta::CurrentLoad = 0, CCorvanta::SmoothedLoad = 0;
BYTE CCorvanta::RawHistory[CCorvanta::RAW_HISTORY] = {};
BYTE CCorvanta::SmoothHistory[CCorvanta::SMOOTH_HISTORY] = {};
BYTE CCorvanta::PowerStatus[56] = {};
BOOL CCorvanta::PowerStatusValid = FALSE;
BOOL CCorvanta::OnAC = TRUE;
int CCorvanta::BatteryLevel = -1;

namespace {
DWORD DefaultIdleTime() { return GetIdleTime(); }

DWORD WINAPI LoadProbeThreadProc(LPVOID)
{
    for (;;) {
    }
    return 0;
}
}  // namespace

DWORD(WINAPI* CCorvanta::pfnGetTickCount)() = GetTickCount;
DWORD (*CCorvanta::pfnGetIdleTime)() = DefaultIdleTime;

void CCorvanta::ResetState()
{
    StopLoadMeter();
    StickyOn = StableCountOn = FALSE;
    StableTicks = 0;
    LastSpeedDrive = 0;
    AppSpeedsOn = FALSE;
    AppSpeedSI = 0;
    AppSpeedForced = FALSE;
    LastSwitchApplied = FALSE;
    LastProbeUserTime = 0;
    LastTickCount = LastIdleTime = 0;
    CurrentLoad = SmoothedLoad = 0;
    memset(RawHistory, 0, sizeof(RawHistory));
    memset(SmoothHistory, 0, sizeof(SmoothHistory));
    memset(PowerStatus, 0, sizeof(PowerStatus));
    PowerStatusValid = FALSE;
    OnAC = TRUE;
    BatteryLevel = -1;
    pfnGetTickCount = GetTickCount;
    pfnGetIdleTime = DefaultIdleTime;
}

// ---------------------------------------------------------------------------
// Speed-change frame

void CCorvanta::BeginSpeedChange()
{
    RegHelper::SetProfileDWORD(L"LastSettingIsStable", 0);
    StableCountOn = FALSE;
    StableTicks = 0;
}

void CCorvanta::EndSpeedChange()
{
    // Only a setting that now runs becomes sticky: a refused one would be
    // retried on every tick.
    if (LastSwitchApplied && CConfig::PlatformType == PLATFORM_PXA25X && CXScaleCtrl::LastSetDiffersFromSticky()) {
        const XScaleFields f = CXScaleCtrl::m_LastSet;
        CXScaleCtrl::SaveStickySetting(L"XScaleSticky", f.fL, f.fM, f.fN, f.bTurbo, f.fSDRAM);
        CXScaleCtrl::SetStickySetting(f.fL, f.fM, f.fN, f.bTurbo, f.fSDRAM);
    }
    StableCountOn = TRUE;
    StableTicks = 0;
    StickyOn = TRUE;
}

void CCorvanta::StableTick()
{
    if (!StableCountOn) {
        StableTicks = 0;
        return;
    }
    if (++StableTicks >= STABLE_TICKS) {
        RegHelper::SetProfileDWORD(L"LastSettingIsStable", 1);
        StableCountOn = FALSE;
        StableTicks = 0;
    }
}

BOOL CCorvanta::LoadStickySetting()
{
    DWORD dw = 0;
    if (!RegHelper::QueryProfileDWORD(dw, L"LastSettingIsStable") || dw != 1) {
        StickyOn = FALSE;
        AppLogNotice(L"CCorvanta::LoadStickySetting() Last speed setting unstable, turning off sticky...");
        return FALSE;
    }
    StickyOn = FALSE;
    if (CConfig::PlatformType == PLATFORM_PXA25X) {
        DWORD dwSticky = 0;
        if (RegHelper::QueryProfileDWORD(dwSticky, L"XScaleSticky") && dwSticky != 0) {
            if (!CXScaleCtrl::IsValidSetting(dwSticky)) {
                AppLogErr(L"CCorvanta::LoadStickySetting() Stored setting 0x%x is no valid XScale setting...", dwSticky);
                return FALSE;
            }
            CXScaleCtrl::UnpackSetting(dwSticky);
            if (CXScaleCtrl::m_fL != 0 && CXScaleCtrl::m_fM != 0 && CXScaleCtrl::m_fN != 0) {
                AppLogNotice(L"CCorvanta::LoadStickySetting() Last XScale speed setting stable, turning on sticky...");
                CXScaleCtrl::SetStickySetting(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN,
                                              CXScaleCtrl::m_bTurbo, CXScaleCtrl::m_fSDRAM);
                StickyOn = TRUE;
            }
        }
    }
    return StickyOn;
}

void CCorvanta::CheckSticky()
{
    if (!StickyOn)
        return;
    if (CConfig::PlatformType == PLATFORM_PXA25X)
        CXScaleCtrl::CheckSticky();
}

BOOL CCorvanta::ApplySetting(DWORD dwSetting, int nDrive)
{
    switch (CConfig::PlatformType) {
    case PLATFORM_PXA25X:
        if (!CXScaleCtrl::IsValidSetting(dwSetting)) {
            AppLogErr(L"CCorvanta::ApplySetting() Setting 0x%x does not fit the XScale clock fields, refused...", dwSetting);
            return FALSE;
        }
        CXScaleCtrl::UnpackSetting(dwSetting);
        return CXScaleCtrl::SetSpeed(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN, CXScaleCtrl::m_bTurbo,
                                     CXScaleCtrl::m_fSDRAM, nDrive);
    default:
        return FALSE;
    }
}

BOOL CCorvanta::EnableAppSpeeds(BOOL bOn)
{
    BOOL bOld = AppSpeedsOn;
    AppSpeedsOn = bOn;
    if (!bOn) {
        AppSpeedSI = 0;
        AppSpeedForced = FALSE;
    }
    return bOld;
}

BOOL CCorvanta::SetFavoriteSpeed(int n)
{
    if (CConfig::PlatformType == 0 || n < 0 || n >= CConfig::Favorites.nCount || n >= MAX_FAVORITES)
        return FALSE;
    DWORD dwSetting = CConfig::Favorites.dwSetting[n];
    UINT nMsg = 0, nText = 0;
    if (CScale::ScalingOn && !AppSpeedsOn) {
        nMsg = 5;
        nText = 32833;
    } else if (!CScale::ScalingOn && AppSpeedsOn) {
        nMsg = 9;
        nText = 32858;
    } else if (CScale::ScalingOn && AppSpeedsOn) {
        nMsg = 10;
        nText = 32859;
    }
    if (nMsg && EngineMessage(nMsg, LoadResString(32974), LoadResString(nText), MB_YESNO | MB_ICONWARNING) != IDYES)
        return FALSE;
    CScale::EnableScaling(FALSE);
    EnableAppSpeeds(FALSE);
    LastSpeedDrive = SPEED_DRIVE_USER_SPEED;
    if (CConfig::PlatformType == PLATFORM_S3C24XX || CConfig::PlatformType == PLATFORM_OMAP)
        dwSetting &= 0x7FFFFFFF;
    if (!ApplySetting(dwSetting, SPEED_DRIVE_USER_SPEED))
        return FALSE;
    return TRUE;
}

void CCorvanta::GetCurrentFavorite(int& nPos, int& nCount)
{
    nPos = -1;
    nCount = CConfig::Favorites.nCount;
    DWORD dwRunning;
    if (CConfig::PlatformType == PLATFORM_PXA25X)
        dwRunning = CXScaleCtrl::ReadRunningSetting();
    else
        return;
    DWORD dwMask = SettingCompareMask(CConfig::PlatformType);
    for (int i = 0; i < nCount && i < MAX_FAVORITES; ++i) {
        if ((CConfig::Favorites.dwSetting[i] & dwMask) == (dwRunning & dwMask)) {
            nPos = i + 1;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Crash markers around the run

void CCorvanta::MarkRunning() { RegHelper::SetProfileDWORD(L"CleanShutdown", 1); }

void CCorvanta::MarkCleanExit()
{
    RegHelper::SetProfileDWORD(L"LastSettingIsStable", 1);
    RegHelper::SetProfileDWORD(L"CleanShutdown", 0);
}

BOOL CCorvanta::CheckCleanShutdown()
{
    DWORD dw = 0;
    if (!RegHelper::QueryProfileDWORD(dw, L"CleanShutdown") || dw != 1)
        return FALSE;
    if (CConfig::DisableAutoSafeMode) {
        AppLogWarn(L"Last shutdown was not clean, auto safe mode disabled...");
        return FALSE;
    }
    AppLogWarn(L"Last shutdown was not clean, entering safe mode...");
    RegHelper::SetProfileDWORD(L"EnableAppSS", 0);
    RegHelper::SetProfileDWORD(L"EnableScale", 0);
    RegHelper::SetProfileDWORD(L"LastSettingIsStable", 0);
    CConfig::EnableAppSS = 0;
    CConfig::EnableScale = 0;
    CScale::ScalingOn = FALSE;
    CScale::ScaleSI = 0;
    EnableAppSpeeds(FALSE);
    StickyOn = FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Load meter and power status

void CCorvanta::ApplySpecificDeviceConfig()
{
    AppLogNotice(L"CCorvanta::ApplySpecificDeviceConfig()...");
    CDevId::DumpVersion();
    int nId = 0;
    std::wstring name;
    if (CDevId::FindDevice(nId, name) && !CConfig::Tuning.dwDisableBuiltInScaling && CDevId::HasFirmwareScaling(nId)) {
        AppLogNotice(L"  Device '%s' has built-in scaling, auto-disabling it...", name.c_str());
        CConfig::Tuning.dwDisableBuiltInScaling = 1;
        RegHelper::SetProfileDWORD(L"DisableBuiltInScaling", 1);
    }
    AppLogNotice(L"CCorvanta::ApplySpecificDeviceConfig()");
}

void CCorvanta::StartLoadMeter()
{
    ApplySpecificDeviceConfig();
    StopLoadMeter();
    if (!CConfig::IdleTimeSupported || CConfig::Tuning.dwDisableBuiltInScaling) {
        CeSetThreadPriority(GetCurrentThread(), 4);
        ProbeThread = CreateThread(nullptr, 0, LoadProbeThreadProc, nullptr, 0, nullptr);
        if (ProbeThread)
            CeSetThreadPriority(ProbeThread, 255);
        LastProbeUserTime = 0;
    }
}

void CCorvanta::StopLoadMeter()
{
    if (ProbeThread) {
        // The probe only spins and owns nothing, so ending it cannot leave state behind.
        TerminateThread(ProbeThread, 0);
        CloseHandle(ProbeThread);
        ProbeThread = nullptr;
    }
}

WORD CCorvanta::SampleCPULoad()
{
    WORD wLoad = 0;
    if (ProbeThread) {
        FILETIME c, e, k, u;
        GetThreadTimes(ProbeThread, &c, &e, &k, &u);
        ULONGLONG user = (ULONGLONG(u.dwHighDateTime) << 32) | u.dwLowDateTime;
        DWORD d = (DWORD(user) - DWORD(LastProbeUserTime)) / 10000;
        if (d > 1000)
            d = 1000;
        wLoad = WORD(100 - d / 10);
        LastProbeUserTime = user;
    } else {
        if (LastTickCount != 0) {
            DWORD dwTick = pfnGetTickCount();
            DWORD dwIdle = pfnGetIdleTime();
            if (dwTick != LastTickCount) {
                DWORD idlePct = (dwIdle - LastIdleTime) * 100 / (dwTick - LastTickCount);
                wLoad = idlePct <= 100 ? WORD(100 - idlePct) : 0;
            }
        }
        LastIdleTime = pfnGetIdleTime();
        LastTickCount = pfnGetTickCount();
    }
    CurrentLoad = wLoad;
    RawHistory[0] = BYTE(wLoad);
    memmove(RawHistory + 1, RawHistory, RAW_HISTORY - 1);
    // The average is folded here once per sample; scaling and the status lines read it.
    SmoothedLoad = CScale::Fold(wLoad);
    SmoothHistory[0] = BYTE(SmoothedLoad);
    memmove(SmoothHistory + 1, SmoothHistory, SMOOTH_HISTORY - 1);
    return wLoad;
}

BOOL CCorvanta::ReadPowerStatus()
{
    PowerStatusValid = GetSystemPowerStatusEx2(reinterpret_cast<PSYSTEM_POWER_STATUS_EX2>(PowerStatus),
                                               sizeof(PowerStatus), FALSE) != 0;
    return PowerStatusValid;
}

BOOL CCorvanta::UpdateACLineStatus()
{
    OnAC = !(PowerStatusValid && PowerStatus[0] != 1);
    return OnAC;
}

int CCorvanta::UpdateBatteryLevel()
{
    if (PowerStatusValid && PowerStatus[2] != 255)
        BatteryLevel = PowerStatus[2] > 100 ? 100 : PowerStatus[2];
    else
        BatteryLevel = -1;
    return BatteryLevel;
}

// ---------------------------------------------------------------------------
// Edition check and wait cursor

namespace {
int g_nWaitNesting = 0;
HCURSOR g_hCursorBeforeWait = nullptr;

LPCWSTR EditionOf(int v)
{
    if (v >= 502)
        return L"Windows Mobile 6";
    if (v >= 500)
        return L"Windows Mobile 5";
    if (v >= 420)
        return L"Windows Mobile 2003 Second Edition";
    if (v >= 400)
        return L"Windows Mobile 2003";
    if (v >= 300)
        return L"Pocket PC 2002";
    if (v >= 211)
        return L"Windows CE 2.11";
    return L"";
}
}  // namespace

void BeginWaitCursor()
{
    if (g_nWaitNesting++ == 0)
        g_hCursorBeforeWait = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void EndWaitCursor()
{
    if (g_nWaitNesting == 0)
        return;
    if (--g_nWaitNesting == 0)
        SetCursor(g_hCursorBeforeWait);
}

void CCorvanta::VerifyBuildVersion()
{
    AppLogTrace(L"CCorvanta::VerifyBuildVersion()...");
    int nMajor, nMinor, nBuild;
    std::wstring sp;
    GetOSVersion(nMajor, nMinor, nBuild, sp);
    int v = nMajor * 100 + nMinor;
    LPCWSTR pszBuild = L"Windows Mobile 6";
    if (v < 502) {
        LPCWSTR pszDevice = EditionOf(v);
        AppLogWarn(L"  Warning, incompatible software version '%s', need the '%s' version...", pszBuild, pszDevice);
        std::wstring text = FormatText(LoadResString(33040).c_str(), GetProductName(), pszBuild, GetProductWebAddress(),
                                       pszDevice, GetProductName());
        EngineMessage(33, LoadResString(33041), LoadResString(33042) + L"\r\n" + text, MB_OK | MB_ICONWARNING);
    }
    AppLogTrace(L"CCorvanta::VerifyBuildVersion()");
}
