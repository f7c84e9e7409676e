#include "SettInterfacePages.h"

#include "Cfg.h"
#include "SettingsDlgsRes.h"

namespace {

const SETTPLACE kShellPlaces[] = {
    {IDC_SETT_DBLCLICK, 5, 21, 0, 0, eSettCheck}, {IDC_SETT_CLEARTYPE, 5, 31, 0, 0, eSettCheck}, {0}};
const SETTPAGEINFO kShellInfo = {IDD_SETT_SHELL,
                                 IDS_SETT_SHELL_TITLE,
                                 IDS_SETT_SHELL_SUBTITLE,
                                 IDI_SETT_GENERIC,
                                 IDI_SETT_GENERIC,
                                 kShellPlaces,
                                 NULL,
                                 NULL,
                                 FALSE};
const SETTBOX kShellBoxes[] = {{IDC_SETT_DBLCLICK, &CCfg::DblClickActivation, SETT_DIRTY_ACTIVATION, FALSE},
                               {IDC_SETT_CLEARTYPE, &CCfg::UseClearType, SETT_DIRTY_CLEARTYPE, FALSE},
                               {0}};

const SETTPLACE kButtonPlaces[] = {{IDC_SETT_BTN_FLAT, 5, 21, 0, 0, eSettCheck},
                                   {IDC_SETT_BTN_BORDER, 15, 31, 0, 0, eSettCheck},
                                   {IDC_SETT_BTN_FOCUS, 15, 41, 0, 0, eSettCheck},
                                   {IDC_SETT_BTN_ICONS, 5, 56, 0, 0, eSettCheck},
                                   {0}};
const SETTPAGEINFO kButtonInfo = {IDD_SETT_BTN_CTRL,
                                  IDS_SETT_BTN_TITLE,
                                  IDS_SETT_BTN_SUBTITLE,
                                  IDI_SETT_UI_32,
                                  IDI_SETT_UI_64,
                                  kButtonPlaces,
                                  NULL,
                                  NULL,
                                  FALSE};
const SETTBOX kButtonBoxes[] = {{IDC_SETT_BTN_FLAT, &CCfg::Btn_Is_Flat, SETT_DIRTY_BUTTONS, FALSE},
                                {IDC_SETT_BTN_BORDER, &CCfg::Btn_Draw_Flat_Border, SETT_DIRTY_BUTTONS, FALSE},
                                {IDC_SETT_BTN_FOCUS, &CCfg::Btn_Draw_Flat_Focus, SETT_DIRTY_BUTTONS, FALSE},
                                {IDC_SETT_BTN_ICONS, &CCfg::Btn_Has_Icons, SETT_DIRTY_BUTTONS, FALSE},
                                {0}};

const SETTPLACE kProgressPlaces[] = {{IDC_SETT_PRG_GRADIENT, 5, 21, 0, 0, eSettCheck},
                                     {IDC_SETT_PRG_STATUS, 5, 36, 0, 0, eSettCheck},
                                     {IDC_SETT_PRG_TOTAL_TIME, 15, 46, 0, 0, eSettCheck},
                                     {0}};
const SETTPAGEINFO kProgressInfo = {IDD_SETT_PRG_CTRL,
                                    IDS_SETT_PRG_TITLE,
                                    IDS_SETT_PRG_SUBTITLE,
                                    IDI_SETT_UI_32,
                                    IDI_SETT_UI_64,
                                    kProgressPlaces,
                                    NULL,
                                    NULL,
                                    TRUE};
const SETTBOX kProgressBoxes[] = {{IDC_SETT_PRG_GRADIENT, &CCfg::PrgCtrl_Is_Gradient, SETT_DIRTY_PROGRESS, FALSE},
                                  {IDC_SETT_PRG_STATUS, &CCfg::PrgCtrl_Show_Status, SETT_DIRTY_PROGRESS, FALSE},
                                  {IDC_SETT_PRG_TOTAL_TIME, &CCfg::PrgCtrl_Show_Total_Time, SETT_DIRTY_PROGRESS, FALSE},
                                  {0}};

const SETTPLACE kSoundPlaces[] = {{IDC_SETT_SOUNDS, 5, 21, 0, 0, eSettCheck}, {0}};
const SETTPAGEINFO kSoundInfo = {IDD_SETT_SOUNDS,
                                 IDS_SETT_SOUNDS_TITLE,
                                 IDS_SETT_SOUNDS_SUBTITLE,
                                 IDI_SETT_SOUNDS_32,
                                 IDI_SETT_SOUNDS_64,
                                 kSoundPlaces,
                                 NULL,
                                 NULL,
                                 TRUE};
const SETTBOX kSoundBoxes[] = {{IDC_SETT_SOUNDS, &CCfg::Enable_Sounds, SETT_DIRTY_SOUNDS, FALSE}, {0}};

}  // namespace

CDlg_Sett_Shell::CDlg_Sett_Shell() : CDlg_Sett_Page(g_SettingsSheet, kShellInfo, kShellBoxes) {}

CDlg_Sett_Btn_Ctrl::CDlg_Sett_Btn_Ctrl() : CDlg_Sett_Page(g_SettingsSheet, kButtonInfo, kButtonBoxes) {}

void CDlg_Sett_Btn_Ctrl::UpdateControls()
{
    BOOL bFlat = IsTicked(IDC_SETT_BTN_FLAT);
    EnableControl(IDC_SETT_BTN_BORDER, bFlat);
    EnableControl(IDC_SETT_BTN_FOCUS, bFlat);
    RefreshFlatButtons();
}

CDlg_Sett_Prg_Ctrl::CDlg_Sett_Prg_Ctrl() : CDlg_Sett_Page(g_SettingsSheet, kProgressInfo, kProgressBoxes) {}

void CDlg_Sett_Prg_Ctrl::UpdateControls() { EnableControl(IDC_SETT_PRG_TOTAL_TIME, IsTicked(IDC_SETT_PRG_STATUS)); }

CDlg_Sett_Sounds::CDlg_Sett_Sounds() : CDlg_Sett_Page(g_SettingsSheet, kSoundInfo, kSoundBoxes) {}
