#include "LauncherDlg.h"

#include "AppLog.h"
#include "LaunchRequest.h"
#include "ProgramStart.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CLauncherDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CLauncherDlg::CLauncherDlg(CWnd* pParent) : CDialog(IDD_LAUNCHER, pParent)
{
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_LAUNCHER)
                          : ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_LAUNCHER));
}

BOOL CLauncherDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_MINIMIZE);
    Sleep(50);
    StartLauncherLog();
    RunLaunchRequest();
    ::PostQuitMessage(0);
    return TRUE;
}

BOOL CLauncherDlg::RunLaunchRequest()
{
    CLaunchRequest request;
    return request.Run();
}

void CLauncherDlg::OnDestroy()
{
    CDialog::OnDestroy();
    StopLauncherLog();
}

BOOL StartLauncherLog()
{
    CString strPath;
    strPath.Format(L"%s\\%s", (LPCWSTR)GetProgramFolder(), L"Runfold.log");
    AppLogStart(strPath);
    AppLogTruncate();
    return TRUE;
}

void StopLauncherLog() { AppLogStop(); }
