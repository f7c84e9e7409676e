// The PXA27x, S3C24xx and OMAP speed lists with their manual set-ups and
// filters in the test device, each on its processor's model, driven as the
// user would: the preset rows, a favourite shown as such, settings made by
// hand, the filters' bounds and warnings, and the rebuilt candidates checked
// against the chips' clock arithmetic written out here. Screenshots go to
// <artifacts>/corvanta.
#include "dialogs_fixture.h"

#include "CConfig.h"
#include "DlgOMAPManual.h"
#include "DlgOMAPSpeeds.h"
#include "DlgPXA270Filter.h"
#include "DlgPXA270Manual.h"
#include "DlgPXA270Speeds.h"
#include "DlgPXAManual.h"
#include "DlgS3CFilter.h"
#include "DlgS3CManual.h"
#include "DlgS3CSpeeds.h"
#include "EngineUI.h"
#include "SpeedColumns.h"
#include "ce/agent.h"
#include "ce/shell.h"
#include "ce/soc.h"
#include "drivers/COmapClk.h"
#include "drivers/CPXA270Ctrl.h"
#include "drivers/CS3C2410.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"

#include <cwchar>

using namespace corvanta;

namespace {

// L16, 2N 6, A 1, LCD_26 1, turbo, fast bus: 624 MHz.
const DWORD PXA270_624MHZ = 0x2ED0;
// The preset of the same clocks: presets carry bit 19.
const DWORD PXA270_624MHZ_PRESET = 0x82ED0;
const int PXA270_PRESET_ROWS = 12;
const int S3C2440_PRESET_ROWS = 19;
const int OMAP850_PRESET_ROWS = 30;

void Command(CWnd& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }

std::vector<std::wstring> RowCells(const CDlgSpeedList& dlg, int nRow, int nColumns)
{
    std::vector<std::wstring> cells;
    for (int i = 0; i < nColumns; ++i)
        cells.push_back(dlg.GetCellText(nRow, i));
    return cells;
}

std::wstring Text(HWND h, int nID) { return ce::agent::ReadControl(h, nID).text; }
bool Enabled(HWND h, int nID) { return ce::agent::ReadControl(h, nID).enabled; }

template <class T> T& DialogOf(HWND h) { return *static_cast<T*>(CWnd::FromHandlePermanent(h)); }

// The PXA27x core clock as the chip's manual gives it: 13 MHz x L in run
// mode, x N/2 in turbo (the 2N field), halved again in half-turbo.
double Pxa27xCoreMHz(DWORD dw)
{
    const DWORD L = dw & 0x1F, N2 = (dw >> 5) & 0xF, T = (dw >> 11) & 1, HT = (dw >> 12) & 1;
    const double run = 13.0 * L;
    return T ? run * N2 / 2.0 / (HT ? 2.0 : 1.0) : run;
}

// The S3C2440 MPLL output by its manual: 2 x m x Fin / (p x 2^s), m = MDIV + 8,
// p = PDIV + 2, with the 16.9344 MHz crystal.
double S3c2440FclkMHz(const S3CFields& f)
{
    return 2.0 * (f.MDIV + 8) * 16.9344 / ((f.PDIV + 2) * double(1u << f.SDIV));
}

ce::soc::Config ChipConfig(ce::soc::Chip chip)
{
    ce::soc::Config config;
    config.chip = chip;
    return config;
}

class FamilyListsTest : public DialogsTest {
protected:
    // The device's processor for the program's next start.
    static void UseChip(ce::soc::Chip chip) { ce::soc::ResetDevice(ChipConfig(chip)); }

    // Opens a family's list from the main dialog; steps run once it lists
    // its presets, then Close ends it.
    template <class TDlg>
    void RunList(UINT nTemplate, void (CCorvantaDlg::*open)(), const std::function<void(TDlg&)>& steps)
    {
        RunDialog(
            nTemplate, [open](CCorvantaDlg& main) { (main.*open)(); },
            [](HWND h) { return DialogOf<TDlg>(h).GetRowCount() > 0; }, [&](HWND h) { steps(DialogOf<TDlg>(h)); },
            IDC_SPEED_CLOSE);
    }

    // Runs a modal dialog alone inside the program; steps end it. The result of DoModal.
    template <class TDlg>
    INT_PTR RunAlone(UINT nTemplate, const std::function<void(TDlg&)>& prepare, int nReadyID,
                     const std::function<void(TDlg&, HWND)>& steps)
    {
        INT_PTR nResult = -12345;
        RunDialog(
            nTemplate,
            [&](CCorvantaDlg&) {
                TDlg dlg;
                prepare(dlg);
                nResult = dlg.DoModal();
            },
            [nReadyID](HWND h) { return ce::agent::ReadControl(h, nReadyID).enabled; },
            [&](HWND h) { steps(DialogOf<TDlg>(h), h); }, 0);
        return nResult;
    }

    // Runs a manual set-up alone once its nReadyID is enabled; the steps get
    // its page and end it. The result of DoModal.
    template <class TDlg>
    std::function<INT_PTR(const std::function<void(HWND)>&)> ManualRunner(UINT nTemplate, int nReadyID)
    {
        return [this, nTemplate, nReadyID](const std::function<void(HWND)>& steps) {
            return RunAlone<TDlg>(nTemplate, [](TDlg&) {}, nReadyID, [&](TDlg&, HWND h) { steps(h); });
        };
    }

