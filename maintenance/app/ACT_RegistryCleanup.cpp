// The registry cleanup module: options page, results page and report, with
// Back from the report scanning again with the same options.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppHelpers.h"
#include "AppLog.h"
#include "Dlg_Registry_Cleanup.h"
#include "Dlg_Registry_Cleanup_Params.h"
#include "Dlg_Report.h"
#include "ParamsPageReport.h"
#include "FSUtil.h"
#include "RegHelper.h"
#include "SystemError.h"
#include "TarnwellRes.h"

namespace {

CString KeyText(HKEY hRoot, LPCWSTR pszKey)
{
    CString str;
    str.Format(L"  [%s]", (LPCWSTR)RegHelper::KeyPathText(hRoot, pszKey));
    return str;
}

CString ValueText(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszValue)
{
    CString str;
    str.Format(L"  [%s]:%s", (LPCWSTR)RegHelper::KeyPathText(hRoot, pszKey), pszValue);
    return str;
}

CString FileText(LPCWSTR pszPath, ULONGLONG qwSize)
{
    // A file gone since the scan has no size to read.
    if (qwSize == (ULONGLONG)-1)
        qwSize = 0;
    CString str;
    str.Format(L"  %s (%s)", pszPath, (LPCWSTR)FormatByteSize(qwSize, FALSE, TRUE, FALSE));
    return str;
}

// The report's three kinds of entry, in the order of its row groups.
enum { eKindKey, eKindValue, eKindFile };
const int kKindImages[] = {eRepRegKey, eRepBinary, eRepFile};

int KindOf(BOOL bFile, BOOL bValue) { return bFile ? eKindFile : bValue ? eKindValue : eKindKey; }

}  // namespace

void FillRegistryCleanupReport(CDlg_Report& rep, const CDlg_Registry_Cleanup& page)
{
    const int found[] = {page.m_nKeysFound, page.m_nValuesFound, page.m_nFilesFound};
    const int deleted[] = {page.m_nKeysDeleted, page.m_nValuesDeleted, page.m_nFilesDeleted};
    const int failed[] = {page.m_nKeysFailed, page.m_nValuesFailed, page.m_nFilesFailed};
    const UINT foundHeadings[] = {IDS_RCR_KEYS_FOUND, IDS_RCR_VALUES_FOUND, IDS_RCR_FILES_FOUND};
    const UINT deletedHeadings[] = {IDS_RCR_KEYS_DELETED, IDS_RCR_VALUES_DELETED, IDS_RCR_FILES_DELETED};
    const UINT failedHeadings[] = {IDS_RCR_KEYS_FAILED, IDS_RCR_VALUES_FAILED, IDS_RCR_FILES_FAILED};
    rep.AddIntRow(LoadResString(IDS_RCR_TOTAL_FOUND), found[0] + found[1] + found[2], L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RCR_TOTAL_DELETED), deleted[0] + deleted[1] + deleted[2], L"", eRepInfo);
    rep.AddIntRow(LoadResString(IDS_RCR_TOTAL_ERRORS), failed[0] + failed[1] + failed[2], L"", eRepInfo);

    for (int k = eKindKey; k <= eKindFile; ++k) {
        rep.AddIntRow(LoadResString(foundHeadings[k]), found[k], L"", eRepTools);
        for (const REGCLEANUPITEM& item : page.m_arrFindings) {
            if (KindOf(item.bFile, item.bValue) != k)
                continue;
            // The finding has no size of its own: the file's as it is now.
            CString strItem = k == eKindFile    ? FileText(item.strPath, CFSUtil::GetFileSize(item.strPath))
                              : k == eKindValue ? ValueText(item.hRoot, item.strPath, item.strValue)
                                                : KeyText(item.hRoot, item.strPath);
            rep.AddTextRow(strItem, CRegCleanup::GetIssueText(item.dwIssue, item.strText), L"", kKindImages[k]);
        }
    }
    for (int k = eKindKey; k <= eKindFile; ++k) {
        rep.AddIntRow(LoadResString(deletedHeadings[k]), deleted[k], L"", eRepTools);
        for (const RCDELETED& d : page.m_arrDeleted) {
            if (KindOf(d.bIsFile, d.bIsValue) != k)
                continue;
            CString strItem = k == eKindFile    ? FileText(d.strKeyOrFile, d.ullSize)
                              : k == eKindValue ? ValueText(d.hRootKey, d.strKeyOrFile, d.strValueName)
                                                : KeyText(d.hRootKey, d.strKeyOrFile);
            rep.AddTextRow(strItem, CRegCleanup::GetIssueText(d.dwIssue, d.strIssueArg), L"", kKindImages[k]);
        }
    }
    // Failure groups only when something failed; failed files keep the file image.
    for (int k = eKindKey; k <= eKindFile; ++k) {
        if (failed[k] == 0)
            continue;
        rep.AddIntRow(LoadResString(failedHeadings[k]), failed[k], L"", eRepTools);
        for (const RCFAILED& f : page.m_arrFailed) {
            if (KindOf(f.bIsFile, f.bIsValue) != k)
                continue;
            CString strItem = k == eKindFile    ? CString(L"  ") + f.strKeyOrFile
                              : k == eKindValue ? ValueText(f.hRootKey, f.strKeyOrFile, f.strValueName)
                                                : KeyText(f.hRootKey, f.strKeyOrFile);
            rep.AddTextRow(strItem, f.strError, L"", k == eKindFile ? eRepFile : eRepError);
        }
    }
}

BOOL CTarnwellProDlg::ACT_RegistryCleanup()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_RegistryCleanup()...");
    RunParamsPageReport<CDlg_Registry_Cleanup_Params, CDlg_Registry_Cleanup>(IDS_RCR_TITLE, IDS_RCR_SUBTITLE,
                                                                             FillRegistryCleanupReport);
    AppLogTrace(L"CTarnwellProDlg::ACT_RegistryCleanup()");
    return TRUE;
}
