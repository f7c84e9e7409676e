// The file-cleanup wizard driven as a user would inside a throw-away device:
// rule sets measured in step 1, check marks kept in their files, the
// collection of step 2, the matches of step 3 and the deletion of exactly
// the ticked ones, with what the report reads.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dlg_File_Cleanup.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "SystemError.h"
#include "TarnwellRes.h"
#include "dialog_suite.h"
#include "ce/agent.h"
#include "tests/title_band_faults.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\FileCleanupTests";

DialogHandlers g_on;

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }

void MakeFile(const std::wstring& path, size_t n, DWORD dwAttr = 0)
{
    ASSERT_TRUE(WriteBytes(path, std::string(n, 'x'))) << Utf8(path);
    if (dwAttr)
        ::SetFileAttributesW(path.c_str(), dwAttr);
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(folder.c_str());
}

bool Exists(const wchar_t* path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

CString SizeText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

std::wstring Column(const CDlg_File_Cleanup& dlg, const std::wstring& name, int col)
{
    int row = FindRow(dlg.m_wndList.m_hWnd, name);
    return row < 0 ? L"<no row " + name + L">" : ItemText(dlg.m_wndList.m_hWnd, row, col);
}

void Tick(CDlg_File_Cleanup& dlg, const std::wstring& name, BOOL bTick)
{
    int row = FindRow(dlg.m_wndList.m_hWnd, name);
    ASSERT_GE(row, 0) << Utf8(name);
    ListView_SetCheckState(dlg.m_wndList.m_hWnd, row, bTick);
}

// A tap on the list, as the list view reports it to the dialog.
void TapList(HWND h)
{
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = ::GetDlgItem(h, IDC_FSC_WIZ_LIST);
    nm.hdr.idFrom = IDC_FSC_WIZ_LIST;
    nm.hdr.code = NM_CLICK;
    nm.iItem = -1;
    ::SendMessageW(h, WM_NOTIFY, IDC_FSC_WIZ_LIST, (LPARAM)&nm);
}

DWORD StoredEnabled(LPCWSTR pszFile)
{
    CFSCollect c;
    return c.LoadCfgFromFile(pszFile) ? c.RuleSetEnabled : 0xFFFFFFFF;
}

class FileCleanupWizard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartDialogSuite(kSettingsRoot, L"file_cleanup_test.log", &g_on); }
    static void TearDownTestSuite() { EndDialogSuite(kSettingsRoot); }
    void SetUp() override
    {
        g_on.clear();
        ClearRuleSets();
        RemoveTree(L"\\FscWiz");
    }
    void TearDown() override
    {
        ClearRuleSets();
        RemoveTree(L"\\FscWiz");
    }
    static void ClearRuleSets()
    {
        CString strFolder = CFSCollect::GetRulesFolder();
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(strFolder + L"*.fsc", &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do
            ::DeleteFileW(strFolder + fd.cFileName);
        while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
};

// Files of each kind in nested folders, an empty folder, a read-only file,
// a file two rule sets match, a folder that only one unticked file keeps.
void MakeFixture()
{
    ::CreateDirectoryW(L"\\FscWiz", NULL);
    ::CreateDirectoryW(L"\\FscWiz\\sub", NULL);
    ::CreateDirectoryW(L"\\FscWiz\\Empty", NULL);
    ::CreateDirectoryW(L"\\FscWiz\\Skip", NULL);
    MakeFile(L"\\FscWiz\\a.tmp", 10);
    MakeFile(L"\\FscWiz\\keep.txt", 7);
    MakeFile(L"\\FscWiz\\sub\\b.tmp", 20);
    MakeFile(L"\\FscWiz\\sub\\c.log", 5);
    MakeFile(L"\\FscWiz\\sub\\ro.tmp", 3, FILE_ATTRIBUTE_READONLY);
    MakeFile(L"\\FscWiz\\Skip\\d.tmp", 40);

    CFSCollect tmp;
    tmp.SetName(L"Tmp files");
    tmp.SetStartFolder(L"\\FscWiz");
    tmp.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
    tmp.AddExcludeFolderRule(L"Skip", L"\\FscWiz\\Skip", TRUE, TRUE, 0);
    tmp.AddIncludeFolderRule(L"Empty", L"Empty*", FALSE, FALSE, TRUE, TRUE, TRUE, 0);
    ASSERT_TRUE(tmp.SaveCfgToFile(L"Tmp files"));

    CFSCollect logs;
    logs.SetName(L"Logs");
    logs.SetStartFolder(L"\\FscWiz");
    logs.AddIncludeFileRule(L"Logs", L"*.log", TRUE, 0);
    logs.AddIncludeFileRule(L"B", L"b.*", TRUE, 0);
    logs.AddIncludeFolderRule(L"Sub", L"sub", FALSE, FALSE, TRUE, TRUE, FALSE, 0);
    ASSERT_TRUE(logs.SaveCfgToFile(L"Logs"));

    CFSCollect off;
    off.SetName(L"Text");
    off.SetStartFolder(L"\\FscWiz");
    off.AddIncludeFileRule(L"Txt", L"*.txt", TRUE, 0);
    off.RuleSetEnabled = 0;
    ASSERT_TRUE(off.SaveCfgToFile(L"Text"));

    // Not a rule set: left out of the list.
    ASSERT_TRUE(WriteBytes(std::wstring(CFSCollect::GetRulesFolder()) + L"Broken.fsc", "not a rule set"));
}

// Dates a file's last access and write that many seconds from the clock.
void DateFile(const wchar_t* path, LONGLONG llSeconds)
{
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += llSeconds * 10000000;
    ft = {t.LowPart, t.HighPart};
    HANDLE h = ::CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << Utf8(path);
    EXPECT_TRUE(::SetFileTime(h, NULL, &ft, &ft));
    ::CloseHandle(h);
}

// Each column of the results list at least as wide as every text in it.
std::vector<std::wstring> NarrowColumns(HWND hList)
{
    std::vector<std::wstring> faults;
    HWND hHeader = ListView_GetHeader(hList);
    int nCols = Header_GetItemCount(hHeader);
    for (int c = 1; c < nCols; ++c) {
        int cx = ListView_GetColumnWidth(hList, c);
        for (int i = 0; i < ListView_GetItemCount(hList); ++i) {
            wchar_t buf[512] = L"";
            ListView_GetItemText(hList, i, c, buf, 512);
            if (ListView_GetStringWidth(hList, buf) > cx)
                faults.push_back(L"column " + std::to_wstring(c) + L" (" + std::to_wstring(cx) + L" px): " + buf);
        }
    }
    return faults;
}

TEST_F(FileCleanupWizard, MeasuresCollectsAndDeletesTheTickedMatches)
{
    MakeFixture();
    // A file dated after the device's clock has no age to tell; one from
    // two hours ago has its age.
    DateFile(L"\\FscWiz\\sub\\c.log", 2 * 86400);
    DateFile(L"\\FscWiz\\a.tmp", -2 * 3600 - 150);
    CDlg_File_Cleanup dlg;
    std::vector<std::wstring> boxTexts;
    HWND hLastBox = NULL;
    auto answer = [&](HWND h) {
        wchar_t buf[1024] = L"";
        ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 1024);
        boxTexts.push_back(buf);
        hLastBox = h;
        PostClick(h, ::GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
    };
    g_on[IDD_MSGBOX_NOTICE] = answer;
    g_on[IDD_MSGBOX_DONTSHOW] = answer;

    const CString kTmpSize = SizeText(33), kLogsSize = SizeText(25);
    bool bStep3 = false;
    std::set<std::wstring> listed;
    std::wstring bothRules;
    g_on[IDD_FILE_CLEANUP] = [&](HWND h) {
        // Step 1: the three loadable sets, the two enabled ones measured.
        When(
            h,
            [&] {
                return dlg.m_wndList.GetItemCount() == 3 && Column(dlg, L"Tmp files", 1) == (LPCWSTR)kTmpSize &&
                       Column(dlg, L"Logs", 1) == (LPCWSTR)kLogsSize;
            },
            [&, h] {
                EXPECT_EQ(L"N/A", Column(dlg, L"Text", 1));
                EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(L"filecleanup\\step1.png")));
                // Check marks are the rule sets' enabled flags, kept in their files.
                SendCommand(h, ID_FSC_UNSELECT_ALL);
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                EXPECT_TRUE(PumpUntil([] { return StoredEnabled(L"Logs") == 0; }));
                SendCommand(h, ID_FSC_INVERT);
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                EXPECT_TRUE(PumpUntil([] { return StoredEnabled(L"Text") == 1; }));
                Tick(dlg, L"Text", FALSE);
                TapList(h);
                When(
                    h, [] { return StoredEnabled(L"Text") == 0; },
                    [&, h] {
                        EXPECT_TRUE(PumpUntil([] { return StoredEnabled(L"Tmp files") == 1; }));
                        Click(h, IDC_HDR_NEXT);
                        EXPECT_EQ(1, dlg.GetStep());
                        EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                        EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(L"filecleanup\\step2.png")));
                        // The step's own subtitle, painted whole beside the title.
                        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                        TITLEBANDTEXT title, subtitle;
                        EXPECT_TRUE(GetPaintedTitleBand(h, title, subtitle));
                        EXPECT_EQ(L"Step 2 of 3, collecting matching files and folders...",
                                  std::wstring((LPCWSTR)subtitle.strText));
                        for (const std::wstring& f : TitleBandFaults(h))
                            ADD_FAILURE() << Utf8(f);
                        // Step 3 once the collection is listed and its notice answered.
                        When(
                            h, [&] { return dlg.GetStep() == 2 && !boxTexts.empty() && !::IsWindow(hLastBox); },
                            [&, h] {
                                bStep3 = true;
                                for (const std::wstring& s : ListTexts(dlg.m_wndList.m_hWnd, 0))
                                    listed.insert(s);
                                bothRules = Column(dlg, L"b.tmp", 4);
                                EXPECT_EQ(L"\\FscWiz\\sub", Column(dlg, L"c.log", 3));
                                EXPECT_EQ(L"N/A", Column(dlg, L"c.log", 2));
                                EXPECT_EQ(0u, Column(dlg, L"a.tmp", 2).find(L"2 hours, 2 minutes")) << Utf8(Column(dlg, L"a.tmp", 2));
                                for (const std::wstring& f : NarrowColumns(dlg.m_wndList.m_hWnd))
                                    ADD_FAILURE() << Utf8(f);
                                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                                EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(L"filecleanup\\step3.png")));
                                // Sorted by size, each row still names its own match.
                                dlg.m_wndList.SortByColumn(1);
                                for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"ro.tmp", L"Empty", L"sub"})
                                    Tick(dlg, name, TRUE);
                                TapList(h);
                                When(
                                    h, [h] { return Enabled(h, IDC_HDR_NEXT); },
                                    [h] {
                                        Click(h, IDC_HDR_NEXT);
                                        PostClick(h, IDC_HDR_CANCEL);  // never left open
                                    });
                            });
                    });
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    ASSERT_TRUE(bStep3);
    EXPECT_EQ((std::set<std::wstring>{L"a.tmp", L"b.tmp", L"ro.tmp", L"Empty", L"sub", L"c.log"}), listed);
    EXPECT_NE(std::wstring::npos, bothRules.find(L"Tmp files:eFSC_MT_Inc_File")) << Utf8(bothRules);
    EXPECT_NE(std::wstring::npos, bothRules.find(L"Logs:eFSC_MT_Inc_File")) << Utf8(bothRules);
    ASSERT_GE(boxTexts.size(), 2u);
    EXPECT_EQ(0u, boxTexts[0].find(L"4 files and 2 folders occupying a total of 38 bytes")) << Utf8(boxTexts[0]);
    EXPECT_NE(std::wstring::npos, boxTexts[1].find(L"delete 5 items")) << Utf8(boxTexts[1]);

    // Exactly the ticked files and the emptied folder are gone.
    for (const wchar_t* gone :
         {L"\\FscWiz\\a.tmp", L"\\FscWiz\\sub\\b.tmp", L"\\FscWiz\\sub\\ro.tmp", L"\\FscWiz\\Empty"})
        EXPECT_FALSE(Exists(gone)) << Utf8(gone);
    for (const wchar_t* kept :
         {L"\\FscWiz\\keep.txt", L"\\FscWiz\\sub\\c.log", L"\\FscWiz\\sub", L"\\FscWiz\\Skip\\d.tmp"})
        EXPECT_TRUE(Exists(kept)) << Utf8(kept);

    // What the report reads.
    EXPECT_EQ(4, dlg.m_nMatchedFiles);
    EXPECT_EQ(2, dlg.m_nMatchedFolders);
    EXPECT_EQ(38u, dlg.m_qwMatchedBytes);
    EXPECT_EQ(3, dlg.m_nDeletedFiles);
    EXPECT_EQ(1, dlg.m_nDeletedFolders);
    EXPECT_EQ(33u, dlg.m_qwReclaimed);
    ASSERT_EQ(1u, dlg.m_arrFailed.size());
    EXPECT_TRUE(dlg.m_arrFailed[0].bFolder);
    EXPECT_STREQ(L"\\FscWiz\\sub", dlg.m_arrFailed[0].strPath);
    EXPECT_EQ(0, wcsncmp(dlg.m_arrFailed[0].strError, L"Error code: 0x", 14));
    ASSERT_EQ(4u, dlg.m_arrDeleted.size());
    // Files first in match order, the folder last.
    EXPECT_TRUE(dlg.m_arrDeleted[3].bFolder);
    EXPECT_STREQ(L"\\FscWiz\\Empty", dlg.m_arrDeleted[3].strPath);
}

