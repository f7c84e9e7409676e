// The S3C24xx driver on the S3C models: rates, packing, keys and texts from the
// chip manuals, identification, the presets switched and measured by the
// model with the ADC and timer rates kept, the voltage, the sticky check of
// settings that read back otherwise, refusals and failed mappings.
#include "engine_fixture.h"

#include "drivers/CS3C2410.h"

#include <cmath>

namespace {

const DWORD ADCCON = 0x58000000, ADCDLY = 0x58000008, TCFG0 = 0x51000000;

// A chip with the ADC and both timer prescalers at 99 and ADCDLY at 255.
ce::soc::Config S3c(ce::soc::Chip chip)
{
    ce::soc::Config c;
    c.chip = chip;
    c.mainId = 0x41129200;
    c.powerOn[ADCCON] = 0x4000 | (99u << 6);
    c.powerOn[TCFG0] = 0x00AB0000 | (99u << 8) | 99u;
    c.powerOn[ADCDLY] = 255;
    return c;
}

S3CFields Pll(DWORD mdiv, DWORD pdiv, DWORD sdiv, DWORD hdivn, DWORD pdivn, DWORD h3, DWORD h4, DWORD mode)
{
    S3CFields f = {};
    f.MDIV = mdiv;
    f.PDIV = pdiv;
    f.SDIV = sdiv;
    f.HDIVN = hdivn;
    f.PDIVN = pdivn;
    f.HCLK3_HALF = h3;
    f.HCLK4_HALF = h4;
    f.BusMode = mode;
    return f;
}

S3CFields Slow(DWORD slowVal, DWORD hdivn, DWORD pdivn, DWORD voltage)
{
    S3CFields f = {};
    f.Slow = 1;
    f.SlowVal = slowVal;
    f.HDIVN = hdivn;
    f.PDIVN = pdivn;
    f.Voltage = voltage;
    return f;
}

bool Wrote(LPCWSTR name)
{
    for (const ce::soc::WriteRecord& w : ce::soc::Device().WriteLog())
        if (w.name == name)
            return true;
    return false;
}

}  // namespace

class S3cTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        StartChip(S3c(ce::soc::Chip::S3C2410));
    }
    void StartChip(const ce::soc::Config& config)
    {
        ResetChip(config);
        CS3C2410::m_LastSet = CS3C2410::m_Sticky = S3CFields();
        CS3C2410::ClearCandidates();
        CConfig::IdentifyCPU();
        ce::soc::Device().ClearWriteLog();
    }
    static double MHz(double hz) { return hz / 1e6; }
};

TEST_F(S3cTest, ChipsAreIdentified)
{
    struct Case {
        ce::soc::Chip chip;
        LPCWSTR name;
        int model, subModel;
    };
    const Case cases[] = {
        {ce::soc::Chip::S3C2410, L"S3C2410", 4112, 1},   {ce::soc::Chip::S3C2410A, L"S3C2410A", 4113, 2},
        {ce::soc::Chip::S3C2440, L"S3C2440", 4115, 3},   {ce::soc::Chip::S3C2440A, L"S3C2440A", 4116, 4},
        {ce::soc::Chip::S3C2442A, L"S3C2442A", 4117, 5}, {ce::soc::Chip::S3C2442B, L"S3C2442B", 4117, 5},
    };
    for (const Case& c : cases) {
        StartChip(S3c(c.chip));
        EXPECT_EQ(CConfig::PlatformType, PLATFORM_S3C24XX) << c.name;
        EXPECT_EQ(CConfig::CpuName, c.name);
        EXPECT_EQ(CConfig::CpuModel, c.model);
        EXPECT_EQ(CS3C2410::m_nSubModel, c.subModel);
    }
    EXPECT_TRUE(Logged(L"CS3C2410::S3C_CPUID() CPU is S3C2442B (CPUID = 0x32440aab)..."));
    EXPECT_TRUE(Logged(L"CS3C2410::ProbeCPUSpeed() CPU clock = 399.65MHz (F), HCLK = 133.22MHz PCLK = 66.61MHz..."));
    ExpectPrivilegesRestored();
}

