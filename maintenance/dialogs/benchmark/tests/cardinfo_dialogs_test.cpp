// The card information pages driven as a user would, over the cards of
// storage/analysis/tests/cardinfo_images.py: the switches page and its Next
// rule, the tree of a FAT card and of a file store, the help of what is
// selected, an item of a category that never began, and the report rows.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Cfg.h"
#include "Dlg_CardInfo.h"
#include "Dlg_CardInfo_Params.h"
#include "Dsk.h"
#include "FATHelper.h"
#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace testkit;

std::wstring Fixture() { return HostPath(Env(L"CARDINFO_FIXTURE")); }
std::string Log() { return ReadBytes(Env(L"CE_DEVICE_DIR") + L"cardinfo_dialogs_test.log"); }

// Per-test reactions to the dialogs that appear, by template id.
std::map<UINT, std::function<void(HWND)>> g_on;

std::wstring TreeText(HWND tree, HTREEITEM h)
{
    wchar_t buf[512] = {};
    TVITEMW it = {};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = 512;
    TreeView_GetItem(tree, &it);
    return buf;
}

std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent)
{
    std::vector<HTREEITEM> out;
    for (HTREEITEM h = TreeView_GetChild(tree, parent); h; h = TreeView_GetNextSibling(tree, h))
        out.push_back(h);
    return out;
}

std::wstring HelpText(HWND page) { return ce::agent::ReadControl(page, IDC_CI_HELP).text; }

class CardInfoDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        WriteBytes(dev + L"profile.ini", ReadBytes(Fixture() + L"\\profile.ini") + "\r\n" + ScreenProfile(240, 320));
        for (const wchar_t* m : {L"\\CI12", L"\\CI16", L"\\CI32", L"\\CIStore"})
            CreateDirectoryW(m, nullptr);
        DeleteFileW((dev + L"cardinfo_dialogs_test.log").c_str());
        AppLogStart((dev + L"cardinfo_dialogs_test.log").c_str());
        RegHelper::SetSettingsRoot(L"Software\\CardInfoDialogTests");
        RegHelper::DeleteKey(L"Software\\CardInfoDialogTests", HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        CDsk::Refresh();
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
        CFSUtil::Initialize();
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        CFSUtil::Finalize();
        CDsk::Finalize();
        RegHelper::DeleteKey(L"Software\\CardInfoDialogTests", HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        CCfg::CI_QueryBPB = CCfg::CI_QueryDSKINFO = CCfg::CI_QueryFATINFO = 1;
        CCfg::CI_QueryFSStats = CCfg::CI_QueryFragStats = 1;
    }
    void TearDown() override { g_on.clear(); }
};

}  // namespace

