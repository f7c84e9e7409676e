// The OMAP driver on the OMAP models: rates, packing, keys and texts from the
// chip's clock generator, the presets switched and measured by the model, the
// chip identification, a DPLL that never locks, refusals and the candidates.
#include "engine_fixture.h"

#include "drivers/COmapClk.h"

namespace {

const DWORD ARM_CKCTL = 0xFFFECE00;
const DWORD DPLL_CTL = 0xFFFECF00;
const DWORD OMAP32_ID_1 = 0xFFFED404;
const DWORD PRODUCTION_ID_1 = 0xFFFE2004;

ce::soc::Config Omap(ce::soc::Chip chip = ce::soc::Chip::OMAP1)
{
    ce::soc::Config c;
    c.chip = chip;
    c.mainId = 0x41069263;
    return c;
}

OmapClockFields Fields(BYTE arm, BYTE dsp, BYTE mmu, BYTE tc, BYTE per, BYTE lcd, BYTE mult, BYTE enable, BYTE div,
                       BYTE bypass)
{
    return OmapClockFields{arm, dsp, mmu, tc, per, lcd, mult, enable, div, bypass};
}

}  // namespace

class OmapTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        StartChip(Omap());
    }
    // The chip identified as the engine does at start.
    void StartChip(const ce::soc::Config& config)
    {
        ResetChip(config);
        COmapClk::m_dwCurrent = COmapClk::m_dwSticky = 0;
        COmapClk::ClearCandidates();
        CConfig::IdentifyCPU();
        ce::soc::Device().ClearWriteLog();
    }
    static double MHz(double hz) { return hz / 1e6; }
};

TEST_F(OmapTest, RatesAndRegisterValues)
{
    struct Case {
        DWORD crystal;
        OmapClockFields f;
        DWORD pll, arm, dsp, mmu, tc, lcd, per;
    };
    const Case cases[] = {
        {12000000, Fields(0, 0, 0, 1, 3, 3, 20, 1, 0, 0), 240000000, 240000000, 240000000, 240000000, 120000000,
         30000000, 30000000},
        {13000000, Fields(0, 0, 1, 1, 2, 1, 29, 1, 2, 0), 125666666, 125666666, 125666666, 62833333, 62833333, 62833333,
         31416666},  // PLL_DIV 2: / 3
        {12000000, Fields(1, 2, 3, 0, 0, 0, 0, 1, 0, 0), 12000000, 6000000, 3000000, 1500000, 12000000, 12000000,
         12000000},  // MULT 0: the crystal
        {12000000, Fields(0, 0, 0, 0, 0, 0, 20, 0, 0, 3), 3000000, 3000000, 3000000, 3000000, 3000000, 3000000,
         3000000},  // bypass 3: / 4
        {12000000, Fields(0, 0, 0, 0, 0, 0, 20, 0, 0, 1), 6000000, 6000000, 6000000, 6000000, 6000000, 6000000,
         6000000},
        {13000000, Fields(0, 0, 0, 0, 0, 0, 31, 1, 3, 0), 100750000, 100750000, 100750000, 100750000, 100750000,
         100750000, 100750000},  // PLL_DIV 3: / 4
    };
    for (const Case& c : cases) {
        COmapClk::m_dwCrystalHz = c.crystal;
        OmapClockRates r = {};
        COmapClk::CalcClocks(c.f, r);
        EXPECT_EQ(r.dwPLL, c.pll) << c.f.PLL_MULT;
        EXPECT_EQ(r.dwARM, c.arm);
        EXPECT_EQ(r.dwDSP, c.dsp);
        EXPECT_EQ(r.dwDSPMMU, c.mmu);
        EXPECT_EQ(r.dwTC, c.tc);
        EXPECT_EQ(r.dwLCD, c.lcd);
        EXPECT_EQ(r.dwPER, c.per);
        EXPECT_EQ(r.dwCrystal, c.crystal);
    }

    // Packed layout against the register layout.
    COmapClk::m_dwCrystalHz = 12000000;
    OmapClockFields f = Fields(0, 0, 0, 1, 3, 3, 20, 1, 0, 0);
    EXPECT_EQ(COmapClk::PackSetting(f), 0x00114F40u);
    COmapClk::UnpackSetting(0x00114F40);
    EXPECT_EQ(COmapClk::m_Rates.dwCKCTL, 0x10Fu) << "PERDIV 3, LCDDIV 3, TCDIV 1";
    EXPECT_EQ(COmapClk::m_Rates.dwDPLL, 0xA10u) << "MULT 20, enabled";
    EXPECT_EQ(COmapClk::GetSpeedKey(0x00114F40), L"QVRSPD[ckctl:0000010f,dpll:00000a10]");
    EXPECT_EQ(COmapClk::GetSpeedKey(0xFF914F40 & 0x807FFFFF), L"QVRSPD[ckctl:0000010f,dpll:00000a10]")
        << "bits above the fields are ignored";
    COmapClk::DecodeRegs(0x10F, 0xA10);
    EXPECT_EQ(COmapClk::PackSetting(COmapClk::m_Fields), 0x00114F40u);
    COmapClk::UnpackSetting(0x00761234 | (3u << 21));
    EXPECT_EQ(COmapClk::PackSetting(COmapClk::m_Fields), 0x00761234u | (3u << 21));

    EXPECT_EQ(COmapClk::GetSettingText(0x00114F40), L"CPU: 240, DSP: 240, MMU: 240, LCD: 30 (MHz)");
    EXPECT_EQ(COmapClk::GetSettingCaption(0x00114F40),
              L"CPU: 240.00MHz,  DSP: 240.00MHz, MMU: 240.00MHz, LCD: 30.00MHz");
    EXPECT_EQ(COmapClk::GetFavoriteMenuText(0x00114F40), L"CPU: 240MHz, SI=N/A [240:240:30]");
    SetProfile(L"QVRSPD[ckctl:0000010f,dpll:00000a10]", 412);
    EXPECT_EQ(COmapClk::GetFavoriteMenuText(0x00114F40), L"CPU: 240MHz, SI=412 [240:240:30]");
}