TEST_F(S3cTest, RatesPackingKeysAndTexts)
{
    // 2410 family.
    S3CFields f = CS3C2410::Unpacked(0x5D415C);
    EXPECT_EQ(f.MDIV, 92u);
    EXPECT_EQ(f.BusMode, DWORD(MODE_SYNC));
    EXPECT_FLOAT_EQ(CS3C2410::CalcMPLL(92, 1, 1, 0, 0), 200.0f);
    EXPECT_FLOAT_EQ(CS3C2410::CalcHCLK(200, 1, 1, 1, 1, 0, 0), 100.0f);
    EXPECT_FLOAT_EQ(CS3C2410::CalcPCLK(200, 1, 1, 1, 1, 0, 0), 50.0f);
    EXPECT_FLOAT_EQ(CS3C2410::CalcPCLK(200, 2, 1, 0, 0, 0, 0), 50.0f) << "1:4:4";
    EXPECT_EQ(CS3C2410::GetFavoriteMenuText(0x5D415C), L"CPU:200MHz, HCLK:100MHz, PCLK:50MHz,");
    EXPECT_EQ(CS3C2410::GetSpeedKey(f), L"QVRSPD[M92:P1:S1:HD1:PD:1:3=Y:4=Y:Md1:SL=N:SV=0:DVS=N:V=0]");
    EXPECT_EQ(CS3C2410::GetSettingDescription(f), L"MDIV=0x5c, PDIV=0x1, SDIV=0x1, HDIVN=0x1, PDIVN=0x1, "
                                                  L"MODE=MODE_SYNC, SLOW=FALSE, SLOW_VAL=0x0, DVS=FALSE, Voltage=0.00");
    EXPECT_EQ(CS3C2410::EncodeCLKDIVN(3, 1), 4u);
    EXPECT_EQ(CS3C2410::EncodeCLKDIVN(1, 1), 3u);
    // Slow mode: 12 / 6, halved twice.
    EXPECT_FLOAT_EQ(CS3C2410::CalcMPLL(0, 0, 0, 1, 3), 2.0f);
    EXPECT_FLOAT_EQ(CS3C2410::CalcHCLK(2, 1, 1, 0, 0, 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(CS3C2410::CalcPCLK(2, 1, 1, 0, 0, 1, 3), 0.5f);
    // Voltage codes: 0.95 V is code 6; 0.65 V has none.
    S3CFields s = Slow(3, 1, 1, 95);
    DWORD packed = CS3C2410::PackSetting(s);
    EXPECT_EQ((packed >> 25) & 0xF, 6u);
    EXPECT_EQ(packed & 0xFF, 3u) << "SLOW_VAL in the low bits";
    EXPECT_EQ(CS3C2410::Unpacked(packed).SlowVal, 3u);
    EXPECT_EQ(CS3C2410::Unpacked(packed).Voltage, 95u);
    s.Voltage = 65;
    EXPECT_EQ(CS3C2410::Unpacked(CS3C2410::PackSetting(s)).Voltage, 0u);
    EXPECT_EQ(CS3C2410::GetAutoVoltage(100.0f), 80u);
    EXPECT_EQ(CS3C2410::GetAutoVoltage(100.5f), 110u);
    EXPECT_EQ(CS3C2410::GetAutoVoltage(351.0f), 140u);

    // 2440 family.
    StartChip(S3c(ce::soc::Chip::S3C2440A));
    EXPECT_NEAR(CS3C2410::CalcMPLL(110, 3, 1, 0, 0), 399.65, 0.01);
    EXPECT_NEAR(CS3C2410::CalcHCLK(399.65f, 3, 1, 0, 0, 0, 0), 133.22, 0.01);
    EXPECT_NEAR(CS3C2410::CalcPCLK(399.65f, 3, 1, 0, 0, 0, 0), 66.61, 0.01);
    EXPECT_NEAR(CS3C2410::CalcHCLK(400, 3, 1, 1, 0, 0, 0), 66.67, 0.01) << "HCLK3_HALF: / 6";
    EXPECT_NEAR(CS3C2410::CalcHCLK(400, 2, 1, 0, 1, 0, 0), 50, 0.01) << "HCLK4_HALF: / 8";
    m_Log.clear();
    EXPECT_EQ(CS3C2410::CalcHCLK(400, 2, 1, 1, 0, 0, 0), -1.0f);
    EXPECT_TRUE(Logged(L"CS3C2410::CalcHCLK() Invalid combination PDIVN = 1, HDIVN = 2, HCLK3_HALF = 1!"));
    EXPECT_EQ(CS3C2410::GetSettingCaption(400, -1.0f, -1.0f, L"F"), L"CPU: 400MHz (F), HCLK: N/A, PCLK: N/A");
    EXPECT_EQ(CS3C2410::GetSettingCaption(400, 133.3f, 66.6f, L"F"), L"CPU: 400MHz (F), HCLK: 133MHz, PCLK: 67MHz");
    EXPECT_EQ(CS3C2410::GetCurrentSpeedText(), L"F=400MHz,H=133MHz,P=67MHz");
    ExpectPrivilegesRestored();
}

TEST_F(S3cTest, PresetsKeepTheAdcAndTimerRates)
{
    struct Table {
        ce::soc::Chip chip;
        int rows;
        double first, last;
    };
    const Table tables[] = {{ce::soc::Chip::S3C2410, 23, 300, 80}, {ce::soc::Chip::S3C2440A, 19, 450.46, 250.63}};
    for (const Table& t : tables) {
        StartChip(S3c(t.chip));
        ASSERT_EQ(CS3C2410::AddPresetCandidates(CS3C2410::m_nSubModel), t.rows);
        for (int n = 1; n <= t.rows; ++n) {
            DWORD v = CS3C2410::m_Candidates.dwValue[n - 1];
            ce::soc::Clocks before = ce::soc::Device().GetClocks();
            ce::soc::Device().ClearWriteLog();
            EXPECT_TRUE(CConfig::Driver().SetSpeed(v, SPEED_DRIVE_USER_SPEED)) << std::hex << v;
            ce::soc::Clocks c = ce::soc::Device().GetClocks();
            if (t.chip == ce::soc::Chip::S3C2410) {
                EXPECT_NEAR(MHz(c.run), 300 - 10 * (n - 1), 0.01) << std::hex << v;
                EXPECT_NEAR(MHz(c.bus), MHz(c.run) / 2, 0.01);
                EXPECT_NEAR(MHz(c.peripheral), MHz(c.run) / 4, 0.01);
            } else {
                EXPECT_NEAR(MHz(c.bus), MHz(c.run) / 3, 0.01);
                EXPECT_NEAR(MHz(c.peripheral), MHz(c.run) / 6, 0.01);
            }
            if (n == 1) {
                EXPECT_NEAR(MHz(c.run), t.first, 0.01);
            }
            if (n == t.rows) {
                EXPECT_NEAR(MHz(c.run), t.last, 0.01);
            }
            // Each count is rounded to the nearest: half a count of error at most.
            DWORD adc = ce::soc::Device().Peek(ADCCON), tcfg = ce::soc::Device().Peek(TCFG0);
            double adcCount = ((adc >> 6) & 0xFF) + 1, timerCount = (tcfg & 0xFF) + 1;
            EXPECT_NEAR(c.adc / before.adc, 1.0, 0.5 / adcCount + 1e-6) << std::hex << v;
            EXPECT_NEAR(c.timer / before.timer, 1.0, 0.5 / timerCount + 1e-6) << std::hex << v;
            EXPECT_TRUE(adc & 0x4000) << "the ADC prescaler stays enabled";
            EXPECT_EQ(tcfg >> 16, 0xABu) << "TCFG0 bits 16-31 kept";
            EXPECT_LE(ce::soc::Device().Peek(ADCDLY), 65535u);
            const auto& log = ce::soc::Device().WriteLog();
            ASSERT_GE(log.size(), 5u);
            EXPECT_EQ(log[0].name, L"CLKCON");
            EXPECT_EQ(log[0].newValue & 0x200, 0u);
            EXPECT_EQ(log[1].address, 0x4C000008u);
            EXPECT_EQ(log[1].newValue, 0x78023u);
            EXPECT_EQ(log[2].name, L"CLKDIVN");
            EXPECT_EQ(log[3].name, L"MPLLCON");
            EXPECT_EQ(log[4].name, L"CLKCON");
        }
        // The running setting again: no prescaler is touched.
        ce::soc::Device().ClearWriteLog();
        EXPECT_TRUE(CConfig::Driver().SetSpeed(CS3C2410::m_Candidates.dwValue[t.rows - 1], SPEED_DRIVE_USER_SPEED));
        EXPECT_FALSE(Wrote(L"ADCCON"));
        EXPECT_FALSE(Wrote(L"ADCDLY"));
        EXPECT_FALSE(Wrote(L"TCFG0"));
    }
    // Counts that would leave their fields stay inside them, with no underflow of count - 1.
    ce::soc::Config cfg = S3c(ce::soc::Chip::S3C2410);
    cfg.powerOn[ADCCON] = 0x4000 | (200u << 6);
    cfg.powerOn[TCFG0] = 0x00AB0000 | (99u << 8);
    cfg.powerOn[ADCDLY] = 60000;
    StartChip(cfg);
    EXPECT_TRUE(CConfig::Driver().SetSpeed(0x5D418E, SPEED_DRIVE_USER_SPEED));  // 300 MHz
    EXPECT_EQ((ce::soc::Device().Peek(ADCCON) >> 6) & 0xFF, 255u);
    EXPECT_EQ(ce::soc::Device().Peek(ADCDLY), 65535u);
    EXPECT_TRUE(CConfig::Driver().SetSpeed(0x5D4120, SPEED_DRIVE_USER_SPEED));  // 80 MHz
    EXPECT_EQ(ce::soc::Device().Peek(TCFG0) & 0xFF, 0u);
    EXPECT_EQ(ce::soc::Device().Peek(TCFG0) >> 16, 0xABu);
    EXPECT_EQ(CS3C2410::ScalePrescaler(65536, 4000000, 1, 1000, 1), 262144000u) << "64-bit products";
    EXPECT_TRUE(m_Hangs.empty());
    ExpectPrivilegesRestored();
}

TEST_F(S3cTest, SlowModeSetsTheVoltage)
{
    EXPECT_TRUE(CS3C2410::SetSpeed(Slow(3, 1, 1, 95), SPEED_DRIVE_USER_SPEED));
    EXPECT_NEAR(MHz(ce::soc::Device().GetClocks().run), 2, 0.001);
    EXPECT_EQ(ce::soc::Device().VoltageCentivolts(), 95);
    EXPECT_TRUE(CS3C2410::SetSpeed(Slow(1, 0, 0, 120), SPEED_DRIVE_USER_SPEED));
    EXPECT_EQ(ce::soc::Device().VoltageCentivolts(), 120);
    EXPECT_TRUE(Logged(L"CS3C2410::SetVoltage() Voltage set to 1.20v..."));
    // Back to the PLL: the slow bit is cleared.
    EXPECT_TRUE(CConfig::Driver().SetSpeed(0x5D415C, SPEED_DRIVE_USER_SPEED));
    EXPECT_NEAR(MHz(ce::soc::Device().GetClocks().run), 200, 0.001);
    ExpectPrivilegesRestored();
}

TEST_F(S3cTest, StickySettingsThatReadBackOtherwiseAreNotReapplied)
{
    struct Case {
        ce::soc::Chip chip;
        S3CFields f;
    };
    const Case cases[] = {
        {ce::soc::Chip::S3C2410, Pll(92, 1, 1, 1, 1, 0, 0, MODE_DONTCHANGE)},  // filter-generated
        {ce::soc::Chip::S3C2410, Pll(92, 1, 1, 1, 1, 1, 1, MODE_ASYNC)},       // reads back as sync
        {ce::soc::Chip::S3C2410A, Pll(92, 1, 1, 3, 1, 1, 1, MODE_SYNC)},       // 1:4:4 reads back as HDIVN 2
        {ce::soc::Chip::S3C2440A, Pll(110, 3, 1, 3, 1, 0, 0, MODE_SYNC)},      // no sync mode on the 2440
        {ce::soc::Chip::S3C2410, Slow(3, 1, 1, 95)},
    };
    for (const Case& c : cases) {
        StartChip(S3c(c.chip));
        EXPECT_TRUE(CS3C2410::SetSpeed(c.f, SPEED_DRIVE_USER_SPEED));
        EXPECT_TRUE(CCorvanta::StickyOn);
        ce::soc::Device().ClearWriteLog();
        for (int i = 0; i < 3; ++i)
            CCorvanta::CheckSticky();
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << CS3C2410::GetSettingDescription(c.f);
    }
    // Another agent changes the PLL: the sticky check puts it back.
    ce::soc::Device().Poke(0x4C000010, 0);
    ce::soc::Device().Poke(0x4C000004, 0x5C011);
    CCorvanta::CheckSticky();
    EXPECT_NEAR(MHz(ce::soc::Device().GetClocks().run), 2, 0.001);
    EXPECT_TRUE(Logged(L"CS3C2410::CheckSticky() Old speed detected was MDIV=0x5c"));
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_STICKY);
    ExpectPrivilegesRestored();
}

// "S3CSticky" names the setting that ran stable: a switch that differs only
// in DVS keeps it, one at another voltage rewrites it.
TEST_F(S3cTest, StickyValueKeptForDvsAloneAndRewrittenForAnotherVoltage)
{
    S3CFields first = Slow(3, 1, 1, 95);
    S3CFields dvs = first;
    dvs.DVS = 1;
    S3CFields volts = first;
    volts.Voltage = 120;
    struct Step {
        const char* name;
        S3CFields f;
        DWORD dwSticky;
    } const steps[] = {
        {"first switch", first, CS3C2410::PackSetting(first)},
        {"only DVS differs", dvs, CS3C2410::PackSetting(first)},
        {"another voltage", volts, CS3C2410::PackSetting(volts)},
    };
    ASSERT_NE(CS3C2410::PackSetting(dvs), CS3C2410::PackSetting(first));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(CS3C2410::SetSpeed(step.f, SPEED_DRIVE_USER_SPEED));
        EXPECT_EQ(Profile(L"S3CSticky"), step.dwSticky);
        EXPECT_TRUE(CCorvanta::StickyOn);
    }
    EXPECT_EQ(ce::soc::Device().VoltageCentivolts(), 120);
}

