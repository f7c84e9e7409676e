// The PXA27x driver on the PXA27x model: rates, packing, keys and texts from
// the chip's clock tables, the presets switched and measured by the model, the
// frequency change that never completes, refusals and the candidate list.
#include "engine_fixture.h"

#include "drivers/CPXA270Ctrl.h"

namespace {

const DWORD CCCR = 0x41300000;
const DWORD CLKCFG_F = 2;

// A PXA270 booted at L8 2N2 in run mode (104 MHz).
ce::soc::Config Pxa270(DWORD cccr = 0x108, DWORD clkcfg = 0)
{
    ce::soc::Config c;
    c.chip = ce::soc::Chip::PXA27x;
    c.mainId = 0x69054117;
    c.powerOn[CCCR] = cccr;
    c.cpPowerOn[(14u << 8) | 6] = clkcfg;
    return c;
}

PXA270Fields Fields(DWORD N, DWORD L, DWORD A, DWORD LCD26, DWORD T, DWORD HT, DWORD FB)
{
    return PXA270Fields{N, L, A, LCD26, T, HT, FB};
}

bool AnyFrequencyChange()
{
    for (const ce::soc::WriteRecord& w : ce::soc::Device().WriteLog())
        if (w.coprocessor && (w.newValue & CLKCFG_F))
            return true;
    return false;
}

}  // namespace

class Pxa27xTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetChip(Pxa270());
        CPXA270Ctrl::m_LastSet = CPXA270Ctrl::m_Sticky = PXA270Fields();
        CPXA270Ctrl::ClearCandidates();
        CConfig::SetPlatformType(PLATFORM_PXA27X);
    }
    static double MHz(double hz) { return hz / 1e6; }
};

TEST_F(Pxa27xTest, RatesOfTheClockTable)
{
    struct Case {
        DWORD L, N, FB, A, T, HT;
        float run, turbo, bus, memory, lcd, cpu;
    };
    const Case cases[] = {
        {16, 6, 1, 1, 1, 0, 208, 624, 208, 104, 104, 624},
        {16, 6, 1, 1, 1, 1, 208, 312, 208, 104, 104, 312},            // half turbo
        {20, 2, 0, 0, 0, 0, 260, 260, 130, 65, 65, 260},              // A=0, L 11-20: MC = run / 2
        {21, 2, 0, 0, 0, 0, 273, 273, 136.5f, 34.125f, 68.25f, 273},  // L 21-31: MC = run / 4
        {10, 3, 0, 0, 1, 0, 130, 195, 65, 65, 65, 195},               // L up to 10: MC = run
        {7, 2, 0, 1, 0, 0, 91, 91, 45.5f, 22.75f, 91, 91},            // A=1 without FB: MC = run / 2
        {17, 2, 1, 1, 0, 0, 221, 221, 221, 110.5f, 55.25f, 221},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CPXA270Ctrl::DecodeFrequencies(c.L, c.N, c.FB, c.A, c.T, c.HT)) << c.L;
        const PXA270Frequencies& f = CPXA270Ctrl::m_Freq;
        EXPECT_FLOAT_EQ(f.fRun, c.run) << c.L;
        EXPECT_FLOAT_EQ(f.fTurbo, c.turbo) << c.L;
        EXPECT_FLOAT_EQ(f.fBus, c.bus) << c.L;
        EXPECT_FLOAT_EQ(f.fMemory, c.memory) << c.L;
        EXPECT_FLOAT_EQ(f.fLCD, c.lcd) << c.L;
        EXPECT_FLOAT_EQ(f.fCPU, c.cpu) << c.L;
    }
    EXPECT_FALSE(CPXA270Ctrl::DecodeFrequencies(32, 2, 1, 1, 1, 0));
    EXPECT_EQ(CPXA270Ctrl::m_Freq.fCPU, 0.0f);
    EXPECT_EQ(CPXA270Ctrl::m_Freq.fRun, 0.0f);
    EXPECT_TRUE(Logged(L"CPXA270Ctrl::DecodeFrequencies() Failed to validate parameters, aborting..."));
}