    static void Screenshot(const std::wstring& name)
    {
        testkit::PumpMessages();
        EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"corvanta\\" + name + L".png"))) << name;
    }

    // The message pumps the log gives for a rebuild of that many variants.
    static bool RebuildPumps(const std::wstring& strVariants, unsigned& nPumps)
    {
        const std::wstring strHead = L"CCandidateRebuild() " + strVariants + L" variants, ";
        for (const std::wstring& line : LogLines()) {
            const size_t at = line.find(strHead);
            if (at != std::wstring::npos) {
                nPumps = unsigned(std::wcstoul(line.c_str() + at + strHead.size(), nullptr, 10));
                return true;
            }
        }
        return false;
    }

    size_t BoxesWith(const std::wstring& text) const
    {
        size_t n = 0;
        for (const std::wstring& box : m_Boxes)
            n += box.find(text) != std::wstring::npos;
        return n;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// PXA27x

TEST_F(FamilyListsTest, Pxa27xListShowsThePresetsAndAPresetFavoriteAsSuch)
{
    UseChip(ce::soc::Chip::PXA27x);
    // A favourite set from a preset row keeps the preset's bit 19.
    SetProfile(L"Favorites", 1);
    SetProfile(L"Favorite1", PXA270_624MHZ_PRESET);
    SetProfile(CPXA270Ctrl::GetSpeedKey(CPXA270Ctrl::Unpacked(PXA270_624MHZ)).c_str(), 700);
    RunList<CDlgPXA270Speeds>(IDD_PXA270_SPEEDS, &CCorvantaDlg::OpenPXA270Speeds,
                              [&](CDlgPXA270Speeds& dlg) {
        EXPECT_TRUE(m_Boxes.empty()) << "no first-fill notice while a favourite exists";
        ASSERT_EQ(dlg.GetRowCount(), PXA270_PRESET_ROWS);
        const LPCWSTR kFirstCPU[] = {L" 728", L" 663", L" 624"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dlg.GetCellText(i, 0), kFirstCPU[i]) << i;
        EXPECT_EQ(RowCells(dlg, 2, 9), (std::vector<std::wstring>{L" 624", L"208", L"104", L"104", L"T", L"700",
                                                                  L"N/A", L"N/A", L"PASS"}));
        EXPECT_EQ(dlg.GetRowImage(2), SpeedRow::imgFavorite);
        EXPECT_EQ(dlg.GetRowData(2), SpeedRow::FAVORITE_BIT | 3u);
        EXPECT_EQ(dlg.GetRowImage(0), SpeedRow::imgUntested);
        // The fitted columns still show every heading whole ("Bus", "RAM", "LCD").
        EXPECT_EQ(testkit::ClippedHeadings(dlg.m_lstSpeeds.m_hWnd), std::vector<std::wstring>());
        Screenshot(L"pxa270_speeds_240x320");

        // The family's no-selection warning, and "Test all selected" has no handler.
        m_Boxes.clear();
        Command(dlg, ID_SPEED_SET_FAVORITE);
        Command(dlg, ID_SPEED_TEST_SELECTED);
        EXPECT_EQ(m_Boxes.size(), 1u);
        EXPECT_EQ(BoxesWith(L"Please choose a valid speed setting first."), 1u);
    });
}

TEST_F(FamilyListsTest, Pxa27xManualSetupShowsTheRunningClocksAndPacksThem)
{
    UseChip(ce::soc::Chip::PXA27x);
    const INT_PTR nResult = RunAlone<CDlgPXA270Manual>(
        IDD_PXA270_MANUAL,
        [](CDlgPXA270Manual&) { ASSERT_TRUE(CConfig::Driver().SetSpeed(PXA270_624MHZ, SPEED_DRIVE_USER_SPEED)); },
        IDC_SPEED_CLOSE, [&](CDlgPXA270Manual& dlg, HWND h) {
            EXPECT_EQ(dlg.m_cmbL.GetCurSel(), 16 - 2);
            EXPECT_EQ(dlg.m_cmbN.GetCurSel(), 6 - 2);
            const std::pair<int, LPCWSTR> clocks[] = {{IDC_PXA270_CPU_MHZ, L"624.00MHz"},
                                                      {IDC_PXA270_BUS_MHZ, L"208.00MHz"},
                                                      {IDC_PXA270_RAM_MHZ, L"104.00MHz"},
                                                      {IDC_PXA270_LCD_MHZ, L"104.00MHz"}};
            for (const auto& c : clocks)
                EXPECT_EQ(Text(h, c.first), c.second) << c.first;
            EXPECT_TRUE(Enabled(h, IDC_MANUAL_OK));
            Screenshot(L"pxa270_manual_240x320");

            ce::agent::SetCheck(h, IDC_PXA270_TURBO, BST_UNCHECKED);
            EXPECT_EQ(Text(h, IDC_PXA270_CPU_MHZ), L"208.00MHz");
            EXPECT_EQ(Text(h, IDC_PXA270_BUS_MHZ), L"208.00MHz");
            ce::agent::SetCheck(h, IDC_PXA270_TURBO, BST_CHECKED);
            ce::agent::SetCheck(h, IDC_PXA270_HALF_TURBO, BST_CHECKED);
            EXPECT_EQ(Text(h, IDC_PXA270_CPU_MHZ), L"312.00MHz");
            // 2N 9 and above are reserved codes that hang the chip: the list ends at 8.
            ASSERT_EQ(dlg.m_cmbN.GetCount(), 8 - 2 + 1);
            CString strLast;
            dlg.m_cmbN.GetLBText(dlg.m_cmbN.GetCount() - 1, strLast);
            EXPECT_EQ(std::wstring(strLast), L"8");
            ce::agent::SelectCombo(h, IDC_MANUAL_N, 8 - 2);
            EXPECT_EQ(Text(h, IDC_PXA270_CPU_MHZ), L"416.00MHz");
            EXPECT_TRUE(Enabled(h, IDC_MANUAL_OK));
            ce::agent::SelectCombo(h, IDC_MANUAL_N, 6 - 2);
            ce::agent::SetCheck(h, IDC_PXA270_HALF_TURBO, BST_UNCHECKED);
            ce::agent::Click(h, IDC_MANUAL_OK);
        });
    EXPECT_EQ(DWORD(nResult), PXA270_624MHZ);

    CDlgPXA270Manual full;
    for (int i = 0; i < CDlgPXA270Manual::MAX_CHOICES; ++i)
        ASSERT_TRUE(full.AddLChoice(L"2", 2)) << i;
    EXPECT_FALSE(full.AddLChoice(L"2", 2)) << "the 33rd choice";
}

TEST_F(FamilyListsTest, Pxa27xManualSettingIsRefusedWhenListedAndDroppedOnAFullList)
{
    UseChip(ce::soc::Chip::PXA27x);
    int nManual = 0;
    m_nInnerTemplate = IDD_PXA270_MANUAL;
    m_innerReady = [](HWND h) { return Enabled(h, IDC_SPEED_CLOSE); };
    m_innerSteps = [&](HWND h) {
        // First the running 624 MHz, which a preset row holds; then L 20.
        if (nManual++ == 1)
            ce::agent::SelectCombo(h, IDC_MANUAL_L, 20 - 2);
        ce::agent::Click(h, IDC_MANUAL_OK);
    };
    RunList<CDlgPXA270Speeds>(IDD_PXA270_SPEEDS, &CCorvantaDlg::OpenPXA270Speeds,
                              [&](CDlgPXA270Speeds& dlg) {
        ASSERT_TRUE(CConfig::Driver().SetSpeed(PXA270_624MHZ, SPEED_DRIVE_USER_SPEED));
        m_Boxes.clear();
        Command(dlg, ID_SPEED_ADD_MANUAL);
        EXPECT_EQ(dlg.GetRowCount(), PXA270_PRESET_ROWS);
        EXPECT_EQ(BoxesWith(L"The speed setting is already in the list."), 1u);

        Command(dlg, ID_SPEED_ADD_MANUAL);
        ASSERT_EQ(dlg.GetRowCount(), PXA270_PRESET_ROWS + 1);
        EXPECT_EQ(dlg.GetCellText(PXA270_PRESET_ROWS, 0), L" 780");  // 13 x 20 x 6/2
        EXPECT_EQ(dlg.GetCellText(PXA270_PRESET_ROWS, 8), L"NOT TESTED");
        EXPECT_EQ(dlg.GetRowData(PXA270_PRESET_ROWS), DWORD(PXA270_PRESET_ROWS + 1));
        EXPECT_EQ(CPXA270Ctrl::m_Candidates.nCount, PXA270_PRESET_ROWS + 1);
        EXPECT_EQ(BoxesWith(L"added successfully"), 1u);

        // A full list drops the next one without a word.
        for (DWORD T = 0; T <= 1; ++T)
            for (DWORD L = 2; L <= 31; ++L)
                for (DWORD N = 2; N <= 8; ++N)
                    CPXA270Ctrl::AddCandidate({N, L, 0, 0, T, 0, 1});
        ASSERT_EQ(CPXA270Ctrl::m_Candidates.nCount, CandidateList::MAX);
        const size_t nBoxes = m_Boxes.size();
        nManual = 0;
        Command(dlg, ID_SPEED_ADD_MANUAL);
        EXPECT_EQ(m_Boxes.size(), nBoxes);
        EXPECT_EQ(dlg.GetRowCount(), PXA270_PRESET_ROWS + 1);
    });
    EXPECT_EQ(nManual, 1);
}

TEST_F(FamilyListsTest, Pxa27xFilterChecksItsBoundsAndRebuildsWithinThem)
{
    UseChip(ce::soc::Chip::PXA27x);
    int nFilter = 0;
    m_nInnerTemplate = IDD_PXA270_FILTER;
    m_innerReady = [](HWND h) { return Enabled(h, IDC_SPEED_CLOSE); };
    m_innerSteps = [&](HWND h) {
        ++nFilter;
        if (nFilter == 1) {
            // Opens with every row off and the stored (here default) bounds.
            for (int nID : {IDC_PXA270_CPU_MIN, IDC_PXA270_CPU_MAX, IDC_PXA270_LCD_MAX})
                EXPECT_FALSE(Enabled(h, nID)) << nID;
            EXPECT_FALSE(Enabled(h, IDC_MANUAL_OK));
            EXPECT_EQ(Text(h, IDC_PXA270_CPU_MAX), L"700");
            EXPECT_EQ(Text(h, IDC_PXA270_BUS_MIN), L"150");
            Screenshot(L"pxa270_filter_240x320");

            struct Case {
                int nRow, nMinEdit, nMaxEdit;
                LPCWSTR pszMin, pszMax, pszWarning;
            } const cases[] = {
                {IDC_PXA270_FILTER_CPU, IDC_PXA270_CPU_MIN, IDC_PXA270_CPU_MAX, L"50", L"1200",
                 L"\"CPU\" should be between 50 and 1000 MHz"},
                {IDC_PXA270_FILTER_BUS, IDC_PXA270_BUS_MIN, IDC_PXA270_BUS_MAX, L"300", L"200",
                 L"The upper limit for \"Bus\" is lower than the lower limit."},
            };
            for (const Case& c : cases) {
                m_Boxes.clear();
                ce::agent::SetCheck(h, c.nRow, BST_CHECKED);
                EXPECT_TRUE(Enabled(h, c.nMinEdit) && Enabled(h, IDC_MANUAL_OK));
                ce::agent::SetText(h, c.nMinEdit, c.pszMin);
                ce::agent::SetText(h, c.nMaxEdit, c.pszMax);
                ce::agent::Click(h, IDC_MANUAL_OK);
                EXPECT_EQ(m_Boxes.size(), 1u) << c.pszWarning;
                EXPECT_EQ(BoxesWith(c.pszWarning), 1u) << c.pszWarning;
                EXPECT_EQ(Profile(L"PXA270CPUHI_F"), 0xBAD0BAD0) << "nothing stored";
                ce::agent::SetCheck(h, c.nRow, BST_UNCHECKED);
            }
            // Unticked rows are not checked: the 1200 and the crossed bus bounds pass.
            ce::agent::Click(h, IDC_SPEED_CLOSE);
            return;
        }
        ce::agent::SetCheck(h, IDC_PXA270_FILTER_LCD, BST_CHECKED);
        ce::agent::SetCheck(h, IDC_PXA270_FILTER_LCD, BST_UNCHECKED);
        ce::agent::SetCheck(h, IDC_PXA270_FILTER_CPU, BST_CHECKED);
        ce::agent::SetText(h, IDC_PXA270_CPU_MIN, L"400");
        ce::agent::SetText(h, IDC_PXA270_CPU_MAX, L"700");
        ce::agent::SetText(h, IDC_PXA270_BUS_MIN, L"300");  // unticked: stored as it stands
        ce::agent::Click(h, IDC_MANUAL_OK);
    };
    RunList<CDlgPXA270Speeds>(IDD_PXA270_SPEEDS, &CCorvantaDlg::OpenPXA270Speeds,
                              [&](CDlgPXA270Speeds& dlg) {
        Command(dlg, ID_SPEED_MANUAL_FILTER);
        EXPECT_EQ(dlg.GetRowCount(), PXA270_PRESET_ROWS) << "a cancelled filter leaves the rows";

        Command(dlg, ID_SPEED_MANUAL_FILTER);
        const int nRows = dlg.GetRowCount();
        EXPECT_GT(nRows, 0);
        EXPECT_LE(nRows, CandidateList::MAX);
        EXPECT_EQ(nRows, CPXA270Ctrl::m_Candidates.nCount);
        for (int i = 0; i < nRows; ++i) {
            const DWORD dw = CPXA270Ctrl::m_Candidates.dwValue[(dlg.GetRowData(i) & ~SpeedRow::FAVORITE_BIT) - 1];
            const double mhz = Pxa27xCoreMHz(dw);
            ASSERT_TRUE(mhz >= 400 && mhz <= 700) << std::hex << dw << " " << mhz;
            ASSERT_EQ(dlg.GetCellText(i, 0), FormatText(L"%4.0f", mhz)) << i;
            ASSERT_EQ(dw & 0x80000, 0u) << "generated settings are no presets";
        }
    });
    EXPECT_EQ(nFilter, 2);
    const std::pair<LPCWSTR, DWORD> stored[] = {
        {L"PXA270CPULO_F", 400}, {L"PXA270CPUHI_F", 700}, {L"PXA270BUSLO_F", 300}, {L"PXA270BUSHI_F", 250},
        {L"PXA270RAMLO_F", 80},  {L"PXA270RAMHI_F", 120}, {L"PXA270LCDLO_F", 80},  {L"PXA270LCDHI_F", 120},
    };
    for (const auto& s : stored)
        EXPECT_EQ(Profile(s.first), s.second) << s.first;
    // 30 L x 7 2N x 12 variants, with a bounded number of message pumps.
    unsigned nPumps = 0;
    EXPECT_TRUE(RebuildPumps(L"2520", nPumps));
    EXPECT_LE(nPumps, 2520u / CCandidateRebuild::CLOCK_LOOK_EVERY + 1);
}

// ---------------------------------------------------------------------------
// S3C24xx

TEST_F(FamilyListsTest, S3cListShowsTheChipsPresets)
{
    UseChip(ce::soc::Chip::S3C2440A);
    RunList<CDlgS3CSpeeds>(IDD_S3C_SPEEDS, &CCorvantaDlg::OpenS3CSpeeds,
                           [&](CDlgS3CSpeeds& dlg) {
        ASSERT_EQ(dlg.GetRowCount(), S3C2440_PRESET_ROWS);
        const std::vector<std::wstring> first = RowCells(dlg, 0, 8);
        EXPECT_EQ(first[0], L" 450");
        EXPECT_EQ(first[3], L"NC");
        EXPECT_EQ(std::vector<std::wstring>(first.begin() + 4, first.end()),
                  (std::vector<std::wstring>{L"N/A", L"N/A", L"N/A", L"NOT TESTED"}));
        EXPECT_EQ(dlg.GetRowImage(0), SpeedRow::imgUntested);
        EXPECT_EQ(dlg.GetCellText(S3C2440_PRESET_ROWS - 1, 0), L" 251");
        Screenshot(L"s3c_speeds_240x320");
    });
    EXPECT_EQ(BoxesWith(L"Please add and test the speed settings"), 1u);
}

TEST_F(FamilyListsTest, S3cManualSetupFollowsItsEnablingRules)
{
    UseChip(ce::soc::Chip::S3C2440A);
    const INT_PTR nResult = RunAlone<CDlgS3CManual>(
        IDD_S3C_MANUAL, [](CDlgS3CManual&) {}, IDC_SPEED_CLOSE, [&](CDlgS3CManual& dlg, HWND h) {
            EXPECT_EQ(Text(h, IDC_S3C_GROUP), L"Samsung S3C2440A settings:");
            EXPECT_FALSE(Enabled(h, IDC_S3C_SYNC)) << "the 2440 family has no synchronous bus";
            EXPECT_EQ(dlg.m_cmbSlowVal.GetCount(), 8) << "SLOW_VAL 0-7";
            EXPECT_EQ(dlg.m_cmbVoltage.GetCount(), 16);
            Screenshot(L"s3c_manual_240x320");

            struct Case {
                int nHDIVN;
                BOOL bHalf3, bHalf4;
                bool bHalvesEnabled, bApply;
                LPCWSTR pszHCLK;  // nullptr: a rate
            } const cases[] = {
                {0, FALSE, FALSE, false, true, nullptr},
                {1, FALSE, FALSE, false, true, nullptr},
                {3, TRUE, FALSE, true, true, nullptr},  // FCLK/6
                {3, FALSE, TRUE, true, false, L"N/A"},  // crossed: no bus clock
                {2, TRUE, FALSE, true, false, L"N/A"},
                {2, FALSE, TRUE, true, true, nullptr},  // FCLK/8
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.nHDIVN);
                ce::agent::SelectCombo(h, IDC_S3C_HDIVN, c.nHDIVN);
                ce::agent::SetCheck(h, IDC_S3C_HCLK3_HALF, c.bHalf3 ? BST_CHECKED : BST_UNCHECKED);
                ce::agent::SetCheck(h, IDC_S3C_HCLK4_HALF, c.bHalf4 ? BST_CHECKED : BST_UNCHECKED);
                EXPECT_EQ(Enabled(h, IDC_S3C_HCLK3_HALF), c.bHalvesEnabled);
                EXPECT_EQ(Enabled(h, IDC_S3C_HCLK4_HALF), c.bHalvesEnabled);
                EXPECT_EQ(Enabled(h, IDC_MANUAL_OK), c.bApply);
                if (c.pszHCLK)
                    EXPECT_EQ(Text(h, IDC_S3C_HCLK), c.pszHCLK);
                else
                    EXPECT_NE(Text(h, IDC_S3C_HCLK), L"N/A");
            }
            ce::agent::SetCheck(h, IDC_S3C_HCLK4_HALF, BST_UNCHECKED);

            // Automatic picks the bus mode from HDIVN and takes the radios away.
            ce::agent::SelectCombo(h, IDC_S3C_HDIVN, 1);
            ce::agent::SetCheck(h, IDC_S3C_AUTOMATIC, BST_CHECKED);
            EXPECT_EQ(dlg.m_nBusMode, int(MODE_ASYNC));
            for (int nID : {IDC_S3C_FAST_BUS, IDC_S3C_SYNC, IDC_S3C_ASYNC})
                EXPECT_FALSE(Enabled(h, nID)) << nID;
            // Slow mode takes the PLL fields away and offers SLOW_VAL.
            ce::agent::SetCheck(h, IDC_S3C_SLOW, BST_CHECKED);
            EXPECT_FALSE(Enabled(h, IDC_S3C_MDIV));
            EXPECT_TRUE(Enabled(h, IDC_S3C_SLOW_VAL));
            ce::agent::SetCheck(h, IDC_S3C_SLOW, BST_UNCHECKED);

            ce::agent::SelectCombo(h, IDC_S3C_MDIV, 0x7F);
            ce::agent::SelectCombo(h, IDC_S3C_PDIV, 2);
            ce::agent::SelectCombo(h, IDC_S3C_SDIV, 1);
            ce::agent::SelectCombo(h, IDC_S3C_VOLTAGE, 1);  // 0.70v
            ce::agent::Click(h, IDC_MANUAL_OK);
        });
    const S3CFields f = CS3C2410::Unpacked(DWORD(nResult));
    EXPECT_EQ(f.MDIV, 0x7Fu);
    EXPECT_EQ(f.PDIV, 2u);
    EXPECT_EQ(f.SDIV, 1u);
    EXPECT_EQ(f.HDIVN, 1u);
    EXPECT_EQ(f.BusMode, DWORD(MODE_ASYNC));
    EXPECT_EQ(f.Voltage, 70u);
    EXPECT_EQ(f.Slow, 0u);
}