TEST_F(OmapTest, ChipsAreIdentified)
{
    struct Case {
        ce::soc::Chip chip;
        DWORD prod1, id1;  // 0: the model's own
        int platform, model;
        LPCWSTR name;
        DWORD crystal;
    };
    const Case cases[] = {
        {ce::soc::Chip::OMAP1, 0, 0, 4, 4128, L"OMAP1600", 12000000},
        {ce::soc::Chip::OMAP850, 0, 0, 4, 4120, L"OMAP850", 13000000},
        // The production id names the JTAG id when its upper bits are set.
        {ce::soc::Chip::OMAP1, 0x0010B470, 0x0B576000, 4, 4121, L"OMAP1500", 12000000},
        // ... but not when it equals OMAP32_ID_1: then bits 12-27 of that.
        {ce::soc::Chip::OMAP1, 0x3355F000, 0x3355F000, 4, 4119, L"OMAP710", 12000000},
        {ce::soc::Chip::OMAP1, 0, 0x0ABCD000, 0, 0, L"???", 12000000},  // in no row
    };
    for (const Case& c : cases) {
        ce::soc::Config cfg = Omap(c.chip);
        if (c.id1) {
            cfg.powerOn[OMAP32_ID_1] = c.id1;
            cfg.powerOn[PRODUCTION_ID_1] = c.prod1;
        }
        m_Log.clear();
        StartChip(cfg);
        EXPECT_EQ(CConfig::PlatformType, c.platform) << std::hex << c.id1;
        EXPECT_EQ(CConfig::CpuModel, c.model) << std::hex << c.id1;
        EXPECT_EQ(CConfig::CpuName, c.name) << std::hex << c.id1;
        EXPECT_EQ(COmapClk::m_dwCrystalHz, c.crystal);
        EXPECT_EQ(Logged(L"  Unknown OMAP CPU type: 0x00"), c.platform == 0);
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    }
    StartChip(Omap());
    EXPECT_TRUE(Logged(L"  JTAG_ID = 0xb576, DIE_REV = 0x0"));
    EXPECT_TRUE(Logged(L"  xtal=12.00MHz, pll_rate=180.00MHz, rate=90.00MHz"));
    ExpectPrivilegesRestored();
}

