// The Settings command with the real sheet: what OK re-applies and saves
// (nothing when no page changed a value, one cache reset for both caches, a
// log that continues in a new folder) and what Cancel leaves behind.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "FATGfx.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "ProgramHooks.h"
#include "RegHelper.h"
#include "SettingsDlgsRes.h"
#include "StorageSettings.h"
#include "TarnwellProDlg.h"
#include "fresh_config.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"

#include <prsht.h>

#include <functional>
#include <string>

namespace {

// Tab positions of the pages these tests use.
enum {
    kShell = 0,
    kDebug = 1,
    kPrivacy = 2,
    kDefrag = 3,
    kDefrag2 = 4,
    kFatCache = 5,
    kClusterCache = 6,
    kUninstall = 7,
    kSounds = 9,
    kFatMap = 12
};

const char kResetLine[] = "CFATHelper::Reset()...";
const char kSaveLine[] = "CCfg::SaveSettings()...";

class SettingsHost : public CTarnwellProDlg {
public:
    using CTarnwellProDlg::OnSettings;
};

HWND ShowPage(HWND sheet, int nPage)
{
    SendMessageW(sheet, PSM_SETCURSEL, nPage, 0);
    return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Runs the command; act gets the sheet once its first page is up and ends it
// with a page's own button.
void RunSettings(const std::function<void(HWND sheet)>& act)
{
    bool bActed = false;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id != IDD_SETT_SHELL || bActed)
            return;
        bActed = true;
        act(GetParent(h));
    });
    SettingsHost host;
    host.OnSettings();
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(bActed);
}

bool Stored(LPCWSTR pszName, DWORD& dwValue) { return RegHelper::GetProfileDWORD(dwValue, pszName, 0) == TRUE; }

class SettingsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWithFreshConfiguration();
        CCfg::LoadSettings();
        LoadAppLogSettings();
        CreateDirectoryW(L"\\SettLogs", NULL);
        CCfg::AppLog_Folder = L"\\SettLogs";
        ReopenAppLog();
        m_nLogMark = Log().size();
    }
    void TearDown() override { ce::agent::SetDialogListener(nullptr); }

    static std::string Log() { return testkit::ReadBytes(L"\\SettLogs\\Tarnwell.log"); }
    // Lines written since the test began that hold the text.
    int Count(const char* pszText) const
    {
        std::string log = Log().substr(m_nLogMark), text = pszText;
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1))
            ++n;
        return n;
    }
    size_t m_nLogMark = 0;
};

}  // namespace

TEST_F(SettingsCommand, OkWithoutChangesSavesAndReappliesNothing)
{
    RunSettings([](HWND sheet) {
        for (int nPage : {kDebug, kFatCache, kClusterCache, kUninstall})
            ShowPage(sheet, nPage);
        testkit::PostClick(ShowPage(sheet, kShell), IDC_SETT_OK);
    });
    DWORD dw = 0;
    EXPECT_FALSE(Stored(L"FAT_Cache_Init_Size", dw)) << "the configuration was saved";
    EXPECT_EQ(Count(kSaveLine), 0);
    EXPECT_EQ(Count(kResetLine), 0);
}

TEST_F(SettingsCommand, BothCachePagesChangedResetTheEngineOnceAndSave)
{
    RunSettings([](HWND sheet) {
        HWND page = ShowPage(sheet, kFatCache);
        ce::agent::SelectCombo(page, IDC_SETT_CACHE_SIZE, 3);
        page = ShowPage(sheet, kClusterCache);
        ce::agent::SelectCombo(page, IDC_SETT_CACHE_SIZE, 2);
        testkit::PostClick(page, IDC_SETT_OK);
    });
    EXPECT_EQ(Count(kResetLine), 1);
    EXPECT_EQ(Count(kSaveLine), 1);
    DWORD dwFat = 0, dwCluster = 0;
    EXPECT_TRUE(Stored(L"FAT_Cache_Init_Size", dwFat));
    EXPECT_TRUE(Stored(L"Cluster_Cache_Init_Size", dwCluster));
    EXPECT_EQ(dwFat, 128u);
    EXPECT_EQ(dwCluster, 16u);
}

TEST_F(SettingsCommand, CancelPutsBackWhatThePagesChangedAndKeepsRunTimeState)
{
    DWORD dwCacheSize = CCfg::FAT_Cache_Init_Size, dwDblClick = CCfg::DblClickActivation;
    DWORD dwUnload = CCfg::AppUnstl_UseUnload;
    // Not saved yet: the launcher's view and divider, and the reset advice.
    CCfg::m_bSoftResetPending = TRUE;
    CCfg::LauncherViewMode = 2;
    CCfg::LauncherSliderPos = 120;
    RunSettings([&](HWND sheet) {
        HWND page = ShowPage(sheet, kShell);
        ce::agent::SetCheck(page, IDC_SETT_DBLCLICK, dwDblClick ? BST_UNCHECKED : BST_CHECKED);
        page = ShowPage(sheet, kDebug);
        ce::agent::SetText(page, IDC_SETT_LOG_FOLDER, L"\\Elsewhere");
        page = ShowPage(sheet, kFatCache);
        ce::agent::SelectCombo(page, IDC_SETT_CACHE_SIZE, 0);
        page = ShowPage(sheet, kUninstall);
        ce::agent::SetCheck(page, IDC_SETT_UNSTL_USE_UNLOAD, dwUnload ? BST_UNCHECKED : BST_CHECKED);
        testkit::PostClick(ShowPage(sheet, kSounds), IDC_SETT_CANCEL);
    });
    EXPECT_EQ(CCfg::FAT_Cache_Init_Size, dwCacheSize);
    EXPECT_EQ(CCfg::DblClickActivation, dwDblClick);
    EXPECT_EQ(CCfg::AppUnstl_UseUnload, dwUnload);
    EXPECT_EQ(std::wstring(CCfg::AppLog_Folder), L"\\SettLogs");
    EXPECT_TRUE(CCfg::m_bSoftResetPending);
    EXPECT_EQ(CCfg::LauncherViewMode, 2u);
    EXPECT_EQ(CCfg::LauncherSliderPos, 120u);
    DWORD dw = 0;
    EXPECT_FALSE(Stored(L"FAT_Cache_Init_Size", dw));
    EXPECT_EQ(Count(kSaveLine), 0);
}

