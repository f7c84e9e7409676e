// The XScale speed list and the manual set-up in the test device, driven as
// the user would from the main dialog: the first-fill notice, the rows of a
// filter, tests, favourites in the profile, settings added by hand.
// Screenshots go to <artifacts>/corvanta.
#include "dialogs_fixture.h"

#include "Benchmark.h"
#include "CConfig.h"
#include "DlgPXAManual.h"
#include "DlgPXASpeeds.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedColumns.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "drivers/CXScaleCtrl.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"

using namespace corvanta;

namespace {

// Rows of filter code 50: 42 settings, each in run and turbo mode with full
// and half SDRAM clock.
const int FILTER_50_ROWS = 168;
// Row 3: L27 M1 N1, turbo, full SDRAM clock.
const int TURBO_ROW = 3;
const DWORD TURBO_ROW_SETTING = 0x3121;
const wchar_t kTurboRowKey[] = L"QVRSPD[L27.0:M1.0:N1.0][T][MEM1.0x]";
// Row 0: L27 M1 N1, run mode, full SDRAM clock.
const wchar_t kRunRowKey[] = L"QVRSPD[L27.0:M1.0:N1.0][R][MEM1.0x]";

void WINAPI NoPause(DWORD) {}

// A benchmark with burn-in in well under a second.
void QuickBenchmarks()
{
    CBenchmark::Sizes = {20000, 1000, 65536, 0};
    CBenchmark::pfnPause = NoPause;
}

// The command as a menu hands it to the dialog.
void Command(CWnd& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }

void SelectRow(CDlgPXASpeeds& dlg, int nRow)
{
    dlg.m_lstSpeeds.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::vector<std::wstring> RowCells(const CDlgPXASpeeds& dlg, int nRow)
{
    std::vector<std::wstring> cells;
    for (int i = 0; i < 8; ++i)
        cells.push_back(dlg.GetCellText(nRow, i));
    return cells;
}

class SpeedListTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        QuickBenchmarks();
        m_nInnerTemplate = IDD_PXA_MANUAL;
        m_innerReady = ManualReady;
    }

    static CDlgPXASpeeds& ListOf(HWND h) { return *static_cast<CDlgPXASpeeds*>(CWnd::FromHandlePermanent(h)); }

    // Opens the speed list from the main dialog; steps run once its first
    // fill is done, then Close ends it.
    void RunSpeedList(const std::function<void(CDlgPXASpeeds&)>& steps)
    {
        RunDialog(
            IDD_PXA_SPEEDS, [](CCorvantaDlg& main) { main.OpenXScaleSpeeds(); },
            [](HWND h) { return ListOf(h).GetRowCount() > 0; }, [&](HWND h) { steps(ListOf(h)); }, IDC_SPEED_CLOSE);
    }

    // The manual set-up has filled its lists once its Cancel button is enabled.
    static bool ManualReady(HWND h) { return ce::agent::ReadControl(h, IDC_SPEED_CLOSE).enabled; }
    static CDlgPXAManual& ManualOf(HWND h) { return *static_cast<CDlgPXAManual*>(CWnd::FromHandlePermanent(h)); }

    // Runs the manual set-up alone inside the program; steps end it. The
    // result of DoModal.
    DWORD RunManual(const std::function<void(CDlgPXAManual&)>& prepare,
                    const std::function<void(CDlgPXAManual&, HWND)>& steps)
    {
        DWORD dwResult = 0xBAD0BAD0;
        RunDialog(
            IDD_PXA_MANUAL,
            [&](CCorvantaDlg&) {
                CDlgPXAManual dlg;
                prepare(dlg);
                dwResult = DWORD(dlg.DoModal());
            },
            ManualReady, [&](HWND h) { steps(ManualOf(h), h); }, 0);
        return dwResult;
    }

    static DWORD Favorites() { return Profile(L"Favorites", 0); }
};

// The device's processor runs at L45 M2 N1.5 in turbo with full SDRAM clock.
void Run497MHz() { CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED); }