TEST_F(OmapTest, PresetsReachTheirClocksDividersBeforeThePll)
{
    // ARM MHz of every row; the first row's CPU, MMU, DSP, LCD, PER, TC.
    const double arm7[] = {240, 228, 216, 204, 192, 186, 180, 174, 168, 162, 156, 150, 144, 138,
                           132, 126, 124, 120, 116, 114, 112, 108, 104, 102, 100, 96,  93,  92,
                           90,  88,  87,  84,  81,  78,  75,  72,  69,  68,  64,  60};
    const double arm8[] = {247,    234,   221,    208, 201.5, 195, 188.5,  182,   175.5,  169,
                           162.5,  156,   149.5,  143, 136.5, 130, 125.67, 123.5, 121.33, 117,
                           112.67, 110.5, 108.33, 104, 97.5,  91,  84.5,   78,    71.5,   65};
    struct Table {
        ce::soc::Chip chip;
        int code;
        const double* arm;
        int rows;
        double cpu, mmu, dsp, lcd, per, tc;
    };
    const Table tables[] = {
        {ce::soc::Chip::OMAP1, COmapClk::PRESET_CODE_12MHZ, arm7, 40, 240, 240, 240, 30, 30, 120},
        {ce::soc::Chip::OMAP850, COmapClk::PRESET_CODE_13MHZ, arm8, 30, 247, 123.5, 247, 123.5, 61.75, 123.5},
    };
    for (const Table& t : tables) {
        StartChip(Omap(t.chip));
        // Bits the driver does not own, as another agent left them.
        ce::soc::Device().Poke(ARM_CKCTL, 0x12340000 | ce::soc::Device().Peek(ARM_CKCTL));
        ce::soc::Device().Poke(DPLL_CTL, 0x00AB0000 | ce::soc::Device().Peek(DPLL_CTL));
        EXPECT_EQ(COmapClk::AddPresetCandidates(t.code), t.rows);
        for (int n = 1; n <= t.rows; ++n) {
            DWORD v = COmapClk::m_Candidates.dwValue[n - 1];
            ce::soc::Device().ClearWriteLog();
            EXPECT_TRUE(CConfig::Driver().SetSpeed(v, SPEED_DRIVE_USER_SPEED)) << std::hex << v;
            ce::soc::Clocks c = ce::soc::Device().GetClocks();
            EXPECT_NEAR(MHz(c.core), t.arm[n - 1], 0.005) << std::hex << v;
            EXPECT_TRUE(ce::soc::Device().IsPllLocked());
            EXPECT_EQ(ce::soc::Device().Peek(ARM_CKCTL) >> 12, 0x12340u) << "unowned ARM_CKCTL bits";
            EXPECT_EQ(ce::soc::Device().Peek(DPLL_CTL) >> 12, 0x00AB0u) << "unowned DPLL_CTL bits";
            std::vector<std::wstring> names = WrittenNames();
            ASSERT_FALSE(names.empty());
            if (names.size() == 2) {
                EXPECT_EQ(names[0], L"ARM_CKCTL") << "dividers before the PLL";
            }
            EXPECT_EQ(Profile(L"OmapSticky"), v);
            if (n == 1) {
                EXPECT_NEAR(MHz(c.dspmmu), t.mmu, 0.01);
                EXPECT_NEAR(MHz(c.dsp), t.dsp, 0.01);
                EXPECT_NEAR(MHz(c.lcd), t.lcd, 0.01);
                EXPECT_NEAR(MHz(c.peripheral), t.per, 0.01);
                EXPECT_NEAR(MHz(c.bus), t.tc, 0.01);
            }
        }
    }
    EXPECT_TRUE(m_Hangs.empty());

    // Only the dividers differ: ARM_CKCTL alone, no lock wait. The running setting: nothing.
    ce::soc::Device().ClearWriteLog();
    EXPECT_TRUE(CConfig::Driver().SetSpeed(0x00105651, SPEED_DRIVE_SCALE));
    EXPECT_EQ(WrittenNames(), std::vector<std::wstring>{L"ARM_CKCTL"});
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE);
    ce::soc::Device().ClearWriteLog();
    SetProfile(L"LastSettingIsStable", 1);
    EXPECT_FALSE(CConfig::Driver().SetSpeed(0x00105651, SPEED_DRIVE_USER_SPEED));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE) << "nothing written, the drive stays";
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u) << "the frame still ran";
    ExpectPrivilegesRestored();
}

