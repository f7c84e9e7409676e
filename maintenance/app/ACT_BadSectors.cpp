// The Recover Bad Sectors module: volume chooser, the options page once, the
// recovery page and a report per storage device.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_BadSectors.h"
#include "Dlg_BadSectors_Params.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Report.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eStep { eStepChoose, eStepOptions, eStepDevice, eStepEnd };

}  // namespace

void FillBadSectorsReport(CDlg_Report& rep, LPCWSTR pszDevice, const CDlg_BadSectors& page)
{
    rep.AddTextRow(LoadResString(IDS_BSR_DEVICE), pszDevice, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_BSR_DATA_SECTORS), (int)page.m_dwDataSectors, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_BSR_VERIFIED), (int)page.m_dwSectorsVerified, L"", eRepInfo);
    INT_PTR nErrors = page.m_arrFailedSectors.GetSize();
    if (page.m_dwSectorsVerified == (DWORD)-1)
        // No run came to an end: nothing was checked, so no count of errors,
        // and a run that could not start is no success.
        rep.AddIntRow(LoadResString(IDS_BSR_ERRORS), -1, L"", page.m_bRunFailed ? eRepError : eRepInfo);
    else
        rep.AddIntRow(LoadResString(IDS_BSR_ERRORS), (int)nErrors, L"", nErrors ? eRepError : eRepSuccess);
    for (INT_PTR i = 0; i < nErrors; ++i)
        rep.AddTextRow(LoadResString(IDS_BSR_SECTOR, (int)page.m_arrFailedSectors[i]), page.m_arrFailures[i], L"",
                       eRepError);
}

BOOL CTarnwellProDlg::ACT_RecoverBadSectors()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_RecoverBadSectors()...");
    CStringArray arrDevices;
    int nIndex = 0;
    eStep step = eStepChoose;
    while (step != eStepEnd) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_BadSectors);
            BOOL bChosen = dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrDevices);
            step = bChosen && arrDevices.GetSize() > 0 ? eStepOptions : eStepEnd;
            nIndex = 0;
            continue;
        }
        if (step == eStepOptions) {
            CDlg_BadSectors_Params dlgOptions;
            INT_PTR nResult = dlgOptions.DoModal();
            step = nResult == WIZ_NEXT ? eStepDevice : nResult == WIZ_BACK ? eStepChoose : eStepEnd;
            continue;
        }
        CString strDevice = arrDevices[nIndex];
        std::unique_ptr<CDlg_BadSectors> pDlg(new CDlg_BadSectors);
        pDlg->SetVolume(strDevice);
        INT_PTR nResult = pDlg->DoModal();
        if (nResult == WIZ_BACK) {
            step = eStepOptions;
            continue;
        }
        CDlg_Report rep;
        if (nIndex < arrDevices.GetSize() - 1)
            rep.SetLastStep(FALSE);
        rep.SetTitles(LoadResString(IDS_BSR_TITLE), LoadResString(IDS_BSR_SUBTITLE, (LPCWSTR)strDevice));
        FillBadSectorsReport(rep, strDevice, *pDlg);
        rep.SetCompleted();
        if (NextVolumeStep(nResult, rep, nIndex, (int)arrDevices.GetSize()) != eVolumeNext)
            step = eStepEnd;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_RecoverBadSectors()");
    return TRUE;
}