std::wstring Selected(const CComboBox& list)
{
    CString str;
    if (list.GetCurSel() >= 0)
        list.GetLBText(list.GetCurSel(), str);
    return std::wstring(str);
}

}  // namespace

TEST_F(SpeedListTest, EmptyFavoritesShowTheNoticeOnceAndTheRowsOfTheDefaultFilter)
{
    SetProfile(kRunRowKey, SI_FAILED);
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        EXPECT_EQ(dlg.m_nFilterCode, CDlgPXASpeeds::DEFAULT_FILTER_CODE);
        ASSERT_EQ(dlg.GetRowCount(), FILTER_50_ROWS);
        // L27 M1 N1 in run mode: 99.53 MHz core and SDRAM, half of it on the bus.
        EXPECT_EQ(RowCells(dlg, 0),
                  (std::vector<std::wstring>{L" 100", L"100", L" 50", L"R", L"N/A", L"N/A", L"N/A", L"FAIL"}));
        EXPECT_EQ(dlg.GetRowImage(0), SpeedRow::imgFailed);
        EXPECT_EQ(RowCells(dlg, 1)[7], L"NOT TESTED");
        EXPECT_EQ(dlg.GetRowImage(1), SpeedRow::imgUntested);
        for (int i = 0; i < dlg.GetRowCount(); ++i)
            ASSERT_EQ(dlg.GetRowData(i), DWORD(i + 1)) << "row " << i;
    });
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_NE(m_Boxes[0].find(L"Please add and test the speed settings"), std::wstring::npos) << m_Boxes[0];
}

TEST_F(SpeedListTest, TestedRowBecomesAFavoriteInTheProfileAndLeavesIt)
{
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        // Set on an untested row is refused by the engine: nothing changes.
        SelectRow(dlg, TURBO_ROW);
        Command(dlg, ID_SPEED_SET_FAVORITE);
        EXPECT_EQ(dlg.GetRowData(TURBO_ROW) & SpeedRow::FAVORITE_BIT, 0u);
        EXPECT_EQ(Favorites(), 0u);

        Command(dlg, ID_SPEED_TEST_ROW);
        const std::vector<std::wstring> cells = RowCells(dlg, TURBO_ROW);
        EXPECT_EQ(cells[7], L"PASS");
        EXPECT_EQ(dlg.GetRowImage(TURBO_ROW), SpeedRow::imgPassed);
        EXPECT_EQ(cells[4], FormatText(L"%3.0f", CBenchmark::SystemIndex));
        EXPECT_EQ(cells[5], FormatText(L"%3.0f", CBenchmark::IntegerIndex));
        EXPECT_EQ(cells[6], FormatText(L"%3.0f", CBenchmark::MemoryIndex));
        EXPECT_GT(Profile(kTurboRowKey, 0), 0u) << "the test stores the row's SI";

        Command(dlg, ID_SPEED_SET_FAVORITE);
        EXPECT_EQ(dlg.GetRowData(TURBO_ROW), SpeedRow::FAVORITE_BIT | DWORD(TURBO_ROW + 1));
        EXPECT_EQ(dlg.GetRowImage(TURBO_ROW), SpeedRow::imgFavorite);
        EXPECT_EQ(Favorites(), 1u);
        EXPECT_EQ(Profile(L"Favorite1"), TURBO_ROW_SETTING);

        Command(dlg, ID_SPEED_REMOVE_FAVORITE);
        EXPECT_EQ(dlg.GetRowData(TURBO_ROW), DWORD(TURBO_ROW + 1));
        EXPECT_EQ(dlg.GetRowImage(TURBO_ROW), SpeedRow::imgPassed);
        EXPECT_EQ(Favorites(), 0u);
    });
}

