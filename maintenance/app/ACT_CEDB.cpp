// The database viewer module: the chooser, then the records of the chosen
// database, with Back from the records returning to the chooser.
#include "TarnwellProDlg.h"

#include "AppLog.h"
#include "Dlg_CeDb_Choose.h"
#include "Dlg_CeDb_Records.h"
#include "Dlg_Report.h"

BOOL CTarnwellProDlg::ACT_CEDB()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_CEDB()...");
    for (;;) {
        CString strDatabase, strVolume;
        {
            CDlg_CeDb_Choose choose;
            if (choose.DoModal() != WIZ_NEXT)
                break;
            choose.GetSelection(strDatabase, strVolume);
        }
        CDlg_CeDb_Records records;
        records.SetDatabase(strDatabase, strVolume);
        if (records.DoModal() != WIZ_BACK)
            break;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_CEDB()");
    return TRUE;
}
