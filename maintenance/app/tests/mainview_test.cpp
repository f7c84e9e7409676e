// The main dialog's views and layout on a fresh configuration, run in-process
// inside a device (the first paint builds the header bar once per process, so
// one run of the dialog goes through every step): the divider and its drag,
// the view modes and the "Show" pop-up, the View toggles, rotation and the
// Rotate sub-menu, the shortcuts, the power button, and what Exit saves.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "Cfg.h"
#include "Monitor.h"
#include "RegHelper.h"
#include "StorageDlgsRes.h"
#include "TarnwellProDlg.h"
#include "TarnwellRes.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/threads.h"
#include "testkit/test_device.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

CRect ChildRect(HWND dlg, int id)
{
    CRect rc;
    GetWindowRect(GetDlgItem(dlg, id), &rc);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void Command(HWND h, UINT id) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void Mouse(HWND h, UINT msg, int y) { SendMessageW(h, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(120, y)); }

// The View menu as the menu bar holds it (OS 5 and up: File's second sub-menu).
HMENU ViewMenu(HWND menuBar)
{
    HMENU file = (HMENU)SendMessageW(menuBar, SHCMBM_GETSUBMENU, 0, IDM_MB_FILE);
    HMENU view = file ? GetSubMenu(file, 1) : nullptr;
    HMENU old = (HMENU)SendMessageW(menuBar, SHCMBM_GETSUBMENU, 0, IDM_MB_VIEW);
    return view ? view : old;
}

bool Checked(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

std::string g_profile;

void WriteProfile(const std::string& extra)
{
    testkit::WriteBytes(ce::DeviceDir() + L"profile.ini", g_profile + "\r\n" + extra);
}

// A menu as "Parent>Item=id" lines in order, "-" for a separator, a
// sub-menu as its name followed by its own lines.
void Flatten(HMENU m, const std::wstring& path, std::vector<std::wstring>& out)
{
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        wchar_t text[64] = L"";
        MENUITEMINFOW mii = {sizeof mii};
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        mii.dwTypeData = text;
        mii.cch = 64;
        GetMenuItemInfoW(m, i, TRUE, &mii);
        if (mii.fType & MFT_SEPARATOR) {
            out.push_back(path + L"-");
        } else if (mii.hSubMenu) {
            out.push_back(path + text);
            Flatten(mii.hSubMenu, path + text + L">", out);
        } else {
            out.push_back(path + text + L"=" + std::to_wstring(mii.wID));
        }
    }
}

}  // namespace

// The menu bars' menus hold the product's items with their ids, and their
// texts whole (a raised o, U+00BA, after the angles of the Rotate items).
TEST(MainView, MenuBarMenusHoldTheirItems)
{
    const std::vector<std::wstring> rotate = {
        L"Rotate>Rotate 90\u00BA CW=33121",     L"Rotate>Rotate 90\u00BA CCW=33122",
        L"Rotate>Rotate 180\u00BA=33123",       L"Rotate>-",
        L"Rotate>Portrait (0\u00BA)=33124",     L"Rotate>Landscape (90\u00BA)=33125",
        L"Rotate>Portrait (180\u00BA)=33126",   L"Rotate>Landscape (270\u00BA)=33127",
    };
    auto withRotate = [&](std::vector<std::wstring> head, const std::wstring& at) {
        head.push_back(at + L"Rotate");
        for (const std::wstring& r : rotate)
            head.push_back(at + r);
        return head;
    };
    std::vector<std::wstring> oldBar = {L"File", L"File>Exit=32778", L"Edit", L"Edit>Settings=32788", L"View",
                                        L"View>Header=32792", L"View>Details=32791", L"View>-"};
    oldBar = withRotate(oldBar, L"View>");
    for (LPCWSTR line : {L"Help", L"Help>About=32789", L"Help>Help=32790"})
        oldBar.push_back(line);
    std::vector<std::wstring> newBar = {L"Launch", L"Launch>Launch=33144", L"File", L"File>Help",
                                        L"File>Help>About=32789", L"File>Help>Help=32790", L"File>View",
                                        L"File>View>Header=32792", L"File>View>Details=32791", L"File>View>-"};
    newBar = withRotate(newBar, L"File>View>");
    for (LPCWSTR line : {L"File>Edit", L"File>Edit>Settings=32788", L"File>-", L"File>Exit=32778"})
        newBar.push_back(line);
    const struct {
        UINT id;
        const std::vector<std::wstring>& items;
    } kBars[] = {{IDR_MENUBAR_OLD, oldBar}, {IDR_MENUBAR_NEW, newBar}};
    for (const auto& bar : kBars) {
        HMENU m = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bar.id));
        ASSERT_NE(nullptr, m) << bar.id;
        std::vector<std::wstring> got;
        Flatten(m, L"", got);
        DestroyMenu(m);
        EXPECT_EQ(bar.items, got) << "menu " << bar.id;
    }
}

