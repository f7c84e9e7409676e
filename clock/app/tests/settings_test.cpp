// The settings sheet run from the main dialog's Settings command, driven as a
// user would: the pages per family, what each page writes and marks, what Ok
// applies and saves, what Cancel puts back, and the auto-start shortcut.
#include "app_fixture.h"

#include "AppServices.h"
#include "CCfg.h"
#include "CConfig.h"
#include "CorvantaApp.h"
#include "DlgSettContainer.h"
#include "ProgramStart.h"
#include "SettSheetRes.h"
#include "SettingsStore.h"
#include "SpeedTypes.h"
#include "drivers/CXScaleCtrl.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <prsht.h>

#include <functional>
#include <string>

using namespace corvanta;

namespace {

// Tab positions on a PXA25x device.
enum { kStartup, kShell, kDebug, kScaleDef, kAvgn, kAdvanced, kXScale, kSounds, kButtons };

HWND ShowPage(HWND sheet, int nPage)
{
    SendMessageW(sheet, PSM_SETCURSEL, nPage, 0);
    return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

std::wstring TabText(HWND sheet, int nPage)
{
    HWND tabs = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    wchar_t text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, nPage, (LPARAM)&item);
    return text;
}

int TabCount(HWND sheet)
{
    return (int)SendMessageW((HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMCOUNT, 0, 0);
}

// Gives the Settings command of a main dialog that is not on the screen, so
// that what Ok applies runs as in the program.
class SettingsDlg : public CCorvantaDlg {
public:
    using CCorvantaDlg::OnSettings;
};

class SettingsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartEngine();
    }

    // Runs the Settings command; act gets the sheet once its first page is up
    // and ends it with a page's own Ok or Cancel.
    void RunSheet(const std::function<void(HWND sheet)>& act)
    {
        bool bActed = false;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != IDD_SETT_STARTUP || bActed)
                return;
            bActed = true;
            act(GetParent(h));
        });
        SettingsDlg dlg;
        dlg.OnSettings();
        ce::agent::SetDialogListener(nullptr);
        EXPECT_TRUE(bActed) << "the sheet never came up";
    }

    static void EndWith(HWND sheet, int nPage, int button) { testkit::PostClick(ShowPage(sheet, nPage), button); }
    static bool Stored(LPCWSTR name) { return Profile(name) != 0xBAD0BAD0; }
};

}  // namespace

TEST_F(SettingsTest, PagesFollowTheFamily)
{
    const std::wstring kPXA25x[] = {L"Startup",  L"Shell",  L"Debug",  L"Scale (Def)", L"AVGN",
                                    L"Advanced", L"XScale", L"Sounds", L"Buttons"};
    RunSheet([&](HWND sheet) {
        ASSERT_EQ(TabCount(sheet), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(TabText(sheet, i), kPXA25x[i]);
        EndWith(sheet, kStartup, IDC_SETT_CANCEL);
    });
    // Any other family has no flicker reduction.
    CConfig::PlatformType = 2;
    RunSheet([&](HWND sheet) {
        EXPECT_EQ(TabCount(sheet), 8);
        for (int i = 0; i < TabCount(sheet); ++i)
            EXPECT_NE(TabText(sheet, i), L"XScale");
        EndWith(sheet, kStartup, IDC_SETT_CANCEL);
    });
    CConfig::PlatformType = 1;
}

TEST_F(SettingsTest, ScaleThresholdsAreTakenOnlyInOrder)
{
    // List items run 5, 10, ... 95: the index of n is n / 5 - 1.
    struct Case {
        int up, down, max;
        DWORD storedUp, storedDown, storedMax;
    } const cases[] = {
        {60, 50, 80, 60, 50, 80},
        {50, 60, 70, 55, 45, 70},  // decrease above increase
        {60, 50, 60, 55, 45, 70},  // fastest not above increase
        {95, 5, 90, 55, 45, 70},
    };
    for (const Case& c : cases) {
        RunSheet([&](HWND sheet) {
            HWND page = ShowPage(sheet, kScaleDef);
            ce::agent::SelectCombo(page, IDC_SETT_TRIG_UP, c.up / 5 - 1);
            ce::agent::SelectCombo(page, IDC_SETT_TRIG_DOWN, c.down / 5 - 1);
            ce::agent::SelectCombo(page, IDC_SETT_TRIG_MAX, c.max / 5 - 1);
            // Leaving the page checks them; Ok on another page saves.
            EndWith(sheet, kSounds, IDC_SETT_OK);
        });
        std::string what = std::to_string(c.up) + "/" + std::to_string(c.down) + "/" + std::to_string(c.max);
        EXPECT_EQ(Profile(L"ScaleDefTrigUp"), c.storedUp) << what;
        EXPECT_EQ(Profile(L"ScaleDefTrigDown"), c.storedDown) << what;
        EXPECT_EQ(Profile(L"ScaleDefTrigMax"), c.storedMax) << what;
        EXPECT_EQ(CConfig::Tuning.dwScaleTrigUp, c.storedUp) << what;
    }
}

TEST_F(SettingsTest, OkWithoutAChangeSavesNothing)
{
    for (LPCWSTR name : {L"Btn_Is_Flat", L"ScaleDefTrigUp"})
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, SettingsStore::GetProfileKey().c_str(), name);
    RunSheet([&](HWND sheet) { EndWith(sheet, kButtons, IDC_SETT_OK); });
    EXPECT_FALSE(Stored(L"Btn_Is_Flat")) << "nothing was saved";
    EXPECT_FALSE(Stored(L"ScaleDefTrigUp"));

    // Leaving the Scale (Def) page always marks the scaling group: saved.
    RunSheet([&](HWND sheet) {
        ShowPage(sheet, kScaleDef);
        EndWith(sheet, kButtons, IDC_SETT_OK);
    });
    EXPECT_EQ(Profile(L"ScaleDefTrigUp"), 55u);
    EXPECT_EQ(Profile(L"Btn_Is_Flat"), 1u);
}

