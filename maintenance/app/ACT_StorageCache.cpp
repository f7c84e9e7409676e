// The Storage cache module: the cache settings page, then the restart offer
// when it wrote anything, since the storage manager reads them only at start.
#include "TarnwellProDlg.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_StorageCache.h"
#include "MsgBox.h"
#include "System.h"
#include "TarnwellRes.h"

BOOL CTarnwellProDlg::ACT_StorageCache()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_StorageCache()...");
    CDlg_StorageCache dlg;
    if (dlg.DoModal() == IDOK && dlg.m_bChanged) {
        if (MsgBoxConfirmWarning(LoadResString(IDS_SC_RESET_TEXT), LoadResString(IDS_SC_RESET_TITLE),
                                 LoadResString(IDS_SC_RESET_SUBTITLE), 0) == IDYES) {
            CTarnwellSystem::AskSoftReset(TRUE);
            CCfg::m_bSoftResetPending = FALSE;
        }
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_StorageCache()");
    return TRUE;
}
