// The Defragment module (volume chooser, the Defragment page and a report per
// volume) and the unattended defragmentation of the command line.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "CmdLine.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Defragment.h"
#include "Dlg_Report.h"
#include "FSUtil.h"
#include "MsgBox.h"
#include "StartUpMgr.h"
#include "System.h"
#include "TarnwellRes.h"

namespace {

enum eStep { eStepChoose, eStepVolume, eStepDone, eStepEnd };

void SafeModeRestartForDefrag() { SafeModeRestart(eStartUpMode_Defragment); }

void PrepareDefragDialog(CDlg_Defragment& dlg, LPCWSTR pszVolume)
{
    dlg.SetVolume(pszVolume);
    dlg.m_bUnattended = CCmdLine::m_bUnattended;
    dlg.m_bInSafeMode = g_bStartedInSafeMode;
    dlg.m_pfnSafeModeRestart = CCfg::UseSafeMode ? SafeModeRestartForDefrag : NULL;
}

}  // namespace

// hits x 100 / (hits + misses) without overflow; 0 without any access.
float HitRatio(DWORD dwHits, DWORD dwMisses)
{
    ULONGLONG qwTotal = (ULONGLONG)dwHits + dwMisses;
    return qwTotal ? (float)((double)dwHits * 100.0 / (double)qwTotal) : 0.0f;
}

void AddCacheRows(CDlg_Report& rep, const FATCACHESTATS& cache)
{
    CString strYes = LoadResString(IDS_YES_TEXT), strNo = LoadResString(IDS_NO_TEXT);
    auto yn = [&](BOOL b) { return b ? (LPCWSTR)strYes : (LPCWSTR)strNo; };
    rep.AddTextRow(LoadResString(IDS_DFR_FAT_CACHED), yn(cache.m_bFATCached), L"", eRepTools);
    rep.AddIntRow(LoadResString(IDS_DFR_FAT_CACHE_SIZE), (int)cache.m_dwFATCacheBytes,
                  LoadResString(IDS_DFR_FAT_CACHE_UNIT), eRepTools);
    rep.AddTextRow(LoadResString(IDS_DFR_FAT_CACHE_DYNAMIC), yn(cache.m_bFATCacheDynamic), L"", eRepTools);
    rep.AddTextRow(LoadResString(IDS_DFR_FAT_READ_ON_DEMAND), yn(cache.m_bFATReadOnDemand), L"", eRepTools);
    rep.AddTextRow(LoadResString(IDS_DFR_FAT_WRITE_BACK), yn(cache.m_bFATWriteBack), L"", eRepTools);
    rep.AddIntRow(LoadResString(IDS_DFR_FAT_CACHE_HITS), (int)cache.m_dwFATHits, L"", eRepTools);
    rep.AddIntRow(LoadResString(IDS_DFR_FAT_CACHE_MISSES), (int)cache.m_dwFATMisses, L"", eRepTools);
    rep.AddPercentRow(LoadResString(IDS_DFR_FAT_CACHE_RATIO), HitRatio(cache.m_dwFATHits, cache.m_dwFATMisses), L"",
                      eRepTools);
    CString strCache;
    strCache.Format(L"%I64u", cache.m_qwClusterCacheBytes);
    rep.AddTextRow(LoadResString(IDS_DFR_CLUSTER_CACHE_SIZE), strCache, LoadResString(IDS_DFR_CLUSTER_CACHE_UNIT),
                   eRepTools);
    rep.AddIntRow(LoadResString(IDS_DFR_CLUSTER_CACHE_HITS), (int)cache.m_dwClustHits, L"", eRepTools);
    rep.AddIntRow(LoadResString(IDS_DFR_CLUSTER_CACHE_MISSES), (int)cache.m_dwClustMisses, L"", eRepTools);
    rep.AddPercentRow(LoadResString(IDS_DFR_CLUSTER_CACHE_RATIO), HitRatio(cache.m_dwClustHits, cache.m_dwClustMisses),
                      L"", eRepTools);
}

