// The cleanup rule dialogs, the filter page and the registry cleanup options
// driven as a user would inside a throw-away device:
// when OK is allowed, what Enter does with an invalid rule, what the boxes
// enable, and the rule handed back.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dlg_FSCollect_FileRule.h"
#include "Dlg_FSCollect_Filter.h"
#include "Dlg_FSCollect_RuleSet.h"
#include "Dlg_FSCollect_Rules.h"
#include "Dlg_FSCollect_FolderRule.h"
#include "Dlg_Registry_Cleanup.h"
#include "Dlg_Registry_Cleanup_Params.h"
#include "dialog_suite.h"
#include "TarnwellRes.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "ce/agent.h"
#include "ModuleDlgFrame.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

DialogHandlers g_on;

// Steps run one after another from the dialog's own loop; a step that never
// comes means an earlier one ended the dialog.
void RunSteps(HWND h, std::shared_ptr<std::vector<std::function<void()>>> steps, size_t next = 0)
{
    if (next >= steps->size())
        return;
    When(
        h, [] { return true; },
        [h, steps, next] {
            (*steps)[next]();
            RunSteps(h, steps, next + 1);
        });
}

void OnDialog(UINT id, std::vector<std::function<void(HWND)>> steps)
{
    g_on[id] = [steps](HWND h) {
        auto bound = std::make_shared<std::vector<std::function<void()>>>();
        for (const auto& s : steps)
            bound->push_back([s, h] { s(h); });
        RunSteps(h, bound);
    };
}

bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }
bool Ticked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }
void Type(HWND h, int id, const wchar_t* text) { ::SetDlgItemTextW(h, id, text); }

// Typing into a combo box's edit part, which the box reports as an edit change.
void TypeInCombo(HWND h, int id, const wchar_t* text)
{
    HWND edit = ::GetWindow(::GetDlgItem(h, id), GW_CHILD);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)text);
}

std::wstring Text(HWND h, int id)
{
    wchar_t buf[512] = L"";
    ::GetDlgItemTextW(h, id, buf, 512);
    return buf;
}

void PressEnter(HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); }

class CleanupDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartDialogSuite(L"Software\\CleanupDialogTests", L"cleanup_dialogs_test.log", &g_on);
    }
    static void TearDownTestSuite() { EndDialogSuite(L"Software\\CleanupDialogTests"); }
    void SetUp() override { g_on.clear(); }
};