TEST_F(Pxa27xTest, PackingKeysAndTexts)
{
    struct Case {
        PXA270Fields f;
        DWORD packed;
        LPCWSTR key;
        LPCWSTR description;
    };
    const Case cases[] = {
        {Fields(6, 16, 1, 1, 1, 0, 1), 0x2ED0, L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]",
         L"N=0x6, L=0x10, A=0x1, LCD_26=0x1, T=YES, HT=NO, FB=YES"},
        {Fields(2, 8, 0, 0, 0, 0, 0), 0x0048, L"QVRSPD[L8:N2:A0:LCD260:T=N:HT=N:FB=N]",
         L"N=0x2, L=0x8, A=0x0, LCD_26=0x0, T=NO, HT=NO, FB=NO"},
        {Fields(15, 31, 1, 0, 0, 1, 0), 0x13FF, L"QVRSPD[L31:N15:A1:LCD260:T=N:HT=Y:FB=N]",
         L"N=0xf, L=0x1f, A=0x1, LCD_26=0x0, T=NO, HT=YES, FB=NO"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPXA270Ctrl::PackSetting(c.f), c.packed);
        EXPECT_EQ(CPXA270Ctrl::GetSpeedKey(c.f), c.key);
        EXPECT_EQ(CPXA270Ctrl::GetSettingDescription(c.f), c.description);
        CPXA270Ctrl::UnpackSetting(c.packed);
        EXPECT_EQ(CPXA270Ctrl::PackSetting(CPXA270Ctrl::m_Current), c.packed);
    }
    // A preset keeps bit 19, which no field reads: the same key, so one SI.
    EXPECT_EQ(CConfig::Driver().GetSpeedKey(0x82ED0), L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]");
    EXPECT_EQ(CPXA270Ctrl::PackSetting(CPXA270Ctrl::Unpacked(0x82ED0)), 0x2ED0u);

    PXA270Fields f = Fields(6, 16, 1, 1, 1, 0, 1);
    EXPECT_EQ(CPXA270Ctrl::GetFrequencyText(f), L"CPU:624MHz (T), Bus:208MHz, Mem:104MHz, LCD:104MHz");
    EXPECT_EQ(CPXA270Ctrl::GetFavoriteMenuText(f), L"624MHZ, SI=N/A [208:104:104:T]");
    SetProfile(L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]", 87);
    EXPECT_EQ(CPXA270Ctrl::GetFavoriteMenuText(f), L"624MHZ, SI= 87 [208:104:104:T]");
    EXPECT_EQ(CPXA270Ctrl::GetSettingCaption(312, 208, 104, 104, 0), L"CPU:312 (R), Bus:208, Mem:104, LCD:104 (MHz)");
    EXPECT_EQ(CPXA270Ctrl::GetCurrentSpeedText(), L"CPU:104(R),Bus:52,RAM:52");
    ExpectPrivilegesRestored();
}

TEST_F(Pxa27xTest, PresetsReachTheirClocksInTheChipsOrder)
{
    struct Row {
        DWORD value;
        double run, turbo, memory, lcd;
    };
    const Row rows[] = {
        {0x82EF0, 208, 728, 104, 104},       {0x82ED1, 221, 663, 110.5, 55.25},   {0x82ED0, 208, 624, 104, 104},
        {0x82EB1, 221, 552.5, 110.5, 55.25}, {0x82EB0, 208, 520, 104, 104},       {0x82E91, 221, 442, 110.5, 55.25},
        {0x82E90, 208, 416, 104, 104},       {0x82E71, 221, 331.5, 110.5, 55.25}, {0x82E70, 208, 312, 104, 104},
        {0x82E51, 221, 221, 110.5, 55.25},   {0x82E50, 208, 208, 104, 104},       {0x82E48, 104, 104, 52, 52},
    };
    for (const Row& r : rows) {
        ce::soc::Device().ClearWriteLog();
        EXPECT_TRUE(CConfig::Driver().SetSpeed(r.value, SPEED_DRIVE_USER_SPEED)) << std::hex << r.value;
        ce::soc::Clocks c = ce::soc::Device().GetClocks();
        EXPECT_NEAR(MHz(c.run), r.run, 0.001) << std::hex << r.value;
        EXPECT_NEAR(MHz(c.bus), r.run, 0.001) << "fast bus";
        EXPECT_NEAR(MHz(c.turbo), r.turbo, 0.001) << std::hex << r.value;
        EXPECT_NEAR(MHz(c.core), r.turbo, 0.001) << "turbo mode";
        EXPECT_NEAR(MHz(c.memory), r.memory, 0.001) << std::hex << r.value;
        EXPECT_NEAR(MHz(c.lcd), r.lcd, 0.001) << std::hex << r.value;
        EXPECT_EQ(Profile(L"PXA270Sticky"), r.value & 0x3FFF) << "the applied fields become sticky";
    }
    EXPECT_TRUE(m_Hangs.empty());

    // 0x2ED0 from 104 MHz run: CCCR with A and LCD_26, CLKCFG without F, then the change.
    ResetChip(Pxa270());
    EXPECT_TRUE(CConfig::Driver().SetSpeed(0x2ED0, SPEED_DRIVE_USER_SPEED));
    const auto& log = ce::soc::Device().WriteLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].name, L"CCCR");
    EXPECT_EQ(log[0].newValue, 0x0A000310u);
    EXPECT_EQ(log[1].name, L"CLKCFG");
    EXPECT_EQ(log[1].newValue, 0x9u) << "T and B, F clear";
    EXPECT_EQ(log[2].newValue, 0xBu) << "F set";
    EXPECT_EQ(log[3].newValue & 0xB, 0xBu) << "the frequency change";
    EXPECT_NEAR(CoreMHz(), 624, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_USER_SPEED);
    EXPECT_TRUE(Logged(L"CPXA270Ctrl::SetSpeed() Speed set: N=0x6, L=0x10, A=0x1, LCD_26=0x1, T=YES, HT=NO, FB=YES"));

    // The running fields again: no write, no "Speed set", the frame still runs.
    ce::soc::Device().ClearWriteLog();
    m_Log.clear();
    SetProfile(L"LastSettingIsStable", 1);
    EXPECT_FALSE(CConfig::Driver().SetSpeed(0x82ED0, SPEED_DRIVE_SCALE));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    EXPECT_FALSE(Logged(L"Speed set"));
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    ExpectPrivilegesRestored();
}

