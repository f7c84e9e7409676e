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
void RunFinderSteps(void (*pFill)(CDlg_Report&, const CDlg_File_Enumerator&), UINT nTitle, UINT nSubtitle)
{
    for (;;) {
        ParamsPage page;
        if (page.DoModal() != WIZ_NEXT)
            return;
        for (;;) {
            std::unique_ptr<CDlg_File_Enumerator> pDlg(new CDlg_File_Enumerator);
            pDlg->SetMode(page.GetKind());
            pDlg->SetOptions(page.GetBlock(), page.GetBlockSize());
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

template <class ParamsPage>
BOOL RunFinderModule(LPCWSTR pszAction, void (*pFill)(CDlg_Report&, const CDlg_File_Enumerator&), UINT nTitle,
                     UINT nSubtitle)
{
    AppLogTrace(L"CTarnwellProDlg::%s()...", pszAction);
    RunFinderSteps<ParamsPage>(pFill, nTitle, nSubtitle);
    AppLogTrace(L"CTarnwellProDlg::%s()", pszAction);
    return TRUE;
}

}  // namespace

BOOL CTarnwellProDlg::ACT_FindDuplicateFiles()
{
    return RunFinderModule<CDlg_DupFiles_Params>(L"ACT_FindDuplicateFiles", FillDupFilesReport, IDS_DUPR_TITLE,
                                                 IDS_DUPR_SUBTITLE);
}

BOOL CTarnwellProDlg::ACT_FindBadLinks()
{
    return RunFinderModule<CDlg_BadLinks_Params>(L"ACT_FindBadLinks", FillBadLinksReport, IDS_BLR_TITLE,
                                                 IDS_BLR_SUBTITLE);
}

BOOL CTarnwellProDlg::ACT_FindLargeFiles()
{
    return RunFinderModule<CDlg_LargeFiles_Params>(L"ACT_FindLargeFiles", FillLargeFilesReport, IDS_LFR_FILES_TITLE,
                                                   IDS_LFR_FILES_SUBTITLE);
}

BOOL CTarnwellProDlg::ACT_FindLargeFolders()
{
    return RunFinderModule<CDlg_LargeFolders_Params>(L"ACT_FindLargeFolders", FillLargeFoldersReport,
                                                     IDS_LFR_FOLDERS_TITLE, IDS_LFR_FOLDERS_SUBTITLE);
}