TEST_F(OmapTest, DpllThatNeverLocksFailsWithinItsBound)
{
    CConfig::Driver().SetSpeed(0x00114F40, SPEED_DRIVE_USER_SPEED);
    ce::soc::Device().GetFaults().pllNeverLocks = true;
    ce::soc::Device().Poke(DPLL_CTL, 0x00AB0000 | ce::soc::Device().Peek(DPLL_CTL));
    ce::soc::Device().ClearWriteLog();
    EXPECT_FALSE(CConfig::Driver().SetSpeed(0x00110F40, SPEED_DRIVE_USER_SPEED));
    EXPECT_TRUE(Logged(L"COmapClk::WriteClockRegs() DPLL did not lock after 10000 reads..."));
    EXPECT_FALSE(ce::soc::Device().IsPllLocked());
    EXPECT_EQ(ce::soc::Device().Peek(DPLL_CTL) >> 12, 0x00AB0u) << "unowned bits untouched";
    EXPECT_EQ(Profile(L"OmapSticky"), 0x00114F40u) << "the failed setting is not sticky";
    EXPECT_EQ(COmapClk::m_dwSticky, 0x00114F40u);
    ExpectPrivilegesRestored();
}

TEST_F(OmapTest, RefusalsAndFailedReadsWriteNothing)
{
    const DWORD bad[] = {
        0x00194F40,  // bit 19
        0x00914F40,  // bit 23
        0x40114F40,  // bit 30
        0xFFFFFFFF,  // a failed read taken for a value
    };
    for (DWORD v : bad)
        ExpectRefusedBeforeAnyWrite(v, L"OmapSticky");
    EXPECT_TRUE(COmapClk::IsValidSetting(0x80114F40)) << "the engine's flag";

    for (int fault = 0; fault < 2; ++fault) {
        ce::soc::Device().GetFaults().failReserve = fault == 0;
        ce::soc::Device().GetFaults().failMap = fault == 1;
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CConfig::Driver().SetSpeed(0x00114F40, SPEED_DRIVE_USER_SPEED));
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "no all-ones written from a failed read";
        EXPECT_NE(Profile(L"OmapSticky"), 0x00114F40u);
        COmapClk::m_dwSticky = 0x00114F40;
        COmapClk::CheckSticky();
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    }
    EXPECT_TRUE(m_Hangs.empty());
    ExpectPrivilegesRestored();
}

TEST_F(OmapTest, StickyCheckOutsideTheFrame)
{
    CConfig::Driver().SetSpeed(0x00114F40, SPEED_DRIVE_SCALE);
    int pos = 0, count = 0;
    SetProfile(L"QVRSPD[ckctl:0000010f,dpll:00000a10]", 412);
    COmapClk::AddPresetCandidates(COmapClk::PRESET_CODE_12MHZ);
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(1));
    CCorvanta::GetCurrentFavorite(pos, count);
    EXPECT_EQ(pos, 1);

    ce::soc::Device().ClearWriteLog();
    CCorvanta::CheckSticky();
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "running the sticky setting";

    // Another agent slows the clock: the check puts it back without the frame.
    ce::soc::Device().Poke(ARM_CKCTL, 0x55A);
    SetProfile(L"LastSettingIsStable", 1);
    CCorvanta::CheckSticky();
    EXPECT_NEAR(CoreMHz(), 240, 0.001);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE);
    EXPECT_TRUE(Logged(L"COmapClk::CheckSticky() Applying sticky speed setting, CPU: 240, DSP: 240, MMU: 240"));
    ExpectPrivilegesRestored();
}

TEST_F(OmapTest, CandidateList)
{
    EXPECT_EQ(COmapClk::AddPresetCandidates(6), 0);
    EXPECT_EQ(COmapClk::AddPresetCandidates(7), 40);
    EXPECT_EQ(COmapClk::AddPresetCandidates(7), 40) << "no duplicates";
    EXPECT_EQ(COmapClk::AddPresetCandidates(8), 70);
    for (DWORD v = 0; COmapClk::m_Candidates.nCount < CandidateList::MAX; ++v)
        COmapClk::AddCandidate(v);
    EXPECT_EQ(COmapClk::AddCandidate(0x00ABCDEF), CandidateList::MAX) << "the 257th is not added";
    DWORD dw = 0;
    EXPECT_TRUE(CConfig::Driver().GetCandidate(1, dw));
    EXPECT_EQ(dw, 0x00114F40u);
    EXPECT_FALSE(CConfig::Driver().GetCandidate(CandidateList::MAX + 1, dw));
    EXPECT_EQ(CConfig::Driver().DumpTestedSettings(), 0);
}