TEST_F(S3cTest, RefusalsAndFailedMappingsWriteNothing)
{
    StartChip(S3c(ce::soc::Chip::S3C2440A));
    const DWORD bad[] = {
        0x2007436E,  // bit 29
        0x4007436E,  // bit 30
        0x00274308,  // slow with bits above SLOW_VAL
        0x000A436E,  // HDIVN 2 with HCLK3_HALF
        0x0013436E,  // HDIVN 3 with HCLK4_HALF
    };
    for (DWORD v : bad)
        ExpectRefusedBeforeAnyWrite(v, L"S3CSticky");
    for (int fault = 0; fault < 2; ++fault) {
        ce::soc::Device().GetFaults().failReserve = fault == 0;
        ce::soc::Device().GetFaults().failMap = fault == 1;
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CConfig::Driver().SetSpeed(0x7437D, SPEED_DRIVE_USER_SPEED));
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        EXPECT_NE(Profile(L"S3CSticky"), 0x7437Du) << "a failed switch is not sticky";
    }
    EXPECT_NEAR(MHz(ce::soc::Device().GetClocks().run), 399.65, 0.01);
    ExpectPrivilegesRestored();
}

TEST_F(S3cTest, CandidateList)
{
    EXPECT_EQ(CS3C2410::AddPresetCandidates(0), 0);
    EXPECT_EQ(CS3C2410::AddPresetCandidates(1), 23);
    EXPECT_EQ(CS3C2410::AddPresetCandidates(2), 23) << "no duplicates";
    EXPECT_EQ(CS3C2410::AddPresetCandidates(4), 42);
    for (DWORD v = 1; CS3C2410::m_Candidates.nCount < CandidateList::MAX; ++v)
        CS3C2410::AddCandidateValue(v);
    EXPECT_EQ(CS3C2410::AddCandidateValue(0x00ABCDEF), CandidateList::MAX);
    DWORD dw = 0;
    EXPECT_TRUE(CConfig::Driver().GetCandidate(11, dw));
    EXPECT_EQ(dw, 0x5D415Cu);
    EXPECT_EQ(CConfig::Driver().DumpTestedSettings(), 0);
}