TEST_F(SpeedListTest, FavoritesAreMarkedAtTheFillAndTickedRowsAreTestedTopToBottom)
{
    SetProfile(L"Favorites", 1);
    SetProfile(L"Favorite1", TURBO_ROW_SETTING);
    SetProfile(kTurboRowKey, 300);
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        EXPECT_EQ(dlg.GetRowData(TURBO_ROW), SpeedRow::FAVORITE_BIT | DWORD(TURBO_ROW + 1));
        EXPECT_EQ(dlg.GetRowImage(TURBO_ROW), SpeedRow::imgFavorite);
        EXPECT_EQ(RowCells(dlg, TURBO_ROW)[4], L"300");

        SelectRow(dlg, 2);
        Command(dlg, ID_SPEED_SELECT);
        SelectRow(dlg, TURBO_ROW);
        Command(dlg, ID_SPEED_SELECT);
        EXPECT_TRUE(dlg.IsRowTicked(2) && dlg.IsRowTicked(TURBO_ROW));
        ce::agent::Click(dlg.m_hWnd, IDC_SPEED_TEST);
        for (int nRow : {2, TURBO_ROW}) {
            EXPECT_EQ(RowCells(dlg, nRow)[7], L"PASS") << nRow;
            EXPECT_FALSE(dlg.IsRowTicked(nRow)) << nRow;
        }
        // A tested favourite keeps its bit but shows the passed image until the next fill.
        EXPECT_EQ(dlg.GetRowData(TURBO_ROW) & SpeedRow::FAVORITE_BIT, SpeedRow::FAVORITE_BIT);
        EXPECT_EQ(dlg.GetRowImage(TURBO_ROW), SpeedRow::imgPassed);
        EXPECT_EQ(RowCells(dlg, 0)[7], L"NOT TESTED") << "an unticked row is not tested";

        Command(dlg, ID_SPEED_SELECT_ALL);
        Command(dlg, ID_SPEED_UNSELECT_ALL);
        for (int i = 0; i < dlg.GetRowCount(); ++i)
            ASSERT_FALSE(dlg.IsRowTicked(i)) << i;
    });
    EXPECT_TRUE(m_Boxes.empty()) << "no notice while favourites exist";
}

TEST_F(SpeedListTest, FilterCommandsRebuildTheList)
{
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        struct Case {
            UINT nCommand;
            int nRows;
        } const cases[] = {
            {ID_FILTER_PXA210_SLOW_300, 8 * 4},
            {ID_FILTER_PXA255_ULTRA_400, FILTER_50_ROWS},
            {ID_SPEED_FILTER_AUTOMATIC, FILTER_50_ROWS},  // does nothing
            {ID_SPEED_FILTER_EMPTY, 0},
        };
        for (const Case& c : cases) {
            Command(dlg, c.nCommand);
            EXPECT_EQ(dlg.GetRowCount(), c.nRows) << c.nCommand;
        }
        // Nothing to test in an empty list.
        Command(dlg, ID_SPEED_TEST_SELECTED);
        EXPECT_EQ(dlg.GetRowCount(), 0);
        Command(dlg, ID_FILTER_PXA255_ULTRA_400);
    });
}

// The stylus on the list itself (the agent's forced gesture): held on a row,
// the platform selects the row and the row's menu opens; a tap selects the row
// and opens no menu.
TEST_F(SpeedListTest, HeldStylusOnTheListOpensItsMenus)
{
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        HWND hList = dlg.m_lstSpeeds.m_hWnd;
        std::vector<UINT> firstItems;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
            firstItems.push_back(m.items.empty() ? 0 : m.items[0].id);
            return 0;
        });
        RECT rc;
        dlg.m_lstSpeeds.GetItemRect(2, &rc, LVIR_BOUNDS);
        // On the row's first cell, past its check box and image.
        const POINT pt = {rc.left + dlg.m_lstSpeeds.GetColumnWidth(0) - 4, (rc.top + rc.bottom) / 2};
        struct Case {
            const char* name;
            int gesture;  // 1 held, 0 tap
            POINT pt;
            std::vector<UINT> menus;
            int selected;
        } const cases[] = {
            {"held on row 2", 1, pt, {ID_SPEED_TEST_ROW}, 2},
            {"tap on row 2", 0, pt, {}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (int i = dlg.m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED); i >= 0;
                 i = dlg.m_lstSpeeds.GetNextItem(i, LVNI_SELECTED))
                dlg.m_lstSpeeds.SetItemState(i, 0, LVIS_SELECTED);
            SelectRow(dlg, 0);
            firstItems.clear();
            ce::SetNextGesture(c.gesture);
            ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.pt.x, c.pt.y));
            ::PostMessageW(hList, WM_LBUTTONUP, 0, MAKELPARAM(c.pt.x, c.pt.y));
            // The list took the stylus once the row is selected, by the gesture or by the tap.
            ASSERT_TRUE(testkit::PumpUntil(
                [&] { return dlg.m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED) == c.selected; }));
            testkit::PumpMessages();
            EXPECT_EQ(firstItems, c.menus);
        }
        ce::agent::SetMenuListener(nullptr);
    });
}