TEST_F(FamilyListsTest, S3cFilterWarnsStoresAndRebuildsUnderTheWaitPopup)
{
    UseChip(ce::soc::Chip::S3C2440A);
    int nShown = 0;
    std::wstring strWaitText;
    bool bOwnerDisabled = false, bReleased = false, bProbePumped = false;
    CDlgS3CFilter* pFilter = nullptr;
    const UINT WM_PROBE = WM_APP + 0x2A;
    const INT_PTR nResult = RunAlone<CDlgS3CFilter>(
        IDD_S3C_FILTER,
        [&](CDlgS3CFilter& dlg) {
            pFilter = &dlg;
            dlg.m_showPleaseWait = [&](const std::wstring& strText) -> std::shared_ptr<void> {
                ++nShown;
                strWaitText = strText;
                bOwnerDisabled = !pFilter->IsWindowEnabled();
                // Taken from the queue only by a pump inside the build.
                PostThreadMessageW(GetCurrentThreadId(), WM_PROBE, 0, 0);
                return std::shared_ptr<void>(nullptr, [&](void*) {
                    bReleased = true;
                    MSG msg;
                    bProbePumped = !PeekMessageW(&msg, NULL, WM_PROBE, WM_PROBE, PM_NOREMOVE);
                });
            };
        },
        IDC_SPEED_CLOSE, [&](CDlgS3CFilter&, HWND h) {
            EXPECT_EQ(Text(h, IDC_S3C_FCLK_MIN), L"20");
            EXPECT_EQ(Text(h, IDC_S3C_FCLK_MAX), L"500");
            EXPECT_EQ(Text(h, IDC_S3C_PCLK_MAX), L"300");
            EXPECT_FALSE(Enabled(h, IDC_MANUAL_OK));
            ce::agent::SetCheck(h, IDC_S3C_FILTER_FCLK, BST_CHECKED);
            struct Case {
                LPCWSTR pszMin, pszMax, pszWarning;
            } const cases[] = {
                {L"20", L"600", L"\"FCLK\" should be between 20 and 500 MHz"},
                {L"300", L"200", L"The upper limit for \"FCLK\" is lower than the lower limit."},
            };
            for (const Case& c : cases) {
                m_Boxes.clear();
                ce::agent::SetText(h, IDC_S3C_FCLK_MIN, c.pszMin);
                ce::agent::SetText(h, IDC_S3C_FCLK_MAX, c.pszMax);
                ce::agent::Click(h, IDC_MANUAL_OK);
                EXPECT_EQ(m_Boxes.size(), 1u) << c.pszWarning;
                EXPECT_EQ(BoxesWith(c.pszWarning), 1u) << c.pszWarning;
                EXPECT_EQ(Profile(L"S3CFCLKMAX_F"), 0xBAD0BAD0) << "nothing stored";
                EXPECT_EQ(nShown, 0) << "nothing built";
            }
            // A bound that is no number is refused as one out of its limits.
            m_Boxes.clear();
            ce::agent::SetText(h, IDC_S3C_FCLK_MIN, L"20");
            ce::agent::SetText(h, IDC_S3C_FCLK_MAX, L"5x0");
            ce::agent::Click(h, IDC_MANUAL_OK);
            EXPECT_EQ(m_Boxes.size(), 1u);
            EXPECT_EQ(BoxesWith(L"\"FCLK\" should be between 20 and 500 MHz"), 1u);
            EXPECT_EQ(Profile(L"S3CFCLKMAX_F"), 0xBAD0BAD0) << "nothing stored";
            EXPECT_EQ(nShown, 0) << "nothing built";

            ce::agent::SetText(h, IDC_S3C_FCLK_MAX, L"500");
            ce::agent::SelectCombo(h, IDC_S3C_VOLTAGE, 1);  // Auto
            ce::agent::Click(h, IDC_MANUAL_OK);
        });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(nShown, 1);
    EXPECT_EQ(strWaitText, L"Initializing speeds, please wait...");
    EXPECT_TRUE(bOwnerDisabled) << "no second Ok during the build";
    EXPECT_TRUE(bReleased);
    EXPECT_TRUE(bProbePumped) << "the build served the message queue";
    const std::pair<LPCWSTR, DWORD> stored[] = {{L"S3CFCLKMIN_F", 20},  {L"S3CFCLKMAX_F", 500},
                                                {L"S3CHCLKMIN_F", 20},  {L"S3CHCLKMAX_F", 300},
                                                {L"S3CPCLKMIN_F", 20},  {L"S3CPCLKMAX_F", 300}};
    for (const auto& s : stored)
        EXPECT_EQ(Profile(s.first), s.second) << s.first;

    // The first 256 settings of the walk, lowest MDIV first, all within the bounds.
    ASSERT_EQ(CS3C2410::m_Candidates.nCount, CandidateList::MAX);
    DWORD dwLastMDIV = 0;
    for (int i = 0; i < CS3C2410::m_Candidates.nCount; ++i) {
        const S3CFields f = CS3C2410::Unpacked(CS3C2410::m_Candidates.dwValue[i]);
        const double mhz = S3c2440FclkMHz(f);
        ASSERT_TRUE(mhz >= 20 - 0.01 && mhz <= 500 + 0.01) << i << ": " << mhz;
        ASSERT_GE(f.MDIV, dwLastMDIV) << i;
        dwLastMDIV = f.MDIV;
        ASSERT_EQ(f.BusMode, DWORD(MODE_DONTCHANGE));
        if (mhz <= 99.9) {
            ASSERT_EQ(f.Voltage, 80u) << "Auto gives 0.80 V up to 100 MHz";
        }
    }
    // The whole walk of 65,536 PLL settings x 32 variants, pumped far less often than per variant.
    unsigned nPumps = 0;
    ASSERT_TRUE(RebuildPumps(L"2097152", nPumps));
    EXPECT_GE(nPumps, 1u);
    EXPECT_LE(nPumps, 2097152u / CCandidateRebuild::CLOCK_LOOK_EVERY + 1);
}

