#include "CorvantaApp.h"

#include "AppLog.h"
#include "AppServices.h"
#include "Benchmark.h"
#include "BenchProgressView.h"
#include "CCfg.h"
#include "CCorvanta.h"
#include "ClockDlgsRes.h"
#include "ControlsHost.h"
#include "CorvantaDlg.h"
#include "DlgLayout.h"
#include "EngineUI.h"
#include "EventSounds.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenModes.h"
#include "SettingsStore.h"
#include "StandardButton.h"
#include "StandardButtonRes.h"
#include "SystemError.h"
#include "ui/MessageBoxes.h"

using namespace corvanta;

namespace {

// The engine asks with message-box styles; the program answers with its kinds.
int EngineMessageBox(UINT nMsgId, const std::wstring& strCaption, const std::wstring& strText, UINT nType)
{
    UINT nIcon = nType & MB_ICONMASK;
    BOOL bQuestion = (nType & MB_TYPEMASK) == MB_YESNO;
    DWORD dwKind = nIcon == MB_ICONWARNING ? eMsgKind_Warning
                   : nIcon == MB_ICONERROR ? eMsgKind_Error
                                           : eMsgKind_Notice;
    if (bQuestion)
        dwKind = nIcon == MB_ICONWARNING ? eMsgKind_ConfirmWarning : eMsgKind_Confirm;
    return ShowMessageDlg(dwKind, strText.c_str(), strCaption.c_str(), L"", nMsgId);
}

// corvanta's eight screen sizes: every VGA-sized one doubles, the tall and
// wide ones take the VGA tables, and square screens may squeeze the portrait
// table. Dialogs pick the fallbacks through their layout flags.
const SCREENMODEINFO kScreenModes[] = {
    {240, 320, eScreenMode_240x320, FALSE, {0, 26, 240, 268}, eLayoutTable_240x320, eLayoutTable_None, 0, FALSE},
    {320, 240, eScreenMode_320x240, FALSE, {0, 26, 320, 188}, eLayoutTable_320x240, eLayoutTable_None, 0, FALSE},
    {480, 640, eScreenMode_480x640, TRUE, {0, 52, 480, 536}, eLayoutTable_480x640, eLayoutTable_240x320,
     DLGLAYOUT_VGA_FALLBACK, FALSE},
    {640, 480, eScreenMode_640x480, TRUE, {0, 52, 640, 376}, eLayoutTable_640x480, eLayoutTable_320x240,
     DLGLAYOUT_VGA_FALLBACK, FALSE},
    {240, 240, eScreenMode_240x240, FALSE, {0, 26, 240, 188}, eLayoutTable_240x240, eLayoutTable_240x320,
     DLGLAYOUT_SQUARE_FALLBACK, TRUE},
    {480, 480, eScreenMode_480x480, TRUE, {0, 52, 480, 376}, eLayoutTable_240x240, eLayoutTable_240x320,
     DLGLAYOUT_SQUARE_FALLBACK, TRUE},
    {480, 800, eScreenMode_480x800, TRUE, {0, 52, 480, 536}, eLayoutTable_480x640, eLayoutTable_240x320,
     DLGLAYOUT_VGA_FALLBACK, FALSE},
    {800, 480, eScreenMode_800x480, TRUE, {0, 52, 640, 376}, eLayoutTable_640x480, eLayoutTable_320x240,
     DLGLAYOUT_VGA_FALLBACK, FALSE},
    {0},
};

// The standard buttons: one icon at the caption's left.
const STANDARDBUTTONLOOK kStandardButtons[] = {
    {SB_OK, IDS_BTN_OK, IDI_BTN_OK, IDI_BTN_OK_HIRES, 0},
    {SB_YES, IDS_BTN_YES, IDI_BTN_OK, IDI_BTN_OK_HIRES, 0},
    {SB_NO, IDS_BTN_NO, IDI_BTN_NO, IDI_BTN_NO_HIRES, 0},
    {SB_YES_TO_ALL, IDS_BTN_YES_TO_ALL, IDI_BTN_YES_TO_ALL, IDI_BTN_YES_TO_ALL_HIRES, 0},
    {SB_NO_TO_ALL, IDS_BTN_NO_TO_ALL, IDI_BTN_NO_TO_ALL, IDI_BTN_NO_TO_ALL_HIRES, 0},
    {SB_CANCEL, IDS_BTN_CANCEL, IDI_BTN_CANCEL, IDI_BTN_CANCEL_HIRES, 0},
    {SB_CLOSE, IDS_BTN_CLOSE, IDI_BTN_CLOSE, IDI_BTN_CLOSE_HIRES, 0},
    {SB_REFRESH, IDS_BTN_REFRESH, IDI_BTN_REFRESH, IDI_BTN_REFRESH_HIRES, 0},
    {SB_ADD, IDS_BTN_ADD, IDI_BTN_ADD, IDI_BTN_ADD_HIRES, 0},
    {SB_TEST, IDS_BTN_TEST, IDI_BTN_TEST, IDI_BTN_TEST_HIRES, 0},
    {SB_CAPTURE, IDS_BTN_CAPTURE, IDI_BTN_CAPTURE, IDI_BTN_CAPTURE_HIRES, 0},
    {SB_SELECT, IDS_BTN_SELECT, IDI_BTN_SELECT, IDI_BTN_SELECT_HIRES, 0},
    {SB_BROWSE, IDS_BTN_BROWSE, IDI_BTN_BROWSE, IDI_BTN_BROWSE_HIRES, 0},
    {-1},
};

// The extended list logs icons it cannot load with the program's error text.
CString ListErrorText(DWORD dwError) { return GetSystemErrorText(dwError, IDS_ERROR_CODE_TEXT); }

}  // namespace