TEST_F(SpeedListTest, TapAndHoldMenusAndColumnSortsKeepToTheRows)
{
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        HWND hList = dlg.m_lstSpeeds.m_hWnd;
        std::vector<UINT> firstItems;
        UINT nChoice = 0;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
            firstItems.push_back(m.items.empty() ? 0 : m.items[0].id);
            return int(nChoice);
        });
        // The shell's tap-and-hold over a point of the list.
        auto hold = [&](POINT pt) {
            ::ClientToScreen(hList, &pt);
            NMRGINFO nm = {};
            nm.hdr.hwndFrom = hList;
            nm.hdr.idFrom = IDC_SPEED_LIST;
            nm.hdr.code = GN_CONTEXTMENU;
            nm.ptAction = pt;
            dlg.SendMessage(WM_NOTIFY, IDC_SPEED_LIST, (LPARAM)&nm);
        };
        RECT rc;
        dlg.m_lstSpeeds.GetItemRect(2, &rc, LVIR_BOUNDS);
        SelectRow(dlg, 2);
        nChoice = ID_SPEED_SELECT;
        hold({rc.left + 5, (rc.top + rc.bottom) / 2});
        EXPECT_TRUE(dlg.IsRowTicked(2)) << "the item menu's command reached the dialog";
        EXPECT_FALSE(dlg.IsRowTicked(1));

        Command(dlg, ID_SPEED_FILTER_EMPTY);
        nChoice = ID_FILTER_PXA210_SLOW_300;
        hold({5, 5});
        EXPECT_EQ(dlg.GetRowCount(), 8 * 4) << "the background menu's filter rebuilt the list";
        EXPECT_EQ(firstItems, (std::vector<UINT>{ID_SPEED_TEST_ROW, ID_SPEED_TEST_SELECTED}));
        ce::agent::SetMenuListener(nullptr);

        // A tap on the CPU heading sorts the rows; each row's data still names
        // the candidate it shows.
        NMLISTVIEW nmSort = {};
        nmSort.hdr.hwndFrom = hList;
        nmSort.hdr.idFrom = IDC_SPEED_LIST;
        nmSort.hdr.code = LVN_COLUMNCLICK;
        nmSort.iItem = -1;
        nmSort.iSubItem = 0;
        dlg.SendMessage(WM_NOTIFY, IDC_SPEED_LIST, (LPARAM)&nmSort);
        bool bMoved = false;
        for (int i = 0; i < dlg.GetRowCount(); ++i) {
            DWORD dwSetting = 0;
            ASSERT_TRUE(CConfig::Driver().GetCandidate(int(dlg.GetRowData(i) & ~SpeedRow::FAVORITE_BIT), dwSetting));
            const std::vector<std::wstring> cells = GetClockCells(PLATFORM_PXA25X, dwSetting);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(dlg.GetCellText(i, c), cells[c]) << "row " << i << " column " << c;
            if (i > 0) {
                EXPECT_LE(dlg.GetCellText(i - 1, 0), dlg.GetCellText(i, 0)) << i;
            }
            bMoved = bMoved || dlg.GetRowData(i) != DWORD(i + 1);
        }
        EXPECT_TRUE(bMoved) << "the sort left every row where it was";
    });
}

