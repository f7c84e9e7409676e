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
    RegHelper::GetProfileDWORD(ShowHeaderBar, L"ShowHeaderBar", 1);
    RegHelper::GetProfileDWORD(ShowDetailsView, L"ShowDetailsView", 1);
    RegHelper::GetProfileDWORD(LauncherSliderPos, L"LauncherSliderPos", DWORD(-1));
    // A position is a pixel row of the screen; anything beyond it means none.
    int nLongSide = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (LauncherSliderPos != DWORD(-1) && LauncherSliderPos > DWORD(nLongSide)) {
        AppLogErr(L"CCfg::LoadSettings() Slider position %u beyond the screen, using none...", LauncherSliderPos);
        LauncherSliderPos = DWORD(-1);
    }
    RegHelper::GetProfileDWORD(DblClickActivation, L"DblClickActivation", 0);
    RegHelper::GetProfileDWORD(UseClearType, L"UseClearType", 0);
    RegHelper::GetProfileDWORD(PrgCtrl_Is_Gradient, L"PrgCtrl_Is_Gradient", 1);
    RegHelper::GetProfileDWORD(PrgCtrl_Show_Status, L"PrgCtrl_Show_Status", 1);
    RegHelper::GetProfileDWORD(PrgCtrl_Show_Total_Time, L"PrgCtrl_Show_Total_Time", 0);
    RegHelper::GetProfileDWORD(Btn_Is_Flat, L"Btn_Is_Flat", 1);
    RegHelper::GetProfileDWORD(Btn_Draw_Flat_Border, L"Btn_Draw_Flat_Border", 1);
    RegHelper::GetProfileDWORD(Btn_Draw_Flat_Focus, L"Btn_Draw_Flat_Focus", 1);
    RegHelper::GetProfileDWORD(Btn_Has_Icons, L"Btn_Has_Icons", 1);
    RegHelper::GetProfileDWORD(Enable_Sounds, L"Enable_Sounds", 1);
    CConfig::LoadTuning();
    LoadAppLogSettings();
    AppLogTrace(L"CCfg::LoadSettings()");
}

void CCfg::SaveSettings()
{
    AppLogTrace(L"CCfg::SaveSettings()...");
    RegHelper::SetProfileDWORD(L"ShowHeaderBar", ShowHeaderBar);
    RegHelper::SetProfileDWORD(L"ShowDetailsView", ShowDetailsView);
    RegHelper::SetProfileDWORD(L"LauncherSliderPos", LauncherSliderPos);
    RegHelper::SetProfileDWORD(L"DblClickActivation", DblClickActivation);
    RegHelper::SetProfileDWORD(L"UseClearType", UseClearType);
    SaveAppLogSettings();
    RegHelper::SetProfileDWORD(L"PrgCtrl_Is_Gradient", PrgCtrl_Is_Gradient);
    RegHelper::SetProfileDWORD(L"PrgCtrl_Show_Status", PrgCtrl_Show_Status);
    RegHelper::SetProfileDWORD(L"PrgCtrl_Show_Total_Time", PrgCtrl_Show_Total_Time);
    RegHelper::SetProfileDWORD(L"Btn_Is_Flat", Btn_Is_Flat);
    RegHelper::SetProfileDWORD(L"Btn_Draw_Flat_Border", Btn_Draw_Flat_Border);
    RegHelper::SetProfileDWORD(L"Btn_Draw_Flat_Focus", Btn_Draw_Flat_Focus);
    RegHelper::SetProfileDWORD(L"Btn_Has_Icons", Btn_Has_Icons);
    RegHelper::SetProfileDWORD(L"Enable_Sounds", Enable_Sounds);
    CConfig::SaveTuning();
    AppLogTrace(L"CCfg::SaveSettings()");
}

void CCfg::DisableBuiltInScaling()
{
    CConfig::Tuning.dwDisableBuiltInScaling = 1;
    RegHelper::SetProfileDWORD(L"DisableBuiltInScaling", 1);
}
