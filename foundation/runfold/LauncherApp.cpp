#include "LauncherApp.h"

#include "LauncherDlg.h"
#include "RegHelper.h"

CLauncherApp theApp;

CLauncherApp::CLauncherApp() : CWinApp(L"Runfold") {}

BOOL CLauncherApp::InitInstance()
{
    RegHelper::SetBuild(eRegBuild_Runfold);
    RegHelper::SetSettingsRoot(L"Software\\Halcyra\\Runfold");
    RegHelper::SetProfileName(L"Default");

    CLauncherDlg* pDlg = new CLauncherDlg(NULL);
    m_pMainWnd = pDlg;
    pDlg->DoModal();
    m_pMainWnd = NULL;
    delete pDlg;
    return FALSE;
}
