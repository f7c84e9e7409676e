#include "CorvantaApp.h"

#include "AppLog.h"
#include "AppServices.h"
#include "Benchmark.h"
#include "BenchProgressView.h"
#include "CCfg.h"
#include "CCorvanta.h"
#include "ControlsHost.h"
#include "CorvantaDlg.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "ui/ErrorText.h"
#include "ui/MessageBoxes.h"
#include "ui/ScreenModes.h"

using namespace corvanta;

namespace {

// The engine asks with message-box styles; the program answers with its kinds.
int EngineMessageBox(UINT nMsgId, const std::wstring& strCaption, const std::wstring& strText, UINT nType)
{
    UINT nIcon = nType & MB_ICONMASK;
    BOOL bQuestion = (nType & MB_TYPEMASK) == MB_YESNO;
    DWORD dwKind = nIcon == MB_ICONWARNING ? 2 : nIcon == MB_ICONERROR ? 3 : 0;
    if (bQuestion)
        dwKind = nIcon == MB_ICONWARNING ? 7 : 5;
    return ShowMessageDlg(dwKind, strText, strCaption, L"", nMsgId);
}

// The extended list logs icons it cannot load with the program's error text.
CString ListErrorText(DWORD dwError) { return FormatErrorText(dwError).c_str(); }

}  // namespace

BOOL AppStartup()
{
    RegHelper::SetProfileName(L"Default");
    StartAppLog();
    AppLogNotice(L"%s v%s startup...", GetProductName(), GetVersionString().c_str());
    RegisterProgramPath();
    AppLogNotice(L"  Application path: \"%s\"", GetAppFolder().c_str());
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
    // its own high-resolution modes.
    CONTROLSHOST host = {};
    host.pBtn_Is_Flat = &CCfg::Btn_Is_Flat;
    host.pBtn_Draw_Flat_Border = &CCfg::Btn_Draw_Flat_Border;
    host.pBtn_Draw_Flat_Focus = &CCfg::Btn_Draw_Flat_Focus;
    host.pBtn_Has_Icons = &CCfg::Btn_Has_Icons;
    host.pPrgCtrl_Is_Gradient = &CCfg::PrgCtrl_Is_Gradient;
    host.pPrgCtrl_Show_Status = &CCfg::PrgCtrl_Show_Status;
    host.pPrgCtrl_Show_Total_Time = &CCfg::PrgCtrl_Show_Total_Time;
    host.pUseClearType = &CCfg::UseClearType;
    host.pfnIsHiResScreen = IsHiResScreen;
    host.pfnErrorText = ListErrorText;
    InstallControlsHost(host);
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

BOOL corvanta::CCorvanta::InitInstance()
{
    InstallProgramHooks();
    CCorvantaDlg dlg;
    m_pMainWnd = &dlg;
    StartEngine();
    dlg.DoModal();
    StopLoadMeter();
    m_pMainWnd = NULL;
    return FALSE;
}