TEST_F(FamilyListsTest, S3cFilterResultReplacesTheListAndAFullListDropsAManualSetting)
{
    UseChip(ce::soc::Chip::S3C2440A);
    m_nInnerTemplate = IDD_S3C_FILTER;
    m_innerReady = [](HWND h) { return Enabled(h, IDC_SPEED_CLOSE); };
    m_innerSteps = [&](HWND h) {
        ce::agent::SetCheck(h, IDC_S3C_FILTER_FCLK, BST_CHECKED);
        ce::agent::Click(h, IDC_MANUAL_OK);
    };
    RunList<CDlgS3CSpeeds>(IDD_S3C_SPEEDS, &CCorvantaDlg::OpenS3CSpeeds,
                           [&](CDlgS3CSpeeds& dlg) {
        Command(dlg, ID_SPEED_MANUAL_FILTER);
        ASSERT_EQ(dlg.GetRowCount(), CandidateList::MAX);
        EXPECT_EQ(dlg.GetCellText(0, 3), L"NC");

        // The list is full: a setting made by hand is dropped without a word.
        m_nInnerTemplate = IDD_S3C_MANUAL;
        m_innerSteps = [](HWND h) { ce::agent::Click(h, IDC_MANUAL_OK); };
        m_Boxes.clear();
        Command(dlg, ID_SPEED_ADD_MANUAL);
        EXPECT_TRUE(m_Boxes.empty());
        EXPECT_EQ(dlg.GetRowCount(), CandidateList::MAX);
    });
}