TEST_F(SettingsCommand, NewLogFolderTakesTheLogAfterOk)
{
    CreateDirectoryW(L"\\SettLogsNew", NULL);
    DeleteFileW(L"\\SettLogsNew\\Tarnwell.log");
    RunSettings([](HWND sheet) {
        HWND page = ShowPage(sheet, kDebug);
        ce::agent::SetText(page, IDC_SETT_LOG_FOLDER, L"\\SettLogsNew");
        testkit::PostClick(page, IDC_SETT_OK);
    });
    EXPECT_EQ(std::wstring(CCfg::AppLog_Folder), L"\\SettLogsNew");
    AppLogNotice(L"after the settings sheet");
    EXPECT_NE(testkit::ReadBytes(L"\\SettLogsNew\\Tarnwell.log").find("after the settings sheet"), std::string::npos);
    EXPECT_EQ(Log().find("after the settings sheet"), std::string::npos);
    CString strFolder;
    EXPECT_TRUE(RegHelper::GetProfileString(strFolder, L"AppLog_Folder", L""));
    EXPECT_EQ(std::wstring(strFolder), L"\\SettLogsNew");
}

// Every engine switch changed on the sheet holds from the next job in the same
// session, not only after a restart.
TEST_F(SettingsCommand, EngineSwitchesTakeEffectAfterOk)
{
    ApplyStoredSwitches();
    CFATHelper::Reset();
    struct Case {
        const char* name;
        int nPage;
        std::function<void(HWND page)> change;
        std::function<DWORD()> engine;
        DWORD dwWant;
    };
    const DWORD dwMapOn = CCfg::FATBmp_Enabled, dwReverse = CCfg::Defrag_ReverseSearches;
    const Case cases[] = {
        {"FAT cache size", kFatCache, [](HWND p) { ce::agent::SelectCombo(p, IDC_SETT_CACHE_SIZE, 3); },
         [] { return CFATHelper::Settings().m_dwFATCacheInitialSize; }, 128},
        {"cluster cache size", kClusterCache, [](HWND p) { ce::agent::SelectCombo(p, IDC_SETT_CACHE_SIZE, 2); },
         [] { return CFATHelper::Settings().m_dwClusterCacheInitialSize; }, 16},
        {"defrag policy", kDefrag, [](HWND p) { ce::agent::SelectCombo(p, IDC_SETT_DEFRAG_POLICY, 1); },
         [] { return StorageSettings().Defrag_Policy; }, 1},
        {"reverse searches", kDefrag2,
         [&](HWND p) { ce::agent::SetCheck(p, IDC_SETT_REVERSE_SEARCHES, dwReverse ? BST_UNCHECKED : BST_CHECKED); },
         [] { return StorageSettings().Defrag_ReverseSearches; }, dwReverse ? 0u : 1u},
        {"cluster map", kFatMap,
         [&](HWND p) { ce::agent::SetCheck(p, IDC_SETT_MAP_ENABLE, dwMapOn ? BST_UNCHECKED : BST_CHECKED); },
         [] { return (DWORD)CFATGfx::IsMapEnabled(); }, dwMapOn ? 0u : 1u},
    };
    for (const Case& c : cases) {
        RunSettings([&](HWND sheet) {
            HWND page = ShowPage(sheet, c.nPage);
            c.change(page);
            testkit::PostClick(page, IDC_SETT_OK);
        });
        EXPECT_EQ(c.engine(), c.dwWant) << c.name;
    }
}

// Ticking shredding and deleting in the same session overwrites the file's
// data before it goes; unticking it deletes plainly again. A second name of
// the same file keeps its data in view after the deletion.
TEST_F(SettingsCommand, ShreddingFollowsTheBoxInTheSameSession)
{
    CCfg::ShredFilesOnDelete = 0;
    ApplyStoredSwitches();
    CreateDirectoryW(L"\\Shred", NULL);
    for (BOOL bShred : {TRUE, FALSE}) {
        RunSettings([&](HWND sheet) {
            HWND page = ShowPage(sheet, kPrivacy);
            ce::agent::SetCheck(page, IDC_SETT_SHRED, bShred ? BST_CHECKED : BST_UNCHECKED);
            testkit::PostClick(page, IDC_SETT_OK);
        });
        ASSERT_EQ(CCfg::ShredFilesOnDelete, (DWORD)bShred);
        DeleteFileW(L"\\Shred\\other.dat");
        ASSERT_TRUE(testkit::WriteBytes(L"\\Shred\\victim.dat", "secret contents"));
        ASSERT_TRUE(CreateHardLinkW(L"\\Shred\\other.dat", L"\\Shred\\victim.dat", NULL));
        EXPECT_TRUE(CFSUtil::DeleteFile(L"\\Shred\\victim.dat", NULL));
        std::string left = testkit::ReadBytes(L"\\Shred\\other.dat");
        if (bShred)
            EXPECT_EQ(left, std::string(15, '\0')) << "not shredded after ticking the box";
        else
            EXPECT_EQ(left, "secret contents") << "still shredded after unticking the box";
    }
    DeleteFileW(L"\\Shred\\other.dat");
    RemoveDirectoryW(L"\\Shred");
}