TEST_F(SpeedListTest, CommandsOnNoRowAskForAChoiceFirst)
{
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        for (UINT nID :
             {ID_SPEED_TEST_ROW, ID_SPEED_SET_FAVORITE, ID_SPEED_REMOVE_FAVORITE, ID_SPEED_SELECT, ID_SPEED_UNSELECT})
            Command(dlg, nID);
    });
    ASSERT_EQ(m_Boxes.size(), 6u);  // the first-fill notice, then one per command
    for (size_t i = 1; i < m_Boxes.size(); ++i)
        EXPECT_NE(m_Boxes[i].find(L"Please choose a valid speed setting first."), std::wstring::npos) << m_Boxes[i];
}

TEST_F(SpeedListTest, ScreenshotsAtTwoSizes)
{
    SetProfile(kRunRowKey, SI_FAILED);
    SetProfile(kTurboRowKey, 300);
    for (const auto& size : {std::make_pair(240, 320), std::make_pair(480, 640)}) {
        UseScreen(size.first, size.second);
        const std::wstring name = std::to_wstring(size.first) + L"x" + std::to_wstring(size.second);
        RunSpeedList([&](CDlgPXASpeeds& dlg) {
            RECT rcList = ce::agent::ReadControl(dlg.m_hWnd, IDC_SPEED_LIST).rect;
            RECT rcClose = ce::agent::ReadControl(dlg.m_hWnd, IDC_SPEED_CLOSE).rect;
            EXPECT_LE(rcList.bottom, rcClose.top);
            // Both buttons are on the screen, above the menu bar.
            for (int nID : {IDC_SPEED_TEST, IDC_SPEED_CLOSE})
                EXPECT_TRUE(testkit::ReachableAtCentre(::GetDlgItem(dlg.m_hWnd, nID))) << nID;
            // Every heading and cell reads whole ("RAM", "PXBus", "Run mode", the clocks).
            HWND hList = dlg.m_lstSpeeds.m_hWnd;
            EXPECT_EQ(testkit::ClippedHeadings(hList), std::vector<std::wstring>());
            std::vector<std::wstring> cells;
            for (const std::wstring& fault : testkit::ClippedTexts(dlg.m_hWnd))
                if (fault.find(L"list cell") != std::wstring::npos)
                    cells.push_back(fault);
            EXPECT_EQ(cells, std::vector<std::wstring>());
            testkit::PumpMessages();
            EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"corvanta\\pxa_speeds_" + name + L".png")));
        });
    }
    UseScreen(240, 320);
}

TEST_F(SpeedListTest, ManualSetupShowsTheRunningSettingAndPacksTheChoice)
{
    struct Case {
        BOOL bHalfSDRAM;
        LPCWSTR pszSDRAM;
        DWORD dwPacked;
    } const cases[] = {{FALSE, L"165.89MHz", 0x31C5}, {TRUE, L"82.94MHz", 0x21C5}};
    for (const Case& c : cases) {
        auto steps = [&](CDlgPXAManual& dlg, HWND h) {
            EXPECT_EQ(Selected(dlg.m_cmbL), L"45");
            EXPECT_EQ(Selected(dlg.m_cmbM), L"2");
            EXPECT_EQ(Selected(dlg.m_cmbN), L"1.5");
            EXPECT_EQ(dlg.m_chkTurbo.GetCheck(), BST_CHECKED);
            if (c.bHalfSDRAM)
                ce::agent::SetCheck(h, IDC_MANUAL_HALF_SDRAM, BST_CHECKED);
            const std::pair<int, LPCWSTR> values[] = {
                {IDC_MANUAL_TURBO_MHZ, L"497.66MHz"}, {IDC_MANUAL_RUN_MHZ, L"331.78MHz"},
                {IDC_MANUAL_PXBUS_MHZ, L"165.89MHz"}, {IDC_MANUAL_MEMORY_MHZ, L"165.89MHz"},
                {IDC_MANUAL_SDRAM_MHZ, c.pszSDRAM},
            };
            for (const auto& v : values)
                EXPECT_EQ(ce::agent::ReadControl(h, v.first).text, v.second) << v.first;
            ce::agent::Click(h, IDC_MANUAL_OK);
        };
        EXPECT_EQ(RunManual([](CDlgPXAManual&) { Run497MHz(); }, steps), c.dwPacked) << c.bHalfSDRAM;
    }
}