// ---------------------------------------------------------------------------
// OMAP

TEST_F(FamilyListsTest, Omap850ListsThePresetsOfItsThirteenMHzCrystal)
{
    UseChip(ce::soc::Chip::OMAP850);
    RunList<CDlgOMAPSpeeds>(IDD_OMAP_SPEEDS, &CCorvantaDlg::OpenOMAPSpeeds, [&](CDlgOMAPSpeeds& dlg) {
        EXPECT_EQ(dlg.GetRowCount(), OMAP850_PRESET_ROWS);
        EXPECT_EQ(RowCells(dlg, 0, 6), (std::vector<std::wstring>{L"247", L"123", L"247", L"123", L"61", L"123"}));
        EXPECT_EQ(dlg.GetCellText(0, 9), L"NOT TESTED");
    });
}

TEST_F(FamilyListsTest, OmapManualSetupStartsFromTheRunningClockAndAddsOnce)
{
    UseChip(ce::soc::Chip::OMAP1);
    int nManual = 0;
    m_nInnerTemplate = IDD_OMAP_MANUAL;
    m_innerReady = [](HWND h) { return Enabled(h, IDC_OMAP_CANCEL); };
    m_innerSteps = [&](HWND h) {
        if (nManual++ == 0) {
            // The running first preset: the DPLL at x20 from the 12 MHz crystal.
            EXPECT_EQ(Text(h, IDC_OMAP_CPU), L"240.00MHz");
            EXPECT_EQ(Text(h, IDC_OMAP_PLL), L"240.00MHz");
            EXPECT_EQ(Text(h, IDC_OMAP_XTAL), L"12.00MHz");
            EXPECT_TRUE(Enabled(h, IDC_OMAP_PLL_MULT));
            EXPECT_FALSE(Enabled(h, IDC_OMAP_BYPASS_DIV));
            Screenshot(L"omap_manual_240x320");
        } else {
            ce::agent::SelectCombo(h, IDC_OMAP_PLL_ENABLE, 0);
            ce::agent::SelectCombo(h, IDC_OMAP_BYPASS_DIV, 1);
            EXPECT_FALSE(Enabled(h, IDC_OMAP_PLL_MULT));
            EXPECT_FALSE(Enabled(h, IDC_OMAP_PLL_DIV));
            EXPECT_TRUE(Enabled(h, IDC_OMAP_BYPASS_DIV));
            EXPECT_EQ(Text(h, IDC_OMAP_PLL), L"6.00MHz");
        }
        ce::agent::Click(h, IDC_MANUAL_OK);
    };
    RunList<CDlgOMAPSpeeds>(IDD_OMAP_SPEEDS, &CCorvantaDlg::OpenOMAPSpeeds, [&](CDlgOMAPSpeeds& dlg) {
        const int nPresets = dlg.GetRowCount();
        EXPECT_EQ(RowCells(dlg, 0, 6), (std::vector<std::wstring>{L"240", L"240", L"240", L"30", L"30", L"120"}));
        Screenshot(L"omap_speeds_240x320");
        DWORD dwFirst = 0;
        ASSERT_TRUE(CConfig::Driver().GetCandidate(1, dwFirst));
        ASSERT_TRUE(CConfig::Driver().SetSpeed(dwFirst, SPEED_DRIVE_USER_SPEED));
        m_Boxes.clear();
        Command(dlg, ID_SPEED_ADD_MANUAL);
        EXPECT_EQ(dlg.GetRowCount(), nPresets);
        EXPECT_EQ(BoxesWith(L"The speed setting is already in the list."), 1u);

        Command(dlg, ID_SPEED_ADD_MANUAL);
        ASSERT_EQ(dlg.GetRowCount(), nPresets + 1);
        EXPECT_EQ(dlg.GetCellText(nPresets, 9), L"NOT TESTED");
        EXPECT_EQ(COmapClk::m_Candidates.nCount, nPresets + 1);
        COmapClk::UnpackSetting(COmapClk::m_Candidates.dwValue[nPresets]);
        EXPECT_EQ(COmapClk::m_Fields.PLL_ENABLE, 0);
        EXPECT_EQ(COmapClk::m_Fields.BYPASS_DIV, 1);
    });
    EXPECT_EQ(nManual, 2);
}