TEST_F(SettingsTest, EachControlWritesItsSettingAndOkSavesIt)
{
    struct Case {
        int page, control;
        int check;  // the box's new state
        LPCWSTR name;
        const DWORD* value;
    } const cases[] = {
        {kStartup, IDC_SETT_AUTOMIN, BST_CHECKED, L"AutoMin", &CConfig::AutoMin},
        {kShell, IDC_SETT_DBLCLICK, BST_CHECKED, L"DblClickActivation", &CCfg::DblClickActivation},
        {kShell, IDC_SETT_CLEARTYPE, BST_CHECKED, L"UseClearType", &CCfg::UseClearType},
        {kDebug, IDC_SETT_LOG_DEBUG, BST_CHECKED, L"AppLog_LogDebug", &AppLogConfig().dwLogDebug},
        {kDebug, IDC_SETT_LOG_TRUNCATE, BST_UNCHECKED, L"AppLog_TruncateLog", &AppLogConfig().dwTruncateLog},
        {kAdvanced, IDC_SETT_NO_BUILTIN_SCALING, BST_CHECKED, L"DisableBuiltInScaling",
         &CConfig::Tuning.dwDisableBuiltInScaling},
        {kSounds, IDC_SETT_SOUNDS, BST_UNCHECKED, L"Enable_Sounds", &CCfg::Enable_Sounds},
        {kButtons, IDC_SETT_BTN_ICONS, BST_UNCHECKED, L"Btn_Has_Icons", &CCfg::Btn_Has_Icons},
    };
    for (const Case& c : cases) {
        RunSheet([&](HWND sheet) {
            HWND page = ShowPage(sheet, c.page);
            ce::agent::SetCheck(page, c.control, c.check);
            EndWith(sheet, c.page, IDC_SETT_OK);
        });
        DWORD expected = c.check == BST_CHECKED ? 1 : 0;
        std::string name(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(*c.value, expected) << name;
        EXPECT_EQ(Profile(c.name), expected) << name;
    }
    // The flicker switch is the running value only.
    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kXScale);
        ce::agent::SetCheck(page, IDC_SETT_REDUCE_FLICKER, BST_UNCHECKED);
        EndWith(sheet, kXScale, IDC_SETT_OK);
    });
    EXPECT_EQ(CXScaleCtrl::m_dwReduceFlicker, 0u);
    EXPECT_FALSE(Stored(L"PXAReduceFlicker"));
    CXScaleCtrl::m_dwReduceFlicker = 1;
    // The decay is stored when it changed.
    RunSheet([&](HWND sheet) {
        ce::agent::SelectCombo(ShowPage(sheet, kAvgn), IDC_SETT_AVGN_DECAY, 29);
        EndWith(sheet, kAvgn, IDC_SETT_OK);
    });
    EXPECT_EQ(Profile(L"ScaleAvgnDecay"), 30u);
}

TEST_F(SettingsTest, CancelPutsBackTheStoredSettings)
{
    SetProfile(L"ScaleDefTrigUp", 60);
    SetProfile(L"ScaleDefTrigMax", 80);
    CCfg::LoadSettings();
    const DWORD dwLogInfo = AppLogConfig().dwLogInfo;
    RunSheet([&](HWND sheet) {
        ce::agent::SelectCombo(ShowPage(sheet, kScaleDef), IDC_SETT_TRIG_UP, 14);  // 75%
        ce::agent::SetCheck(ShowPage(sheet, kDebug), IDC_SETT_LOG_INFO, dwLogInfo ? BST_UNCHECKED : BST_CHECKED);
        EndWith(sheet, kDebug, IDC_SETT_CANCEL);
    });
    EXPECT_EQ(CConfig::Tuning.dwScaleTrigUp, 60u);
    EXPECT_EQ(Profile(L"ScaleDefTrigUp"), 60u);
    EXPECT_EQ(AppLogConfig().dwLogInfo, dwLogInfo);
}

