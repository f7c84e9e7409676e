// corvanta's general settings: user interface, control looks, sounds and the
// scaling tuning (which lives in the engine's CConfig::Tuning), with the log
// settings loaded and saved beside them.
#pragma once

#include "ceplatform.h"

// The stored numbers in load order, each written once: member and registry
// value name, default (also the value before the first load) and an optional
// check of a loaded value. The list declares the members below and makes the
// settings table in CCfg.cpp.
#define CCFG_VALUES(CCFG_VALUE)                                                                                        \
    CCFG_VALUE(ShowHeaderBar, 1, nullptr)                                                                              \
    CCFG_VALUE(ShowDetailsView, 1, nullptr)                                                                            \
    CCFG_VALUE(LauncherSliderPos, DWORD(-1), SliderOnScreen)                                                           \
    CCFG_VALUE(DblClickActivation, 0, nullptr)                                                                         \
    CCFG_VALUE(UseClearType, 0, nullptr)                                                                               \
    CCFG_VALUE(PrgCtrl_Is_Gradient, 1, nullptr)                                                                        \
    CCFG_VALUE(PrgCtrl_Show_Status, 1, nullptr)                                                                        \
    CCFG_VALUE(PrgCtrl_Show_Total_Time, 0, nullptr)                                                                    \
    CCFG_VALUE(Btn_Is_Flat, 1, nullptr)                                                                                \
    CCFG_VALUE(Btn_Draw_Flat_Border, 1, nullptr)                                                                       \
    CCFG_VALUE(Btn_Draw_Flat_Focus, 1, nullptr)                                                                        \
    CCFG_VALUE(Btn_Has_Icons, 1, nullptr)                                                                              \
    CCFG_VALUE(Enable_Sounds, 1, nullptr)

#define CCFG_DECLARE_VALUE(name, dflt, check) static inline DWORD name = dflt;

class CCfg {
public:
    CCFG_VALUES(CCFG_DECLARE_VALUE)

    static void LoadSettings();
    static void SaveSettings();
};

#undef CCFG_DECLARE_VALUE