// ---------------------------------------------------------------------------
// All three families

TEST_F(FamilyListsTest, FamilyListsFitAHighResolutionScreen)
{
    struct Family {
        const wchar_t* name;
        ce::soc::Chip chip;
        UINT nTemplate;
        void (CCorvantaDlg::*open)();
        int nListID;
    };
    const Family kFamilies[] = {
        {L"pxa270", ce::soc::Chip::PXA27x, IDD_PXA270_SPEEDS, &CCorvantaDlg::OpenPXA270Speeds, IDC_SPEED_LIST},
        {L"s3c", ce::soc::Chip::S3C2440A, IDD_S3C_SPEEDS, &CCorvantaDlg::OpenS3CSpeeds, IDC_S3C_SPEED_LIST},
        {L"omap", ce::soc::Chip::OMAP850, IDD_OMAP_SPEEDS, &CCorvantaDlg::OpenOMAPSpeeds, IDC_SPEED_LIST},
    };
    UseScreen(480, 640);
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(testing::Message() << std::string(f.name, f.name + wcslen(f.name)));
        UseChip(f.chip);
        RunList<CDlgSpeedList>(f.nTemplate, f.open, [&](CDlgSpeedList& dlg) {
            // The row images are drawn for the screen: 32 pixels here.
            HIMAGELIST hImages = (HIMAGELIST)dlg.m_lstSpeeds.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0);
            int cx = 0, cy = 0;
            ASSERT_TRUE(hImages && ImageList_GetIconSize(hImages, &cx, &cy));
            EXPECT_EQ(cx, 32);
            EXPECT_EQ(ImageList_GetImageCount(hImages), 4);
            RECT rcList = ce::agent::ReadControl(dlg.m_hWnd, f.nListID).rect;
            RECT rcClose = ce::agent::ReadControl(dlg.m_hWnd, IDC_SPEED_CLOSE).rect;
            EXPECT_LE(rcList.bottom, rcClose.top);
            // Both buttons are on the screen, above the menu bar.
            for (int nID : {IDC_SPEED_TEST, IDC_SPEED_CLOSE})
                EXPECT_TRUE(testkit::ReachableAtCentre(::GetDlgItem(dlg.m_hWnd, nID))) << nID;
            Screenshot(std::wstring(f.name) + L"_speeds_480x640");
        });
    }
    UseScreen(240, 320);
}

