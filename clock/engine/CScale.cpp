#include "CScale.h"

#include "AppLog.h"
#include "CConfig.h"
#include "EngineTexts.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedState.h"

namespace corvanta {

int CScale::ScaleIndex = -1;
DWORD CScale::ScaleSI = 0;
BOOL CScale::ScalingOn = FALSE;
WORD CScale::Average = 0;

void CScale::ResetState()
{
    ScaleIndex = -1;
    ScaleSI = 0;
    ScalingOn = FALSE;
    Average = 0;
}

namespace {

void WarnTooFew(int nCount)
{
    AppLogErr(L"CScale::EnableScaling() Cannot scale with %d scale settings only, aborting...", nCount);
    EngineMessage(2, LoadResString(IDS_WARNING_CAPTION), LoadResString(IDS_SCALING_NEEDS_TWO_SPEEDS),
                  MB_OK | MB_ICONWARNING);
}

}  // namespace

WORD CScale::Fold(WORD wLoad)
{
    DWORD n = CConfig::Tuning.dwScaleAvgDecay;
    Average = WORD((DWORD(Average) * n + wLoad) / (n + 1));
    return Average;
}

int CScale::GetCount() { return CConfig::PlatformType ? CConfig::ScaleFavorites.nCount : 0; }

int CScale::GetIndex() { return CConfig::PlatformType ? ScaleIndex : 0; }

BOOL CScale::EnableScaling(BOOL bOn)
{
    int nCount = CConfig::ScaleFavorites.nCount;
    if (bOn && nCount < 2) {
        SettingsStore::SetProfileDWORD(L"EnableScale", 0);
        CConfig::EnableScale = 0;
        WarnTooFew(nCount);
        return FALSE;
    }
    if (bOn) {
        SettingsStore::SetProfileDWORD(L"EnableScale", 1);
        AppLogNotice(L"CScale::EnableScaling() Scaling enabled...");
    } else {
        SettingsStore::SetProfileDWORD(L"EnableScale", 0);
        AppLogNotice(L"CScale::EnableScaling() Scaling disabled...");
    }
    BOOL bOld = ScalingOn;
    ScalingOn = bOn;
    if (bOn) {
        Reset();
        CSpeedState::LastSpeedDrive = SPEED_DRIVE_SCALE;
    } else {
        ScaleSI = 0;
        CSpeedState::LastSpeedDrive = 0;
    }
    return bOld;
}

void CScale::Reset()
{
    AppLogNotice(L"CScale::Reset()");
    int nCount = CConfig::ScaleFavorites.nCount;
    if (ScalingOn && nCount < 2) {
        EnableScaling(FALSE);
        WarnTooFew(nCount);
        return;
    }
    Average = 100;
    if (!ScalingOn)
        return;
    ScaleIndex = 0;
    if (SetSpeed(nCount - 1, FALSE))
        AppLogNotice(L"Scaling to maximum speed (%d/%d)...", nCount, nCount);
}

void CScale::ScaleStep(WORD)
{
    if (!ScalingOn || CConfig::EnableScale == 0)
        return;
    // The load sample already folded the load into the average.
    if (CConfig::EnableScale != 1)
        return;
    int i = ScaleIndex, n = CConfig::ScaleFavorites.nCount;
    const EngineTuning& t = CConfig::Tuning;
    int target = i;
    LPCWSTR pszLog = nullptr;
    if (Average > t.dwScaleTrigMax) {
        target = n - 1;
        pszLog = L"Scaling to maximum speed (%d/%d)...";
    } else if (Average > t.dwScaleTrigUp && i < n - 1) {
        target = i + 1;
        pszLog = L"Scaling up (%d/%d)...";
    } else if (Average <= t.dwScaleTrigDown && i != 0) {
        target = i - 1;
        pszLog = L"Scaling down (%d/%d)...";
    }
    if (target == i || target < 0)
        return;
    if (SetSpeed(target, FALSE))
        AppLogNotice(pszLog, target + 1, n);
}

BOOL CScale::SetSpeed(int nIndex, BOOL bForce)
{
    if (nIndex < 0 || nIndex >= CConfig::ScaleFavorites.nCount)
        return FALSE;
    if (nIndex == ScaleIndex && !bForce)
        return FALSE;
    DWORD dwSetting = CConfig::ScaleFavorites.dwSetting[nIndex];
    DWORD dwSI = 0;
    BOOL bFound = FALSE;
    for (int i = 0; i < CConfig::Favorites.nCount && i < MAX_FAVORITES; ++i) {
        if (CConfig::Favorites.dwSetting[i] == dwSetting) {
            dwSI = CConfig::Favorites.dwSI[i];
            bFound = TRUE;
            break;
        }
    }
    if (!bFound)
        AppLogErr(L"CScale::SetSpeed() WARNING! SI not found...");
    ScaleIndex = nIndex;
    ScaleSI = dwSI;
    if (CSpeedState::AppSpeedForced || (CSpeedState::AppSpeedsOn && CSpeedState::AppSpeedSI >= ScaleSI)) {
        CSpeedState::LastSpeedDrive = SPEED_DRIVE_APPLICATION;
        return FALSE;
    }
    if (CConfig::PlatformType == PLATFORM_S3C24XX || CConfig::PlatformType == PLATFORM_OMAP)
        dwSetting &= 0x7FFFFFFF;
    return CConfig::Driver().SetSpeed(dwSetting, SPEED_DRIVE_SCALE);
}

void CScale::ReSetSpeed()
{
    CSpeedState::AppSpeedSI = 0;
    CSpeedState::AppSpeedForced = FALSE;
    AppLogNotice(L"CScale::ReSetSpeed() Renewing scale speed...");
    SetSpeed(ScaleIndex, TRUE);
    CSpeedState::LastSpeedDrive = SPEED_DRIVE_SCALE;
}

}  // namespace corvanta
