// corvanta's general settings: user interface, control looks, sounds and the
// scaling tuning (which lives in the engine's CConfig::Tuning), with the log
// settings loaded and saved beside them.
#pragma once

#include "ceplatform.h"

class CCfg {
public:
    static DWORD ShowHeaderBar;
    static DWORD ShowDetailsView;
    static DWORD LauncherSliderPos;
    static DWORD DblClickActivation;
    static DWORD UseClearType;
    static DWORD PrgCtrl_Is_Gradient;
    static DWORD PrgCtrl_Show_Status;
    static DWORD PrgCtrl_Show_Total_Time;
    static DWORD Btn_Is_Flat;
    static DWORD Btn_Draw_Flat_Border;
    static DWORD Btn_Draw_Flat_Focus;
    static DWORD Btn_Has_Icons;
    static DWORD Enable_Sounds;

    static void LoadSettings();
    static void SaveSettings();
    static void DisableBuiltInScaling();
};
