// The Outlook cleanup module from the main dialog's action, as a user would
// run it (Back from the results page, the report, Back from the report,
// Cancel), and its report rows built from the engine's counters.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "PimDupEnum.h"
#include "RegHelper.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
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

void PrintTo(const Row& r, std::ostream* os)
{
    *os << testkit::Utf8(r.item) << " | " << testkit::Utf8(r.value) << " | " << r.image;
}

std::vector<Row> Rows(const CDlg_Report& rep)
{
    std::vector<Row> rows;
    for (int i = 0; i < rep.GetRowCount(); ++i)
        rows.push_back({(LPCWSTR)rep.GetRow(i).strItem, (LPCWSTR)rep.GetRow(i).strValue, rep.GetRow(i).nImage});
    return rows;
}

std::wstring Fixture(const wchar_t* name) { return testkit::HostPath(testkit::Env(L"PIM_FIXTURES")) + L"\\" + name; }

}  // namespace

// Counts take the error image when not 0; what was done the success image
// when not 0; byte sums past 4 GB are shown whole.
TEST(PimCleanupReport, RowsImagesAndByteSums)
{
    CPimDupEnum e;
    e.m_dwIssues = 3;
    e.m_ullIssuesBytes = 5000000000ull;
    e.m_dwDupContacts = 1;
    e.m_dwDupAppointments = 2;
    e.m_dwOrphanedAttFiles = 0;
    e.m_dwItemsDeleted = 2;
    e.m_ullBytesReclaimed = 4294967296ull + 10;
    CDlg_Report rep;
    FillPimCleanupReport(rep, e);
    const std::vector<Row> expected = {
        {L"Number of issues found", L"3", eRepError},
        {L"Total space that can be reclaimed", L"5000000000 bytes", eRepError},
        {L"Duplicate contacts found", L"1", eRepError},
        {L"Duplicate tasks found", L"0", eRepSuccess},
        {L"Duplicate appointments found", L"2", eRepError},
        {L"Dangling pmailMsgs records found", L"0", eRepSuccess},
        {L"Dangling message header records found", L"0", eRepSuccess},
        {L"Dangling pmailAttachs records found", L"0", eRepSuccess},
        {L"Orphaned mail files found", L"0", eRepSuccess},
        {L"Orphaned mail attachment files found", L"0", eRepSuccess},
        {L"Junk items deleted", L"2", eRepSuccess},
        {L"Space reclaimed", L"4294967306 bytes", eRepSuccess},
    };
    EXPECT_EQ(expected, Rows(rep));

    CPimDupEnum none;
    CDlg_Report empty;
    FillPimCleanupReport(empty, none);
    std::vector<Row> rows = Rows(empty);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[10], (Row{L"Junk items deleted", L"0", eRepInfo}));
    EXPECT_EQ(rows[11], (Row{L"Space reclaimed", L"0 bytes", eRepInfo}));
}

