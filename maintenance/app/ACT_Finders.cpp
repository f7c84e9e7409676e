// The four finder modules: the options page, the results page and the report,
// with Back from the report searching again with the same options.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppLog.h"
#include "Dlg_File_Enumerator.h"
#include "Dlg_Finder_Params.h"
#include "Dlg_Report.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ProgramStart.h"
#include "SystemError.h"

#include <memory>

namespace {

// One finder module; the options page's block goes to every results page of
// the pass, so a search repeated from the report uses the same options.
template <class ParamsPage>
void RunFinderModule(void (*pFill)(CDlg_Report&, const CDlg_File_Enumerator&), UINT nTitle, UINT nSubtitle)
{
    for (;;) {
        ParamsPage page;
        if (page.DoModal() != WIZ_NEXT)
            return;
        DWORD arrBlock[FINDER_BLOCK_MAX];
        memcpy(arrBlock, page.GetBlock(), sizeof(arrBlock));
        for (;;) {
            std::unique_ptr<CDlg_File_Enumerator> pDlg(new CDlg_File_Enumerator);
            pDlg->SetMode(page.GetKind());
            pDlg->SetOptions(arrBlock, page.GetBlockSize());
            INT_PTR nResult = pDlg->DoModal();
            if (nResult == WIZ_BACK)
                break;
            if (nResult != WIZ_NEXT)
                return;
            CDlg_Report rep;
            rep.SetTitles(LoadResString(nTitle), LoadResString(nSubtitle));
            pFill(rep, *pDlg);
            rep.SetCompleted();
            if (rep.DoModal() != WIZ_BACK)
                return;
        }
    }
}

}  // namespace

BOOL CTarnwellProDlg::ACT_FindDuplicateFiles()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_FindDuplicateFiles()...");
    RunFinderModule<CDlg_DupFiles_Params>(FillDupFilesReport, IDS_DUPR_TITLE, IDS_DUPR_SUBTITLE);
    AppLogTrace(L"CTarnwellProDlg::ACT_FindDuplicateFiles()");
    return TRUE;
}

BOOL CTarnwellProDlg::ACT_FindBadLinks()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_FindBadLinks()...");
    RunFinderModule<CDlg_BadLinks_Params>(FillBadLinksReport, IDS_BLR_TITLE, IDS_BLR_SUBTITLE);
    AppLogTrace(L"CTarnwellProDlg::ACT_FindBadLinks()");
    return TRUE;
}

BOOL CTarnwellProDlg::ACT_FindLargeFiles()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_FindLargeFiles()...");
    RunFinderModule<CDlg_LargeFiles_Params>(FillLargeFilesReport, IDS_LFR_FILES_TITLE, IDS_LFR_FILES_SUBTITLE);
    AppLogTrace(L"CTarnwellProDlg::ACT_FindLargeFiles()");
    return TRUE;
}

BOOL CTarnwellProDlg::ACT_FindLargeFolders()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_FindLargeFolders()...");
    RunFinderModule<CDlg_LargeFolders_Params>(FillLargeFoldersReport, IDS_LFR_FOLDERS_TITLE, IDS_LFR_FOLDERS_SUBTITLE);
    AppLogTrace(L"CTarnwellProDlg::ACT_FindLargeFolders()");
    return TRUE;
}
