// The Fragmentation status module: volume chooser, the fragmentation status
// page and a report per volume.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_FragStatus.h"
#include "Dlg_Report.h"
#include "Dlg_WaitPopup.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eStep { eStepChoose, eStepVolume, eStepEnd };

std::unique_ptr<CDlg_WaitPopup> g_pWaitPopup;

}  // namespace

void ShowWaitPopup(LPCWSTR pszTitle, LPCWSTR pszDetails)
{
    if (pszTitle == NULL) {
        if (g_pWaitPopup && g_pWaitPopup->m_hWnd)
            g_pWaitPopup->DestroyWindow();
        g_pWaitPopup.reset();
        return;
    }
    // A popup already up takes the new texts: no window per progress step.
    if (g_pWaitPopup && g_pWaitPopup->m_hWnd) {
        g_pWaitPopup->SetText(pszTitle, pszDetails);
        g_pWaitPopup->Update();
        return;
    }
    g_pWaitPopup.reset(new CDlg_WaitPopup);
    g_pWaitPopup->SetText(pszTitle, pszDetails);
    g_pWaitPopup->Show();
}

void FillFragStatusReport(CDlg_Report& rep, const DEFRAGSTATS& st, const FATCACHESTATS& cache,
                          const CStringArray& arrErrors)
{
    rep.AddPercentRow(LoadResString(IDS_FSR_TOTAL_FRAG), st.m_fTotalFragmentation, L"", eRepInfo);
    rep.AddPercentRow(LoadResString(IDS_FSR_FILE_FRAG), st.m_fFileFragmentation, L"", eRepInfo);
    rep.AddPercentRow(LoadResString(IDS_FSR_FOLDER_FRAG), st.m_fFolderFragmentation, L"", eRepInfo);
    const struct {
        UINT nItem;
        DWORD dwValue;
    } kCounts[] = {
        {IDS_DFR_FILES, st.m_dwFiles},
        {IDS_FSR_FRAG_FILES, st.m_dwFragmentedFiles},
        {IDS_DFR_FILE_CLUSTERS, st.m_dwFileClusters},
        {IDS_FSR_FRAG_FILE_CLUSTERS, st.m_dwFragmentedFileClusters},
        {IDS_DFR_FOLDERS, st.m_dwFolders},
        {IDS_FSR_FRAG_FOLDERS, st.m_dwFragmentedFolders},
        {IDS_DFR_FOLDER_CLUSTERS, st.m_dwFolderClusters},
        {IDS_FSR_FRAG_FOLDER_CLUSTERS, st.m_dwFragmentedFolderClusters},
    };
    for (const auto& c : kCounts)
        rep.AddIntRow(LoadResString(c.nItem), (int)c.dwValue, L"", eRepInfo);
    AddCacheRows(rep, cache);
    for (INT_PTR i = 0; i < arrErrors.GetSize(); ++i)
        rep.AddTextRow(LoadResString(IDS_DFR_ERROR), arrErrors[i], L"", eRepError);
}

BOOL CTarnwellProDlg::ACT_Fragmentation_Check()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_Fragmentation_Check()...");
    CStringArray arrVolumes;
    int nIndex = 0;
    eStep step = eStepChoose;
    while (step != eStepEnd) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_FragStatus);
            BOOL bChosen = dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes);
            step = bChosen && arrVolumes.GetSize() > 0 ? eStepVolume : eStepEnd;
            nIndex = 0;
            continue;
        }
        CString strVolume = arrVolumes[nIndex];
        std::unique_ptr<CDlg_FragStatus> pDlg(new CDlg_FragStatus);
        pDlg->SetVolume(strVolume);
        pDlg->m_pfnWaitPopup = ShowWaitPopup;
        INT_PTR nResult = pDlg->DoModal();
        if (pDlg->m_bVolumeModified)
            CCfg::m_bSoftResetPending = TRUE;
        CDlg_Report rep;
        if (nIndex < arrVolumes.GetSize() - 1)
            rep.SetLastStep(FALSE);
        rep.SetTitles(LoadResString(IDS_FSR_TITLE), LoadResString(IDS_FSR_SUBTITLE, (LPCWSTR)strVolume));
        FillFragStatusReport(rep, pDlg->m_stats, pDlg->m_cache, pDlg->m_arrErrors);
        rep.SetCompleted();
        switch (NextVolumeStep(nResult, rep, nIndex, (int)arrVolumes.GetSize())) {
        case eVolumeBackOut:
            step = eStepChoose;
            break;
        case eVolumeAllDone:
        case eVolumeCancel:
            step = eStepEnd;
            break;
        case eVolumeNext:
            break;
        }
    }
    OfferSoftReset();
    AppLogTrace(L"CTarnwellProDlg::ACT_Fragmentation_Check()");
    return TRUE;
}
