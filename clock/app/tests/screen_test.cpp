// The main dialog on the eight screens the program lays out for, the rotation
// commands and a device that cannot rotate. Screenshots go to
// <artifacts>/corvanta.
#include "app_fixture.h"

#include "AppServices.h"
#include "DlgAbout.h"
#include "DlgSettContainer.h"
#include "EngineUI.h"
#include "SettSheetRes.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "ScreenModes.h"
#include "ScreenRotation.h"

namespace {

HMENU ViewMenu(CCorvantaDlg& dlg)
{
    HMENU hFile = (HMENU)SendMessageW(dlg.GetMenuBar(), SHCMBM_GETSUBMENU, 0, IDS_FILE);
    return hFile ? GetSubMenu(hFile, 1) : nullptr;
}

bool Checked(HMENU hMenu, UINT nID) { return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// The list and the help pane fill the client area's width below each other,
// the help pane on its bottom edge (the frame and the menu bar leave the
// client area smaller than the screen).
void ExpectLaidOut(CCorvantaDlg& dlg, const std::string& what)
{
    ce::agent::ControlState list = ce::agent::ReadControl(dlg.m_hWnd, IDC_INFO_LIST);
    ce::agent::ControlState help = ce::agent::ReadControl(dlg.m_hWnd, IDC_HELP_TEXT);
    RECT client;
    GetClientRect(dlg.m_hWnd, &client);
    EXPECT_EQ(list.rect.left, ScaleForScreen(1)) << what;
    EXPECT_EQ(list.rect.right, client.right - ScaleForScreen(1)) << what;
    EXPECT_EQ(help.rect.left, ScaleForScreen(1)) << what;
    EXPECT_EQ(help.rect.right, client.right - ScaleForScreen(1)) << what;
    EXPECT_GT(list.rect.bottom - list.rect.top, 0) << what;
    EXPECT_LE(list.rect.bottom, help.rect.top) << what;
    EXPECT_EQ(help.rect.bottom, client.bottom - ScaleForScreen(1)) << what;
}

struct ScreenCase {
    int w, h;
    int mode;
    int hiRes;
} const kScreens[] = {
    {240, 320, eScreenMode_240x320, 0}, {320, 240, eScreenMode_320x240, 0}, {480, 640, eScreenMode_480x640, 1},
    {640, 480, eScreenMode_640x480, 1}, {240, 240, eScreenMode_240x240, 0}, {480, 480, eScreenMode_480x480, 1},
    {480, 800, eScreenMode_480x800, 1}, {800, 480, eScreenMode_800x480, 1},
};

}  // namespace

using ScreenTest = AppTest;

TEST_F(ScreenTest, MainDialogOnEveryScreen)
{
    for (const ScreenCase& c : kScreens) {
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(c.w, c.h)));
        RunProgram([&](CCorvantaDlg& dlg) {
            EXPECT_EQ(GetScreenMode(), c.mode) << size;
            EXPECT_EQ(IsHiResScreen(), c.hiRes) << size;
            ExpectLaidOut(dlg, size);
            EXPECT_TRUE(ce::agent::CaptureScreen(
                testkit::Artifact(L"corvanta\\main_" + std::wstring(size.begin(), size.end()) + L".png")));
        });
    }
    testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
}

TEST_F(ScreenTest, AboutBoxOnEveryScreen)
{
    // The product line by the screen's table: portrait, landscape or square,
    // in dialog units of 7 x 14 pixels, doubled on high-resolution screens.
    const RECT kProductLine[] = {
        {12, 36, 231, 50}, {12, 33, 306, 47}, {24, 73, 462, 101}, {24, 66, 612, 94},
        {12, 33, 231, 47}, {24, 66, 462, 94}, {24, 73, 462, 101}, {24, 66, 612, 94},
    };
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        const ScreenCase& c = kScreens[i];
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        UseScreen(c.w, c.h);
        bool bShown = false;
        ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
            if (templateId != IDD_ABOUT)
                return;
            bShown = true;
            EXPECT_EQ(ce::agent::ReadControl(h, IDC_ABOUT_PRODUCT).text, corvanta::GetProductName()) << size;
            EXPECT_EQ(ce::agent::ReadControl(h, IDC_ABOUT_VERSION).text, L"v" + GetVersionString()) << size;
            EXPECT_EQ(ce::agent::ReadControl(h, IDC_ABOUT_SITE).text, GetWebSiteURL()) << size;
            RECT product = ce::agent::ReadControl(h, IDC_ABOUT_PRODUCT).rect;
            EXPECT_TRUE(EqualRect(&product, &kProductLine[i]))
                << size << ": " << product.left << "," << product.top << "," << product.right << "," << product.bottom;
            ce::agent::ControlState close = ce::agent::ReadControl(h, IDC_ABOUT_CLOSE);
            EXPECT_EQ(close.text, L"Close") << size;
            RECT rc;
            GetClientRect(h, &rc);
            EXPECT_LE(close.rect.bottom, rc.bottom) << size << ": the close button is on the screen";
            EXPECT_TRUE(ce::agent::CaptureScreen(
                testkit::Artifact(L"corvanta\\about_" + std::wstring(size.begin(), size.end()) + L".png")));
            ce::agent::Click(h, IDC_ABOUT_CLOSE);
        });
        CDlgAbout dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK) << size;
        EXPECT_TRUE(bShown) << size;
        ce::agent::SetDialogListener(nullptr);
    }
    UseScreen(240, 320);
}