// Each family's list has a control id of its own: a held stylus on a row
// opens that family's row menu there too, and a tap opens none.
TEST_F(FamilyListsTest, EveryFamilyListOpensItsRowMenuOnAHeldStylus)
{
    struct Family {
        const wchar_t* name;
        ce::soc::Chip chip;
        UINT nTemplate;
        void (CCorvantaDlg::*open)();
    };
    const Family kFamilies[] = {
        {L"pxa270", ce::soc::Chip::PXA27x, IDD_PXA270_SPEEDS, &CCorvantaDlg::OpenPXA270Speeds},
        {L"s3c", ce::soc::Chip::S3C2440A, IDD_S3C_SPEEDS, &CCorvantaDlg::OpenS3CSpeeds},
        {L"omap", ce::soc::Chip::OMAP850, IDD_OMAP_SPEEDS, &CCorvantaDlg::OpenOMAPSpeeds},
    };
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(testing::Message() << std::string(f.name, f.name + wcslen(f.name)));
        UseChip(f.chip);
        RunList<CDlgSpeedList>(f.nTemplate, f.open, [&](CDlgSpeedList& dlg) {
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
            struct Gesture {
                const char* name;
                int nGesture;  // 1 held, 0 tap
                std::vector<UINT> menus;
            } const kGestures[] = {
                {"held", 1, {ID_SPEED_TEST_ROW}},
                {"tap", 0, {}},
            };
            for (const Gesture& g : kGestures) {
                SCOPED_TRACE(g.name);
                dlg.m_lstSpeeds.SetItemState(-1, 0, LVIS_SELECTED);
                firstItems.clear();
                ce::SetNextGesture(g.nGesture);
                ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
                ::PostMessageW(hList, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
                ASSERT_TRUE(testkit::PumpUntil([&] { return dlg.GetSelectedRow() == 2; }));
                testkit::PumpMessages();
                EXPECT_EQ(firstItems, g.menus);
            }
            ce::agent::SetMenuListener(nullptr);
        });
    }
}