TEST(MainView, LayoutViewsAndCommandsOnAFreshConfiguration)
{
    StartWithFreshConfiguration();
    g_profile = testkit::ReadBytes(ce::DeviceDir() + L"profile.ini");
    WriteProfile(testkit::ScreenProfile(240, 320));

    CTarnwellProDlg dlg;
    bool done = false;
    CRect rcClient, rcList, rcPane, rcDragged, rcHigh, rcLow, rcNoHeader, rcNoDetails, rcDetailsAgain, rcClamped;
    CRect rcLandscape;
    int nHeaderHeight = 0, nClampedPane = 0;
    std::vector<DWORD> listTypes;
    std::vector<ce::agent::MenuItem> showItems;
    bool headerCheckedOff = true, headerHidden = false, landscapeChecked = false, portraitCheckedAfter = false;
    bool rotateGreyed = false, noRotationChecked = true, graphFed = false;
    int freeRamShown = 0;
    bool staysAfterEnter = false;
    std::string shortcutLog;
    std::vector<std::wstring> buttonTexts;
    int aboutShown = 0, threadsBefore = 0, threadsAfter = -1;
    DWORD gdiBefore = 0, gdiAfter = 1;
    std::wstring aboutProduct;

    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id == IDD_ABOUT) {
            if (aboutShown++ == 0) {
                aboutProduct = ce::agent::ReadControl(h, IDC_ABOUT_PRODUCT).text;
                ce::agent::CaptureWindow(h, testkit::Artifact(L"about_box.png"));
            }
            ce::agent::Click(h, IDC_ABOUT_CLOSE);
            return;
        }
        if (id == IDD_COMPACT_MEMORY) {  // the shortcut's module page: left at once
            ++freeRamShown;
            testkit::PostClick(h, IDC_HDR_CANCEL);
            return;
        }
        if (id != IDD_TARNWELLPRO_DIALOG)
            return;
        testkit::When(
            h, [&] { return dlg.m_bLayoutReady && dlg.m_hWndMenuBar != nullptr; },
            [&, h] {
                GetClientRect(h, &rcClient);
                rcList = ChildRect(h, IDC_MODULE_LIST);
                rcPane = ChildRect(h, IDC_DESCRIPTION);
                nHeaderHeight = ChildRect(h, IDC_HEADER_BAR).Height();
                for (UINT nButton : {IDM_HDR_SHOW, IDM_HDR_SHORTCUTS}) {
                    wchar_t text[32] = L"";
                    SendMessageW(GetDlgItem(h, IDC_HEADER_BAR), TB_GETBUTTONTEXTW, nButton, (LPARAM)text);
                    buttonTexts.push_back(text);
                }
                graphFed = testkit::PumpUntil([&] { return !dlg.m_wndHeaderBar.m_wndGraph.GetLabel().IsEmpty(); });

                // The divider: grabbed inside its band, moved within the limits only.
                int p = rcList.bottom;
                Mouse(h, WM_LBUTTONDOWN, p + 1);
                Mouse(h, WM_MOUSEMOVE, 150);
                rcDragged = ChildRect(h, IDC_MODULE_LIST);
                Mouse(h, WM_MOUSEMOVE, 24 + 25);
                rcHigh = ChildRect(h, IDC_MODULE_LIST);
                Mouse(h, WM_MOUSEMOVE, rcClient.bottom - 26);
                rcLow = ChildRect(h, IDC_MODULE_LIST);
                Mouse(h, WM_LBUTTONUP, rcClient.bottom - 26);

                // Each view command sets the list's type; screenshots of each.
                const UINT views[] = {IDM_VIEW_SMALLICONS, IDM_VIEW_LARGEICONS, IDM_VIEW_REPORT, IDM_VIEW_LIST};
                const wchar_t* shots[] = {L"main_small_icons.png", L"main_large_icons.png", L"main_report.png",
                                          L"main_list.png"};
                for (int i = 0; i < 4; ++i) {
                    Command(h, views[i]);
                    listTypes.push_back(GetWindowLongW(GetDlgItem(h, IDC_MODULE_LIST), GWL_STYLE) & LVS_TYPEMASK);
                    ce::agent::CaptureWindow(h, testkit::Artifact(shots[i]));
                }
                ce::agent::CaptureWindow(GetDlgItem(h, IDC_HEADER_BAR), testkit::Artifact(L"header_bar.png"));

                // The "Show" pop-up marks the current mode; dismissed.
                ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
                    showItems = m.items;
                    return 0;
                });
                Command(h, IDM_HDR_SHOW);
                // A shortcut starts its action directly.
                size_t nLogBefore = testkit::ReadBytes(std::wstring(GetLogFilePath())).size();
                ce::agent::SetMenuListener([&](const ce::agent::PopupMenu&) { return IDM_SC_COMPACT_MEMORY; });
                Command(h, IDM_HDR_SHORTCUTS);
                // Until the module has returned from its page.
                testkit::PumpUntil([&] {
                    std::string log = testkit::ReadBytes(std::wstring(GetLogFilePath()));
                    return log.find("CTarnwellProDlg::ACT_CompactMemory()\r\n", nLogBefore) != std::string::npos;
                });
                shortcutLog = testkit::ReadBytes(std::wstring(GetLogFilePath())).substr(nLogBefore);
                ce::agent::SetMenuListener(nullptr);

                // View toggles.
                HMENU view = ViewMenu(dlg.m_hWndMenuBar);
                Command(h, IDM_VIEW_HEADER);
                rcNoHeader = ChildRect(h, IDC_MODULE_LIST);
                headerHidden = !IsWindowVisible(GetDlgItem(h, IDC_HEADER_BAR));
                headerCheckedOff = view && Checked(view, IDM_VIEW_HEADER);
                Command(h, IDM_VIEW_HEADER);
                Command(h, IDM_VIEW_DETAILS);
                rcNoDetails = ChildRect(h, IDC_MODULE_LIST);
                Command(h, IDM_VIEW_DETAILS);
                rcDetailsAgain = ChildRect(h, IDC_MODULE_LIST);

                // A stored position near the bottom keeps the pane's least height.
                CCfg::LauncherSliderPos = (DWORD)(rcClient.bottom - 3);
                dlg.RecalcLayout(TRUE);
                rcClamped = ChildRect(h, IDC_MODULE_LIST);
                nClampedPane = ChildRect(h, IDC_DESCRIPTION).Height();

                // Landscape: laid out again at 320x240, the check mark moves.
                Command(h, IDM_ROTATE_LANDSCAPE);
                testkit::PumpUntil([&] {
                    CRect rc;
                    GetClientRect(h, &rc);
                    return rc.Width() > rc.Height();
                });
                rcLandscape = ChildRect(h, IDC_DESCRIPTION);
                ce::agent::CaptureScreen(testkit::Artifact(L"main_320x240.png"));
                HMENU rotate = view ? GetSubMenu(view, 3) : nullptr;
                landscapeChecked =
                    rotate && Checked(rotate, IDM_ROTATE_LANDSCAPE) && !Checked(rotate, IDM_ROTATE_PORTRAIT);
                Command(h, IDM_ROTATE_PORTRAIT);
                portraitCheckedAfter = rotate && Checked(rotate, IDM_ROTATE_PORTRAIT);

                // A device that cannot turn: the Rotate sub-menu is grey, nothing checked.
                WriteProfile(testkit::ScreenProfile(240, 320) + "Orientations=0\r\n");
                dlg.UpdateMenuBar();
                rotateGreyed = view && (GetMenuState(view, 3, MF_BYPOSITION) & MF_GRAYED);
                noRotationChecked = rotate && Checked(rotate, IDM_ROTATE_PORTRAIT);
                WriteProfile(testkit::ScreenProfile(240, 320));

                // The About box fifty times: nothing of it stays behind.
                threadsBefore = testkit::ThreadsOfThisProcess();
                gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
                for (int i = 0; i < 50; ++i)
                    Command(h, IDM_ABOUT);
                threadsAfter = testkit::ThreadsOfThisProcess();
                gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

                Command(h, IDM_HDR_POWER);
                // Enter on the module list (the dialog's OK) must not end the program.
                SetFocus(GetDlgItem(h, IDC_MODULE_LIST));
                SendMessageW(h, WM_COMMAND, IDOK, 0);
                staysAfterEnter = IsWindowVisible(h) != FALSE;
                done = true;
                testkit::PostCommand(h, IDM_EXIT);
            });
    });
    dlg.DoModal();
    ce::agent::SetDialogListener(nullptr);
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    ASSERT_TRUE(done);
    EXPECT_TRUE(staysAfterEnter) << "Enter ended the program without a question";

    // 240x268 client on 240x320: the divider at two thirds.
    EXPECT_EQ(CRect(0, 0, 240, 268), rcClient);
    EXPECT_EQ(std::max(24, nHeaderHeight), rcList.top) << "the list starts below the header bar";
    EXPECT_EQ(178, rcList.bottom);
    EXPECT_EQ(182, rcPane.top);
    EXPECT_EQ(267, rcPane.bottom);
    EXPECT_GT(nHeaderHeight, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"Show", L"Shortcuts"}), buttonTexts);
    EXPECT_TRUE(graphFed) << "the timer feeds the graph";

    EXPECT_EQ(149, rcDragged.bottom) << "grabbed one pixel into the band";
    EXPECT_EQ(149, rcHigh.bottom) << "49 pixels below the top is too high";
    EXPECT_EQ(149, rcLow.bottom) << "26 pixels above the bottom is too low";

    EXPECT_EQ((std::vector<DWORD>{LVS_SMALLICON, LVS_ICON, LVS_REPORT, LVS_LIST}), listTypes);
    ASSERT_EQ(4u, showItems.size());
    for (const auto& item : showItems)
        EXPECT_EQ(item.id == IDM_VIEW_LIST, item.checked) << item.id;
    ASSERT_EQ(1, freeRamShown);
    EXPECT_NE(std::string::npos, shortcutLog.find("CTarnwellProDlg::ACT_CompactMemory()...")) << shortcutLog;
    EXPECT_EQ(std::string::npos, shortcutLog.find("Action is")) << "no dispatch line for a shortcut";

    EXPECT_TRUE(headerHidden);
    EXPECT_FALSE(headerCheckedOff);
    EXPECT_EQ(1, rcNoHeader.top) << "without the header bar, the list starts at the margin";
    EXPECT_EQ(267, rcNoDetails.bottom);
    EXPECT_EQ(149, rcDetailsAgain.bottom);

    EXPECT_EQ(268 - 1 - 26 - 4, rcClamped.bottom);
    EXPECT_GE(nClampedPane, 26);

    EXPECT_EQ(320 - 1, rcLandscape.right) << "laid out at 320x240";
    EXPECT_TRUE(landscapeChecked);
    EXPECT_TRUE(portraitCheckedAfter);
    EXPECT_TRUE(rotateGreyed);
    EXPECT_FALSE(noRotationChecked);
    EXPECT_FALSE(testkit::DeviceEvents("power off").empty()) << "the power button";
    EXPECT_EQ(50, aboutShown);
    EXPECT_EQ(L"Tarnwell Professional", aboutProduct);
    EXPECT_EQ(threadsBefore, threadsAfter);
    EXPECT_EQ(gdiBefore, gdiAfter);

    // Exit saved the view mode; nothing of the graph is left running.
    DWORD dwMode = 99;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(dwMode, L"LauncherViewMode", 99));
    EXPECT_EQ(2u, dwMode);
    EXPECT_FALSE(CMonitor::HasProbeThread());
}
