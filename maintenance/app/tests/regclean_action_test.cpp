// The registry cleanup module from the main dialog's action, and its report
// built from what the results page left.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Registry_Cleanup.h"
#include "RegHelper.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct Row {
    std::wstring item, value;
    int image;
    bool operator==(const Row& o) const { return item == o.item && value == o.value && image == o.image; }
};

std::vector<Row> Rows(const CDlg_Report& rep)
{
    std::vector<Row> rows;
    for (int i = 0; i < rep.GetRowCount(); ++i)
        rows.push_back({(LPCWSTR)rep.GetRow(i).strItem, (LPCWSTR)rep.GetRow(i).strValue, rep.GetRow(i).nImage});
    return rows;
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << testkit::Utf8(r.item) << " | " << testkit::Utf8(r.value) << " | " << r.image;
}

std::wstring N(int n) { return std::to_wstring(n); }

}  // namespace

TEST(RegistryCleanupReport, RowGroupsAndFailureHeadingsOnlyWhenSomethingFailed)
{
    const wchar_t kKey[] = L"CLSID\\{5EED0000-0000-0000-0000-0000000000AA}";
    const wchar_t kApp[] = L"Software\\Apps\\Seed Report";
    const std::wstring keyText = L"  [HKEY_CLASSES_ROOT\\" + std::wstring(kKey) + L"]";
    const std::wstring valueText = L"  [HKEY_LOCAL_MACHINE\\" + std::wstring(kApp) + L"]:CmdFile";
    const std::wstring keyIssue = (LPCWSTR)CRegCleanup::GetIssueText(eRCIssue_EmptyKey, L"");
    const std::wstring valueIssue = (LPCWSTR)CRegCleanup::GetIssueText(eRCIssue_CmdFile, L"\\Windows\\x.cmd");
    const std::wstring fileIssue = (LPCWSTR)CRegCleanup::GetIssueText(eRCIssue_IsvFileCorrupt, L"");
    const REGCLEANUPITEM key = {FALSE, FALSE, HKEY_CLASSES_ROOT, kKey, L"", eRCIssue_EmptyKey, L"", 0};
    const REGCLEANUPITEM value = {
        FALSE, TRUE, HKEY_LOCAL_MACHINE, kApp, L"CmdFile", eRCIssue_CmdFile, L"\\Windows\\x.cmd", 0};
    const REGCLEANUPITEM file = {TRUE, FALSE, NULL, L"\\Windows\\gone.dll", L"", eRCIssue_IsvFileCorrupt, L"", 0};

    // Nothing failed: no failure heading at all.
    {
        CDlg_Registry_Cleanup page;
        page.m_arrFindings = {key, value, file};
        page.m_nKeysFound = page.m_nValuesFound = page.m_nFilesFound = 1;
        page.m_arrDeleted = {{TRUE, FALSE, L"\\Windows\\gone.dll", L"", 2048, eRCIssue_IsvFileCorrupt, L"", NULL},
                             {FALSE, FALSE, kKey, L"", 0, eRCIssue_EmptyKey, L"", HKEY_CLASSES_ROOT}};
        page.m_nFilesDeleted = page.m_nKeysDeleted = 1;
        CDlg_Report rep;
        FillRegistryCleanupReport(rep, page);
        const std::vector<Row> expected = {
            {L"Total invalid items found", N(3), eRepInfo},
            {L"Total number of items deleted", N(2), eRepInfo},
            {L"Total errors", N(0), eRepInfo},
            {L"Invalid keys found", N(1), eRepTools},
            {keyText, keyIssue, eRepRegKey},
            {L"Invalid values found", N(1), eRepTools},
            {valueText, valueIssue, eRepBinary},
            {L"Dead files found", N(1), eRepTools},
            {L"  \\Windows\\gone.dll (0.00 KB)", fileIssue, eRepFile},
            {L"Keys deleted", N(1), eRepTools},
            {keyText, keyIssue, eRepRegKey},
            {L"Values deleted", N(0), eRepTools},
            {L"Files deleted", N(1), eRepTools},
            {L"  \\Windows\\gone.dll (2.00 KB)", fileIssue, eRepFile},
        };
        EXPECT_EQ(expected, Rows(rep));
    }
    // One failed value: only its heading, and "Total errors" adds up the failures.
    {
        CDlg_Registry_Cleanup page;
        page.m_arrFindings = {value};
        page.m_nValuesFound = 1;
        page.m_arrFailed = {{FALSE, TRUE, kApp, L"CmdFile", L"Error code: 0x2, description: gone", HKEY_LOCAL_MACHINE}};
        page.m_nValuesFailed = 1;
        CDlg_Report rep;
        FillRegistryCleanupReport(rep, page);
        std::vector<Row> rows = Rows(rep);
        ASSERT_EQ(12u, rows.size());
        EXPECT_EQ((Row{L"Total errors", N(1), eRepInfo}), rows[2]);
        EXPECT_EQ((Row{L"Values failed to delete", N(1), eRepTools}), rows[10]);
        EXPECT_EQ((Row{valueText, L"Error code: 0x2, description: gone", eRepError}), rows[11]);
    }
}

