// The relocation module: a wizard of kind, source, target and confirmation
// pages, the run page and the report, then the reboot question when the
// relocated data needs one.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Relloc_Intro.h"
#include "Dlg_Relloc_Params.h"
#include "Dlg_Relloc_Params_App.h"
#include "Dlg_Relloc_Params_Data.h"
#include "Dlg_Relloc_Params_Folder.h"
#include "Dlg_Relloc_Request.h"
#include "Dlg_Relocate.h"
#include "Dlg_Report.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProductName.h"
#include "System.h"
#include "SystemError.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eRelocWizardStep {
    eRelocWiz_Kind = 0,
    eRelocWiz_Source = 1,
    eRelocWiz_Target = 2,
    eRelocWiz_Confirm = 3,
    eRelocWiz_Run = 4,
    eRelocWiz_Report = 5,
    eRelocWiz_End = 6,
};

// Next, Back and any other end of a page as the step that follows.
int Follow(INT_PTR nResult, int nNext, int nBack)
{
    return nResult == MODULE_END_NEXT ? nNext : nResult == MODULE_END_BACK ? nBack : eRelocWiz_End;
}

INT_PTR RunSourcePage()
{
    switch (RelocRequest().dwRelocateType) {
    case eRelocType_Application: {
        CDlg_Relloc_Params_App dlg;
        return dlg.DoModal();
    }
    case eRelocType_Data: {
        CDlg_Relloc_Params_Data dlg;
        return dlg.DoModal();
    }
    case eRelocType_Folder: {
        CDlg_Relloc_Params_Folder dlg;
        dlg.SetTargetMode(FALSE);
        return dlg.DoModal();
    }
    default:
        return IDCANCEL;
    }
}

INT_PTR RunConfirmPage()
{
    const RELOCREQUEST& req = RelocRequest();
    CDlg_Relloc_Intro dlg;
    CString strProduct = GetProductName();
    if (req.dwRelocateType == eRelocType_Application)
        dlg.SetMessage(
            LoadResString(IDS_RELOC_CONFIRM_APP, (LPCWSTR)strProduct, (LPCWSTR)req.strAppName, (LPCWSTR)req.strDest));
    else if (req.dwRelocateType == eRelocType_Data || req.dwRelocateType == eRelocType_Folder)
        dlg.SetMessage(
            LoadResString(IDS_RELOC_CONFIRM_DATA, (LPCWSTR)strProduct, (LPCWSTR)req.strSrc, (LPCWSTR)req.strDest));
    dlg.SetTitles(LoadResString(IDS_RELOC_CONFIRM_TITLE), LoadResString(IDS_RELOC_CONFIRM_SUBTITLE));
    dlg.SetIcons(IDI_RELOC_HEADER_HI, IDI_RELOC_HEADER_LO);
    return dlg.DoModal();
}

}  // namespace

void FillRelocateReport(CDlg_Report& rep, const FSMOVESTATS& stats, DWORD dwRegistryUpdated, DWORD dwShortcutsUpdated)
{
    const RELOCREQUEST& req = RelocRequest();
    auto okUnlessAny = [](DWORD n) { return n ? eRepError : eRepSuccess; };
    rep.AddTextRow(LoadResString(IDS_RELR_SOURCE), req.strSrc, L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_RELR_TARGET), req.strDest, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RELR_FILES), (int)stats.dwTotalFiles, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RELR_FILES_COPIED), (int)stats.dwFilesCopied, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_RELR_FILES_FAILED), (int)stats.dwFilesFailed, L"",
                  okUnlessAny(stats.dwFilesFailed));
    rep.AddIntRow(LoadResString(IDS_RELR_FOLDERS), (int)stats.dwTotalFolders, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RELR_FOLDERS_COPIED), (int)stats.dwFoldersCreated, L"", eRepSuccess);
    rep.AddIntRow(LoadResString(IDS_RELR_FOLDERS_FAILED), (int)stats.dwFoldersFailed, L"",
                  okUnlessAny(stats.dwFoldersFailed));
    rep.AddTextRow(LoadResString(IDS_RELR_SIZE), FormatByteSize(stats.qwTotalSize, FALSE, TRUE, FALSE), L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_RELR_SIZE_COPIED), FormatByteSize(stats.qwCopiedSize, FALSE, TRUE, FALSE), L"",
                   stats.qwCopiedSize == stats.qwTotalSize ? eRepSuccess : eRepError);
    rep.AddIntRow(LoadResString(IDS_RELR_REGISTRY), (int)dwRegistryUpdated, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RELR_SHORTCUTS), (int)dwShortcutsUpdated, L"", eRepInfo);
}

BOOL CTarnwellProDlg::ACT_Relocate()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_Relocate()...");
    FSMOVESTATS stats;
    CFSUtil::InitMoveStats(&stats);
    RelocRequest().Reset();
    std::unique_ptr<CDlg_Relocate> pRun(new CDlg_Relocate);
    pRun->SetMoveStats(&stats);
    int nStep = eRelocWiz_Kind;
    while (nStep != eRelocWiz_End) {
        switch (nStep) {
        case eRelocWiz_Kind: {
            CDlg_Relloc_Params dlg;
            nStep = Follow(dlg.DoModal(), eRelocWiz_Source, eRelocWiz_End);
            break;
        }
        case eRelocWiz_Source:
            nStep = Follow(RunSourcePage(), eRelocWiz_Target, eRelocWiz_Kind);
            break;
        case eRelocWiz_Target: {
            CDlg_Relloc_Params_Folder dlg;
            dlg.SetTargetMode(TRUE);
            nStep = Follow(dlg.DoModal(), eRelocWiz_Confirm, eRelocWiz_Source);
            break;
        }
        case eRelocWiz_Confirm:
            nStep = Follow(RunConfirmPage(), eRelocWiz_Run, eRelocWiz_Target);
            break;
        case eRelocWiz_Run:
            nStep = Follow(pRun->DoModal(), eRelocWiz_Report, eRelocWiz_Confirm);
            break;
        case eRelocWiz_Report: {
            CDlg_Report rep;
            rep.SetNoBack(TRUE);
            rep.SetTitles(LoadResString(IDS_RELR_TITLE), LoadResString(IDS_RELR_SUBTITLE));
            FillRelocateReport(rep, stats, pRun->m_dwRegistryUpdated, pRun->m_dwShortcutsUpdated);
            rep.SetCompleted();
            rep.DoModal();
            nStep = eRelocWiz_End;
            break;
        }
        default:
            nStep = eRelocWiz_End;
            break;
        }
    }
    pRun.reset();
    if (CCfg::m_bSoftResetPending &&
        MsgBoxConfirmWarning(LoadResString(IDS_RELOC_REBOOT), LoadResString(IDS_RELOC_REBOOT_TITLE),
                             LoadResString(IDS_RELOC_REBOOT_SUBTITLE), MSGID_NONE) == IDYES) {
        CTarnwellSystem::AskSoftReset(TRUE);
        CCfg::m_bSoftResetPending = FALSE;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_Relocate()");
    return TRUE;
}