TEST_F(S3cTest, FilterOffersThePllSettingsWithinItsBounds)
{
    // FCLK = (MDIV + 8) x 12 MHz / ((PDIV + 2) x 2^SDIV) on the 2410 family.
    S3CFilterBounds none = {};
    EXPECT_EQ(CS3C2410::AddFilteredCandidates(none), CandidateList::MAX);
    S3CFields first = CS3C2410::Unpacked(CS3C2410::m_Candidates.dwValue[0]);
    EXPECT_EQ(CS3C2410::CalcMPLL(first.MDIV, first.PDIV, first.SDIV, 0, 0), 48.0f) << "lowest MDIV first";
    S3CFields last = CS3C2410::Unpacked(CS3C2410::m_Candidates.dwValue[CandidateList::MAX - 1]);
    EXPECT_EQ(last.MDIV, 0u);
    EXPECT_EQ(last.PDIV, 15u) << "four divider variants of each PLL setting";

    struct Case {
        ce::soc::Chip chip;
        S3CFilterBounds bounds;
        DWORD voltage;  // of every candidate
    };
    const Case cases[] = {
        {ce::soc::Chip::S3C2410, {{TRUE, 199, 201}, {TRUE, 100, 100}, {}, 0}, 0},
        {ce::soc::Chip::S3C2410, {{TRUE, 20, 100}, {}, {}, S3C_AUTO_VOLTAGE}, 80},
        {ce::soc::Chip::S3C2440A, {{TRUE, 390, 410}, {}, {}, 125}, 125},
        {ce::soc::Chip::S3C2440A, {{}, {TRUE, 133, 134}, {TRUE, 60, 70}, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ce::soc::ChipName(c.chip));
        StartChip(S3c(c.chip));
        m_Log.clear();
        int n = CS3C2410::AddFilteredCandidates(c.bounds);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            DWORD v = CS3C2410::m_Candidates.dwValue[i];
            SCOPED_TRACE(FormatText(L"0x%x", v).c_str());
            ASSERT_TRUE(CS3C2410::IsValidSetting(v)) << "the switch would refuse it";
            S3CFields f = CS3C2410::Unpacked(v);
            EXPECT_EQ(f.BusMode, DWORD(MODE_DONTCHANGE));
            EXPECT_EQ(f.Slow, 0u);
            EXPECT_EQ(f.Voltage, c.voltage);
            float fF = CS3C2410::CalcMPLL(f.MDIV, f.PDIV, f.SDIV, 0, 0);
            float fH = CS3C2410::CalcHCLK(fF, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, 0, 0);
            float fP = CS3C2410::CalcPCLK(fF, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, 0, 0);
            EXPECT_TRUE(c.bounds.fclk.Passes(fF) && c.bounds.hclk.Passes(fH) && c.bounds.pclk.Passes(fP))
                << fF << " " << fH << " " << fP;
        }
        EXPECT_FALSE(Logged(L"Invalid combination")) << "the scan logs no rate it skips";
    }
}
