// The settings sheet driven as a user would inside a throw-away device: the
// stored values its lists show, what each control writes and which group it
// marks, the enabling rules, and the snapshot that Cancel puts back.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_Sett_Container.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "SettingsDlgsRes.h"
#include "SettingsSnapshot.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <prsht.h>

#include <functional>
#include <string>

namespace {

using namespace testkit;

// Tab positions of the sheet's pages.
enum {
    kShell,
    kDebug,
    kPrivacy,
    kDefrag,
    kDefrag2,
    kFatCache,
    kClusterCache,
    kUninstall,
    kSafeMode,
    kSounds,
    kButtons,
    kProgress,
    kFatMap,
};

HWND ShowPage(HWND sheet, int nPage)
{
    SendMessageW(sheet, PSM_SETCURSEL, nPage, 0);
    return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

std::wstring Text(HWND page, int id) { return ce::agent::ReadControl(page, id).text; }
bool Enabled(HWND page, int id) { return ce::agent::ReadControl(page, id).enabled; }

// Runs a sheet; act gets it once its first page is up and ends it with a
// page's own OK or Cancel.
INT_PTR RunSheet(const std::function<void(HWND sheet, CDlg_Sett_Container& pages)>& act)
{
    bool bActed = false;
    g_dwSettingsDirty = 0;
    CDlg_Sett_Container sheet(NULL);
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id != IDD_SETT_SHELL || bActed)
            return;
        bActed = true;
        act(GetParent(h), sheet);
    });
    INT_PTR r = sheet.DoModal();
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(bActed);
    return r;
}

INT_PTR RunSheet(const std::function<void(HWND sheet)>& act)
{
    return RunSheet([&act](HWND sheet, CDlg_Sett_Container&) { act(sheet); });
}

void EndWith(HWND sheet, int nPage, int button) { PostClick(ShowPage(sheet, nPage), button); }

class SettingsSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        AppLogStart((Env(L"CE_DEVICE_DIR") + L"settings_dialogs_test.log").c_str());
        RegHelper::SetSettingsRoot(L"Software\\SettingsDialogTests");
        RegHelper::SetProfileName(L"Default");
    }
    static void TearDownTestSuite()
    {
        RegHelper::DeleteKey(L"Software\\SettingsDialogTests", HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        RegHelper::DeleteKey(L"Software\\SettingsDialogTests", HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        g_dwSettingsDirty = 0;
    }
};

}  // namespace

