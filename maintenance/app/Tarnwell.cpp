#include "Tarnwell.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "MsgBox.h"
#include "System.h"
#include "TarnwellProDlg.h"

CTarnwell theApp;

CTarnwell::CTarnwell() : CWinApp(NULL) {}

CTarnwell::~CTarnwell() {}

BOOL CTarnwell::InitInstance()
{
    CTarnwellProDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = NULL;
    return FALSE;
}