TEST_F(ScreenTest, SettingsPageOnEveryScreen)
{
    // The Debug page, the fullest: every control inside the page and above its buttons.
    const int kControls[] = {IDC_SETT_LOG_FOLDER, IDC_SETT_LOG_EMERG, IDC_SETT_LOG_WARN, IDC_SETT_LOG_DEBUG,
                             IDC_SETT_LOG_NOTICE, IDC_SETT_LOG_TRUNCATE};
    for (const ScreenCase& c : kScreens) {
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        UseScreen(c.w, c.h);
        bool bShown = false;
        ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
            if (templateId != IDD_SETT_STARTUP || bShown)
                return;
            bShown = true;
            HWND sheet = GetParent(h);
            SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
            HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            testkit::PumpMessages();
            RECT client;
            GetClientRect(page, &client);
            RECT ok = ce::agent::ReadControl(page, IDC_SETT_OK).rect;
            RECT cancel = ce::agent::ReadControl(page, IDC_SETT_CANCEL).rect;
            EXPECT_LT(cancel.right, ok.left) << size << ": Cancel stands left of Ok";
            EXPECT_LE(ok.bottom, client.bottom) << size << ": the page's buttons are on it";
            RECT okOnScreen, work = ce::WorkArea();
            GetWindowRect(GetDlgItem(page, IDC_SETT_OK), &okOnScreen);
            EXPECT_LE(okOnScreen.bottom, work.bottom) << size << ": above the menu bar";
            for (int id : kControls) {
                RECT rc = ce::agent::ReadControl(page, id).rect;
                EXPECT_GT(rc.bottom - rc.top, 0) << size << ": control " << id;
                EXPECT_LE(rc.right, client.right) << size << ": control " << id;
                EXPECT_LE(rc.bottom, ok.top) << size << ": control " << id;
            }
            EXPECT_TRUE(ce::agent::CaptureScreen(
                testkit::Artifact(L"corvanta\\settings_" + std::wstring(size.begin(), size.end()) + L".png")));
            testkit::PostClick(page, IDC_SETT_CANCEL);
        });
        CDlg_Sett_Container sheet(nullptr);
        sheet.DoModal();
        EXPECT_TRUE(bShown) << size;
        ce::agent::SetDialogListener(nullptr);
    }
    UseScreen(240, 320);
}

TEST_F(ScreenTest, AboutBoxFollowsARotation)
{
    UseScreen(240, 320);
    bool bShown = false;
    ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
        if (templateId != IDD_ABOUT)
            return;
        bShown = true;
        auto productAt = [h](const RECT& expected) {
            RECT rc = ce::agent::ReadControl(h, IDC_ABOUT_PRODUCT).rect;
            return EqualRect(&rc, &expected) != FALSE;
        };
        ASSERT_TRUE(RotateScreen(90));
        EXPECT_TRUE(testkit::PumpUntil([&] { return productAt({12, 33, 306, 47}); })) << "landscape table";
        ASSERT_TRUE(RotateScreen(0));
        EXPECT_TRUE(testkit::PumpUntil([&] { return productAt({12, 36, 231, 50}); })) << "portrait table";
        ce::agent::Click(h, IDC_ABOUT_CLOSE);
    });
    CDlgAbout dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bShown);
    ce::agent::SetDialogListener(nullptr);
    UseScreen(240, 320);
}

TEST_F(ScreenTest, RotationCommandsTurnAndRelayOut)
{
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320)));
    RunProgram([](CCorvantaDlg& dlg) {
        HMENU hView = ViewMenu(dlg);
        ASSERT_TRUE(hView);
        EXPECT_TRUE(Checked(hView, ID_ORIENT_0));
        SendMessageW(dlg.m_hWnd, WM_COMMAND, ID_ORIENT_90, 0);
        ASSERT_TRUE(testkit::PumpUntil([] { return GetScreenMode() == eScreenMode_320x240; }));
        testkit::PumpMessages();
        ExpectLaidOut(dlg, "turned to 90");
        EXPECT_TRUE(Checked(hView, ID_ORIENT_90));
        EXPECT_FALSE(Checked(hView, ID_ORIENT_0));
        SendMessageW(dlg.m_hWnd, WM_COMMAND, ID_ROTATE_CW, 0);  // a quarter turn back
        ASSERT_TRUE(testkit::PumpUntil([] { return GetScreenMode() == eScreenMode_240x320; }));
        testkit::PumpMessages();
        ExpectLaidOut(dlg, "turned back");
        EXPECT_TRUE(Checked(hView, ID_ORIENT_0));
    });
}

TEST_F(ScreenTest, DeviceThatCannotRotateGreysTheSubMenu)
{
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320) + "Orientations=0\r\n"));
    RunProgram([](CCorvantaDlg& dlg) {
        HMENU hView = ViewMenu(dlg);
        ASSERT_TRUE(hView);
        EXPECT_TRUE(GetMenuState(hView, 3, MF_BYPOSITION) & MF_GRAYED);
        SendMessageW(dlg.m_hWnd, WM_COMMAND, ID_ORIENT_90, 0);
        EXPECT_EQ(GetScreenMode(), eScreenMode_240x320) << "nothing turns";
    });
    testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
}