void FillDefragReport(CDlg_Report& rep, const DEFRAGSTATS& before, const DEFRAGSTATS& after, const FATCACHESTATS& cache,
                      const CStringArray& arrErrors)
{
    rep.AddPercentRow(LoadResString(IDS_DFR_TOTAL_FRAG_BEFORE), before.m_fTotalFragmentation, L"", eRepInfo);
    rep.AddPercentRow(LoadResString(IDS_DFR_TOTAL_FRAG_AFTER), after.m_fTotalFragmentation, L"", eRepSuccess);
    rep.AddPercentRow(LoadResString(IDS_DFR_FILE_FRAG_BEFORE), before.m_fFileFragmentation, L"", eRepInfo);
    rep.AddPercentRow(LoadResString(IDS_DFR_FILE_FRAG_AFTER), after.m_fFileFragmentation, L"", eRepSuccess);
    rep.AddPercentRow(LoadResString(IDS_DFR_FOLDER_FRAG_BEFORE), before.m_fFolderFragmentation, L"", eRepInfo);
    rep.AddPercentRow(LoadResString(IDS_DFR_FOLDER_FRAG_AFTER), after.m_fFolderFragmentation, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FILES), (int)before.m_dwFiles, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FILES_DEFRAGMENTED), (int)after.m_dwFilesDefragmented, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FILES_BEFORE), (int)before.m_dwFragmentedFiles, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FILES_AFTER), (int)after.m_dwFragmentedFiles, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FILE_CLUSTERS), (int)before.m_dwFileClusters, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FILE_CLUSTERS_BEFORE), (int)before.m_dwFragmentedFileClusters, L"",
                  eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FILE_CLUSTERS_AFTER), (int)after.m_dwFragmentedFileClusters, L"",
                  eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FOLDERS), (int)before.m_dwFolders, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FOLDERS_DEFRAGMENTED), (int)after.m_dwFoldersDefragmented, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FOLDERS_BEFORE), (int)before.m_dwFragmentedFolders, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FOLDERS_AFTER), (int)after.m_dwFragmentedFolders, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_FOLDER_CLUSTERS), (int)before.m_dwFolderClusters, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FOLDER_CLUSTERS_BEFORE), (int)before.m_dwFragmentedFolderClusters, L"",
                  eRepInfo);
    rep.AddIntRow(LoadResString(IDS_DFR_FRAG_FOLDER_CLUSTERS_AFTER), (int)after.m_dwFragmentedFolderClusters, L"",
                  eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_DFR_CLUSTERS_MOVED), (int)after.m_dwClustersMoved, L"", eRepSuccess);
    DWORD dwTime = after.m_dwDefragTime;
    rep.AddTextRow(LoadResString(IDS_DFR_TIME), dwTime == (DWORD)-1 ? LoadResString(IDS_NA) : FormatDuration(dwTime),
                   L"", eRepSuccess);
    if (dwTime != (DWORD)-1 && dwTime != 0)
        rep.AddFloatRow(LoadResString(IDS_DFR_SPEED),
                        (float)((double)after.m_dwClustersMoved * 60.0 / ((double)dwTime * 0.001)),
                        LoadResString(IDS_DFR_SPEED_UNIT));
    AddCacheRows(rep, cache);
    for (INT_PTR i = 0; i < arrErrors.GetSize(); ++i)
        rep.AddTextRow(LoadResString(IDS_DFR_ERROR), arrErrors[i], L"", eRepError);
}

// The closing notices of the defragment and scan-disk modules.
eVolumeStep NextVolumeStep(INT_PTR nPageResult, CDlg_Report& rep, int& nIndex, int nCount)
{
    if (nPageResult == WIZ_BACK) {
        if (nIndex == 0)
            return eVolumeBackOut;
        --nIndex;
        return eVolumeNext;
    }
    if (nPageResult != WIZ_NEXT)
        return eVolumeCancel;
    INT_PTR nReport = rep.DoModal();
    if (nReport == WIZ_BACK)
        return eVolumeNext;
    if (nReport != WIZ_NEXT)
        return eVolumeCancel;
    return ++nIndex >= nCount ? eVolumeAllDone : eVolumeNext;
}

void EndStorageAction()
{
    if (g_bStartedInSafeMode)
        MsgBoxNotice(LoadResString(IDS_SAFEMODE_END_TEXT, (LPCWSTR)GetProductName()), LoadResString(IDS_NOTICE),
                     LoadResString(IDS_SAFEMODE_END_SUBTITLE), 37);
    OfferSoftReset();
}