TEST_F(SettingsSheet, ListsShowTheNearestOfferedValueBelowTheStoredOne)
{
    struct Case {
        DWORD* value;  // none: the defragment trigger, held as a byte
        DWORD stored;
        int page, list;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {&CCfg::FAT_Cache_Init_Size, 100, kFatCache, IDC_SETT_CACHE_SIZE, L"64"},
        {&CCfg::FAT_Cache_Init_Size, 8, kFatCache, IDC_SETT_CACHE_SIZE, L"16"},
        {&CCfg::FAT_Cache_Init_Size, 65536, kFatCache, IDC_SETT_CACHE_SIZE, L"65536"},
        {&CCfg::Cluster_Cache_Init_Size, 5000, kClusterCache, IDC_SETT_CACHE_SIZE, L"4096"},
        {&CCfg::Cluster_Cache_Init_Size, 2, kClusterCache, IDC_SETT_CACHE_SIZE, L"4"},
        {&CCfg::Defrag_FileGrowth, 33, kDefrag, IDC_SETT_DEFRAG_GROWTH, L"30%"},
        {&CCfg::Defrag_FileGrowth, 400, kDefrag, IDC_SETT_DEFRAG_GROWTH, L"300%"},
        {nullptr, 0, kDefrag, IDC_SETT_DEFRAG_TRIGGER, L"All"},
        {nullptr, 95, kDefrag, IDC_SETT_DEFRAG_TRIGGER, L"90%"},
        {&CCfg::Defrag_Policy, 1, kDefrag, IDC_SETT_DEFRAG_POLICY, L"Server (leave growth space)"},
        {&CCfg::Defrag_Policy, 7, kDefrag, IDC_SETT_DEFRAG_POLICY, L"Default"},
        {&CCfg::FATBmp_RefreshTime, 600, kFatMap, IDC_SETT_MAP_REFRESH, L"Fast"},
        {&CCfg::FATBmp_RefreshTime, 750, kFatMap, IDC_SETT_MAP_REFRESH, L"Slow"},
        {&CCfg::FATBmp_RefreshTime, 5000, kFatMap, IDC_SETT_MAP_REFRESH, L"Default"},
        {&CCfg::FATBmp_CellSize, 9, kFatMap, IDC_SETT_MAP_CELL, L"Default"},
        {&CCfg::FATBmp_CellSize, 1, kFatMap, IDC_SETT_MAP_CELL, L"Smaller"},
    };
    for (const Case& c : cases) {
        CCfg::LoadSettings();
        if (c.value)
            *c.value = c.stored;
        else
            CCfg::Defrag_FragmentationTrigger = (BYTE)c.stored;
        std::wstring shown;
        INT_PTR r = RunSheet([&](HWND sheet) {
            shown = Text(ShowPage(sheet, c.page), c.list);
            EndWith(sheet, c.page, IDC_SETT_OK);
        });
        EXPECT_EQ(r, IDOK);
        EXPECT_EQ(shown, c.shown) << "stored " << c.stored;
        // Showing a value neither changes nor marks it.
        EXPECT_EQ(c.value ? *c.value : CCfg::Defrag_FragmentationTrigger, c.stored);
        EXPECT_EQ(g_dwSettingsDirty, 0u);
    }
}

