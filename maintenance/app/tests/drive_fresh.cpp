// A fresh installation, every logging switch off as shipped: each module is
// opened once from the real main dialog, passed through the chooser and the
// option pages that only read, and left with Cancel on its own page (no job
// that writes is started). Nothing may write the program's log; the device
// test looks for a log file on the whole device afterwards.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "Dlg_Notify_Queue.h"
#include "RegHelper.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testkit;

// The page each module is left on: its own, after the chooser and the option
// pages. The benchmark's own pages start with its choice of tests, since its
// run writes to the card.
const std::map<std::wstring, UINT> kOwnPages = {
    {L"Card information", 1043},
    {L"Free RAM", 1057},
    {L"Outlook cleanup", 1071},
    {L"Scan Disk", 1066},
    {L"Card benchmark", 1045},
    {L"Fragmentation status", 1006},
    {L"Defragment", 1008},
    {L"Slack analysis", 1026},
    {L"Format", 1014},
    {L"Recover bad sectors", 1053},
    {L"CE databases", 1069},
    {L"Find duplicate files", 1018},
    {L"Find invalid shortucts", 1018},
    {L"Large files", 1018},
    {L"Large folders", 1018},
    {L"Notification queue", 1024},
    {L"File system cleanup", 1033},
    {L"Registry cleanup", 1034},
    {L"Uninstall applications", 1055},
    {L"Relocate", 1059},
    {L"Storage cache", 1064},
};

// Option pages that only read: passed with Next as they are.
const std::set<UINT> kOptionPages = {1017, 1019, 1022, 1023, 1025, 1035, 1044, 1054, 1067, 1072};

// Own pages whose search or listing runs as they open: left once it has
// ended, so that all of its lines were due. The finders and the card
// information turn their Next on then; the notification queue lists from a
// timer after its first paint.
const std::set<UINT> kListingPages = {1018, 1024, 1043};

bool ListingEnded(HWND h)
{
    if (auto* nq = dynamic_cast<CDlg_Notify_Queue*>(CWnd::FromHandle(h)))
        return nq->m_bPainted && nq->m_nTimer == 0 && !nq->m_bEnumerating;
    return IsWindowEnabled(GetDlgItem(h, 1022)) != FALSE;
}

const int kNext = 1022, kCancel = 1026;

struct FreshRun {
    HWND main = nullptr;
    int row = -1, rows = 0;
    std::wstring module;
    // The page or box the module was last left on: once it is gone and the
    // main dialog takes input again, the module has returned.
    HWND left = nullptr;
    std::vector<std::wstring> launched;
    std::map<std::wstring, std::vector<UINT>> seen;
    std::vector<std::wstring> boxes;
};

FreshRun* g_fresh;

void LaunchNext();

void CALLBACK NextWhenBack(HWND, UINT, UINT_PTR id, DWORD)
{
    FreshRun& r = *g_fresh;
    if (!r.left || IsWindow(r.left) || !IsWindowEnabled(r.main))
        return;
    KillTimer(nullptr, id);
    LaunchNext();
}

void LaunchNext()
{
    FreshRun& r = *g_fresh;
    HWND list = GetDlgItem(r.main, 1051);
    if (++r.row >= r.rows) {
        r.module.clear();
        PostCommand(r.main, IDM_EXIT);
        return;
    }
    r.module = ItemText(list, r.row, 0);
    r.launched.push_back(r.module);
    r.left = nullptr;
    SelectRow(list, r.row);
    PostCommand(r.main, IDM_LAUNCH_SELECTED);
    SetTimer(nullptr, 0, 200, NextWhenBack);
}

// Cancel once the page is idle; a Cancel that only stopped a listing is
// pressed again when the page takes it.
void CancelWhenIdle(HWND h, bool listing)
{
    When(
        h,
        [h, listing] {
            return IsWindowVisible(h) && IsWindowEnabled(h) && IsWindowEnabled(GetDlgItem(h, kCancel)) &&
                   (!listing || ListingEnded(h));
        },
        [h] {
            g_fresh->left = h;
            PostClick(h, kCancel);
            CancelWhenIdle(h, false);
        });
}