TEST_F(CardInfoDialogs, SwitchesEnableNextWhileOneIsTickedAndAreKeptOnNext)
{
    const int boxes[] = {IDC_CI_QUERY_BPB, IDC_CI_QUERY_DSKINFO, IDC_CI_QUERY_FATINFO, IDC_CI_QUERY_FSSTATS,
                         IDC_CI_QUERY_FRAGSTATS};
    CCfg::CI_QueryFragStats = 0;
    CDlg_CardInfo_Params dlg;
    bool backEnabled = true, nextAllOff = true, nextOneOn = false, fragTicked = true;
    g_on[IDD_CARDINFO_PARAMS] = [&](HWND h) {
        backEnabled = ce::agent::ReadControl(h, IDC_HDR_BACK).enabled;
        fragTicked = ce::agent::ReadControl(h, IDC_CI_QUERY_FRAGSTATS).check == BST_CHECKED;
        for (int id : boxes)
            ce::agent::SetCheck(h, id, BST_UNCHECKED);
        nextAllOff = ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
        ce::agent::SetCheck(h, IDC_CI_QUERY_FRAGSTATS, BST_CHECKED);
        nextOneOn = ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled;
        PostClick(h, IDC_HDR_NEXT);
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_FALSE(backEnabled);
    EXPECT_FALSE(fragTicked);
    EXPECT_FALSE(nextAllOff);
    EXPECT_TRUE(nextOneOn);
    EXPECT_EQ(CCfg::CI_QueryBPB, 0u);
    EXPECT_EQ(CCfg::CI_QueryDSKINFO, 0u);
    EXPECT_EQ(CCfg::CI_QueryFATINFO, 0u);
    EXPECT_EQ(CCfg::CI_QueryFSStats, 0u);
    EXPECT_EQ(CCfg::CI_QueryFragStats, 1u);
}

TEST_F(CardInfoDialogs, TreeOfACardWithHelpForWhatIsSelected)
{
    CDlg_CardInfo dlg;
    dlg.SetResource(L"CI16");
    std::vector<std::wstring> categories;
    std::wstring rootText, rootHelp, fragHelp, itemText, itemHelp;
    int itemImage = -1;
    g_on[IDD_CARDINFO] = [&](HWND h) {
        HWND tree = GetDlgItem(h, IDC_CI_TREE);
        // Collection ends with the header buttons enabled and every category in.
        When(
            h,
            [h, tree] {
                HTREEITEM root = TreeView_GetRoot(tree);
                return ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled && root && Children(tree, root).size() == 5;
            },
            [&, h, tree] {
                HTREEITEM root = TreeView_GetRoot(tree);
                rootText = TreeText(tree, root);
                std::vector<HTREEITEM> cats = Children(tree, root);
                for (HTREEITEM c : cats)
                    categories.push_back(TreeText(tree, c));
                TreeView_SelectItem(tree, root);
                rootHelp = HelpText(h);
                TreeView_SelectItem(tree, cats.back());
                fragHelp = HelpText(h);
                HTREEITEM first = TreeView_GetChild(tree, cats[0]);
                TreeView_SelectItem(tree, first);
                itemText = TreeText(tree, first);
                itemHelp = HelpText(h);
                TVITEMW it = {};
                it.mask = TVIF_IMAGE;
                it.hItem = first;
                TreeView_GetItem(tree, &it);
                itemImage = it.iImage;
                ce::agent::CaptureWindow(h, Artifact(L"cardinfo_1043_240x320.png"));
                PostClick(h, IDC_HDR_NEXT);
            });
    };
    ASSERT_EQ(MODULE_END_NEXT, dlg.DoModal());
    EXPECT_EQ(rootText, L"CI16");
    std::vector<std::wstring> expected = {L"BIOS parameter block", L"Physical layer information",
                                          L"Logical layer information", L"File system statistics", L"Fragmentation"};
    EXPECT_EQ(categories, expected);
    EXPECT_EQ(rootHelp, L"");
    EXPECT_EQ(fragHelp.find(L"Fragmentation statistics"), 0u);
    EXPECT_EQ(itemText, L"File system: FAT16");
    EXPECT_EQ(itemImage, CDlg_CardInfo::LevelImage(CARDINFO_LEVEL_FINE));
    EXPECT_EQ(itemHelp.find(L"The file system type"), 0u);
    for (int n : {2, 3, 4, 5, 6})
        EXPECT_NE(dlg.m_hCategories[n], nullptr) << n;
    EXPECT_FALSE(dlg.m_arrItems.empty());
    EXPECT_EQ(dlg.m_arrItems.front().m_nCategory, CARDINFO_CAT_BPB);
}

TEST_F(CardInfoDialogs, FileStoreHasNoDeviceCategoryAndStrayItemsAreRefused)
{
    CDlg_CardInfo dlg;
    dlg.SetResource(L"CIStore");
    std::vector<std::wstring> categories;
    BOOL bStray = TRUE, bOutOfRange = TRUE, bBeginOutOfRange = TRUE;
    g_on[IDD_CARDINFO] = [&](HWND h) {
        HWND tree = GetDlgItem(h, IDC_CI_TREE);
        When(
            h, [h, &dlg] { return ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled && dlg.m_hCategories[5] != NULL; },
            [&, h, tree] {
                for (HTREEITEM c : Children(tree, TreeView_GetRoot(tree)))
                    categories.push_back(TreeText(tree, c));
                CARDINFOITEM item;
                item.m_nLevel = 2;
                item.m_nFlag = 1;
                item.m_nCategory = CARDINFO_CAT_DEVICE;
                bStray = dlg.AddItem(item);
                item.m_nCategory = 1000;
                bOutOfRange = dlg.AddItem(item);
                bBeginOutOfRange = dlg.BeginCategory(64);
                PostClick(h, IDC_HDR_BACK);
            });
    };
    ASSERT_EQ(MODULE_END_BACK, dlg.DoModal());
    std::vector<std::wstring> expected = {L"Logical layer information", L"File system statistics"};
    EXPECT_EQ(categories, expected);
    EXPECT_FALSE(bStray);
    EXPECT_FALSE(bOutOfRange);
    EXPECT_FALSE(bBeginOutOfRange);
    EXPECT_NE(Log().find("  Warning, m_hCategories[2] is NULL..."), std::string::npos);
    EXPECT_NE(Log().find("  Warning, m_hCategories[1000] is NULL..."), std::string::npos);
}
