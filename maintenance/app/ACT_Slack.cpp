// The Slack analysis module: volume chooser, then per volume the slack page,
// its list of cluster sizes and a report.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Report.h"
#include "Dlg_Slack.h"
#include "Dlg_Slack_Report.h"
#include "SystemError.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eStep { eStepChoose, eStepVolume, eStepEnd };

// "2048 bytes (2.00 KB)".
CString SizedText(ULONGLONG qwBytes)
{
    CString str;
    str.Format(L"%I64d %s (%s)", qwBytes, (LPCWSTR)LoadResString(IDS_SLACK_BYTES),
               (LPCWSTR)FormatByteSize(qwBytes, FALSE, TRUE, FALSE));
    return str;
}

}  // namespace

void FillSlackReport(CDlg_Report& rep, LPCWSTR pszVolume, const CFSSTATS& s)
{
    rep.AddTextRow(LoadResString(IDS_SLR_VOLUME), pszVolume, L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_SLR_SIZE), SizedText(s.m_qwMountTotalSize), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_SLR_USED_OS), SizedText(s.m_qwFileSize + s.m_qwFolderSize), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_SLR_USED_DISK), SizedText(s.m_qwFileSizeOnDisk + s.m_qwFolderSizeOnDisk), L"",
                   eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_SLR_CLUSTER), (int)s.m_dwClusterSize, L" " + LoadResString(IDS_SLACK_BYTES),
                  eRepSuccess);
    const struct {
        UINT nItem;
        DWORD dwValue;
    } kCounts[] = {
        {IDS_SLR_FILES, s.m_dwFiles},
        {IDS_SLR_FOLDERS, s.m_dwFolders},
        {IDS_SLR_ARCHIVE_FILES, s.m_dwArchiveFiles},
        {IDS_SLR_ARCHIVE_FOLDERS, s.m_dwArchiveFolders},
        {IDS_SLR_READONLY_FILES, s.m_dwReadOnlyFiles},
        {IDS_SLR_READONLY_FOLDERS, s.m_dwReadOnlyFolders},
        {IDS_SLR_HIDDEN_FILES, s.m_dwHiddenFiles},
        {IDS_SLR_HIDDEN_FOLDERS, s.m_dwHiddenFolders},
        {IDS_SLR_SYSTEM_FILES, s.m_dwSystemFiles},
        {IDS_SLR_SYSTEM_FOLDERS, s.m_dwSystemFolders},
    };
    for (const auto& c : kCounts)
        rep.AddIntRow(LoadResString(c.nItem), (int)c.dwValue, L"", eRepSuccess);
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; ++i) {
        DWORD dwSize = g_dwFSStatsClusterSizes[i];
        const CFSSTATS_SLACK& e = s.m_arrSlack[i];
        rep.AddTextRow(LoadResString(dwSize == s.m_dwClusterSize ? IDS_SLR_SIZE_CURRENT : IDS_SLR_SIZE_OTHER),
                       dwSize == 512 ? LoadResString(IDS_SLACK_512_BYTES) : FormatByteSize(dwSize, FALSE, TRUE, FALSE),
                       L"", eRepTools);
        CString strSlack;
        strSlack.Format(L"%.2f%%", (double)e.m_fSlack);
        rep.AddTextRow(LoadResString(IDS_SLR_SLACK), strSlack, L"", eRepInfo);
        rep.AddTextRow(LoadResString(IDS_SLR_WASTED), SizedText(e.m_qwWasted), L"", eRepInfo);
        ULONGLONG qwMax = (ULONGLONG)((float)(s.m_qwMountTotalSize / 100) * e.m_fSlack);
        rep.AddTextRow(LoadResString(IDS_SLR_MAX_WASTE), SizedText(qwMax), L"", eRepInfo);
    }
}

BOOL CTarnwellProDlg::ACT_SlackAnalysis()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_SlackAnalysis()...");
    CStringArray arrVolumes;
    int nIndex = 0;
    eStep step = eStepChoose;
    // Back from a page: the previous volume, or the chooser before the first.
    auto back = [&] {
        if (nIndex == 0)
            step = eStepChoose;
        else
            --nIndex;
    };
    while (step != eStepEnd) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_Slack);
            BOOL bChosen = dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes);
            step = bChosen && arrVolumes.GetSize() > 0 ? eStepVolume : eStepEnd;
            nIndex = 0;
            continue;
        }
        CString strVolume = arrVolumes[nIndex];
        std::unique_ptr<CDlg_Slack> pSlack(new CDlg_Slack);
        pSlack->SetVolume(strVolume);
        pSlack->m_pfnWaitPopup = ShowWaitPopup;
        INT_PTR nResult = pSlack->DoModal();
        if (nResult == WIZ_BACK) {
            back();
            continue;
        }
        if (nResult != WIZ_NEXT) {
            step = eStepEnd;
            continue;
        }
        CDlg_Slack_Report dlgSizes;
        dlgSizes.SetVolume(strVolume);
        dlgSizes.m_stats = pSlack->m_stats;
        nResult = dlgSizes.DoModal();
        if (nResult == WIZ_BACK) {
            back();
            continue;
        }
        if (nResult != WIZ_NEXT) {
            step = eStepEnd;
            continue;
        }
        CDlg_Report rep;
        if (nIndex < arrVolumes.GetSize() - 1)
            rep.SetLastStep(FALSE);
        rep.SetTitles(LoadResString(IDS_SLR_TITLE), LoadResString(IDS_SLR_SUBTITLE, (LPCWSTR)strVolume));
        FillSlackReport(rep, strVolume, pSlack->m_stats);
        rep.SetCompleted();
        nResult = rep.DoModal();
        if (nResult == WIZ_BACK)
            step = eStepChoose;
        else if (nResult != WIZ_NEXT || ++nIndex >= arrVolumes.GetSize())
            step = eStepEnd;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_SlackAnalysis()");
    return TRUE;
}
