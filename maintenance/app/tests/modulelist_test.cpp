// The main dialog's module list run in-process: 21 modules with name and
// title, the description pane, launching by menu-bar command and by a single
// tap, and the dispatch of an id that names no module.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "RegHelper.h"
#include "StorageDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <string>
#include <vector>

namespace {

std::wstring Text(HWND list, int row, int col)
{
    wchar_t buf[128] = L"";
    ListView_GetItemText(list, row, col, buf, 128);
    return buf;
}

class CProbeDlg : public CTarnwellProDlg {
public:
    using CTarnwellProDlg::LaunchAction;
};

}  // namespace

TEST(ModuleList, ListsTheModulesAndLaunchesThemBySelectionAndTap)
{
    StartWithFreshConfiguration();
    RegHelper::SetProfileDWORD(L"DblClickActivation", 0);

    CProbeDlg dlg;
    int rows = -1;
    std::vector<std::wstring> names, titles;
    std::wstring description;
    std::vector<std::wstring> notices;
    BOOL unknownLaunched = TRUE;
    int step = 0;
    HWND list = nullptr;
    bool outlookOptionsShown = false, freeRamShown = false;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_PIM_CLEANUP_PARAMS) {
            // "Outlook cleanup" opens its options page: leave it, then the program.
            outlookOptionsShown = true;
            testkit::PostClick(h, IDC_HDR_CANCEL);
            testkit::When(
                dlg.m_hWnd, [h] { return !IsWindow(h); }, [&dlg] { testkit::PostCommand(dlg.m_hWnd, IDM_EXIT); });
            return;
        }
        if (id == IDD_COMPACT_MEMORY) {
            // "Free RAM" opens its page: leave it, then a single tap on
            // "Outlook cleanup" selects and starts that.
            freeRamShown = true;
            testkit::PostClick(h, IDC_HDR_CANCEL);
            testkit::When(
                dlg.m_hWnd, [h] { return !IsWindow(h); },
                [&] {
                    RECT r;
                    ListView_GetItemRect(list, 2, &r, LVIR_ICON);
                    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    ce::SetNextGesture(0);
                    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
                    PostMessageW(list, WM_LBUTTONUP, 0, at);
                });
            return;
        }
        if (id == 853) {
            notices.push_back(ce::agent::ReadControl(h, 1047).text);
            ce::agent::Click(h, 1045);
            testkit::PostCommand(dlg.m_hWnd, IDM_EXIT);
            return;
        }
        if (id != 1002 || step++)
            return;
        list = GetDlgItem(h, 1051);
        rows = ListView_GetItemCount(list);
        for (int i = 0; i < rows; ++i) {
            names.push_back(Text(list, i, 0));
            titles.push_back(Text(list, i, 1));
        }
        unknownLaunched = dlg.LaunchAction(9);
        // "Free RAM" selected: the pane shows its description; the menu-bar Launch starts it.
        ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        description = ce::agent::ReadControl(h, 1052).text;
        testkit::PostCommand(h, IDM_LAUNCH_SELECTED);
    });
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    // The main dialog ends the program's message loop; this test goes on.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}

    ASSERT_EQ(21, rows);
    EXPECT_EQ(L"Card information", names[0]);
    EXPECT_EQ(L"Defragment", names[6]);
    EXPECT_EQ(L"Defragment volume", titles[6]);
    EXPECT_EQ(L"Find invalid shortucts", names[12]);
    EXPECT_EQ(L"Clean Outlook, Calendar, Tasks and Appointmens", titles[2]);
    EXPECT_EQ(L"Storage cache", names[20]);
    EXPECT_FALSE(unknownLaunched);
    EXPECT_EQ(0u, description.find(L"Defragments the memory allocated by all running processes")) << description;
    EXPECT_TRUE(freeRamShown);
    EXPECT_TRUE(outlookOptionsShown);
    EXPECT_TRUE(notices.empty()) << "no module said it is not available";
    std::string log;
    HANDLE f = CreateFileW(GetLogFilePath(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    char buf[4096];
    DWORD got;
    while (f != INVALID_HANDLE_VALUE && ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        log.append(buf, got);
    CloseHandle(f);
    EXPECT_NE(std::string::npos, log.find("  Unrecognized action, aborting!"));
    size_t a = log.find("  Action is 'laCompactMemory'...");
    size_t b = log.find("  Action is 'laPimCleanup'...");
    EXPECT_NE(std::string::npos, a) << log;
    EXPECT_LT(a, b);
}