TEST_F(SettingsSheet, EachControlWritesItsValueAndMarksItsGroup)
{
    enum eAct { eTick, eUntick, ePick };
    struct Case {
        int page, control;
        eAct act;
        int index;  // list item to pick
        DWORD* value;
        DWORD written;
        DWORD group;
    };
    const Case cases[] = {
        {kShell, IDC_SETT_DBLCLICK, eTick, 0, &CCfg::DblClickActivation, 1, SETT_DIRTY_ACTIVATION},
        {kShell, IDC_SETT_CLEARTYPE, eTick, 0, &CCfg::UseClearType, 1, SETT_DIRTY_CLEARTYPE},
        {kDebug, IDC_SETT_LOG_DEBUG, eTick, 0, &CCfg::AppLog_LogDebug, 1, SETT_DIRTY_DEBUG},
        {kPrivacy, IDC_SETT_SHRED, eTick, 0, &CCfg::ShredFilesOnDelete, 1, SETT_DIRTY_SAFETY},
        {kDefrag, IDC_SETT_DEFRAG_POLICY, ePick, 1, &CCfg::Defrag_Policy, 1, SETT_DIRTY_DEFRAG},
        {kDefrag, IDC_SETT_DEFRAG_GROWTH, ePick, 19, &CCfg::Defrag_FileGrowth, 300, SETT_DIRTY_DEFRAG},
        {kDefrag2, IDC_SETT_REVERSE_SEARCHES, eTick, 0, &CCfg::Defrag_ReverseSearches, 1, SETT_DIRTY_DEFRAG},
        // Ticked "cache the entire FAT" means a cache that does not grow.
        {kFatCache, IDC_SETT_CACHE_ENTIRE_FAT, eTick, 0, &CCfg::FAT_Cache_Is_Dynamic, 0, SETT_DIRTY_FAT_CACHE},
        {kFatCache, IDC_SETT_CACHE_ENTIRE_FAT, eUntick, 0, &CCfg::FAT_Cache_Is_Dynamic, 1, SETT_DIRTY_FAT_CACHE},
        {kFatCache, IDC_SETT_CACHE_SIZE, ePick, 12, &CCfg::FAT_Cache_Init_Size, 65536, SETT_DIRTY_FAT_CACHE},
        {kClusterCache, IDC_SETT_CACHE_SIZE, ePick, 0, &CCfg::Cluster_Cache_Init_Size, 4, SETT_DIRTY_CLUSTER_CACHE},
        {kUninstall, IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, eTick, 0, &CCfg::AppUnstl_RemoveAppMgrKeys, 1,
         SETT_DIRTY_UNINSTALL},
        {kUninstall, IDC_SETT_UNSTL_REMOVE_ORPHANED, eTick, 0, &CCfg::AppUnstl_RemoveOrphanedRegistrySettings, 1,
         SETT_DIRTY_UNINSTALL},
        {kSafeMode, IDC_SETT_SAFEMODE, eUntick, 0, &CCfg::UseSafeMode, 0, SETT_DIRTY_SAFETY},
        {kSounds, IDC_SETT_SOUNDS, eUntick, 0, &CCfg::Enable_Sounds, 0, SETT_DIRTY_SOUNDS},
        {kButtons, IDC_SETT_BTN_ICONS, eUntick, 0, &CCfg::Btn_Has_Icons, 0, SETT_DIRTY_BUTTONS},
        {kProgress, IDC_SETT_PRG_GRADIENT, eTick, 0, &CCfg::PrgCtrl_Is_Gradient, 1, SETT_DIRTY_PROGRESS},
        {kFatMap, IDC_SETT_MAP_REFRESH, ePick, 3, &CCfg::FATBmp_RefreshTime, 1000, SETT_DIRTY_FAT_MAP},
        {kFatMap, IDC_SETT_MAP_CELL, ePick, 4, &CCfg::FATBmp_CellSize, 5, SETT_DIRTY_FAT_MAP},
    };
    for (const Case& c : cases) {
        CCfg::LoadSettings();
        // Both uninstall methods on, so every uninstall option can be ticked.
        CCfg::AppUnstl_UseTarnwell = 1;
        CCfg::AppUnstl_RemoveAppMgrKeys = 0;
        CCfg::AppUnstl_RemoveOrphanedRegistrySettings = 0;
        CSettingsSnapshot before;
        INT_PTR r = RunSheet([&](HWND sheet) {
            HWND page = ShowPage(sheet, c.page);
            if (c.act == ePick)
                ce::agent::SelectCombo(page, c.control, c.index);
            else
                ce::agent::SetCheck(page, c.control, c.act == eTick ? BST_CHECKED : BST_UNCHECKED);
            EndWith(sheet, c.page, IDC_SETT_OK);
        });
        EXPECT_EQ(r, IDOK);
        EXPECT_EQ(*c.value, c.written) << "control " << c.control << " on page " << c.page;
        EXPECT_EQ(g_dwSettingsDirty, c.group) << "control " << c.control << " on page " << c.page;
        // One removal option never writes the other.
        if (c.page == kUninstall) {
            EXPECT_EQ(CCfg::AppUnstl_RemoveAppMgrKeys + CCfg::AppUnstl_RemoveOrphanedRegistrySettings, 1u);
        }
        before.Restore();
    }
}

TEST_F(SettingsSheet, TickingABoxBackStillMarksItsGroup)
{
    DWORD dwSounds = CCfg::Enable_Sounds;
    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kSounds);
        ce::agent::SetCheck(page, IDC_SETT_SOUNDS, dwSounds ? BST_UNCHECKED : BST_CHECKED);
        ce::agent::SetCheck(page, IDC_SETT_SOUNDS, dwSounds ? BST_CHECKED : BST_UNCHECKED);
        EndWith(sheet, kSounds, IDC_SETT_CANCEL);
    });
    EXPECT_EQ(CCfg::Enable_Sounds, dwSounds);
    EXPECT_EQ(g_dwSettingsDirty, (DWORD)SETT_DIRTY_SOUNDS);
}

