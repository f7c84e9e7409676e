// A finder module from the main dialog's action: options, results, report,
// and Back from the report searching again with the same options.
#include <gtest/gtest.h>

#include "ActionReports.h"
#include "Cfg.h"
#include "Dlg_Finder_Params.h"
#include "FSUtil.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/pump.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

TEST(FinderModules, BackFromTheReportSearchesAgainWithTheSameOptions)
{
    for (const wchar_t* d : {L"\\My Documents", L"\\My Documents\\big", L"\\My Documents\\big\\inner"})
        CreateDirectoryW(d, nullptr);
    ASSERT_TRUE(testkit::WriteBytes(L"\\My Documents\\big\\inner\\data.bin", std::string(300000, 'd')));
    CCfg::LoadSettings();
    std::map<UINT, int> seen;
    std::vector<std::wstring> reportItems;
    std::vector<int> counts;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        seen[id]++;
        if (id == IDD_LARGEFOLDERS_PARAMS) {
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [h] {
                    SetDlgItemTextW(h, IDC_FP_COUNT, L"3");
                    testkit::PostClick(h, IDC_HDR_NEXT);
                });
        } else if (id == IDD_FILE_ENUMERATOR) {
            HWND list = GetDlgItem(h, IDC_FE_LIST);
            testkit::When(
                h, [h] { return IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT)) != FALSE; },
                [h, list, &counts] {
                    counts.push_back(ListView_GetItemCount(list));
                    testkit::PostClick(h, IDC_HDR_NEXT);
                });
        } else if (id == IDD_REPORT) {
            HWND list = GetDlgItem(h, IDC_REPORT_LIST);
            int nReport = seen[id];
            testkit::When(
                h, [list] { return ListView_GetItemCount(list) > 0; },
                [h, list, nReport, &reportItems] {
                    for (int r = 0; r < ListView_GetItemCount(list); r++)
                        reportItems.push_back(testkit::ItemText(list, r, 0));
                    testkit::PostClick(h, nReport == 1 ? IDC_HDR_BACK : IDC_HDR_CANCEL);
                });
        } else if (id == IDD_MSGBOX_NOTICE) {
            testkit::PostClick(h, IDC_MSG_CLOSE);
        }
    });
    CTarnwellProDlg dlg;
    EXPECT_TRUE(dlg.ACT_FindLargeFolders());
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(seen[IDD_LARGEFOLDERS_PARAMS], 1);
    EXPECT_EQ(seen[IDD_FILE_ENUMERATOR], 2);
    EXPECT_EQ(seen[IDD_REPORT], 2);
    EXPECT_EQ(CCfg::m_recLargeFolders.LFoE_MaxFolderCount, 3u);
    // Both searches kept the chosen count.
    EXPECT_EQ(counts, (std::vector<int>{3, 3}));
    ASSERT_FALSE(reportItems.empty());
    EXPECT_EQ(reportItems[0], L"Number of folders scanned:");
    EXPECT_NE(std::find(reportItems.begin(), reportItems.end(), L"Folder: big"), reportItems.end());
}

// A deletion that names its file shows the program's wait popup, which is gone
// once the deletion returns; one without a name shows none. The popup lives
// only inside the call, so its texts are read as it is destroyed.
namespace {
std::vector<std::wstring> g_waitTexts;
LRESULT CALLBACK WaitPopupHook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_DESTROYWND && GetDlgItem((HWND)wp, IDC_WAIT_TITLE)) {
        wchar_t title[128] = L"", details[128] = L"";
        GetDlgItemTextW((HWND)wp, IDC_WAIT_TITLE, title, 128);
        GetDlgItemTextW((HWND)wp, IDC_WAIT_DETAILS, details, 128);
        g_waitTexts.push_back(std::wstring(title) + L"|" + details);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
}  // namespace

TEST(FinderModules, NamedDeletionsShowTheWaitPopup)
{
    g_waitTexts.clear();
    HHOOK hook = SetWindowsHookExW(WH_CBT, WaitPopupHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    const wchar_t* path = L"\\My Documents\\wait.bin";
    ASSERT_TRUE(testkit::WriteBytes(path, "w"));
    EXPECT_TRUE(CFSUtil::DeleteFile(path, L"wait.bin"));
    ASSERT_TRUE(testkit::WriteBytes(path, "w"));
    EXPECT_TRUE(CFSUtil::DeleteFile(path, nullptr));
    UnhookWindowsHookEx(hook);
    const std::vector<std::wstring> expected = {L"Deleting \"wait.bin\"...|Deleting file, please wait..."};
    EXPECT_EQ(expected, g_waitTexts);
}
