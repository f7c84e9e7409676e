// The Scan Disk module: the safe-mode offer, the volume chooser, the options
// page, and the scan-disk page with its report per volume.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Report.h"
#include "Dlg_ScanDisk.h"
#include "Dlg_ScanDisk_Params.h"
#include "MsgBox.h"
#include "StartUpMgr.h"
#include "System.h"
#include "TarnwellRes.h"


namespace {

enum eStep { eStepChoose, eStepOptions, eStepVolume, eStepDone, eStepEnd };

}  // namespace

void FillScanDiskReport(CDlg_Report& rep, LPCWSTR pszVolume, const CScanDisk& sd)
{
    auto c = [&](ScanDiskCounter n) { return (int)sd.GetCounter(n); };
    auto errIf = [](int n) { return n != 0 ? eRepError : eRepInfo; };
    auto okIf = [](int n) { return n != 0 ? eRepSuccess : eRepInfo; };
    rep.AddTextRow(LoadResString(IDS_SDR_VOLUME), pszVolume, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_SDR_FILES), c(SDC_FILES), L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_SDR_FOLDERS), c(SDC_FOLDERS), L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_SDR_CLUSTERS_IN_CHAINS), c(SDC_CLUSTERS_IN_CHAINS), L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_SDR_CLUSTERS_USED), c(SDC_CLUSTERS_USED), L"",
                  c(SDC_CLUSTERS_USED) != c(SDC_CLUSTERS_IN_CHAINS) ? eRepError : eRepInfo);
    int nLost = c(SDC_LOST_FOUND), nInvalid = c(SDC_INVALID_FOUND);
    rep.AddIntRow(LoadResString(IDS_SDR_LOST_FOUND), nLost, L"", errIf(nLost));
    rep.AddIntRow(LoadResString(IDS_SDR_INVALID_FOUND), nInvalid, L"", errIf(nInvalid));
    if (nLost != 0 || nInvalid != 0) {
        rep.AddIntRow(LoadResString(IDS_SDR_LOST_DISCARDED), c(SDC_LOST_DISCARDED), L"", okIf(c(SDC_LOST_DISCARDED)));
        rep.AddIntRow(LoadResString(IDS_SDR_LOST_DISCARD_FAILED), c(SDC_LOST_DISCARD_FAILED), L"",
                      errIf(c(SDC_LOST_DISCARD_FAILED)));
        rep.AddIntRow(LoadResString(IDS_SDR_INVALID_DISCARDED), c(SDC_INVALID_DISCARDED), L"",
                      okIf(c(SDC_INVALID_DISCARDED)));
        rep.AddIntRow(LoadResString(IDS_SDR_INVALID_DISCARD_FAILED), c(SDC_INVALID_DISCARD_FAILED), L"",
                      errIf(c(SDC_INVALID_DISCARD_FAILED)));
        int nChains = c(SDC_LOST_CHAINS);
        rep.AddIntRow(LoadResString(IDS_SDR_LOST_CHAINS), nChains, L"", errIf(nChains));
        if (nChains != 0) {
            const struct {
                UINT nString;
                ScanDiskCounter n;
                BOOL bGood;
            } rows[] = {
                {34019, SDC_FILE_CHAINS_SAVED, TRUE},       {34021, SDC_CLUSTERS_SAVED, TRUE},
                {34020, SDC_SAVES_FAILED, FALSE},           {34022, SDC_CLUSTERS_SAVES_FAILED, FALSE},
                {34023, SDC_FOLDER_CHAINS_DISCARDED, TRUE}, {34025, SDC_FOLDER_CLUSTERS_DISCARDED, TRUE},
                {34024, SDC_FOLDER_DISCARDS_FAILED, FALSE}, {34026, SDC_FOLDER_CLUSTERS_FAILED, FALSE},
            };
            for (const auto& r : rows)
                rep.AddIntRow(LoadResString(r.nString), c(r.n), L"", r.bGood ? okIf(c(r.n)) : errIf(c(r.n)));
        }
    }
    const struct {
        UINT nFound, nFixed, nFailed;
        int nFoundCount;
        ScanDiskCounter fixed, failed;
    } kinds[] = {
        {34032, 34033, 34034, (int)sd.m_arrCorrupted.size(), SDC_CORRUPTED_FIXED, SDC_CORRUPTED_FAILED},
        {34039, 34035, 34036, (int)sd.m_arrCrossLinked.size(), SDC_CROSS_FIXED, SDC_CROSS_FAILED},
        {34040, 34037, 34038, (int)sd.m_arrCycled.size(), SDC_CYCLED_FIXED, SDC_CYCLED_FAILED},
        {IDS_SDR_DOTS_FOUND, IDS_SDR_DOTS_FIXED, IDS_SDR_DOTS_FAILED, (int)sd.m_arrBadDots.size(),
         SDC_DOT_ENTRIES_FIXED, SDC_DOT_ENTRIES_FAILED},
        {IDS_SDR_LFN_FOUND, IDS_SDR_LFN_DELETED, IDS_SDR_LFN_FAILED, (int)sd.m_arrOrphanedLFN.size(),
         SDC_LFN_RUNS_DELETED, SDC_LFN_RUNS_FAILED},
        {IDS_SDR_MEDIA_FOUND, IDS_SDR_MEDIA_FIXED, IDS_SDR_MEDIA_FAILED, (int)sd.m_arrBadMediaCopies.size(),
         SDC_MEDIA_ENTRIES_FIXED, SDC_MEDIA_ENTRIES_FAILED},
    };
    for (const auto& k : kinds) {
        rep.AddIntRow(LoadResString(k.nFound), k.nFoundCount, L"", k.nFoundCount > 0 ? eRepError : eRepInfo);
        if (k.nFoundCount > 0) {
            rep.AddIntRow(LoadResString(k.nFixed), c(k.fixed), L"", okIf(c(k.fixed)));
            rep.AddIntRow(LoadResString(k.nFailed), c(k.failed), L"", errIf(c(k.failed)));
        }
    }
    if (sd.GetResult() & SCANDISK_VOLUME_DIRTY)
        rep.AddTextRow(LoadResString(IDS_SDR_DIRTY), LoadResString(IDS_SDR_YES), L"", eRepError);
    // Found dirty is what the card was; what it is now, the clearing tells.
    if (c(SDC_DIRTY_CLEARED))
        rep.AddTextRow(LoadResString(IDS_SDR_DIRTY_CLEARED), LoadResString(IDS_SDR_YES), L"", eRepSuccess);
    if (c(SDC_DIRTY_CLEAR_FAILED))
        rep.AddTextRow(LoadResString(IDS_SDR_DIRTY_CLEAR_FAILED), LoadResString(IDS_SDR_YES), L"", eRepError);
    // The check run after the repairs still found damage: the volume is not
    // as good as the fixed counts above suggest.
    if (sd.GetResult() & SCANDISK_REPAIR_INCOMPLETE)
        rep.AddTextRow(LoadResString(IDS_SDR_REPAIR_INCOMPLETE), LoadResString(IDS_SDR_YES), L"", eRepError);
}