TEST_F(Pxa27xTest, ChangeThatNeverCompletesIsUndoneAndReportedAsFailed)
{
    CConfig::Driver().SetSpeed(0x2E50, SPEED_DRIVE_USER_SPEED);  // 208 MHz, sticky
    const DWORD cccrBefore = ce::soc::Device().Peek(CCCR);
    const double coreBefore = CoreMHz();
    ce::soc::Device().GetFaults().readbackNeverMatches = true;
    ce::soc::Device().ClearWriteLog();
    EXPECT_FALSE(CConfig::Driver().SetSpeed(0x2ED0, SPEED_DRIVE_USER_SPEED));
    EXPECT_FALSE(AnyFrequencyChange()) << "F never set";
    EXPECT_EQ(ce::soc::Device().Peek(CCCR), cccrBefore);
    DWORD clkcfg = 0;
    ce::soc::Device().ReadCoprocessor(14, 6, clkcfg);
    EXPECT_EQ(clkcfg & 0xF, 0x9u) << "CLKCFG as before";
    EXPECT_NEAR(CoreMHz(), coreBefore, 0.001);
    EXPECT_TRUE(Logged(L"CPXA270Ctrl::SetClock() 6 13MHz cycles deadlock"));
    EXPECT_EQ(Profile(L"PXA270Sticky"), 0x2E50u) << "the failed setting is not sticky";
    EXPECT_EQ(CPXA270Ctrl::m_Sticky.L, 16u);
    EXPECT_TRUE(m_Hangs.empty());
    ExpectPrivilegesRestored();
}

TEST_F(Pxa27xTest, RefusalsBeforeAnyRegisterWrite)
{
    const DWORD bad[] = {
        0x0000,      // nothing
        0x2EC0,      // L 0
        0x2EC1,      // L 1
        0x2E10,      // 2N 0
        0x2E30,      // 2N 1
        0x2F30,      // 2N 9, reserved
        0x2FF0,      // 2N 15, reserved
        0x6ED0,      // bit 14
        0x102ED0,    // bit 20
        0x40002ED0,  // bit 30
    };
    for (DWORD v : bad)
        ExpectRefusedBeforeAnyWrite(v, L"PXA270Sticky");
    EXPECT_TRUE(CPXA270Ctrl::IsValidSetting(0x82ED0)) << "presets carry bit 19";
    EXPECT_TRUE(CPXA270Ctrl::IsValidSetting(0x80002ED0)) << "the engine's flag";

    // Mapping refused: no write at all, failure reported.
    for (int fault = 0; fault < 2; ++fault) {
        ce::soc::Device().GetFaults().failReserve = fault == 0;
        ce::soc::Device().GetFaults().failMap = fault == 1;
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CConfig::Driver().SetSpeed(0x2ED0, SPEED_DRIVE_USER_SPEED));
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        DWORD running = 0;
        EXPECT_FALSE(CConfig::Driver().ReadRunningSetting(running));
    }
    EXPECT_NEAR(CoreMHz(), 104, 0.001);
    EXPECT_TRUE(m_Hangs.empty());
    ExpectPrivilegesRestored();
}