TEST_F(SpeedListTest, ManualSetupTakesTheCallersChoicesFirstAndRefusesThe33rd)
{
    auto steps = [&](CDlgPXAManual& dlg, HWND h) {
        EXPECT_EQ(Selected(dlg.m_cmbL), L"45.0") << "the first match is the caller's";
        EXPECT_EQ(dlg.m_cmbL.GetCount(), 5 + 5);
        ce::agent::Click(h, IDC_SPEED_CLOSE);
    };
    EXPECT_EQ(RunManual(
                  [](CDlgPXAManual& dlg) {
                      Run497MHz();
                      const LPCWSTR kL[] = {L"27.0", L"32.0", L"36.0", L"40.0", L"45.0"};
                      for (BYTE i = 0; i < 5; ++i)
                          dlg.AddLChoice(kL[i], BYTE(i + 1));
                  },
                  steps),
              0u)
        << "Cancel ends with 0";

    CDlgPXAManual dlg;
    for (int i = 0; i < CDlgPXAManual::MAX_CHOICES; ++i)
        ASSERT_TRUE(dlg.AddNChoice(L"1", 2)) << i;
    EXPECT_FALSE(dlg.AddNChoice(L"1", 2));
}

TEST_F(SpeedListTest, ManualSettingIsAppendedOnceAndRefusedWhenListed)
{
    int nManual = 0;
    m_innerSteps = [&](HWND h) {
        CDlgPXAManual& dlg = ManualOf(h);
        if (nManual++ == 0) {
            // The running L27 M1 N1 in turbo is row 3 already.
            EXPECT_EQ(Selected(dlg.m_cmbL), L"27");
        } else {
            ce::agent::SelectCombo(h, IDC_MANUAL_L, 4);  // 45
            ce::agent::SelectCombo(h, IDC_MANUAL_M, 1);  // 2
            ce::agent::SelectCombo(h, IDC_MANUAL_N, 1);  // 1.5
        }
        ce::agent::Click(h, IDC_MANUAL_OK);
    };
    RunSpeedList([&](CDlgPXASpeeds& dlg) {
        CXScaleCtrl::SetSpeed(27, 1, 1, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED);
        m_Boxes.clear();
        Command(dlg, ID_SPEED_ADD_MANUAL);
        EXPECT_EQ(dlg.GetRowCount(), FILTER_50_ROWS);
        ASSERT_EQ(m_Boxes.size(), 1u);
        EXPECT_NE(m_Boxes[0].find(L"The speed setting is already in the list."), std::wstring::npos) << m_Boxes[0];

        Command(dlg, ID_SPEED_ADD_MANUAL);
        ASSERT_EQ(dlg.GetRowCount(), FILTER_50_ROWS + 1);
        EXPECT_EQ(RowCells(dlg, FILTER_50_ROWS),
                  (std::vector<std::wstring>{L" 498", L"166", L"166", L"T", L"N/A", L"N/A", L"N/A", L"NOT TESTED"}));
        EXPECT_EQ(dlg.GetRowData(FILTER_50_ROWS), DWORD(FILTER_50_ROWS + 1));
        ASSERT_EQ(m_Boxes.size(), 2u);
        EXPECT_NE(m_Boxes[1].find(L"added successfully"), std::wstring::npos) << m_Boxes[1];
    });
    EXPECT_EQ(nManual, 2);
}