// ---------------------------------------------------------------------------
// Every manual set-up, the PXA25x's too

// Enter leaves a set-up open; its own Cancel button (the OMAP's has an id of
// its own) and Esc end it with no setting.
TEST_F(FamilyListsTest, EveryManualSetupEndsWithNoSettingOnCancelOrEscButNotOnEnter)
{
    struct Family {
        const char* name;
        ce::soc::Chip chip;
        int nCancel;
        std::function<INT_PTR(const std::function<void(HWND)>&)> run;
    };
    const Family kFamilies[] = {
        {"pxa25x", ce::soc::Chip::PXA25x, IDC_SPEED_CLOSE,
         ManualRunner<CDlgPXAManual>(IDD_PXA_MANUAL, IDC_SPEED_CLOSE)},
        {"pxa270", ce::soc::Chip::PXA27x, IDC_SPEED_CLOSE,
         ManualRunner<CDlgPXA270Manual>(IDD_PXA270_MANUAL, IDC_SPEED_CLOSE)},
        {"s3c", ce::soc::Chip::S3C2440A, IDC_SPEED_CLOSE, ManualRunner<CDlgS3CManual>(IDD_S3C_MANUAL, IDC_SPEED_CLOSE)},
        {"omap", ce::soc::Chip::OMAP850, IDC_OMAP_CANCEL,
         ManualRunner<CDlgOMAPManual>(IDD_OMAP_MANUAL, IDC_OMAP_CANCEL)},
    };
    for (const Family& f : kFamilies)
        for (int nEnd : {f.nCancel, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << f.name << (nEnd == IDCANCEL ? " Esc" : " Cancel"));
            UseChip(f.chip);
            const INT_PTR nResult = f.run([&](HWND h) {
                wchar_t szCaption[64] = L"";
                ::GetWindowTextW(h, szCaption, 64);
                EXPECT_STREQ(szCaption, L"Manual speed setup");
                ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                testkit::PumpMessages();
                EXPECT_TRUE(::IsWindowVisible(h)) << "Enter ended the set-up";
                if (nEnd == IDCANCEL)
                    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                else
                    EXPECT_TRUE(ce::agent::Click(h, nEnd));
            });
            EXPECT_EQ(nResult, 0);
        }
}