// Options, results, Back to the options, results again with one deletion,
// the report with its counters, Back from the report scanning again, Cancel.
TEST(PimCleanupModule, BackAndCancelThroughTheModule)
{
    const CString strOldRoot = RegHelper::GetSettingsRoot();
    const wchar_t kRoot[] = L"Software\\PimCleanupActionTests";
    const wchar_t kMapiKey[] = L"Software\\Microsoft\\MAPI";
    const std::wstring mail = L"\\Temp\\PimActionTest";
    RegHelper::SetSettingsRoot(kRoot);
    RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(CopyFileW(Fixture(L"dups.vol").c_str(), L"\\pim.vol", FALSE));
    ASSERT_TRUE(CopyFileW(Fixture(L"cemail.vol").c_str(), L"\\cemail.vol", FALSE));
    testkit::RemoveTree(mail);
    CreateDirectoryW(mail.c_str(), nullptr);
    ASSERT_TRUE(testkit::CopyFolderFiles(Fixture(L"Mail"), mail + L"\\Mail"));
    ASSERT_TRUE(testkit::CopyFolderFiles(Fixture(L"Attach"), mail + L"\\Attach"));
    ASSERT_TRUE(RegHelper::SetString((mail + L"\\Mail").c_str(), kMapiKey, L"PropertyPath", HKEY_CURRENT_USER));
    ASSERT_TRUE(RegHelper::SetString((mail + L"\\Attach").c_str(), kMapiKey, L"AttachPath", HKEY_CURRENT_USER));
    CCfg::m_recPIMCleanup = {1, 1, 1, 1, 1, 1};

    std::map<UINT, int> seen;
    int nBoxes = 0;
    std::vector<std::wstring> report;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        int nSeen = ++seen[id];
        if (id == IDD_PIM_CLEANUP_PARAMS) {
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; }, [h] { testkit::PostClick(h, IDC_HDR_NEXT); });
        } else if (id == IDD_PIM_CLEANUP) {
            // Ready once the scan's notice has been answered.
            int nBoxesBefore = nBoxes;
            testkit::When(
                h, [&, h, nBoxesBefore] { return nBoxes > nBoxesBefore && IsWindowEnabled(GetDlgItem(h, IDC_HDR_CANCEL)); },
                [h, nSeen] {
                    HWND list = GetDlgItem(h, IDC_PIM_LIST);
                    if (nSeen == 2) {
                        int nRow = testkit::FindRow(list, L"999-999.att");
                        ListView_SetCheckState(list, nRow, TRUE);
                        SendMessageW(h, WM_COMMAND, ID_PIM_DELETE_SELECTED, 0);
                    }
                    testkit::PostClick(h, nSeen == 1 ? IDC_HDR_BACK : nSeen == 2 ? IDC_HDR_NEXT : IDC_HDR_CANCEL);
                });
        } else if (id == IDD_REPORT) {
            HWND list = GetDlgItem(h, IDC_REPORT_LIST);
            testkit::When(
                h, [list] { return ListView_GetItemCount(list) > 0; },
                [h, list, &report] {
                    for (int r = 0; r < ListView_GetItemCount(list); r++)
                        report.push_back(testkit::ItemText(list, r, 0) + L"=" + testkit::ItemText(list, r, 1));
                    testkit::PostClick(h, IDC_HDR_BACK);
                });
        } else if (id == IDD_MSGBOX_NOTICE || id == IDD_MSGBOX_DONTSHOW) {
            ++nBoxes;
            testkit::PostClick(h, GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
        }
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_PimCleanup());
    ce::agent::SetDialogListener(nullptr);
    RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
    RegHelper::SetSettingsRoot(strOldRoot);
    RegHelper::DeleteKey(kMapiKey, HKEY_CURRENT_USER);

    EXPECT_EQ(2, seen[IDD_PIM_CLEANUP_PARAMS]);
    EXPECT_EQ(3, seen[IDD_PIM_CLEANUP]);
    EXPECT_EQ(1, seen[IDD_REPORT]);
    EXPECT_FALSE(testkit::FileExists(mail + L"\\Attach\\999-999.att"));
    EXPECT_TRUE(testkit::FileExists(mail + L"\\Attach\\105-400.att"));
    const std::vector<std::wstring> expected = {
        L"Number of issues found=11",
        L"Duplicate contacts found=1",
        L"Duplicate tasks found=1",
        L"Duplicate appointments found=2",
        L"Dangling pmailMsgs records found=2",
        L"Dangling message header records found=1",
        L"Dangling pmailAttachs records found=1",
        L"Orphaned mail files found=2",
        L"Orphaned mail attachment files found=1",
        L"Junk items deleted=1",
        L"Space reclaimed=2048 bytes",
    };
    for (const std::wstring& row : expected)
        EXPECT_NE(std::find(report.begin(), report.end(), row), report.end()) << testkit::Utf8(row);
    testkit::RemoveTree(mail);
    DeleteFileW(L"\\pim.vol");
    DeleteFileW(L"\\cemail.vol");
}
