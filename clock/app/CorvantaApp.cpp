#include "CorvantaApp.h"

#include "AppLog.h"
#include "AppServices.h"
#include "CCfg.h"
#include "CCorvanta.h"
#include "CorvantaDlg.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "ui/MessageBoxes.h"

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
    SetEngineMessageHandler(EngineMessageBox);
    SetAppStartupHandler(AppStartup);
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