TEST_F(SettingsSheet, EnablingRulesFollowTheBoxesTheyDependOn)
{
    struct Expect {
        int id;
        bool enabled;
    };
    struct Case {
        const char* what;
        std::function<void()> store;
        int page;
        std::vector<std::pair<int, int>> ticks;  // control, state, in order
        std::vector<Expect> expect;
    };
    const Case cases[] = {
        {"no uninstall method",
         [] {},
         kUninstall,
         {{IDC_SETT_UNSTL_USE_UNLOAD, 0}, {IDC_SETT_UNSTL_USE_OWN, 0}},
         {{IDC_SETT_OK, false},
          {IDC_SETT_UNSTL_APPMGR_ONLY, false},
          {IDC_SETT_UNSTL_LIST_UNINSTALLED, false},
          {IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, false},
          {IDC_SETT_UNSTL_REMOVE_ORPHANED, false},
          {IDC_SETT_UNSTL_BATCH, false},
          {IDC_SETT_UNSTL_USE_UNLOAD, true},
          {IDC_SETT_UNSTL_USE_OWN, true},
          {IDC_SETT_CANCEL, true}}},
        {"unload.exe only",
         [] {},
         kUninstall,
         {{IDC_SETT_UNSTL_USE_OWN, 0}, {IDC_SETT_UNSTL_USE_UNLOAD, 1}},
         {{IDC_SETT_OK, true},
          {IDC_SETT_UNSTL_APPMGR_ONLY, true},
          {IDC_SETT_UNSTL_BATCH, true},
          {IDC_SETT_UNSTL_LIST_UNINSTALLED, false},
          {IDC_SETT_UNSTL_REMOVE_APPMGR_KEYS, false},
          {IDC_SETT_UNSTL_REMOVE_ORPHANED, false}}},
        {"FAT cache off",
         [] {},
         kFatCache,
         {{IDC_SETT_CACHE_ENABLE, 0}},
         {{IDC_SETT_CACHE_ENTIRE_FAT, false},
          {IDC_SETT_CACHE_READ_ON_DEMAND, false},
          {IDC_SETT_CACHE_WRITE_BACK, false},
          {IDC_SETT_CACHE_SIZE, false},
          {IDC_SETT_CACHE_SIZE_LABEL, true}}},
        {"FAT cache back on, whole FAT",
         [] {},
         kFatCache,
         {{IDC_SETT_CACHE_ENABLE, 0}, {IDC_SETT_CACHE_ENTIRE_FAT, 1}, {IDC_SETT_CACHE_ENABLE, 1}},
         {{IDC_SETT_CACHE_ENTIRE_FAT, true},
          {IDC_SETT_CACHE_READ_ON_DEMAND, true},
          {IDC_SETT_CACHE_WRITE_BACK, true},
          {IDC_SETT_CACHE_SIZE, false}}},
        {"cluster cache off", [] {}, kClusterCache, {{IDC_SETT_CACHE_ENABLE, 0}}, {{IDC_SETT_CACHE_SIZE, false}}},
        {"FAT map off",
         [] {},
         kFatMap,
         {{IDC_SETT_MAP_ENABLE, 0}},
         {{IDC_SETT_MAP_CELL, false}, {IDC_SETT_MAP_REFRESH, false}}},
        {"statistics off", [] {}, kProgress, {{IDC_SETT_PRG_STATUS, 0}}, {{IDC_SETT_PRG_TOTAL_TIME, false}}},
        {"classic buttons",
         [] {},
         kButtons,
         {{IDC_SETT_BTN_FLAT, 0}},
         {{IDC_SETT_BTN_BORDER, false}, {IDC_SETT_BTN_FOCUS, false}, {IDC_SETT_BTN_ICONS, true}}},
        {"write-through FAT cache",
         [] {
             CCfg::FAT_Cache_Enable = 1;
             CCfg::FAT_Cache_Is_Write_Back = 0;
         },
         kDefrag2,
         {},
         {{IDC_SETT_FLUSH_WB_CACHE, false}, {IDC_SETT_PRECISE_SEARCHES, true}}},
        {"write-back FAT cache",
         [] {
             CCfg::FAT_Cache_Enable = 1;
             CCfg::FAT_Cache_Is_Write_Back = 1;
         },
         kDefrag2,
         {},
         {{IDC_SETT_FLUSH_WB_CACHE, true}}},
        {"default defragment policy", [] { CCfg::Defrag_Policy = 1; }, kDefrag, {}, {{IDC_SETT_DEFRAG_GROWTH, true}}},
    };
    for (const Case& c : cases) {
        CCfg::LoadSettings();
        c.store();
        CSettingsSnapshot before;
        RunSheet([&](HWND sheet) {
            HWND page = ShowPage(sheet, c.page);
            for (const auto& t : c.ticks)
                ce::agent::SetCheck(page, t.first, t.second);
            for (const Expect& e : c.expect)
                EXPECT_EQ(Enabled(page, e.id), e.enabled) << c.what << ": control " << e.id;
            EndWith(sheet, c.page, IDC_SETT_CANCEL);
        });
        before.Restore();
    }
}