TEST_F(CleanupDialogs, NewIncludeFolderRule)
{
    CDlg_FSCollect_FolderRule dlg;
    bool bStayedOpen = false;
    OnDialog(IDD_FSC_FOLDER_RULE, {[](HWND h) {
                                       // The folder "\" and the two ticked include boxes qualify; the name is missing.
                                       EXPECT_EQ(L"\\", Text(h, IDC_FSC_RULE_FOLDER));
                                       EXPECT_TRUE(Ticked(h, IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
                                       EXPECT_TRUE(Ticked(h, IDC_FSC_RULE_SUBFOLDERS));
                                       EXPECT_FALSE(Ticked(h, IDC_FSC_RULE_ROOT));
                                       EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                                       PressEnter(h);
                                   },
                                   [&bStayedOpen](HWND h) {
                                       bStayedOpen = true;
                                       Type(h, IDC_FSC_RULE_NAME, L"Empty ones");
                                       EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                                       Click(h, IDC_FSC_RULE_EMPTY_ONLY);
                                       EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
                                       Click(h, IDC_FSC_RULE_SUBFOLDERS);
                                       // Files in sub-folders is still ticked but does not count for empty folders.
                                       EXPECT_TRUE(Ticked(h, IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
                                       EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                                       Click(h, IDC_FSC_RULE_ROOT);
                                       EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                                       TypeInCombo(h, IDC_FSC_RULE_FOLDER, L"");
                                       EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                                       TypeInCombo(h, IDC_FSC_RULE_FOLDER, L"\\Storage Card\\Temp");
                                       EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                                       PressEnter(h);
                                   }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bStayedOpen);
    EXPECT_TRUE(dlg.IsRuleValid());
    const FSCFOLDERRULE& r = dlg.GetRule();
    EXPECT_EQ(L"Empty ones", std::wstring((LPCWSTR)r.strRuleName));
    EXPECT_EQ(L"\\Storage Card\\Temp", std::wstring((LPCWSTR)r.strFolder));
    EXPECT_EQ(1u, r.bEnable);
    EXPECT_EQ(1u, r.bEmptyFoldersOnly);
    EXPECT_EQ(1u, r.bIncludeRootFolder);
    EXPECT_EQ(0u, r.bIncludeSubFolders);
}

TEST_F(CleanupDialogs, ExcludeFolderRuleAndCancel)
{
    CDlg_FSCollect_FolderRule dlg;
    dlg.SetExclude(TRUE);
    FSCFOLDERRULE stored = dlg.GetRule();
    stored.strRuleName = L"Keep";
    stored.strFolder = L"\\No such folder";
    stored.bIncludeRootFolder = 1;
    stored.dwParams = 0x42;
    dlg.SetRule(stored);
    OnDialog(IDD_FSC_FOLDER_RULE, {[](HWND h) {
                 // A folder that does not exist is shown as it was stored.
                 EXPECT_EQ(L"\\No such folder", Text(h, IDC_FSC_RULE_FOLDER));
                 EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_ROOT));
                 EXPECT_FALSE(Ticked(h, IDC_FSC_RULE_ROOT));
                 EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_EMPTY_ONLY));
                 EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
                 EXPECT_FALSE(Ticked(h, IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
                 EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                 Click(h, IDC_FSC_RULE_SUBFOLDERS);
                 EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                 Type(h, IDC_FSC_RULE_NAME, L"Changed");
                 Click(h, IDC_FSC_RULE_CANCEL);
             }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(L"Keep", std::wstring((LPCWSTR)dlg.GetRule().strRuleName));
    EXPECT_EQ(0x42u, dlg.GetRule().dwParams);
}

// The help request opens the folder rules' page in the device's help viewer.
TEST_F(CleanupDialogs, FolderRuleHelpOpensItsPage)
{
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\peghelp.exe", FALSE));
    CString strFolder = GetProgramFolder() + L"\\Help";
    CString strPage = strFolder + L"\\fldr_rules.htm";
    CreateDirectoryW(strFolder, NULL);
    ASSERT_TRUE(testkit::WriteBytes((LPCWSTR)strPage, "<html></html>"));
    size_t events = testkit::DeviceEvents("program started").size();
    CDlg_FSCollect_FolderRule dlg;
    OnDialog(IDD_FSC_FOLDER_RULE, {[](HWND h) {
                 HELPINFO info = {sizeof(info), HELPINFO_WINDOW, IDC_FSC_RULE_NAME, ::GetDlgItem(h, IDC_FSC_RULE_NAME)};
                 ::SendMessageW(h, WM_HELP, 0, (LPARAM)&info);
                 Click(h, IDC_FSC_RULE_CANCEL);
             }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    std::vector<std::string> started;
    EXPECT_TRUE(
        testkit::PumpUntil([&] { return (started = testkit::DeviceEvents("program started")).size() > events; }));
    ASSERT_GT(started.size(), events);
    EXPECT_EQ("program started\tpeghelp.exe\tfile:" + testkit::Utf8((LPCWSTR)strPage), started[events]);
    DeleteFileW(strPage);
    RemoveDirectoryW(strFolder);
    DeleteFileW(L"\\Windows\\peghelp.exe");
}

TEST_F(CleanupDialogs, FileRuleMasks)
{
    struct {
        const wchar_t* stored;
        bool chooseTmp;
        const wchar_t* shown;
        const wchar_t* result;
    } cases[] = {
        {L"*", false, L"*", L"*"},
        {L"*.d", false, L"*.d", L"*.d"},  // the start of "*.dat", kept as typed
        {L"*.DAT", false, L"*.dat", L"*.dat"},
        {L"~cache*", true, L"~cache*", L"*.tmp"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testkit::Utf8(k.stored));
        CDlg_FSCollect_FileRule dlg;
        FSCFILERULE stored = dlg.GetRule();
        stored.strFileSpec = k.stored;
        stored.dwParams = 7;
        dlg.SetRule(stored);
        bool bChoose = k.chooseTmp;
        std::wstring shown = k.shown;
        OnDialog(IDD_FSC_FILE_RULE,
                 {[shown, bChoose](HWND h) {
                      EXPECT_EQ(shown, Text(h, IDC_FSC_RULE_MASK));
                      EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                      PressEnter(h);
                      Type(h, IDC_FSC_RULE_NAME, L"Masked");
                      EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                      if (bChoose) {
                          Click(h, IDC_FSC_RULE_ENABLE);
                          HWND combo = ::GetDlgItem(h, IDC_FSC_RULE_MASK);
                          int n = (int)::SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"*.tmp");
                          ::SendMessageW(combo, CB_SETCURSEL, n, 0);
                          ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_FSC_RULE_MASK, CBN_SELCHANGE), (LPARAM)combo);
                          EXPECT_EQ(L"*.tmp", Text(h, IDC_FSC_RULE_MASK));
                          EXPECT_FALSE(Ticked(h, IDC_FSC_RULE_ENABLE));
                      }
                  },
                  [](HWND h) { Click(h, IDC_FSC_RULE_OK); }});
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(std::wstring(k.result), std::wstring((LPCWSTR)dlg.GetRule().strFileSpec));
        EXPECT_EQ(L"Masked", std::wstring((LPCWSTR)dlg.GetRule().strRuleName));
        EXPECT_EQ(k.chooseTmp ? 0u : 1u, dlg.GetRule().bEnable);
        EXPECT_EQ(7u, dlg.GetRule().dwParams);
    }
}

TEST_F(CleanupDialogs, ClearingTheMaskDisablesOK)
{
    CDlg_FSCollect_FileRule dlg;
    dlg.SetExclude(TRUE);
    OnDialog(IDD_FSC_FILE_RULE, {[](HWND h) {
                                     Type(h, IDC_FSC_RULE_NAME, L"x");
                                     EXPECT_TRUE(Enabled(h, IDC_FSC_RULE_OK));
                                     TypeInCombo(h, IDC_FSC_RULE_MASK, L"");
                                     EXPECT_FALSE(Enabled(h, IDC_FSC_RULE_OK));
                                     PressEnter(h);
                                 },
                                 [](HWND h) { Click(h, IDC_FSC_RULE_CANCEL); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

FILETIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi)
{
    SYSTEMTIME st = {y, mo, 0, d, h, mi, 0, 0};
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    return ft;
}

bool Same(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

INT_PTR RunFilter(CFSCollect& c, std::vector<std::function<void(HWND)>> steps)
{
    CDlg_FSCollect_Filter dlg;
    dlg.m_pFSCollect = &c;
    OnDialog(IDD_FSC_FILTER, steps);
    return dlg.DoModal();
}

TEST_F(CleanupDialogs, FilterPageAge)
{
    CFSCollect c;
    c.AgeDays = 30;
    EXPECT_EQ(MODULE_END_NEXT, RunFilter(c, {[](HWND h) {
                                             EXPECT_TRUE(Ticked(h, IDC_FSC_AGE_ON));
                                             EXPECT_EQ(L"30", Text(h, IDC_FSC_DAYS));
                                             EXPECT_FALSE(Ticked(h, IDC_FSC_BEFORE_ON));
                                             EXPECT_FALSE(Enabled(h, IDC_FSC_BEFORE_ON));
                                             EXPECT_FALSE(Enabled(h, IDC_FSC_AFTER_DATE));
                                             Type(h, IDC_FSC_DAYS, L"0");
                                             EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                                             Type(h, IDC_FSC_DAYS, L"45");
                                             EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                                             Click(h, IDC_HDR_NEXT);
                                         }}));
    EXPECT_EQ(45u, c.AgeDays);
    EXPECT_EQ(0u, c.FilterFlags & (FSC_FILTER_ACCESSED_BEFORE | FSC_FILTER_ACCESSED_AFTER));
}

// Dates go through the picker in local time and come back as the same UTC
// file times; ticking a date turns the age off.
TEST_F(CleanupDialogs, FilterPageDates)
{
    CFSCollect c;
    c.FilterFlags = FSC_FILTER_ACCESSED_BEFORE | FSC_FILTER_ACCESSED_AFTER;
    const FILETIME before = Utc(2026, 3, 1, 12, 0), after = Utc(2025, 1, 15, 8, 30);
    c.AccessedBefore = before;
    c.AccessedAfter = after;
    EXPECT_EQ(MODULE_END_NEXT, RunFilter(c, {[&before](HWND h) {
                                             EXPECT_TRUE(Ticked(h, IDC_FSC_BEFORE_ON));
                                             EXPECT_TRUE(Ticked(h, IDC_FSC_AFTER_ON));
                                             EXPECT_FALSE(Enabled(h, IDC_FSC_AGE_ON));
                                             SYSTEMTIME shown = {}, utc, local;
                                             DateTime_GetSystemtime(::GetDlgItem(h, IDC_FSC_BEFORE_DATE), &shown);
                                             ::FileTimeToSystemTime(&before, &utc);
                                             ::SystemTimeToTzSpecificLocalTime(NULL, &utc, &local);
                                             EXPECT_EQ(local.wDay, shown.wDay);
                                             EXPECT_EQ(local.wHour, shown.wHour);
                                             Click(h, IDC_HDR_NEXT);
                                         }}));
    EXPECT_TRUE(Same(before, c.AccessedBefore));
    EXPECT_TRUE(Same(after, c.AccessedAfter));
    EXPECT_EQ(0u, c.AgeDays);
    EXPECT_EQ((DWORD)(FSC_FILTER_ACCESSED_BEFORE | FSC_FILTER_ACCESSED_AFTER), c.FilterFlags);
}

TEST_F(CleanupDialogs, FilterPageSizes)
{
    CFSCollect c;
    c.FilterFlags = 0x40;  // a bit the page does not own stays as it is
    EXPECT_EQ(MODULE_END_NEXT, RunFilter(c, {[](HWND h) {
                                             EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                                             EXPECT_FALSE(Enabled(h, IDC_FSC_MIN_SIZE));
                                             Click(h, IDC_FSC_MIN_ON);
                                             EXPECT_EQ(L"", Text(h, IDC_FSC_MIN_SIZE));
                                             EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                                             Type(h, IDC_FSC_MIN_SIZE, L"12abc");
                                             EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                                             Click(h, IDC_FSC_MAX_ON);
                                             Type(h, IDC_FSC_MAX_SIZE, L"x1");
                                             EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                                             Type(h, IDC_FSC_MAX_SIZE, L"8589934592");
                                             EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                                             Click(h, IDC_FSC_SKIP_RAM);
                                             Click(h, IDC_FSC_SKIP_CARDS);
                                             EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                                             Click(h, IDC_FSC_SKIP_CARDS);
                                             Click(h, IDC_HDR_NEXT);
                                         }}));
    EXPECT_EQ(12ull, c.MinSize);
    EXPECT_EQ(8589934592ull, c.MaxSize);
    EXPECT_EQ((DWORD)(0x40 | FSC_FILTER_SKIP_RAM | FSC_FILTER_MIN_SIZE | FSC_FILTER_MAX_SIZE), c.FilterFlags);

    // The stored sizes show again; Back with a size box left empty turns that filter off.
    EXPECT_EQ(MODULE_END_BACK, RunFilter(c, {[](HWND h) {
                                             EXPECT_EQ(L"12", Text(h, IDC_FSC_MIN_SIZE));
                                             Type(h, IDC_FSC_MAX_SIZE, L"");
                                             Click(h, IDC_HDR_BACK);
                                         }}));
    EXPECT_EQ((DWORD)(0x40 | FSC_FILTER_SKIP_RAM | FSC_FILTER_MIN_SIZE), c.FilterFlags);

    // Cancel stores nothing.
    EXPECT_EQ(IDCANCEL, RunFilter(c, {[](HWND h) {
                                      Click(h, IDC_FSC_MIN_ON);
                                      Click(h, IDC_FSC_SKIP_RAM);
                                      Click(h, IDC_HDR_CANCEL);
                                  }}));
    EXPECT_EQ((DWORD)(0x40 | FSC_FILTER_SKIP_RAM | FSC_FILTER_MIN_SIZE), c.FilterFlags);
}

TEST_F(CleanupDialogs, FilterPagePicture)
{
    CFSCollect c;
    c.SetName(L"Tmp files");
    c.FilterFlags = FSC_FILTER_ACCESSED_BEFORE | FSC_FILTER_MIN_SIZE;
    c.AccessedBefore = Utc(2026, 1, 1, 0, 0);
    c.MinSize = 1024;
    bool bShot = false;
    RunFilter(
        c, {[](HWND h) { ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); },
            [&bShot](HWND h) {
                bShot = ce::agent::CaptureWindow(h, Artifact(L"cleanup\\filter_page.png"));
                Click(h, IDC_HDR_CANCEL);
            }});
    EXPECT_TRUE(bShot);
}

TEST_F(CleanupDialogs, RuleSetPage)
{
    CFSCollect c;
    c.SetFileMask(L"*.d");  // shown only, and written back as it was
    CDlg_FSCollect_RuleSet dlg;
    dlg.m_pFSCollect = &c;
    OnDialog(IDD_FSC_RULESET, {[](HWND h) {
                 EXPECT_EQ(L"<Unnamed rule set>", Text(h, IDC_FSC_SET_NAME));
                 EXPECT_EQ(L"\\", Text(h, IDC_FSC_SET_FOLDER));
                 EXPECT_EQ(L"*.d", Text(h, IDC_FSC_SET_MASK));
                 EXPECT_FALSE(Enabled(h, IDC_FSC_SET_MASK));
                 EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                 EXPECT_TRUE(Ticked(h, IDC_FSC_SET_ENABLE));
                 EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                 Type(h, IDC_FSC_SET_NAME, L"");
                 EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                 Type(h, IDC_FSC_SET_NAME, L"Tmp files");
                 EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                 TypeInCombo(h, IDC_FSC_SET_FOLDER, L"");
                 EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                 TypeInCombo(h, IDC_FSC_SET_FOLDER, L"\\No such card\\Temp");
                 EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                 Click(h, IDC_FSC_SET_ENABLE);
                 Click(h, IDC_HDR_NEXT);
             }});
    EXPECT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(L"Tmp files", std::wstring((LPCWSTR)c.Name));
    EXPECT_EQ(L"\\No such card\\Temp", std::wstring((LPCWSTR)c.StartFolder));
    EXPECT_EQ(L"*.d", std::wstring((LPCWSTR)c.GlobalMask));
    EXPECT_EQ(0u, c.RuleSetEnabled);
}

void Hold(CDlg_FSCollect_Rules& dlg, const wchar_t* name) { HoldRow(dlg.m_lstRules, name); }

std::vector<std::wstring> Column(CDlg_FSCollect_Rules& dlg, int col) { return ListTexts(dlg.m_lstRules.m_hWnd, col); }

TEST_F(CleanupDialogs, RulesPage)
{
    CFSCollect c;
    c.SetName(L"Tmp files");
    c.AddIncludeFolderRule(L"Win", L"\\Windows", TRUE, TRUE, FALSE, TRUE, FALSE, 0);
    c.AddIncludeFileRule(L"Tmp", L"*.tmp", TRUE, 0);
    c.AddExcludeFolderRule(L"Keep", L"\\Keep", TRUE, TRUE, 0);
    c.AddExcludeFileRule(L"Dollar", L"$", TRUE, 0);  // a mask like any other
    c.AddIncludeFileRule(L"Log", L"*.log", TRUE, 0);
    CDlg_FSCollect_Rules dlg;
    dlg.m_pFSCollect = &c;
    using Texts = std::vector<std::wstring>;
    OnDialog(IDD_FSC_FILE_RULE, {[](HWND h) {
                 Type(h, IDC_FSC_RULE_NAME, L"Bak");
                 TypeInCombo(h, IDC_FSC_RULE_MASK, L"*.bak");
                 Click(h, IDC_FSC_RULE_OK);
             }});
    OnDialog(IDD_FSC_FOLDER_RULE, {[](HWND h) {
                 EXPECT_EQ(L"\\Windows", Text(h, IDC_FSC_RULE_FOLDER));
                 TypeInCombo(h, IDC_FSC_RULE_FOLDER, L"\\Temp");
                 Click(h, IDC_FSC_RULE_OK);
             }});
    OnDialog(IDD_FSC_RULES, {[&](HWND h) {
                 EXPECT_EQ((Texts{L"Win", L"Tmp", L"Log", L"Keep", L"Dollar"}), Column(dlg, 0));
                 EXPECT_EQ(
                     (Texts{L"Include folder", L"Include file", L"Include file", L"Exclude folder", L"Exclude file"}),
                     Column(dlg, 1));
                 EXPECT_EQ((Texts{L"\\Windows", L"*.tmp", L"*.log", L"\\Keep", L"$"}), Column(dlg, 3));
                 // Sorted by name, a held row still names its own rule.
                 dlg.m_lstRules.SortByColumn(0);
                 Hold(dlg, L"Log");
                 SendCommand(h, ID_FSC_DISABLE_RULE);
                 EXPECT_EQ(0u, c.IncludeFileRules()[1].bEnable);
                 EXPECT_EQ(1u, c.IncludeFileRules()[0].bEnable);
                 SendCommand(h, ID_FSC_ENABLE_SELECTED);  // nothing ticked: nothing changes
                 EXPECT_EQ(0u, c.IncludeFileRules()[1].bEnable);
                 ListView_SetCheckState(dlg.m_lstRules.m_hWnd, FindRow(dlg.m_lstRules.m_hWnd, L"Tmp"), TRUE);
                 SendCommand(h, ID_FSC_DELETE_SELECTED);
                 EXPECT_EQ((Texts{L"Win", L"Log", L"Keep", L"Dollar"}), Column(dlg, 0));
                 SendCommand(h, ID_FSC_ADD_INCLUDE_FILE);
                 EXPECT_EQ(L"*.bak", std::wstring((LPCWSTR)c.IncludeFileRules().back().strFileSpec));
                 Hold(dlg, L"Win");
                 SendCommand(h, ID_FSC_EDIT_RULE);
                 EXPECT_EQ(L"\\Temp", std::wstring((LPCWSTR)c.IncludeFolderRules()[0].strFolder));
                 EXPECT_EQ(L"\\Temp", std::wstring((LPCWSTR)c.IncludeFolderRules()[0].strResolvedFolder));
                 Hold(dlg, L"Keep");
                 SendCommand(h, ID_FSC_DELETE_RULE);
                 EXPECT_EQ((Texts{L"Win", L"Log", L"Bak", L"Dollar"}), Column(dlg, 0));
                 SendCommand(h, ID_FSC_DISABLE_ALL);
                 EXPECT_EQ((Texts{L"No", L"No", L"No", L"No"}), Column(dlg, 2));
                 SendCommand(h, ID_FSC_DELETE_ALL);
                 EXPECT_EQ(0, dlg.m_lstRules.GetItemCount());
                 Click(h, IDC_HDR_BACK);
             }});
    EXPECT_EQ(MODULE_END_BACK, dlg.DoModal());
    EXPECT_TRUE(c.IncludeFolderRules().empty() && c.IncludeFileRules().empty() && c.ExcludeFolderRules().empty() &&
                c.ExcludeFileRules().empty());
}

}  // namespace

TEST_F(CleanupDialogs, RegistryCleanupOptions)
{
    const CFG_REGCLEANUP defaults = {1, 1, 1, 1, 0, 1, 0};
    CCfg::m_recRegCleanup = defaults;
    struct Rule {
        bool orphaned, invalidFiles, emptyOpen, next;
    };
    auto rule = [](HWND h) {
        return Rule{Enabled(h, IDC_RC_ORPHANED_SETTINGS), Enabled(h, IDC_RC_INVALID_FILES),
                    Enabled(h, IDC_RC_EMPTY_OPEN_KEYS), Enabled(h, IDC_HDR_NEXT)};
    };
    auto expect = [](const Rule& got, const Rule& want, const char* step) {
        EXPECT_EQ(want.orphaned, got.orphaned) << step;
        EXPECT_EQ(want.invalidFiles, got.invalidFiles) << step;
        EXPECT_EQ(want.emptyOpen, got.emptyOpen) << step;
        EXPECT_EQ(want.next, got.next) << step;
    };

    CDlg_Registry_Cleanup_Params page;
    OnDialog(IDD_REGCLEANUP_PARAMS, {[&](HWND h) {
                 EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                 EXPECT_TRUE(Ticked(h, IDC_RC_CLSIDS) && Ticked(h, IDC_RC_ORPHANED_SETTINGS));
                 EXPECT_FALSE(Ticked(h, IDC_RC_EMPTY_OPEN_KEYS) || Ticked(h, IDC_RC_EMPTY_KEYS));
                 expect(rule(h), {true, true, true, true}, "defaults");
                 // Only the two parts of the installation scan left: nothing to run.
                 Click(h, IDC_RC_BAD_APP_INFO);
                 Click(h, IDC_RC_CLSIDS);
                 Click(h, IDC_RC_INVALID_MIME_TYPES);
                 expect(rule(h), {false, false, false, false}, "installation parts only");
                 EXPECT_TRUE(Ticked(h, IDC_RC_ORPHANED_SETTINGS) && Ticked(h, IDC_RC_INVALID_FILES));
                 Click(h, IDC_RC_INVALID_MIME_TYPES);
                 Click(h, IDC_RC_EMPTY_OPEN_KEYS);
                 Click(h, IDC_RC_EMPTY_KEYS);
                 // The empty-key scan takes over empty verbs: the box keeps its tick.
                 expect(rule(h), {false, false, false, true}, "empty keys");
                 EXPECT_TRUE(Ticked(h, IDC_RC_EMPTY_OPEN_KEYS));
                 Click(h, IDC_HDR_NEXT);
             }});
    ASSERT_EQ(MODULE_END_NEXT, page.DoModal());
    const CFG_REGCLEANUP chosen = {0, 0, 1, 1, 1, 1, 1};
    EXPECT_EQ(0, memcmp(&chosen, &page.GetOptions(), sizeof(chosen)));
    EXPECT_EQ(0, memcmp(&chosen, &CCfg::m_recRegCleanup, sizeof(chosen)));
    // Saved at once: the stored profile holds the new switches.
    DWORD dwStored = 0;
    ASSERT_TRUE(RegHelper::GetDWORD(dwStored, RegHelper::GetProfileKey(), L"RC_EmptyKeys", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(1u, dwStored);
    ASSERT_TRUE(RegHelper::GetDWORD(dwStored, RegHelper::GetProfileKey(), L"RC_CLSIDs", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0u, dwStored);

    // Cancel leaves the configuration as it was; the first page has no Back
    // to press.
    CCfg::m_recRegCleanup = defaults;
    CDlg_Registry_Cleanup_Params again;
    OnDialog(IDD_REGCLEANUP_PARAMS, {[](HWND h) {
                 EXPECT_FALSE(Enabled(h, IDC_HDR_BACK));
                 Click(h, IDC_RC_EMPTY_KEYS);
                 Click(h, IDC_HDR_CANCEL);
             }});
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(0, memcmp(&defaults, &CCfg::m_recRegCleanup, sizeof(defaults)));
}

namespace {

// The wait popup's calls, "title|details" or "down".
std::vector<std::wstring> g_waits;
void RecordWait(LPCWSTR pszTitle, LPCWSTR pszDetails)
{
    g_waits.push_back(pszTitle ? std::wstring(pszTitle) + L"|" + pszDetails : L"down");
}

}  // namespace

TEST_F(CleanupDialogs, RegistryCleanupDeletesTickedFindingsInListOrder)
{
    const wchar_t kClsid[] = L"CLSID\\{5EED00D1-0000-0000-0000-000000000001}";
    const wchar_t kApp[] = L"Software\\Apps\\Seed DlgApp";
    ASSERT_TRUE(RegHelper::SetString(L"\\Gone\\gone.dll", (std::wstring(kClsid) + L"\\InprocServer32").c_str(), L"",
                                     HKEY_CLASSES_ROOT));
    ASSERT_TRUE(RegHelper::SetDWORD(1, kApp, L"Instl", HKEY_LOCAL_MACHINE));
    RegHelper::SetString(L"\\Program Files\\Seed DlgApp", kApp, L"InstallDir", HKEY_LOCAL_MACHINE);
    RegHelper::SetString(L"\\Windows\\seeddlg.cmd", kApp, L"CmdFile", HKEY_LOCAL_MACHINE);
    RegHelper::SetString(L"\\Windows\\seeddlg.dll", kApp, L"IsvFile", HKEY_LOCAL_MACHINE);
    HANDLE hFile = ::CreateFileW(L"\\Windows\\seeddlg.dll", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    ::CloseHandle(hFile);

    CDlg_Registry_Cleanup dlg;
    dlg.m_Options = {1, 1, 0, 1, 0, 0, 0};
    dlg.m_pfnWaitPopup = RecordWait;
    g_waits.clear();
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
    bool bShot = false;
    int nRowsTicked = 0;
    g_on[IDD_REGCLEANUP] = [&](HWND h) {
        When(
            h, [&] { return !boxTexts.empty() && !::IsWindow(hLastBox); },
            [&, h] {
                bShot = ce::agent::CaptureWindow(h, Artifact(L"regclean\\results.png"));
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                // The menu commands apply the Delete rule to the ticks as they stand.
                SendCommand(h, ID_FSC_SELECT_ALL);
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                SendCommand(h, ID_FSC_UNSELECT_ALL);
                EXPECT_FALSE(Enabled(h, IDC_HDR_NEXT));
                // Keys sort before values: the key's deletion takes its value along.
                dlg.m_wndList.SortByColumn(1);
                for (std::wstring name :
                     {std::wstring(L"\\Windows\\seeddlg.dll"), L"[HKEY_CLASSES_ROOT\\" + std::wstring(kClsid) + L"]",
                      L"[HKEY_LOCAL_MACHINE\\" + std::wstring(kApp) + L"]",
                      L"[HKEY_LOCAL_MACHINE\\" + std::wstring(kApp) + L"]:CmdFile"}) {
                    int nRow = FindRow(dlg.m_wndList.m_hWnd, name);
                    EXPECT_GE(nRow, 0) << Utf8(name);
                    if (nRow >= 0) {
                        ListView_SetCheckState(dlg.m_wndList.m_hWnd, nRow, TRUE);
                        ++nRowsTicked;
                    }
                }
                SendCommand(h, ID_FSC_INVERT);
                SendCommand(h, ID_FSC_INVERT);
                EXPECT_TRUE(Enabled(h, IDC_HDR_NEXT));
                Click(h, IDC_HDR_NEXT);
                // Never left open when Delete did nothing.
                PostClick(h, IDC_HDR_CANCEL);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_TRUE(bShot);
    EXPECT_EQ(4, nRowsTicked);
    ASSERT_GE(boxTexts.size(), 2u);
    EXPECT_NE(std::wstring::npos, boxTexts[0].find(L"invalid"));
    EXPECT_NE(std::wstring::npos, boxTexts[1].find(L"delete 4 items"));
    EXPECT_EQ(1, dlg.m_nFilesDeleted);
    EXPECT_EQ(2, dlg.m_nKeysDeleted);
    EXPECT_EQ(0, dlg.m_nValuesDeleted);
    EXPECT_EQ(1, dlg.m_nValuesFailed);
    EXPECT_EQ(0, dlg.m_nKeysFailed + dlg.m_nFilesFailed);
    ASSERT_EQ(1u, dlg.m_arrFailed.size());
    EXPECT_STREQ(L"CmdFile", dlg.m_arrFailed[0].strValueName);
    EXPECT_EQ(0, wcsncmp(dlg.m_arrFailed[0].strError, L"Error code: 0x2,", 16))
        << Utf8((LPCWSTR)dlg.m_arrFailed[0].strError);
    EXPECT_FALSE(RegHelper::KeyExists(kClsid, HKEY_CLASSES_ROOT));
    EXPECT_FALSE(RegHelper::KeyExists(kApp, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(L"\\Windows\\seeddlg.dll"));
    // The scan and the deletion each ran under the wait popup, with the texts of the string table.
    ASSERT_FALSE(g_waits.empty());
    EXPECT_EQ(g_waits.front(), L"Please wait...|Scanning for invalid/corrupted registry keys and values...");
    auto has = [](const std::wstring& s) { return std::find(g_waits.begin(), g_waits.end(), s) != g_waits.end(); };
    EXPECT_TRUE(has(L"Please wait..|Enumerating invalid CLSID registry entries, please wait...."));
    EXPECT_TRUE(has(L"Please wait..|Deleting file \"\\Windows\\seeddlg.dll\"..."));
    EXPECT_EQ(2, std::count(g_waits.begin(), g_waits.end(), L"down")) << "taken down after the scan and the deletion";
    EXPECT_EQ(g_waits.back(), L"down");
    g_on.erase(IDD_MSGBOX_NOTICE);
    g_on.erase(IDD_MSGBOX_DONTSHOW);
}
