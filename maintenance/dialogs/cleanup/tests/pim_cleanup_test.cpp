// The Outlook cleanup's two pages driven as a user would inside a throw-away
// 240x320 device, on the fixture builder's volumes and mail folders: which
// box keeps which setting, the scan's list, single and ticked deletions that
// remove exactly their records and files, a failed one that stays, and the
// counters the report reads.
#include <gtest/gtest.h>

#include "CeDatabase.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_Pim_Cleanup.h"
#include "Dlg_Pim_Cleanup_Params.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "dialog_suite.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\PimCleanupDialogTests";
const wchar_t kMapiKey[] = L"Software\\Microsoft\\MAPI";
const wchar_t kMailRoot[] = L"\\Temp\\PimDlgTest";
const std::wstring kMail = std::wstring(kMailRoot) + L"\\Mail";
const std::wstring kAttach = std::wstring(kMailRoot) + L"\\Attach";

DialogHandlers g_on;

std::wstring Fixture(const wchar_t* name) { return HostPath(Env(L"PIM_FIXTURES")) + L"\\" + name; }

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }
bool Ticked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }

// The record ids of one database of a volume, in order.
std::vector<CEOID> RecordIds(LPCWSTR pszVolume, LPCWSTR pszDatabase)
{
    std::vector<CEOID> oids;
    CCeDatabase db;
    if (!db.MountVolume(pszVolume) || !db.Open(pszDatabase))
        return oids;
    for (CEOID oid = db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = db.Seek(CEDB_SEEK_CURRENT, 1, nullptr))
        oids.push_back(oid);
    db.Reset();
    return oids;
}

// What the message boxes said, answered with Yes (or Close).
struct Boxes {
    std::vector<std::wstring> texts;
    HWND hLast = NULL;
    void Listen()
    {
        auto answer = [this](HWND h) {
            wchar_t buf[1024] = L"";
            ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
            texts.push_back(buf);
            hLast = h;
            PostClick(h, ::GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
        };
        g_on[IDD_MSGBOX_NOTICE] = answer;
        g_on[IDD_MSGBOX_DONTSHOW] = answer;
    }
    bool Closed() const { return !texts.empty() && !::IsWindow(hLast); }
};

class PimCleanupDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDialogSuite(kSettingsRoot, L"pim_cleanup_test.log", &g_on); }
    static void TearDownTestSuite() { EndDialogSuite(kSettingsRoot); }
    void SetUp() override
    {
        g_on.clear();
        ASSERT_TRUE(CopyFileW(Fixture(L"dups.vol").c_str(), L"\\pim.vol", FALSE));
        ASSERT_TRUE(CopyFileW(Fixture(L"cemail.vol").c_str(), L"\\cemail.vol", FALSE));
        RemoveTree(kMailRoot);
        CreateDirectoryW(kMailRoot, nullptr);
        ASSERT_TRUE(CopyFolderFiles(Fixture(L"Mail"), kMail));
        ASSERT_TRUE(CopyFolderFiles(Fixture(L"Attach"), kAttach));
        ASSERT_TRUE(RegHelper::SetString(kMail.c_str(), kMapiKey, L"PropertyPath", HKEY_CURRENT_USER));
        ASSERT_TRUE(RegHelper::SetString(kAttach.c_str(), kMapiKey, L"AttachPath", HKEY_CURRENT_USER));
        CCfg::m_recPIMCleanup = {1, 1, 1, 1, 1, 1};
        CCfg::ShredFilesOnDelete = 0;
    }
    void TearDown() override
    {
        g_on.clear();
        RegHelper::DeleteKey(kMapiKey, HKEY_CURRENT_USER);
        RemoveTree(kMailRoot);
        DeleteFileW(L"\\pim.vol");
        DeleteFileW(L"\\cemail.vol");
    }
};

}  // namespace

