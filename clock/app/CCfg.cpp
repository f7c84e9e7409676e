#include "CCfg.h"

#include "AppLog.h"
#include "AppServices.h"
#include "CConfig.h"
#include "SettingsStore.h"

#include <algorithm>

using namespace corvanta;

DWORD CCfg::ShowHeaderBar = 1;
DWORD CCfg::ShowDetailsView = 1;
DWORD CCfg::LauncherSliderPos = DWORD(-1);
DWORD CCfg::DblClickActivation = 0;
DWORD CCfg::UseClearType = 0;
DWORD CCfg::PrgCtrl_Is_Gradient = 1;
DWORD CCfg::PrgCtrl_Show_Status = 1;
DWORD CCfg::PrgCtrl_Show_Total_Time = 0;
DWORD CCfg::Btn_Is_Flat = 1;
DWORD CCfg::Btn_Draw_Flat_Border = 1;
DWORD CCfg::Btn_Draw_Flat_Focus = 1;
DWORD CCfg::Btn_Has_Icons = 1;
DWORD CCfg::Enable_Sounds = 1;

void CCfg::LoadSettings()
{
    AppLogTrace(L"CCfg::LoadSettings()...");
    SettingsStore::GetProfileDWORD(ShowHeaderBar, L"ShowHeaderBar", 1);
    SettingsStore::GetProfileDWORD(ShowDetailsView, L"ShowDetailsView", 1);
    SettingsStore::GetProfileDWORD(LauncherSliderPos, L"LauncherSliderPos", DWORD(-1));
    // A position is a pixel row of the screen; anything beyond it means none.
    int nLongSide = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (LauncherSliderPos != DWORD(-1) && LauncherSliderPos > DWORD(nLongSide)) {
        AppLogErr(L"CCfg::LoadSettings() Slider position %u beyond the screen, using none...", LauncherSliderPos);
        LauncherSliderPos = DWORD(-1);
    }
    SettingsStore::GetProfileDWORD(DblClickActivation, L"DblClickActivation", 0);
    SettingsStore::GetProfileDWORD(UseClearType, L"UseClearType", 0);
    SettingsStore::GetProfileDWORD(PrgCtrl_Is_Gradient, L"PrgCtrl_Is_Gradient", 1);
    SettingsStore::GetProfileDWORD(PrgCtrl_Show_Status, L"PrgCtrl_Show_Status", 1);
    SettingsStore::GetProfileDWORD(PrgCtrl_Show_Total_Time, L"PrgCtrl_Show_Total_Time", 0);
    SettingsStore::GetProfileDWORD(Btn_Is_Flat, L"Btn_Is_Flat", 1);
    SettingsStore::GetProfileDWORD(Btn_Draw_Flat_Border, L"Btn_Draw_Flat_Border", 1);
    SettingsStore::GetProfileDWORD(Btn_Draw_Flat_Focus, L"Btn_Draw_Flat_Focus", 1);
    SettingsStore::GetProfileDWORD(Btn_Has_Icons, L"Btn_Has_Icons", 1);
    SettingsStore::GetProfileDWORD(Enable_Sounds, L"Enable_Sounds", 1);
    CConfig::LoadTuning();
    LoadAppLogSettings();
    AppLogTrace(L"CCfg::LoadSettings()");
}

void CCfg::SaveSettings()
{
    AppLogTrace(L"CCfg::SaveSettings()...");
    SettingsStore::SetProfileDWORD(L"ShowHeaderBar", ShowHeaderBar);
    SettingsStore::SetProfileDWORD(L"ShowDetailsView", ShowDetailsView);
    SettingsStore::SetProfileDWORD(L"LauncherSliderPos", LauncherSliderPos);
    SettingsStore::SetProfileDWORD(L"DblClickActivation", DblClickActivation);
    SettingsStore::SetProfileDWORD(L"UseClearType", UseClearType);
    SaveAppLogSettings();
    SettingsStore::SetProfileDWORD(L"PrgCtrl_Is_Gradient", PrgCtrl_Is_Gradient);
    SettingsStore::SetProfileDWORD(L"PrgCtrl_Show_Status", PrgCtrl_Show_Status);
    SettingsStore::SetProfileDWORD(L"PrgCtrl_Show_Total_Time", PrgCtrl_Show_Total_Time);
    SettingsStore::SetProfileDWORD(L"Btn_Is_Flat", Btn_Is_Flat);
    SettingsStore::SetProfileDWORD(L"Btn_Draw_Flat_Border", Btn_Draw_Flat_Border);
    SettingsStore::SetProfileDWORD(L"Btn_Draw_Flat_Focus", Btn_Draw_Flat_Focus);
    SettingsStore::SetProfileDWORD(L"Btn_Has_Icons", Btn_Has_Icons);
    SettingsStore::SetProfileDWORD(L"Enable_Sounds", Enable_Sounds);
    CConfig::SaveTuning();
    AppLogTrace(L"CCfg::SaveSettings()");
}

void CCfg::DisableBuiltInScaling()
{
    CConfig::Tuning.dwDisableBuiltInScaling = 1;
    SettingsStore::SetProfileDWORD(L"DisableBuiltInScaling", 1);
}