// Back while the worker collects: the walk stops at its next entry, the
// worker returns by itself and nothing it collected reaches step 3.
TEST_F(FileCleanupWizard, BackDuringCollectionStopsTheWorker)
{
    ::CreateDirectoryW(L"\\FscWiz", NULL);
    for (int d = 0; d < 20; ++d) {
        std::wstring folder = L"\\FscWiz\\d" + std::to_wstring(d);
        ::CreateDirectoryW(folder.c_str(), NULL);
        for (int f = 0; f < 100; ++f)
            MakeFile(folder + L"\\f" + std::to_wstring(f) + L".tmp", 1);
    }
    CFSCollect all;
    all.SetName(L"All");
    all.SetStartFolder(L"\\FscWiz");
    all.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
    ASSERT_TRUE(all.SaveCfgToFile(L"All"));

    CDlg_File_Cleanup dlg;
    int nStepAfterBack = -1;
    int nColumnsAfterwards = -1;
    g_on[IDD_FILE_CLEANUP] = [&](HWND h) {
        When(
            h, [&, h] { return dlg.m_wndList.GetItemCount() == 1 && Enabled(h, IDC_HDR_NEXT); },
            [&, h] {
                Click(h, IDC_HDR_NEXT);
                Click(h, IDC_HDR_BACK);
                nStepAfterBack = dlg.GetStep();
                // A collection that ended just before Back is not listed either.
                When(
                    h, [] { return true; },
                    [&, h] {
                        nColumnsAfterwards = dlg.m_wndList.GetColumnCount();
                        PostClick(h, IDC_HDR_CANCEL);
                    });
            });
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, nStepAfterBack);
    EXPECT_EQ(0, dlg.GetStep());
    EXPECT_EQ(2, nColumnsAfterwards);
    EXPECT_EQ(0, dlg.m_nMatchedFiles);
    std::string log = ReadBytes(Env(L"CE_DEVICE_DIR") + L"file_cleanup_test.log");
    EXPECT_NE(std::string::npos, log.find("WorkerProc() ends")) << "the worker returned by itself";
}

