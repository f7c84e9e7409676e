// The Format module: volume chooser, the format page and a report comparing
// the volume before and after.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Format.h"
#include "Dlg_Report.h"
#include "FSUtil.h"
#include "SystemError.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eStep { eStepChoose, eStepFormat, eStepReport, eStepEnd };

CString NotAvailable() { return LoadResString(IDS_NA); }

CString ByteText(LONGLONG qwBytes)
{
    return qwBytes == -1 ? NotAvailable() : FormatByteSize((ULONGLONG)qwBytes, FALSE, TRUE, FALSE);
}

CString FATText(int nFAT) { return nFAT == -1 ? NotAvailable() : LoadResString(IDS_FMR_FAT, nFAT); }

void AddYesNoRow(CDlg_Report& rep, UINT nItem, BOOL bYes)
{
    rep.AddTextRow(LoadResString(nItem), LoadResString(bYes ? IDS_YES_TEXT : IDS_NO_TEXT), L"",
                   bYes ? eRepSuccess : eRepError);
}

}  // namespace

void FillFormatReport(CDlg_Report& rep, LPCWSTR pszVolume, const FORMATRESULT& res)
{
    rep.AddTextRow(LoadResString(IDS_FMR_VOLUME), pszVolume, L"", eRepInfo);
    if (res.bPhysicalTried)
        AddYesNoRow(rep, IDS_FMR_PHYSICAL, res.bPhysicalDone);
    AddYesNoRow(rep, IDS_FMR_LOGICAL, res.bLogicalDone);
    rep.AddTextRow(LoadResString(IDS_FMR_SIZE_BEFORE), ByteText(res.qwSizeBefore), L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_FMR_SIZE_AFTER), ByteText(res.qwSizeAfter), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_FMR_FS_BEFORE), FATText(res.nFATBefore), L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_FMR_FS_AFTER), FATText(res.nFATAfter), L"", eRepSuccess);
    rep.AddTextRow(LoadResString(IDS_FMR_CLUSTER_BEFORE), ByteText(res.nClusterBefore), L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_FMR_CLUSTER_AFTER), ByteText(res.nClusterAfter), L"", eRepSuccess);
}

BOOL CTarnwellProDlg::ACT_Format()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_Format()...");
    CStringArray arrVolumes;
    FORMATRESULT res = {};
    eStep step = eStepChoose;
    while (step != eStepEnd) {
        switch (step) {
        case eStepChoose: {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_Format);
            BOOL bChosen = dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes);
            step = bChosen && arrVolumes.GetSize() > 0 ? eStepFormat : eStepEnd;
            break;
        }
        case eStepFormat: {
            res.qwSizeBefore = -1;
            res.nFATBefore = res.nClusterBefore = -1;
            // A card without a FAT volume has no figures before.
            FATINFO* fi = CFSUtil::GetVolumeFIByName(arrVolumes[0]);
            if (fi && fi->m_bFATVolume) {
                res.qwSizeBefore = (LONGLONG)fi->m_qwTotalBytes;
                res.nFATBefore = (int)fi->m_dwFATType;
                res.nClusterBefore = (int)fi->m_dwClusterSize;
            }
            std::unique_ptr<CDlg_Format> pDlg(new CDlg_Format);
            pDlg->SetVolume(arrVolumes[0]);
            pDlg->m_pfnWaitPopup = ShowWaitPopup;
            INT_PTR nResult = pDlg->DoModal();
            res.bPhysicalTried = pDlg->m_bLowLevelRequested;
            res.bPhysicalDone = pDlg->m_bLowLevelDone;
            res.bLogicalDone = pDlg->m_bLogicalDone;
            res.qwSizeAfter = pDlg->m_bLogicalDone ? (LONGLONG)pDlg->m_qwUsableBytes : -1;
            res.nFATAfter = pDlg->m_nFATType;
            res.nClusterAfter = pDlg->m_nFATType == -1 ? -1 : (int)pDlg->m_dwBytesPerCluster;
            step = nResult == WIZ_BACK ? eStepChoose : nResult == WIZ_NEXT ? eStepReport : eStepEnd;
            break;
        }
        default: {
            CDlg_Report rep;
            rep.SetTitles(LoadResString(IDS_FMR_TITLE), LoadResString(IDS_FMR_SUBTITLE, (LPCWSTR)arrVolumes[0]));
            FillFormatReport(rep, arrVolumes[0], res);
            rep.SetCompleted();
            step = rep.DoModal() == WIZ_BACK ? eStepFormat : eStepEnd;
            break;
        }
        }
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_Format()");
    return TRUE;
}