TEST_F(Pxa27xTest, StickyAndRunningFavourite)
{
    SetProfile(L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]", 600);
    SetProfile(L"QVRSPD[L16:N2:A1:LCD261:T=Y:HT=N:FB=Y]", 200);
    CPXA270Ctrl::AddPresetCandidates(CPXA270Ctrl::PRESET_CODE);
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(3));   // 0x82ED0
    EXPECT_TRUE(CCorvanta::SetFavoriteSetting(11));  // 0x82E50
    ASSERT_EQ(CConfig::Favorites.nCount, 2);
    EXPECT_EQ(CConfig::Favorites.dwSetting[1], 0x82ED0u) << "a preset favourite keeps its word";

    EXPECT_TRUE(CCorvanta::SetFavoriteSpeed(1));
    int pos = 0, count = 0;
    CCorvanta::GetCurrentFavorite(pos, count);
    EXPECT_EQ(pos, 2) << "the running fields match the preset favourite";

    // Another agent changes the clock: the sticky check puts the favourite back.
    ce::soc::Device().Poke(CCCR, 0x108);
    ce::soc::Device().PokeCoprocessor(14, 6, 2);
    CCorvanta::CheckSticky();
    EXPECT_NEAR(CoreMHz(), 624, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_STICKY);
    EXPECT_TRUE(Logged(L"CPXA270Ctrl::CheckSticky() Applying sticky speed setting, N=0x6, L=0x10"));
    // Running the sticky setting: a tick reads and writes nothing.
    ce::soc::Device().ClearWriteLog();
    CCorvanta::CheckSticky();
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    ExpectPrivilegesRestored();
}

TEST_F(Pxa27xTest, CandidateList)
{
    EXPECT_EQ(CPXA270Ctrl::AddPresetCandidates(5), 0) << "only code 6 has presets";
    EXPECT_EQ(CPXA270Ctrl::AddPresetCandidates(6), 12);
    EXPECT_EQ(CPXA270Ctrl::AddPresetCandidates(6), 12) << "no duplicates";
    EXPECT_EQ(CPXA270Ctrl::AddCandidateValue(0x2ED0), 13) << "bit 19 makes another word";
    DWORD dw = 0;
    EXPECT_TRUE(CConfig::Driver().GetCandidate(13, dw));
    EXPECT_EQ(dw, 0x2ED0u);
    EXPECT_FALSE(CConfig::Driver().GetCandidate(14, dw));
    EXPECT_FALSE(CConfig::Driver().GetCandidate(0, dw));

    // No bound: the list fills to 256 and takes no more.
    CPXA270Ctrl::ClearCandidates();
    PXA270FilterBounds none = {};
    EXPECT_EQ(CPXA270Ctrl::AddFilteredCandidates(none), CandidateList::MAX);
    EXPECT_EQ(CPXA270Ctrl::AddCandidateValue(0x82ED0), CandidateList::MAX);
    EXPECT_EQ(CPXA270Ctrl::m_Candidates.dwValue[0], CPXA270Ctrl::PackSetting(Fields(2, 2, 0, 1, 0, 0, 0)));

    // Bounds: every offered setting is within them (equal counts), and every one the chip runs.
    CPXA270Ctrl::ClearCandidates();
    PXA270FilterBounds b = {};
    b.cpu = {TRUE, 400, 624};
    b.memory = {TRUE, 104, 104};
    int n = CPXA270Ctrl::AddFilteredCandidates(b);
    ASSERT_GT(n, 0);
    bool sawBoth = false;
    for (int i = 0; i < n; ++i) {
        DWORD v = CPXA270Ctrl::m_Candidates.dwValue[i];
        EXPECT_TRUE(CPXA270Ctrl::IsValidSetting(v)) << std::hex << v;
        ASSERT_TRUE(CPXA270Ctrl::DecodeFrequencies(CPXA270Ctrl::Unpacked(v)));
        EXPECT_GE(CPXA270Ctrl::m_Freq.fCPU, 400.0f);
        EXPECT_LE(CPXA270Ctrl::m_Freq.fCPU, 624.0f);
        EXPECT_EQ(CPXA270Ctrl::m_Freq.fMemory, 104.0f);
        sawBoth = sawBoth || v == 0x2ED0 || CPXA270Ctrl::m_Freq.fCPU == 624.0f;
    }
    EXPECT_TRUE(sawBoth) << "the upper bound itself passes";
}