TEST_F(SettingsSheet, PickingTheDefaultPolicyDisablesTheGrowthList)
{
    CCfg::Defrag_Policy = 1;
    bool bGrowthBefore = false, bGrowthAfter = true;
    RunSheet([&](HWND sheet) {
        HWND page = ShowPage(sheet, kDefrag);
        bGrowthBefore = Enabled(page, IDC_SETT_DEFRAG_GROWTH);
        ce::agent::SelectCombo(page, IDC_SETT_DEFRAG_POLICY, 0);
        bGrowthAfter = Enabled(page, IDC_SETT_DEFRAG_GROWTH);
        EndWith(sheet, kDefrag, IDC_SETT_OK);
    });
    EXPECT_TRUE(bGrowthBefore);
    EXPECT_FALSE(bGrowthAfter);
    EXPECT_EQ(CCfg::Defrag_Policy, 0u);
}

TEST_F(SettingsSheet, DebugFolderIsStoredWhenTheTextDiffers)
{
    struct Case {
        const wchar_t* typed;
        int leaveBy;  // a page's button, or 0 for another tab and then OK there
        const wchar_t* stored;
        DWORD dirty;
    };
    const Case cases[] = {
        {L"\\Temp\\logs", IDC_SETT_OK, L"\\Temp\\logs", SETT_DIRTY_DEBUG},
        {L"\\Temp\\elsewhere", 0, L"\\Temp\\elsewhere", SETT_DIRTY_DEBUG},
        {L"\\Windows", IDC_SETT_OK, L"\\Windows", 0},
        // Folder names match in any case.
        {L"\\WINDOWS", IDC_SETT_OK, L"\\Windows", 0},
        {L"", IDC_SETT_OK, L"", SETT_DIRTY_DEBUG},
        {L"\\Temp\\cancelled", IDC_SETT_CANCEL, L"\\Windows", 0},
    };
    for (const Case& c : cases) {
        CCfg::AppLog_Folder = L"\\Windows";
        g_dwSettingsDirty = 0;
        RunSheet([&](HWND sheet) {
            HWND page = ShowPage(sheet, kDebug);
            ce::agent::SetText(page, IDC_SETT_LOG_FOLDER, c.typed);
            if (c.leaveBy)
                PostClick(page, c.leaveBy);
            else
                EndWith(sheet, kSounds, IDC_SETT_OK);
        });
        EXPECT_EQ(std::wstring(CCfg::AppLog_Folder), c.stored) << Utf8(c.typed);
        EXPECT_EQ(g_dwSettingsDirty, c.dirty) << Utf8(c.typed);
    }
}

TEST_F(SettingsSheet, SnapshotPutsBackEditedValuesAndLeavesRunTimeState)
{
    CCfg::FAT_Cache_Init_Size = 256;
    CCfg::AppLog_Folder = L"\\Temp";
    CCfg::Defrag_FragmentationTrigger = 15;
    CCfg::UseClearType = 0;
    CSettingsSnapshot before;

    CCfg::FAT_Cache_Init_Size = 1024;
    CCfg::AppLog_Folder = L"\\Elsewhere";
    CCfg::Defrag_FragmentationTrigger = 90;
    CCfg::UseClearType = 1;
    CCfg::m_bSoftResetPending = TRUE;
    CCfg::LauncherViewMode = 3;
    CCfg::LauncherSliderPos = 150;
    before.Restore();

    EXPECT_EQ(CCfg::FAT_Cache_Init_Size, 256u);
    EXPECT_EQ(std::wstring(CCfg::AppLog_Folder), L"\\Temp");
    EXPECT_EQ(CCfg::Defrag_FragmentationTrigger, 15);
    EXPECT_EQ(CCfg::UseClearType, 0u);
    EXPECT_TRUE(CCfg::m_bSoftResetPending);
    EXPECT_EQ(CCfg::LauncherViewMode, 3u);
    EXPECT_EQ(CCfg::LauncherSliderPos, 150u);
}

