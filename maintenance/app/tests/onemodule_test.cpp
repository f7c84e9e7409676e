// One module at a time: Free RAM's page is up over the main dialog, whose
// menu bar stays on the screen below it; each way of the main dialog to start
// a module is tried there, and none stacks a second page over the first; the
// start's own work waits.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "RegHelper.h"
#include "StorageDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/placement.h"
#include "testkit/pump.h"

#include <functional>
#include <string>
#include <vector>

TEST(OneModule, NothingOfTheMainDialogStartsASecondWhileOneRuns)
{
    StartWithFreshConfiguration();
    RegHelper::SetProfileDWORD(L"DblClickActivation", 0);

    CTarnwellProDlg dlg;
    HWND first = nullptr;
    const char* attempt = "";
    std::vector<std::string> stackedBy;
    bool menuBarEnabled = true, launchKeyTapped = false, tried = false, startUpWaited = false;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_COMPACT_MEMORY && first) {
            stackedBy.push_back(attempt);
            testkit::PostClick(h, IDC_HDR_CANCEL);
            return;
        }
        if (id == IDD_COMPACT_MEMORY) {
            first = h;
            testkit::When(
                h, [h] { return IsWindowVisible(h) != FALSE; },
                [&, h] {
                    HWND main = dlg.m_hWnd, list = GetDlgItem(main, IDC_MODULE_LIST);
                    RECT r;
                    ListView_GetItemRect(list, 1, &r, LVIR_ICON);
                    const LPARAM freeRam = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    menuBarEnabled = IsWindowEnabled(dlg.m_hWndMenuBar) != FALSE;
                    const struct {
                        const char* what;
                        std::function<void()> start;
                    } attempts[] = {
                        {"a tap on the menu bar's Launch",
                         [&] {
                             launchKeyTapped = testkit::TapAtCentre(
                                 FindWindowExW(dlg.m_hWndMenuBar, nullptr, L"BUTTON", L"Launch"));
                         }},
                        {"the menu bar's Launch command",
                         [&] { SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_LAUNCH_SELECTED, 0), 0); }},
                        {"a tap on the selected module", [&] { SendMessageW(main, WM_LISTCTRLEX_TAP, 0, freeRam); }},
                        {"the Shortcuts menu's Free RAM",
                         [&] { SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_SC_COMPACT_MEMORY, 0), 0); }},
                    };
                    for (const auto& a : attempts) {
                        attempt = a.what;
                        a.start();
                        testkit::PumpMessages();
                    }
                    // The start's own work (a job a restart left) comes from a timer.
                    startUpWaited = !dlg.DoStartUpWork();
                    tried = true;
                    testkit::PostClick(h, IDC_HDR_CANCEL);
                    testkit::When(
                        main, [h] { return !IsWindow(h); }, [main] { testkit::PostCommand(main, IDM_EXIT); });
                });
            return;
        }
        if (id != IDD_TARNWELLPRO_DIALOG)
            return;
        // The menu bar comes with the first paint.
        testkit::When(
            h, [&] { return dlg.m_bLayoutReady && dlg.m_hWndMenuBar != nullptr; },
            [&, h] {
                ListView_SetItemState(GetDlgItem(h, IDC_MODULE_LIST), 1, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
                testkit::PostCommand(h, IDM_LAUNCH_SELECTED);
            });
    });
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}

    ASSERT_TRUE(tried) << "Free RAM's page never came up";
    for (const std::string& by : stackedBy)
        ADD_FAILURE() << "a second Free RAM page over the first, started by " << by;
    EXPECT_FALSE(menuBarEnabled) << "the main dialog's menu bar answers while a module's page is up";
    EXPECT_TRUE(startUpWaited) << "the start-up work ran while a module's page is up";
    EXPECT_FALSE(launchKeyTapped) << "the menu bar's Launch took a tap while a module's page is up";
    std::string log = testkit::ReadBytes(GetLogFilePath().GetString());
    EXPECT_NE(std::string::npos, log.find("  A module is running, not starting another")) << log;
}