void OnFreshDialog(HWND h, UINT id)
{
    FreshRun& r = *g_fresh;
    if (id == IDD_TARNWELLPRO_DIALOG) {
        HWND list = GetDlgItem(h, 1051);
        r.main = h;
        PumpUntil([list] { return ListView_GetItemCount(list) > 0; });
        r.rows = ListView_GetItemCount(list);
        LaunchNext();
        return;
    }
    if (!r.module.empty())
        r.seen[r.module].push_back(id);
    switch (id) {
    case 1003: {
        // The chooser: the card, as the user ticks it, once the list is in
        // (it fills after its first paint).
        HWND list = GetDlgItem(h, 1027);
        When(
            h, [list] { return ListView_GetItemCount(list) > 0; },
            [h, list] {
                int row = FindRow(list, L"Storage Card");
                if (row < 0) {
                    g_fresh->left = h;
                    PostClick(h, kCancel);
                    return;
                }
                if (ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES)
                    ListView_SetCheckState(list, row, TRUE);
                SelectRow(list, row);
                PostClick(h, kNext);
            });
        break;
    }
    case IDD_MSGBOX_NOTICE:
        r.boxes.push_back(ce::agent::ReadControl(h, IDC_MSG_TEXT).text);
        r.left = h;
        ce::agent::Click(h, IDC_MSG_CLOSE);
        break;
    case IDD_MSGBOX_DONTSHOW:
    case IDD_MSGBOX_YESNOALL:
        // Every question answered No: nothing is started, repaired or
        // restarted; a notice has its one button.
        r.boxes.push_back(ce::agent::ReadControl(h, IDC_MSG_TEXT).text);
        r.left = h;
        ce::agent::Click(h, ce::agent::ReadControl(h, IDC_MSG_NO).visible ? IDC_MSG_NO : IDC_MSG_CLOSE);
        break;
    case IDD_WAITPOPUP:  // goes by itself when the work is done
        break;
    default:
        if (kOptionPages.count(id))
            When(
                h, [h] { return IsWindowVisible(h) && IsWindowEnabled(GetDlgItem(h, kNext)); },
                [h] { PostClick(h, kNext); });
        else
            CancelWhenIdle(h, kListingPages.count(id) > 0);
        break;
    }
}

}  // namespace

// Every module once on a fresh installation: each showed its own page, and
// with the logging switches off as shipped no log file was written.
TEST(Drive, EveryModuleOpenedWithLoggingOff)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::SetProfileDWORD(L"DS22", IDNO);  // no start-menu question
    FreshRun run;
    g_fresh = &run;
    ce::agent::SetDialogListener(OnFreshDialog);
    {
        CTarnwellProDlg dlg;
        dlg.DoModal();
    }
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    for (const std::wstring& b : run.boxes)
        wprintf(L"box: %.80ls\n", b.c_str());

    for (DWORD dw : {CCfg::AppLog_LogErr, CCfg::AppLog_LogWarn, CCfg::AppLog_LogNotice, CCfg::AppLog_LogInfo})
        EXPECT_EQ(0u, dw) << "a fresh installation logs nothing";
    EXPECT_EQ((int)kOwnPages.size(), run.rows);
    for (const std::wstring& module : run.launched) {
        std::string name(module.begin(), module.end());
        auto own = kOwnPages.find(module);
        if (own == kOwnPages.end()) {
            ADD_FAILURE() << name << ": a module without its page in the scenario";
            continue;
        }
        const std::vector<UINT>& pages = run.seen[module];
        EXPECT_NE(pages.end(), std::find(pages.begin(), pages.end(), own->second))
            << name << ": its page " << own->second << " did not come up";
    }
    EXPECT_EQ(kOwnPages.size(), run.launched.size()) << "every module opened once";
    ASSERT_FALSE(GetLogFilePath().IsEmpty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((LPCWSTR)GetLogFilePath())) << "the log was written";
}