BOOL AppStartup()
{
    SettingsStore::SetProfileName(L"Default");
    StartCorvantaLog();
    AppLogNotice(L"%s v%s startup...", GetProductName(), GetVersionString().c_str());
    RegisterProgramPath(CORVANTA_APP_KEY, CORVANTA_APP_VALUE);
    AppLogNotice(L"  Application path: \"%s\"", (LPCWSTR)GetProgramFolder());
    CCfg::LoadSettings();
    return TRUE;
}

BOOL AppShutdown()
{
    CCfg::SaveSettings();
    AppLogStop();
    return TRUE;
}

void InstallProgramHooks()
{
    // The shared controls and painting read corvanta's look switches and
    // its own screen modes; the suite's message boxes are corvanta's, and
    // their remembered answers stay in corvanta's profile.
    SettingsStore::UseProgramRoot();
    UseProgramLog(CorvantaLog());
    CONTROLSHOST host = {};
    host.pfnRunMessageDlg = RunMessageDlg;
    host.pBtn_Is_Flat = &CCfg::Btn_Is_Flat;
    host.pBtn_Draw_Flat_Border = &CCfg::Btn_Draw_Flat_Border;
    host.pBtn_Draw_Flat_Focus = &CCfg::Btn_Draw_Flat_Focus;
    host.pBtn_Has_Icons = &CCfg::Btn_Has_Icons;
    host.pPrgCtrl_Is_Gradient = &CCfg::PrgCtrl_Is_Gradient;
    host.pPrgCtrl_Show_Status = &CCfg::PrgCtrl_Show_Status;
    host.pPrgCtrl_Show_Total_Time = &CCfg::PrgCtrl_Show_Total_Time;
    host.pUseClearType = &CCfg::UseClearType;
    host.pStandardButtons = kStandardButtons;
    host.pScreenModes = kScreenModes;
    host.nLayoutUnitX = 7;
    host.nLayoutUnitY = 14;
    host.pfnErrorText = ListErrorText;
    InstallControlsHost(host);
    UseEventSoundSwitch(&CCfg::Enable_Sounds);
    SetEngineMessageHandler(EngineMessageBox);
    SetAppStartupHandler(AppStartup);
    static CBenchProgressView benchProgress;
    SetBenchmarkProgress(&benchProgress);
}

void StartEngine()
{
    CCorvanta::Startup();
    CCorvanta::CheckCleanShutdown();
    CCorvanta::StartLoadMeter();
}

BOOL CCorvantaApp::InitInstance()
{
    InstallProgramHooks();
    CCorvantaDlg dlg;
    m_pMainWnd = &dlg;
    StartEngine();
    dlg.DoModal();
    CCorvanta::StopLoadMeter();
    m_pMainWnd = NULL;
    return FALSE;
}