TEST_F(SettingsSheet, NewButtonLookShowsAtOnceAndOnPagesShownAgain)
{
    CCfg::Btn_Is_Flat = 1;
    BOOL bButtonsPage = TRUE, bSoundsPage = TRUE, bShellPage = FALSE;
    RunSheet([&](HWND sheet, CDlg_Sett_Container& pages) {
        ShowPage(sheet, kSounds);
        HWND page = ShowPage(sheet, kButtons);
        ce::agent::SetCheck(page, IDC_SETT_BTN_FLAT, BST_UNCHECKED);
        bButtonsPage = pages.m_pageButtons.m_btnOK.m_bFlat;
        ShowPage(sheet, kSounds);
        bSoundsPage = pages.m_pageSounds.m_btnOK.m_bFlat;
        // The Shell page keeps the look it was built with.
        ShowPage(sheet, kShell);
        bShellPage = pages.m_pageShell.m_btnOK.m_bFlat;
        EndWith(sheet, kShell, IDC_SETT_CANCEL);
    });
    EXPECT_FALSE(bButtonsPage);
    EXPECT_FALSE(bSoundsPage);
    EXPECT_TRUE(bShellPage);
    EXPECT_EQ(CCfg::Btn_Is_Flat, 0u);
}

TEST_F(SettingsSheet, PagesAsShown)
{
    const struct {
        int page;
        const wchar_t* file;
    } shots[] = {{kDebug, L"settings_debug.png"},
                 {kFatCache, L"settings_fat_cache.png"},
                 {kUninstall, L"settings_uninstall.png"}};
    RunSheet([&](HWND sheet) {
        for (const auto& shot : shots) {
            HWND page = ShowPage(sheet, shot.page);
            // Painted once the band's title is drawn: wait for an empty update region.
            EXPECT_TRUE(PumpUntil([page] { return !GetUpdateRect(page, NULL, FALSE); }));
            EXPECT_TRUE(ce::agent::CaptureWindow(sheet, Artifact(std::wstring(shot.file))));
        }
        EndWith(sheet, kShell, IDC_SETT_CANCEL);
    });
}

// Every page at every screen shape: its controls on the screen and inside
// the page, clear of each other and of the OK and Cancel row, every text
// whole, each reached by a tap at its centre.
TEST_F(SettingsSheet, EveryPageFitsEveryShape)
{
    for (const ScreenShape& shape : kScreenShapes) {
        CScreenShape shaped(shape);
        UpdateHiResFlag();
        int pages = 0;
        RunSheet([&](HWND sheet) {
            HWND tabs = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
            pages = tabs ? (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) : 0;
            for (int i = 0; i < pages; ++i) {
                HWND page = ShowPage(sheet, i);
                EXPECT_TRUE(PumpUntil([page] { return !GetUpdateRect(page, NULL, FALSE); }));
                const std::wstring name = std::wstring(shape.name) + L"_page_" + std::to_wstring(i);
                for (const std::wstring& problem : PageProblems(page))
                    ADD_FAILURE() << Utf8(name + L": " + problem);
                EXPECT_TRUE(KeepShapeShot(sheet, name)) << Utf8(name);
            }
            EndWith(sheet, kShell, IDC_SETT_CANCEL);
        });
        EXPECT_EQ(pages, kFatMap + 1) << Utf8(shape.name) << ": every page walked";
    }
    UpdateHiResFlag();
}