// Options, results with one ticked finding deleted, the report, Back from the
// report scanning again with the same options, then Cancel.
TEST(RegistryCleanupModule, DeletesThenScansAgainFromTheReport)
{
    const CString strOldRoot = RegHelper::GetSettingsRoot();
    const wchar_t kRoot[] = L"Software\\RegCleanupActionTests";
    RegHelper::SetSettingsRoot(kRoot);
    RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    const std::wstring clsid = L"CLSID\\{5EED0000-0000-0000-0000-0000000000AB}";
    ASSERT_TRUE(
        RegHelper::SetString(L"\\Gone\\action.dll", (clsid + L"\\InprocServer32").c_str(), L"", HKEY_CLASSES_ROOT));
    CCfg::m_recRegCleanup = {1, 0, 0, 0, 0, 0, 0};

    std::map<UINT, int> seen;
    std::vector<std::vector<std::wstring>> reports;
    std::vector<bool> listed;  // the seeded finding, per scan
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        int nSeen = ++seen[id];
        if (id == IDD_REGCLEANUP_PARAMS) {
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; }, [h] { testkit::PostClick(h, IDC_HDR_NEXT); });
        } else if (id == IDD_REGCLEANUP) {
            HWND list = GetDlgItem(h, IDC_RC_LIST);
            // Ready once this scan's notice has been answered: the boxes of the
            // delete before it do not count, or the wait would end inside the
            // scan (it pumps messages) and wait there for the scan to end.
            seen[IDD_MSGBOX_DONTSHOW] = seen[IDD_MSGBOX_NOTICE] = 0;
            testkit::When(
                h,
                [&seen, h] {
                    return seen[IDD_MSGBOX_DONTSHOW] + seen[IDD_MSGBOX_NOTICE] >= 1 &&
                           IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL));
                },
                [h, list, nSeen, &listed, &seen, clsid] {
                    testkit::PumpUntil([&] { return IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL)) != FALSE; });
                    int nRow = testkit::FindRow(list, L"[HKEY_CLASSES_ROOT\\" + clsid + L"]");
                    listed.push_back(nRow >= 0);
                    if (nSeen == 1 && nRow >= 0) {
                        ListView_SetCheckState(list, nRow, TRUE);
                        // The tap that ticks the row, as the list reports it: Delete
                        // stays off until the page has looked at the ticks after it.
                        NMITEMACTIVATE tap = {};
                        tap.hdr = {list, (UINT_PTR)IDC_RC_LIST, (UINT)NM_CLICK};
                        tap.iItem = nRow;
                        SendMessageW(h, WM_NOTIFY, IDC_RC_LIST, (LPARAM)&tap);
                        testkit::When(
                            h, [h] { return IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT)) != FALSE; },
                            [h] { testkit::PostClick(h, IDC_HDR_NEXT); });
                    } else {
                        testkit::PostClick(h, IDC_HDR_CANCEL);
                    }
                    seen[IDD_MSGBOX_DONTSHOW] = seen[IDD_MSGBOX_NOTICE] = 0;
                });
        } else if (id == IDD_REPORT) {
            HWND list = GetDlgItem(h, IDC_REPORT_LIST);
            testkit::When(
                h, [list] { return ListView_GetItemCount(list) > 0; },
                [h, list, &reports] {
                    std::vector<std::wstring> items;
                    for (int r = 0; r < ListView_GetItemCount(list); r++)
                        items.push_back(testkit::ItemText(list, r, 0) + L"=" + testkit::ItemText(list, r, 1));
                    reports.push_back(items);
                    testkit::PostClick(h, IDC_HDR_BACK);
                });
        } else if (id == IDD_MSGBOX_NOTICE || id == IDD_MSGBOX_DONTSHOW) {
            testkit::PostClick(h, GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
        }
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_RegistryCleanup());
    ce::agent::SetDialogListener(nullptr);
    RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    RegHelper::SetSettingsRoot(strOldRoot);

    EXPECT_EQ(1, seen[IDD_REGCLEANUP_PARAMS]);
    EXPECT_EQ(2, seen[IDD_REGCLEANUP]);
    EXPECT_FALSE(RegHelper::KeyExists(clsid.c_str(), HKEY_CLASSES_ROOT));
    ASSERT_EQ(1u, reports.size());
    const std::vector<std::wstring>& r = reports[0];
    auto heading = std::find(r.begin(), r.end(), L"Keys deleted=1");
    ASSERT_NE(r.end(), heading);
    ASSERT_NE(r.end(), heading + 1);
    EXPECT_EQ(0u, heading[1].find(L"  [HKEY_CLASSES_ROOT\\" + clsid + L"]=")) << testkit::Utf8(heading[1]);
    EXPECT_EQ(r.end(), std::find_if(r.begin(), r.end(), [](const std::wstring& s) {
                  return s.find(L"failed to delete") != std::wstring::npos;
              }));
    EXPECT_EQ((std::vector<bool>{true, false}), listed);
}

// The unloader's close requests are swallowed only for a short while after
// its run: a later close request closes the program.
TEST(CloseRequests, SwallowedOnlyShortlyAfterAnUnloaderRun)
{
    const DWORD t0 = 0xFFFFF000;  // across the tick counter's wrap
    const struct {
        int nRuns;
        DWORD dwAfter;
        std::vector<bool> swallowed;  // one entry per close request
    } kCases[] = {
        {1, 100, {true, false}},
        {2, 100, {true, true, false}},
        {1, CLOSE_IGNORE_EXPIRY_MS + 1, {false}},
        {2, CLOSE_IGNORE_EXPIRY_MS + 1000, {false, false}},
        {0, 0, {false}},
    };
    for (const auto& c : kCases) {
        g_nIgnoreCloseRequests = 0;
        for (int i = 0; i < c.nRuns; ++i)
            IgnoreNextCloseRequest(t0);
        std::vector<bool> swallowed;
        for (size_t i = 0; i < c.swallowed.size(); ++i)
            swallowed.push_back(SwallowCloseRequest(t0 + c.dwAfter) != FALSE);
        EXPECT_EQ(c.swallowed, swallowed) << c.nRuns << " runs, " << c.dwAfter << " ms";
        EXPECT_EQ(0, g_nIgnoreCloseRequests);
    }
}