// Rule sets added through the editor get file names of their own; a rename
// moves the file, a rename in letter case only keeps it; a deletion asks.
TEST_F(FileCleanupWizard, RuleSetFilesAddedRenamedAndDeleted)
{
    ::CreateDirectoryW(L"\\FscWiz", NULL);
    const CString strRules = CFSCollect::GetRulesFolder();
    auto fileOf = [&](const wchar_t* base) { return Exists(strRules + base + L".fsc"); };
    // The editor's three pages: a name on the first, Next on each.
    std::wstring typedName;
    g_on[IDD_FSC_RULESET] = [&](HWND h) {
        When(
            h, [] { return true; },
            [&, h] {
                ::SetDlgItemTextW(h, IDC_FSC_SET_NAME, typedName.c_str());
                ::SetDlgItemTextW(h, IDC_FSC_SET_FOLDER, L"\\FscWiz");
                Click(h, IDC_HDR_NEXT);
            });
    };
    for (UINT id : {IDD_FSC_FILTER, IDD_FSC_RULES})
        g_on[id] = [](HWND h) {
            When(
                h, [] { return true; }, [h] { Click(h, IDC_HDR_NEXT); });
        };
    int answer = IDNO;
    std::vector<std::wstring> questions;
    auto reply = [&](HWND h) {
        wchar_t buf[512] = L"";
        ::GetDlgItemTextW(h, IDC_MSG_TEXT, buf, 512);
        questions.push_back(buf);
        PostClick(h, answer == IDYES ? IDC_MSG_YES : IDC_MSG_NO);
    };
    g_on[IDD_MSGBOX_NOTICE] = reply;
    g_on[IDD_MSGBOX_DONTSHOW] = reply;

    CDlg_File_Cleanup dlg;
    auto command = [&](HWND h, UINT id, const wchar_t* name) {
        typedName = name ? name : L"";
        SendCommand(h, id);
    };
    std::vector<std::wstring> names;
    g_on[IDD_FILE_CLEANUP] = [&](HWND h) {
        When(
            h, [h] { return Enabled(h, IDC_HDR_CANCEL); },
            [&, h] {
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT)) << "no rule set yet";
                command(h, ID_FSC_WIZ_ADD_SET, L"Tmp files");
                command(h, ID_FSC_WIZ_ADD_SET, L"Tmp files");
                command(h, ID_FSC_WIZ_ADD_SET, L"a/b:c");
                EXPECT_TRUE(fileOf(L"Tmp files") && fileOf(L"Tmp files2") && fileOf(L"a_b_c"));
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                HoldRow(dlg.m_wndList, L"a/b:c");
                command(h, ID_FSC_WIZ_EDIT_SET, L"Renamed");
                EXPECT_FALSE(fileOf(L"a_b_c"));
                EXPECT_TRUE(fileOf(L"Renamed"));
                HoldRow(dlg.m_wndList, L"Renamed");
                command(h, ID_FSC_WIZ_EDIT_SET, L"RENAMED");
                EXPECT_TRUE(fileOf(L"RENAMED")) << "saved over its own file, never deleted";
                HoldRow(dlg.m_wndList, L"RENAMED");
                command(h, ID_FSC_WIZ_DELETE_SET, NULL);
                EXPECT_TRUE(fileOf(L"RENAMED")) << "the deletion was declined";
                answer = IDYES;
                HoldRow(dlg.m_wndList, L"RENAMED");
                command(h, ID_FSC_WIZ_DELETE_SET, NULL);
                EXPECT_FALSE(fileOf(L"RENAMED"));
                names = ListTexts(dlg.m_wndList.m_hWnd, 0);
                // The ids stay 0..n-1 after the deletion, and each row still
                // carries the id of its own record.
                std::vector<FSCRULESETITEM> sets = dlg.GetRulesets();
                for (int row = 0; row < dlg.m_wndList.GetItemCount(); ++row) {
                    size_t id = dlg.m_wndList.GetItemData(row);
                    ASSERT_LT(id, sets.size());
                    EXPECT_EQ((int)id, sets[id].nId);
                    EXPECT_EQ(ItemText(dlg.m_wndList.m_hWnd, row, 0), (LPCWSTR)sets[id].strName);
                }
                PostClick(h, IDC_HDR_CANCEL);
            });
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ((std::vector<std::wstring>{L"Tmp files", L"Tmp files"}), names);
    EXPECT_EQ(2u, dlg.GetRulesets().size());
    ASSERT_EQ(2u, questions.size());
    EXPECT_NE(std::wstring::npos, questions[0].find(L"RENAMED"));
}

}  // namespace