// All boxes ticked from the settings; Next only while one is ticked; each
// box stores its own setting; Cancel stores nothing.
TEST_F(PimCleanupDialogs, OptionsPageStoresEachBoxInItsOwnSetting)
{
    const int boxes[] = {IDC_PIM_DUP_APPOINTMENTS, IDC_PIM_DUP_CONTACTS, IDC_PIM_DUP_TASKS,
                         IDC_PIM_MAIL_FILES,       IDC_PIM_ATTACHMENT_FILES, IDC_PIM_DB_INTEGRITY};
    {
        CDlg_Pim_Cleanup_Params page;
        g_on[IDD_PIM_CLEANUP_PARAMS] = [&](HWND h) {
            When(
                h, [h] { return ::IsWindowVisible(h) != FALSE; },
                [&, h] {
                    for (int id : boxes)
                        EXPECT_TRUE(Ticked(h, id)) << id;
                    EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                    EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                    for (int id : boxes)
                        Click(h, id);
                    EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT)) << "nothing to look for";
                    Click(h, IDC_PIM_MAIL_FILES);
                    EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                    PostClick(h, IDC_HDR_NEXT);
                });
        };
        ASSERT_EQ(MODULE_END_NEXT, page.DoModal());
    }
    const CFG_PIMCLEANUP& o = CCfg::m_recPIMCleanup;
    EXPECT_EQ(o.PIM_Cleanup_ChkChkDanglingMpbFiles, 1u) << "the mail-files box keeps the message-file check's setting";
    EXPECT_EQ(o.PIM_Cleanup_ChkDanglingAttFiles, 0u);
    EXPECT_EQ(o.PIM_Cleanup_ChkDupAppointments + o.PIM_Cleanup_ChkDupContacts + o.PIM_Cleanup_ChkDupTasks +
                  o.PIM_Cleanup_ChkOutlookCeDbIntegrity,
              0u);

    // Changes then Cancel: the settings stay as they were.
    {
        CDlg_Pim_Cleanup_Params page;
        g_on[IDD_PIM_CLEANUP_PARAMS] = [&](HWND h) {
            When(
                h, [h] { return ::IsWindowVisible(h) != FALSE; },
                [h] {
                    EXPECT_TRUE(Ticked(h, IDC_PIM_MAIL_FILES));
                    EXPECT_FALSE(Ticked(h, IDC_PIM_ATTACHMENT_FILES));
                    Click(h, IDC_PIM_ATTACHMENT_FILES);
                    Click(h, IDC_PIM_MAIL_FILES);
                    PostClick(h, IDC_HDR_CANCEL);
                });
        };
        ASSERT_EQ(IDCANCEL, page.DoModal());
    }
    EXPECT_EQ(CCfg::m_recPIMCleanup.PIM_Cleanup_ChkChkDanglingMpbFiles, 1u);
    EXPECT_EQ(CCfg::m_recPIMCleanup.PIM_Cleanup_ChkDanglingAttFiles, 0u);
}