BOOL CTarnwellProDlg::ACT_ScanDisk()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_ScanDisk()...");
    if (CCfg::UseSafeMode) {
        if (g_bStartedInSafeMode) {
            CStartUpMgr mgr;
            mgr.ExitSafeMode();
            MsgBoxNotice(LoadResString(IDS_SD_SAFEMODE_ON_TEXT, (LPCWSTR)GetProductName()),
                         LoadResString(IDS_SD_SAFEMODE_ON_TITLE), LoadResString(IDS_SD_SAFEMODE_ON_SUBTITLE), 35);
        } else if (MsgBoxConfirmWarning(LoadResString(IDS_SD_SAFEMODE_ASK_TEXT),
                                        LoadResString(IDS_SD_SAFEMODE_ASK_TITLE),
                                        LoadResString(IDS_SD_SAFEMODE_ASK_SUBTITLE), 0) == IDYES) {
            SafeModeRestart(eStartUpMode_ScanDisk);
        }
    }
    CStringArray arrVolumes;
    int nIndex = 0;
    eStep step = eStepChoose;
    while (step == eStepChoose || step == eStepOptions || step == eStepVolume) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_ScanDisk);
            INT_PTR nResult = dlgChoose.DoModal();
            if (nResult == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes)) {
                step = eStepOptions;
                nIndex = 0;
            } else {
                step = eStepEnd;
            }
            continue;
        }
        if (step == eStepOptions) {
            CDlg_ScanDisk_Params dlgParams;
            INT_PTR nResult = dlgParams.DoModal();
            step = nResult == WIZ_NEXT ? eStepVolume : nResult == WIZ_BACK ? eStepChoose : eStepEnd;
            continue;
        }
        if (arrVolumes.GetSize() == 0) {
            step = eStepEnd;
            break;
        }
        CString strVolume = arrVolumes[nIndex];
        CDlg_ScanDisk* pDlg = new CDlg_ScanDisk;
        pDlg->SetVolume(strVolume);
        INT_PTR nResult = pDlg->DoModal();
        if (pDlg->IsVolumeModified())
            CCfg::m_bSoftResetPending = TRUE;
        CDlg_Report rep;
        if (nIndex < arrVolumes.GetSize() - 1)
            rep.SetLastStep(FALSE);
        rep.SetTitles(LoadResString(IDS_SDR_TITLE), LoadResString(IDS_SDR_SUBTITLE, (LPCWSTR)strVolume));
        FillScanDiskReport(rep, strVolume, pDlg->m_ScanDisk);
        rep.SetCompleted();
        switch (NextVolumeStep(nResult, rep, nIndex, (int)arrVolumes.GetSize())) {
        case eVolumeBackOut:
            step = eStepOptions;
            break;
        case eVolumeAllDone:
            step = eStepDone;
            break;
        case eVolumeCancel:
            step = eStepEnd;
            break;
        case eVolumeNext:
            break;
        }
        delete pDlg;
    }
    EndStorageAction();
    AppLogTrace(L"CTarnwellProDlg::ACT_ScanDisk()");
    return TRUE;
}