TEST_F(SettingsTest, AutoStartShortcutFollowsTheBoxAtOnce)
{
    const std::wstring link = CDlg_Sett_Startup::AutoStartLinkPath();
    ASSERT_EQ(link, L"\\Windows\\StartUp\\QVRAutoStart.lnk");
    DeleteFileW(link.c_str());
    std::wstring target;
    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kStartup);
        EXPECT_EQ(ce::agent::ReadControl(page, IDC_SETT_AUTOSTART).check, BST_UNCHECKED);
        ce::agent::SetCheck(page, IDC_SETT_AUTOSTART, BST_CHECKED);
        // Made while the sheet is still open.
        CString strTarget;
        GetShortcutTarget(L"QVRAutoStart.lnk", L"\\Windows\\StartUp", strTarget);
        target = strTarget;
        EndWith(sheet, kStartup, IDC_SETT_CANCEL);
    });
    EXPECT_EQ(target, GetProgramPath().GetString());
    EXPECT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES) << "Cancel does not undo it";

    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kStartup);
        EXPECT_EQ(ce::agent::ReadControl(page, IDC_SETT_AUTOSTART).check, BST_CHECKED);
        ce::agent::SetCheck(page, IDC_SETT_AUTOSTART, BST_UNCHECKED);
        EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
        EndWith(sheet, kStartup, IDC_SETT_OK);
    });
    EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsTest, NewLogFolderReopensTheLogThere)
{
    const std::wstring folder = L"\\Temp\\NewLogs";
    CreateDirectoryW(folder.c_str(), nullptr);
    RunSheet([&](HWND sheet) {
        // Case alone is no change.
        ce::agent::SetText(ShowPage(sheet, kDebug), IDC_SETT_LOG_FOLDER, L"\\TEMP");
        EndWith(sheet, kShell, IDC_SETT_OK);
    });
    EXPECT_EQ(std::wstring(GetLogFilePath()), L"\\Temp\\Corvanta.log");

    RunSheet([&](HWND sheet) {
        ce::agent::SetText(ShowPage(sheet, kDebug), IDC_SETT_LOG_FOLDER, folder);
        EndWith(sheet, kShell, IDC_SETT_OK);
    });
    std::wstring stored;
    SettingsStore::GetProfileString(stored, L"AppLog_Folder", L"");
    EXPECT_EQ(stored, folder);
    EXPECT_EQ(std::wstring(GetLogFilePath()), folder + L"\\Corvanta.log");
    // The next lines go to the new file.
    CCfg::SaveSettings();
    EXPECT_FALSE(testkit::ReadLines(folder + L"\\Corvanta.log").empty());
}

// The page opens with the focus on its Cancel button: the first focus the
// folder picker gets is the user's tap, and it brings up the input panel.
TEST_F(SettingsTest, FirstTapIntoTheLogFolderBringsUpTheInputPanel)
{
    int nOnOpening = -1, nFirstTap = -1;
    RunSheet([&](HWND sheet) {
        const int nBefore = ce::SipCallCount();
        HWND page = ShowPage(sheet, kDebug);
        nOnOpening = ce::SipCallCount() - nBefore;
        SetFocus(GetDlgItem(page, IDC_SETT_LOG_FOLDER));
        nFirstTap = ce::SipCallCount() - nBefore;
        EndWith(sheet, kDebug, IDC_SETT_CANCEL);
    });
    EXPECT_EQ(nOnOpening, 0);
    EXPECT_EQ(nFirstTap, 1);
}

TEST_F(SettingsTest, FlatButtonsBoxRulesTheOtherTwoAndThePageButtons)
{
    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kButtons);
        auto* pPage = static_cast<CDlg_Sett_Btn_Ctrl*>(CWnd::FromHandlePermanent(page));
        ASSERT_NE(pPage, nullptr);
        EXPECT_TRUE(ce::agent::ReadControl(page, IDC_SETT_BTN_BORDER).enabled);
        ce::agent::SetCheck(page, IDC_SETT_BTN_FLAT, BST_UNCHECKED);
        EXPECT_FALSE(ce::agent::ReadControl(page, IDC_SETT_BTN_BORDER).enabled);
        EXPECT_FALSE(ce::agent::ReadControl(page, IDC_SETT_BTN_FOCUS).enabled);
        EXPECT_FALSE(pPage->m_btnOK.m_bFlat) << "the page's own buttons take the new look at once";
        // The Sounds page shows it when next activated.
        HWND sounds = ShowPage(sheet, kSounds);
        auto* pSounds = static_cast<CDlg_Sett_Page*>(CWnd::FromHandlePermanent(sounds));
        ASSERT_NE(pSounds, nullptr);
        EXPECT_FALSE(pSounds->m_btnCancel.m_bFlat);
        EndWith(sheet, kSounds, IDC_SETT_CANCEL);
    });
    EXPECT_EQ(CCfg::Btn_Is_Flat, 1u) << "Cancel put the stored look back";
}