// The scan's rows; Delete of one mail file; three ticked rows of which the
// last fails; Refresh keeps what was deleted counted; every other record
// and file is left as it was.
TEST_F(PimCleanupDialogs, ResultsPageDeletesExactlyWhatWasChosen)
{
    const std::vector<CEOID> appointmentsBefore = RecordIds(L"\\pim.vol", L"Appointments");
    ASSERT_EQ(appointmentsBefore.size(), 4u);

    CDlg_Pim_Cleanup dlg;
    Boxes boxes;
    boxes.Listen();
    bool bShot = false;
    std::vector<std::wstring> firstRows;
    size_t nRowsAfterDeletes = 0;
    bool bFailedStaysTicked = false;
    DWORD dwDeletedBeforeRefresh = 0, dwIssuesAfterRefresh = 0;
    ULONGLONG ullReclaimedBeforeRefresh = 0;
    g_on[IDD_PIM_CLEANUP] = [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_PIM_LIST);
        When(
            h, [&, h] { return boxes.Closed() && Enabled(h, IDC_HDR_CANCEL); },
            [&, h, list] {
                bShot = ce::agent::CaptureWindow(h, Artifact(L"pim\\outlook_cleanup.png"));
                firstRows = ListTexts(list, 0);
                ASSERT_EQ(boxes.texts.size(), 1u);
                // One mail file, held and deleted alone: no description between the parentheses.
                HoldRow(dlg.m_wndList, L"0a000001aaaaaaaa.mpb");
                SendCommand(h, ID_PIM_DELETE);
                ASSERT_EQ(boxes.texts.size(), 2u);
                EXPECT_NE(boxes.texts[1].find(L"delete the selected item ()?"), std::wstring::npos);
                // Three ticked rows: a duplicate, a header record and a file that
                // vanished since the scan, whose deletion fails.
                EXPECT_TRUE(DeleteFileW((kAttach + L"\\999-999.att").c_str()));
                for (const std::wstring& name : {std::wstring(L"Standup"),
                                                 std::wstring(L"Mail header record, oid=000000303, db='fldr00000010'"),
                                                 std::wstring(L"999-999.att")}) {
                    int nRow = FindRow(list, name);
                    ASSERT_GE(nRow, 0) << Utf8(name);
                    ListView_SetCheckState(list, nRow, TRUE);
                }
                SendCommand(h, ID_PIM_DELETE_SELECTED);
                ASSERT_EQ(boxes.texts.size(), 3u);
                EXPECT_NE(boxes.texts[2].find(L"the selected 3 items"), std::wstring::npos);
                nRowsAfterDeletes = (size_t)ListView_GetItemCount(list);
                int nFailed = FindRow(list, L"999-999.att");
                bFailedStaysTicked = nFailed >= 0 && ListView_GetCheckState(list, nFailed);
                dwDeletedBeforeRefresh = dlg.m_pimDupEnum.m_dwItemsDeleted;
                ullReclaimedBeforeRefresh = dlg.m_pimDupEnum.m_ullBytesReclaimed;
                // Nothing ticked: nothing asked.
                SendCommand(h, ID_PIM_UNSELECT_ALL);
                SendCommand(h, ID_PIM_DELETE_SELECTED);
                EXPECT_EQ(boxes.texts.size(), 3u);
                SendCommand(h, ID_PIM_REFRESH);
                dwIssuesAfterRefresh = dlg.m_pimDupEnum.m_dwIssues;
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(bShot);

    // The first scan: 4 duplicates, 4 dangling records, 3 orphaned files.
    EXPECT_EQ(firstRows.size(), 11u);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts[0].find(L"found 11 issues occupying"), std::wstring::npos) << Utf8(boxes.texts[0]);
    for (const wchar_t* row : {L"Standup", L"Ann Lee", L"Pay rent", L"pmailMsgs record, oid=000000106",
                               L"pmailAttachs record, oid=000000402, .att='lost.txt'", L"05000001.mpb"})
        EXPECT_NE(std::find(firstRows.begin(), firstRows.end(), row), firstRows.end()) << Utf8(row);

    EXPECT_EQ(nRowsAfterDeletes, 8u);
    EXPECT_TRUE(bFailedStaysTicked);
    EXPECT_EQ(dwDeletedBeforeRefresh, 3u);
    // The refresh scans anew but keeps the page's deletions counted.
    EXPECT_EQ(dlg.m_pimDupEnum.m_dwItemsDeleted, 3u);
    EXPECT_EQ(dlg.m_pimDupEnum.m_ullBytesReclaimed, ullReclaimedBeforeRefresh);
    EXPECT_GT(ullReclaimedBeforeRefresh, 1500u);
    EXPECT_EQ(dwIssuesAfterRefresh, 7u);
    EXPECT_EQ(boxes.texts.size(), 4u) << "the refresh tells its result";

    // Exactly the chosen records and files are gone.
    std::vector<CEOID> appointments = RecordIds(L"\\pim.vol", L"Appointments");
    EXPECT_EQ(appointments, (std::vector<CEOID>{appointmentsBefore[0], appointmentsBefore[2], appointmentsBefore[3]}));
    EXPECT_EQ(RecordIds(L"\\pim.vol", L"Contacts").size(), 8u);
    EXPECT_EQ(RecordIds(L"\\pim.vol", L"Tasks").size(), 3u);
    EXPECT_EQ(RecordIds(L"\\cemail.vol", L"fldr00000010"), (std::vector<CEOID>{0x300, 0x302}));
    EXPECT_EQ(RecordIds(L"\\cemail.vol", L"pmailMsgs").size(), 4u);
    EXPECT_EQ(RecordIds(L"\\cemail.vol", L"pmailAttachs").size(), 4u);
    EXPECT_FALSE(FileExists(kMail + L"\\0a000001aaaaaaaa.mpb"));
    for (const wchar_t* name : {L"05000001.mpb", L"05000001aaaaaaaa.mpb", L"06000001aaaaaaaa.mpb"})
        EXPECT_TRUE(FileExists(kMail + L"\\" + name)) << Utf8(name);
    EXPECT_TRUE(FileExists(kAttach + L"\\105-400.att"));
}

// Nothing to find: an empty list, the success notice, and Back leaves the page.
TEST_F(PimCleanupDialogs, NothingFoundShowsTheSuccessNotice)
{
    DeleteFileW(L"\\pim.vol");
    DeleteFileW(L"\\cemail.vol");
    CDlg_Pim_Cleanup dlg;
    UINT nBoxId = 0;
    HWND hBox = NULL;
    std::wstring text;
    auto answer = [&](UINT id) {
        return [&, id](HWND h) {
            nBoxId = id;
            hBox = h;
            wchar_t buf[512] = L"";
            ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 512);
            text = buf;
            PostClick(h, IDC_MSG_CLOSE);
        };
    };
    g_on[IDD_MSGBOX_NOTICE] = answer(IDD_MSGBOX_NOTICE);
    g_on[IDD_MSGBOX_DONTSHOW] = answer(IDD_MSGBOX_DONTSHOW);
    int nRows = -1;
    g_on[IDD_PIM_CLEANUP] = [&](HWND h) {
        When(
            h, [&, h] { return hBox && !::IsWindow(hBox) && Enabled(h, IDC_HDR_BACK); },
            [&, h] {
                nRows = ListView_GetItemCount(::GetDlgItem(h, IDC_PIM_LIST));
                PostClick(h, IDC_HDR_BACK);
            });
    };
    ASSERT_EQ(MODULE_END_BACK, dlg.DoModal());
    EXPECT_EQ(nRows, 0);
    EXPECT_EQ(nBoxId, (UINT)IDD_MSGBOX_NOTICE);
    EXPECT_EQ(text, L"Outlook cleanup complete. No issues were found.");
    EXPECT_EQ(dlg.m_pimDupEnum.m_dwIssues, 0u);
    EXPECT_FALSE(FileExists(L"\\pim.vol")) << "a scan must not make a volume";
}
