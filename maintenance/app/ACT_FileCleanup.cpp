// The File system cleanup module: the three-step wizard, then the report of
// what matched, what was deleted and what failed; Back from the report opens
// a new wizard.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppLog.h"
#include "Dlg_File_Cleanup.h"
#include "Dlg_Report.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ProgramStart.h"
#include "SystemError.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

CString ByteText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

CString ItemText(UINT nKind, LPCWSTR pszName)
{
    CString str;
    str.Format(L"  %s: \"%s\"", (LPCWSTR)LoadResString(nKind), pszName);
    return str;
}

}  // namespace

void FillFileCleanupReport(CDlg_Report& rep, const CDlg_File_Cleanup& dlg)
{
    rep.AddIntRow(LoadResString(IDS_FCR_MATCHING_FILES), dlg.m_nMatchedFiles, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_FCR_MATCHING_FOLDERS), dlg.m_nMatchedFolders, L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_FCR_TOTAL_SIZE), ByteText(dlg.m_qwMatchedBytes), L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_FCR_DELETED_FILES), dlg.m_nDeletedFiles, L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_FCR_DELETED_FOLDERS), dlg.m_nDeletedFolders, L"", eRepInfo);
    rep.AddTextRow(LoadResString(IDS_FCR_RECLAIMED), ByteText(dlg.m_qwReclaimed), L"", eRepInfo);
    int nFailed = (int)dlg.m_arrFailed.size();
    if (nFailed > 0)
        rep.AddIntRow(LoadResString(IDS_FCR_FAILED), nFailed, L"", eRepError);
    if (!dlg.m_arrDeleted.empty())
        rep.AddIntRow(LoadResString(IDS_FCR_DELETED), dlg.m_nDeletedFiles + dlg.m_nDeletedFolders, L"", eRepInfo);
    for (const FSCDELETEDITEM& item : dlg.m_arrDeleted) {
        CString strName = CFSUtil::GetFileNameFromPath(item.strPath);
        if (item.bFolder)
            rep.AddTextRow(ItemText(IDS_FCR_FOLDER, strName), item.strPath, L"", eRepFolder);
        else
            rep.AddTextRow(ItemText(IDS_FCR_FILE, strName) + L" (" + ByteText(item.qwSize) + L")", item.strPath, L"",
                           eRepFile);
    }
    if (nFailed > 0)
        rep.AddIntRow(LoadResString(IDS_FCR_FAILED_LIST), nFailed, L"", eRepInfo);
    for (const FSCFAILEDITEM& item : dlg.m_arrFailed)
        rep.AddTextRow(ItemText(item.bFolder ? IDS_FCR_FOLDER : IDS_FCR_FILE, item.strPath), item.strError, L"",
                       eRepError);
}

BOOL CTarnwellProDlg::ACT_FileSystemCleanup()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_FileSystemCleanup()...");
    for (;;) {
        std::unique_ptr<CDlg_File_Cleanup> pDlg(new CDlg_File_Cleanup);
        if (pDlg->DoModal() != WIZ_NEXT)
            break;
        for (int i = 0; i < 10; ++i)
            PumpMessages(m_hWnd);
        BeginWaitCursor();
        ShowWaitPopup(LoadResString(IDS_FCR_WAIT_TITLE), LoadResString(IDS_FCR_WAIT_DETAILS));
        PumpMessages(m_hWnd);
        PumpMessages(m_hWnd);
        CDlg_Report rep;
        rep.SetTitles(LoadResString(IDS_FCR_TITLE), LoadResString(IDS_FCR_SUBTITLE));
        FillFileCleanupReport(rep, *pDlg);
        ShowWaitPopup(NULL, NULL);
        EndWaitCursor();
        rep.SetCompleted();
        if (rep.DoModal() != WIZ_BACK)
            break;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_FileSystemCleanup()");
    return TRUE;
}
