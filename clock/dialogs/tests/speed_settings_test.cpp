// CPU Speed Settings from the main dialog: the favourites as rows, a double
// tap switching the device's clock through the engine, "Set" without a row.
#include "dialogs_fixture.h"

#include "DlgSpeedSettings.h"
#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

namespace {

void DoubleTapRow(CDlgSpeedSettings& dlg, int nRow)
{
    dlg.m_lstSpeeds.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = dlg.m_lstSpeeds.m_hWnd;
    nm.hdr.idFrom = IDC_SETTINGS_LIST;
    nm.hdr.code = NM_DBLCLK;
    nm.iItem = nRow;
    dlg.SendMessage(WM_NOTIFY, IDC_SETTINGS_LIST, (LPARAM)&nm);
}

class SpeedSettingsTest : public DialogsTest {
protected:
    void RunSpeedSettings(const std::function<void(CDlgSpeedSettings&)>& steps)
    {
        RunDialog(
            IDD_SPEED_SETTINGS, [](CCorvantaDlg& main) { main.OpenSpeedSettings(); }, [](HWND) { return true; },
            [&](HWND h) { steps(*static_cast<CDlgSpeedSettings*>(CWnd::FromHandlePermanent(h))); }, IDC_SPEED_CLOSE);
    }
};

}  // namespace

TEST_F(SpeedSettingsTest, FavoritesAreListedAndADoubleTapAppliesTheOneShown)
{
    SeedFavorites();
    RunSpeedSettings([&](CDlgSpeedSettings& dlg) {
        ASSERT_EQ(dlg.m_lstSpeeds.GetItemCount(), 2);
        // L27 M2 N2 in turbo: 398 MHz core, SDRAM and bus at 100 MHz; only its SI stored.
        const LPCWSTR kRow0[] = {L" 398", L"100", L"100", L"T", L"500", L"N/A", L"N/A"};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(std::wstring(dlg.m_lstSpeeds.GetItemText(0, c)), kRow0[c]) << c;
        for (int nRow : {0, 1})
            EXPECT_EQ(dlg.m_lstSpeeds.GetItemData(nRow), DWORD_PTR(nRow + 1));

        DoubleTapRow(dlg, 1);
        EXPECT_NEAR(SharedCoreMHz(), 497.66, 0.1);
        DoubleTapRow(dlg, 0);
        EXPECT_NEAR(SharedCoreMHz(), 398.13, 0.1);
        testkit::PumpMessages();
        EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"corvanta\\speed_settings_240x320.png")));
    });
}

TEST_F(SpeedSettingsTest, SetWithoutARowWarnsAndADoubleTapOnNothingIsQuiet)
{
    SeedFavorites();
    RunSpeedSettings([&](CDlgSpeedSettings& dlg) {
        const double fBefore = SharedCoreMHz();
        NMITEMACTIVATE nm = {};
        nm.hdr.hwndFrom = dlg.m_lstSpeeds.m_hWnd;
        nm.hdr.idFrom = IDC_SETTINGS_LIST;
        nm.hdr.code = NM_DBLCLK;
        nm.iItem = -1;
        dlg.SendMessage(WM_NOTIFY, IDC_SETTINGS_LIST, (LPARAM)&nm);
        EXPECT_TRUE(m_Boxes.empty());
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ID_SETTINGS_SET, 0), 0);
        ASSERT_EQ(m_Boxes.size(), 1u);
        EXPECT_NE(m_Boxes[0].find(L"Please choose a valid speed setting first."), std::wstring::npos);
        EXPECT_EQ(SharedCoreMHz(), fBefore);
    });
}
