// The card information pages on every screen shape: each control on the
// screen and inside its page, none over another, whole and reached by a tap
// at its centre, the title band clear of the header icon; a tap on a
// category's "+" opens it, and Cancel and Next answer a tap.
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
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "page_checks.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\CardInfoShapeTests";

std::wstring Fixture() { return HostPath(Env(L"CARDINFO_FIXTURE")); }

// The fixture's cards on a screen of the shape.
void UseShape(const ScreenShape& shape)
{
    WriteDeviceProfile(ReadBytes(Fixture() + L"\\profile.ini") + "\r\n" + ScreenProfile(shape.width, shape.height));
    UpdateHiResFlag();
}

std::function<void(HWND)> g_onPage;

// Where on the screen a tap opens or closes the item: its "+" left of its
// icon, found by asking the tree what lies along the item's row.
bool ExpandButtonAt(HWND tree, HTREEITEM item, POINT& pt)
{
    RECT rc;
    if (!TreeView_GetItemRect(tree, item, &rc, TRUE))
        return false;
    TVHITTESTINFO hti = {};
    hti.pt.y = (rc.top + rc.bottom) / 2;
    for (hti.pt.x = 0; hti.pt.x < rc.left; ++hti.pt.x) {
        if (TreeView_HitTest(tree, &hti) == item && (hti.flags & TVHT_ONITEMBUTTON)) {
            pt = hti.pt;
            ::ClientToScreen(tree, &pt);
            return true;
        }
    }
    return false;
}

// Pen-ups this thread has taken from its queue: a tap has been handled once
// its pen-up was, whatever it did.
int g_penUps = 0;
LRESULT CALLBACK CountPenUps(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION && wp == PM_REMOVE && reinterpret_cast<MSG*>(lp)->message == WM_LBUTTONUP)
        ++g_penUps;
    return CallNextHookEx(nullptr, code, wp, lp);
}

class CardInfoShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::wstring dev = Env(L"CE_DEVICE_DIR");
        UseShape(kScreenShapes[0]);
        for (const wchar_t* m : {L"\\CI12", L"\\CI16", L"\\CI32", L"\\CIStore"})
            CreateDirectoryW(m, nullptr);
        AppLogStart((dev + L"cardinfo_shapes_test.log").c_str());
        RegHelper::SetSettingsRoot(kSettingsRoot);
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        CCfg::LoadSettings();
        CDsk::Refresh();
        CFATHelper::Reset();
        CFATHelper::SetSectorIO(NULL);
        CFSUtil::Initialize();
        ce::agent::SetDialogListener([](HWND h, UINT) {
            if (g_onPage)
                g_onPage(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        UseShape(kScreenShapes[0]);
        CFSUtil::Finalize();
        CDsk::Finalize();
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStop();
    }
    void SetUp() override
    {
        g_onPage = nullptr;
        CCfg::CI_QueryBPB = CCfg::CI_QueryDSKINFO = CCfg::CI_QueryFATINFO = 1;
        CCfg::CI_QueryFSStats = CCfg::CI_QueryFragStats = 1;
    }
    void TearDown() override { g_onPage = nullptr; }
};

}  // namespace

TEST_F(CardInfoShapes, SwitchesPageFitsAndCancelAndNextAnswerATap)
{
    for (const ScreenShape& shape : kScreenShapes) {
        UseShape(shape);
        for (int button : {(int)IDC_HDR_CANCEL, (int)IDC_HDR_NEXT}) {
            SCOPED_TRACE(Utf8(std::wstring(L"switches at ") + shape.name + L", tapping " + std::to_wstring(button)));
            bool tapped = false;
            g_onPage = [&, button](HWND h) {
                When(
                    h, [h] { return TitleBandPainted(h); },
                    [&, h, button] {
                        if (button == IDC_HDR_CANCEL)
                            CheckPage(h, std::wstring(L"switches_") + shape.name);
                        TapOrEnd(h, button, tapped);
                    });
            };
            CDlg_CardInfo_Params dlg;
            EXPECT_EQ(button == IDC_HDR_CANCEL ? (INT_PTR)IDCANCEL : (INT_PTR)MODULE_END_NEXT, dlg.DoModal());
            EXPECT_TRUE(tapped) << "the button took no tap";
        }
    }
}

TEST_F(CardInfoShapes, TreePageFitsAPlusOpensOnOneTapAndCancelAndNextAnswerATap)
{
    for (const ScreenShape& shape : kScreenShapes) {
        UseShape(shape);
        for (int button : {(int)IDC_HDR_CANCEL, (int)IDC_HDR_NEXT}) {
            SCOPED_TRACE(Utf8(std::wstring(L"tree at ") + shape.name + L", tapping " + std::to_wstring(button)));
            bool tapped = false, plusFound = false, opened = false;
            g_onPage = [&, button](HWND h) {
                HWND tree = ::GetDlgItem(h, IDC_CI_TREE);
                // Collection ends with Next enabled and every category in.
                When(
                    h,
                    [h, tree] {
                        HTREEITEM root = TreeView_GetRoot(tree);
                        return TitleBandPainted(h) && ce::agent::ReadControl(h, IDC_HDR_NEXT).enabled && root &&
                               TreeView_GetChild(tree, root);
                    },
                    [&, h, tree, button] {
                        if (button == IDC_HDR_CANCEL)
                            CheckPage(h, std::wstring(L"tree_") + shape.name);
                        HTREEITEM category = TreeView_GetChild(tree, TreeView_GetRoot(tree));
                        POINT plus = {};
                        plusFound = ExpandButtonAt(tree, category, plus);
                        const int ups = g_penUps;
                        if (!plusFound || (TreeView_GetItemState(tree, category, TVIS_EXPANDED) & TVIS_EXPANDED) ||
                            !TapAt(plus)) {
                            TapOrEnd(h, button, tapped);
                            return;
                        }
                        // One tap, as a person gives it: the category opens.
                        When(
                            h, [ups] { return g_penUps > ups; },
                            [&, h, tree, category, button] {
                                opened = (TreeView_GetItemState(tree, category, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
                                TapOrEnd(h, button, tapped);
                            });
                    });
            };
            CDlg_CardInfo dlg;
            dlg.SetResource(L"CI16");
            HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountPenUps, nullptr, GetCurrentThreadId());
            EXPECT_EQ(button == IDC_HDR_CANCEL ? (INT_PTR)IDCANCEL : (INT_PTR)MODULE_END_NEXT, dlg.DoModal());
            UnhookWindowsHookEx(hook);
            EXPECT_TRUE(plusFound);
            EXPECT_TRUE(opened) << "one tap on the \"+\" left the category closed";
            EXPECT_TRUE(tapped) << "the button took no tap";
        }
    }
}