void OfferSoftReset()
{
    if (!CCfg::m_bSoftResetPending)
        return;
    if (MsgBoxConfirmWarning(LoadResString(IDS_SOFT_RESET_TEXT, (LPCWSTR)GetProductName()),
                             LoadResString(IDS_SOFT_RESET_TITLE), LoadResString(IDS_SOFT_RESET_SUBTITLE), 0) == IDYES) {
        CTarnwellSystem::AskSoftReset(TRUE);
        CCfg::m_bSoftResetPending = FALSE;
    }
}

BOOL CTarnwellProDlg::ACT_Defragment()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_Defragment()...");
    if (g_bStartedInSafeMode) {
        CStartUpMgr mgr;
        mgr.ExitSafeMode();
        MsgBoxNotice(LoadResString(IDS_DF_SAFEMODE_ON_TEXT, (LPCWSTR)GetProductName()),
                     LoadResString(IDS_DF_SAFEMODE_ON_TITLE), LoadResString(IDS_DF_SAFEMODE_ON_SUBTITLE), 36);
    }
    CStringArray arrVolumes;
    int nIndex = 0;
    eStep step = eStepChoose;
    while (step == eStepChoose || step == eStepVolume) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_Defragment);
            INT_PTR nResult = dlgChoose.DoModal();
            if (nResult == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes)) {
                step = eStepVolume;
                nIndex = 0;
            } else {
                step = eStepEnd;
            }
            continue;
        }
        if (arrVolumes.GetSize() == 0) {
            step = eStepEnd;
            break;
        }
        CString strVolume = arrVolumes[nIndex];
        CDlg_Defragment* pDlg = new CDlg_Defragment;
        PrepareDefragDialog(*pDlg, strVolume);
        INT_PTR nResult = pDlg->DoModal();
        if (pDlg->m_bVolumeModified)
            CCfg::m_bSoftResetPending = TRUE;
        CDlg_Report rep;
        if (nIndex < arrVolumes.GetSize() - 1)
            rep.SetLastStep(FALSE);
        rep.SetTitles(LoadResString(IDS_DFR_TITLE), LoadResString(IDS_DFR_SUBTITLE, (LPCWSTR)strVolume));
        FillDefragReport(rep, pDlg->m_statsBefore, pDlg->m_statsAfter, pDlg->m_cache, pDlg->m_arrErrors);
        rep.SetCompleted();
        switch (NextVolumeStep(nResult, rep, nIndex, (int)arrVolumes.GetSize())) {
        case eVolumeBackOut:
            step = eStepChoose;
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
    AppLogTrace(L"CTarnwellProDlg::ACT_Defragment()");
    return TRUE;
}

BOOL CTarnwellProDlg::ProcessCommandLine()
{
    AppLogTrace(L"CTarnwellProDlg::ProcessCommandLine()...");
    BOOL bRan = FALSE, bResetNeeded = FALSE;
    auto run = [&](LPCWSTR pszVolume) {
        AppLogNotice(L"  Starting defragment on storage device '%s'...", pszVolume);
        CDlg_Defragment* pDlg = new CDlg_Defragment;
        PrepareDefragDialog(*pDlg, pszVolume);
        pDlg->DoModal();
        if (pDlg->m_bVolumeModified)
            bResetNeeded = TRUE;
        delete pDlg;
    };
    if (CCmdLine::m_bDefragAll) {
        bRan = TRUE;
        AppLogNotice(L"  Starting defragmentation of all storage devices...");
        for (int i = 0; i < CFSUtil::GetVolumeCount(); ++i) {
            FATINFO* pInfo = CFSUtil::GetVolumeFI(i);
            if (!pInfo)
                continue;
            CString strName = pInfo->m_pszMountName ? pInfo->m_pszMountName : L"";
            if (CFSUtil::HasRawDevice(strName))
                run(strName);
        }
    } else if (CCmdLine::m_bDefragVolume) {
        bRan = TRUE;
        run(CCmdLine::m_strVolume);
    }
    if (bResetNeeded)
        AppLogNotice(L"  Finished defragmentation, soft reset needed...");
    AppLogTrace(L"CTarnwellProDlg::ProcessCommandLine()");
    if (bResetNeeded && !CCmdLine::m_bNoReset) {
        CTarnwellSystem::__SoftReset();
        CCfg::m_bSoftResetPending = FALSE;
    }
    if (bRan)
        PostQuitMessage(0);
    return 1;
}
