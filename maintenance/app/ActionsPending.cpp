// Modules whose pages are not in this build yet: each logs its entry and exit
// and tells the user so.
#include "TarnwellProDlg.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "MsgBox.h"
#include "TarnwellRes.h"

void CTarnwellProDlg::NotAvailableYet(LPCWSTR pszAction)
{
    AppLogTrace(L"CTarnwellProDlg::%s()...", pszAction);
    MsgBoxNotice(LoadResString(IDS_MODULE_NOT_AVAILABLE, (LPCWSTR)GetProductName()), LoadResString(IDS_NOTICE),
                 LoadResString(IDS_MODULE_NOT_AVAILABLE_SUB));
    AppLogTrace(L"CTarnwellProDlg::%s()", pszAction);
}

#define PENDING_ACTION(name)                                                                                           \
    BOOL CTarnwellProDlg::name()                                                                                       \
    {                                                                                                                  \
        NotAvailableYet(L## #name);                                                                                    \
        return TRUE;                                                                                                   \
    }

PENDING_ACTION(ACT_Relocate)
