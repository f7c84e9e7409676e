// The register models against the chip manuals' own numbers.
#include "ce/soc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ce::soc;

namespace {

constexpr DWORD CCCR = 0x41300000;
constexpr DWORD MDREFR = 0x48000004;
constexpr DWORD LCCR3 = 0x4400000C;

Config ConfigFor(Chip chip)
{
    Config c;
    c.chip = chip;
    return c;
}

// A model whose hang is recorded instead of ending the test process.
struct Harness {
    std::unique_ptr<CSocModel> model;
    std::vector<std::wstring> hangs;
    explicit Harness(const Config& c) : model(CreateModel(c))
    {
        model->SetHangHandler([this](const std::wstring& r) { hangs.push_back(r); });
    }
    CSocModel* operator->() { return model.get(); }
};

void ExpectMHz(double hz, double mhz, const char* what) { EXPECT_NEAR(hz / 1e6, mhz, 0.0005) << what; }

}  // namespace

// ---------------------------------------------------------------------------
// PXA25x

struct Pxa25xCase {
    DWORD cccr;
    double memory, run, turbo, pxbus;
};

TEST(SocPxa25x, ClocksFollowCccrAfterFrequencyChange)
{
    const Pxa25xCase cases[] = {
        {0x1C5, 165.888, 331.776, 497.664, 165.888},      // L45 M2 N1.5
        {0x121, 99.5328, 99.5328, 99.5328, 49.7664},      // L27 M1 N1
        {0x241, 99.5328, 199.0656, 398.1312, 99.5328},    // L27 M2 N2
        {0x1C2, 117.9648, 235.9296, 353.8944, 117.9648},  // L32 M2 N1.5
    };
    for (const Pxa25xCase& tc : cases) {
        SCOPED_TRACE(tc.cccr);
        Harness h(ConfigFor(Chip::PXA25x));
        ASSERT_TRUE(h->Write(CCCR, tc.cccr));
        ASSERT_TRUE(h->WriteCoprocessor(14, 6, 3));  // FCS + turbo
        Clocks c = h->GetClocks();
        ExpectMHz(c.memctl, tc.memory, "memory clock");
        ExpectMHz(c.run, tc.run, "run");
        ExpectMHz(c.turbo, tc.turbo, "turbo");
        ExpectMHz(c.bus, tc.pxbus, "PXbus");
        ExpectMHz(c.core, tc.turbo, "core in turbo");
        EXPECT_TRUE(h.hangs.empty());
    }
}

TEST(SocPxa25x, CccrWaitsForFcsAndTurboBitSwitchesAlone)
{
    Harness h(ConfigFor(Chip::PXA25x));
    ASSERT_TRUE(h->Write(CCCR, 0x121));
    h->WriteCoprocessor(14, 6, 2);  // FCS, run mode
    ExpectMHz(h->GetClocks().core, 99.5328, "after FCS");

    h->Write(CCCR, 0x1C5);
    ExpectMHz(h->GetClocks().core, 99.5328, "CCCR alone changes nothing");
    h->WriteCoprocessor(14, 6, 1);  // turbo without FCS: old CCCR stays
    ExpectMHz(h->GetClocks().core, 99.5328, "turbo of the old setting (N 1)");
    h->WriteCoprocessor(14, 6, 2);  // now the frequency change
    ExpectMHz(h->GetClocks().core, 331.776, "run of the new setting");
    h->WriteCoprocessor(14, 6, 1);
    ExpectMHz(h->GetClocks().core, 497.664, "turbo of the new setting");

    DWORD v = 0;
    ASSERT_TRUE(h->ReadCoprocessor(14, 6, v));
    EXPECT_EQ(v, 1u) << "FCS reads back clear";
}

TEST(SocPxa25x, SdramHalfBitAndLcdDivisor)
{
    Harness h(ConfigFor(Chip::PXA25x));
    h->Write(CCCR, 0x1C5);
    h->WriteCoprocessor(14, 6, 2);
    ExpectMHz(h->GetClocks().memory, 165.888, "SDRAM full");
    h->Write(MDREFR, 1u << 17);
    ExpectMHz(h->GetClocks().memory, 82.944, "K1DB2 halves SDCLK");
    h->Write(LCCR3, 0xFF);
    ExpectMHz(h->GetClocks().lcd, 165.888 / 512, "slowest pixel clock");
}

TEST(SocPxa25x, WriteLogKeepsOrderAndNames)
{
    Harness h(ConfigFor(Chip::PXA25x));
    h->Write(MDREFR, 0x20000);
    h->Write(LCCR3, 0xFF);
    h->Write(CCCR, 0x1C5);
    h->WriteCoprocessor(14, 6, 3);
    h->Write(LCCR3, 0x0);
    const auto& log = h->WriteLog();
    ASSERT_EQ(log.size(), 5u);
    const wchar_t* names[] = {L"MDREFR", L"LCCR3", L"CCCR", L"CCLKCFG", L"LCCR3"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(log[i].name, names[i]) << i;
    EXPECT_TRUE(log[3].coprocessor);
    EXPECT_EQ(log[2].oldValue, 0x121u);
    EXPECT_EQ(log[2].newValue, 0x1C5u);
    EXPECT_EQ(log[4].oldValue, 0xFFu);
}

TEST(SocPxa25x, ReservedCodesAndOverLimitHang)
{
    const DWORD reserved[] = {0x1C0 /* L 0 */, 0x105 /* M 0 */, 0x0A5 /* N code 1 */, 0x1C6 /* L code 6 */};
    for (DWORD cccr : reserved) {
        Harness h(ConfigFor(Chip::PXA25x));
        h->Write(CCCR, cccr);
        EXPECT_TRUE(h.hangs.empty()) << "a register write alone is harmless";
        h->WriteCoprocessor(14, 6, 2);
        EXPECT_EQ(h.hangs.size(), 1u) << std::hex << cccr;
        EXPECT_TRUE(h->IsHung());
    }
    Config c = ConfigFor(Chip::PXA25x);
    c.faults.hangAboveMHz = 400;
    Harness h(c);
    h->Write(CCCR, 0x1C5);
    h->WriteCoprocessor(14, 6, 2);  // run 331.776: fine
    EXPECT_TRUE(h.hangs.empty());
    h->WriteCoprocessor(14, 6, 1);  // turbo 497.664: over the limit
    EXPECT_EQ(h.hangs.size(), 1u);
}

TEST(SocFaults, NamedSettingsHangWhenApplied)
{
    struct Case {
        Chip chip;
        DWORD phys;
        const wchar_t* reg;
        DWORD harmless, hanging;
        void (*apply)(CSocModel&);
    };
    const Case cases[] = {
        // L45 M2 N1.5 runs at 497.664 MHz in turbo; the slower L27 M2 N2 (398.131 MHz) hangs.
        {Chip::PXA25x, CCCR, L"CCCR", 0x1C5, 0x241, [](CSocModel& m) { m.WriteCoprocessor(14, 6, 3); }},
        {Chip::S3C2410, 0x4C000004, L"MPLLCON", 0x5C011, 0x5C012, [](CSocModel&) {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(ChipName(tc.chip));
        Config c = ConfigFor(tc.chip);
        c.faults.hangOn = {{L"CLKDIVN", 0xFFFF}, {tc.reg, tc.hanging}};
        Harness h(c);
        ASSERT_TRUE(h->Write(tc.phys, tc.harmless));
        tc.apply(*h.model);
        EXPECT_TRUE(h.hangs.empty());
        ASSERT_TRUE(h->Write(tc.phys, tc.hanging));
        tc.apply(*h.model);
        ASSERT_EQ(h.hangs.size(), 1u);
        EXPECT_NE(h.hangs[0].find(tc.reg), std::wstring::npos) << "the reason names the register";
        EXPECT_TRUE(h->IsHung());
    }
}

TEST(SocPxa25x, PokeIsNotAProgramWrite)
{
    Harness h(ConfigFor(Chip::PXA25x));
    h->Poke(CCCR, 0x241);
    h->PokeCoprocessor(14, 6, 3);
    ExpectMHz(h->GetClocks().core, 398.1312, "poked setting runs");
    EXPECT_TRUE(h->WriteLog().empty());
}

TEST(SocPxa25x, PowerOnValuesAndIdentity)
{
    Config c = ConfigFor(Chip::PXA25x);
    c.mainId = 0x69052D09;
    c.powerOn[CCCR] = 0x241;
    c.cpPowerOn[(14u << 8) | 6] = 1;
    Harness h(c);
    DWORD id = 0;
    ASSERT_TRUE(h->ReadCoprocessor(15, 0, id));
    EXPECT_EQ(id, 0x69052D09u);
    ExpectMHz(h->GetClocks().core, 398.1312, "boots in turbo at the profile's CCCR");
    DWORD v = 0;
    EXPECT_FALSE(h->Read(0x41300100, v)) << "no register there";
    EXPECT_EQ(h->StrayAccesses(), 1u);
}

// ---------------------------------------------------------------------------
// PXA27x

TEST(SocPxa27x, PresetsGiveTheManualsRates)
{
    struct Case {
        DWORD packed;
        double run, turbo, memory, lcd;
    };
    const Case cases[] = {
        {0x82EF0, 208, 728, 104, 104},       {0x82ED1, 221, 663, 110.5, 55.25},   {0x82ED0, 208, 624, 104, 104},
        {0x82EB1, 221, 552.5, 110.5, 55.25}, {0x82EB0, 208, 520, 104, 104},       {0x82E91, 221, 442, 110.5, 55.25},
        {0x82E90, 208, 416, 104, 104},       {0x82E71, 221, 331.5, 110.5, 55.25}, {0x82E70, 208, 312, 104, 104},
        {0x82E51, 221, 221, 110.5, 55.25},   {0x82E50, 208, 208, 104, 104},       {0x82E48, 104, 104, 52, 52},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.packed);
        // The fields of the setting, placed where the manual puts them.
        DWORD L = tc.packed & 0x1F, n2 = (tc.packed >> 5) & 0xF, A = (tc.packed >> 9) & 1,
              lcd26 = (tc.packed >> 10) & 1, T = (tc.packed >> 11) & 1, HT = (tc.packed >> 12) & 1,
              B = (tc.packed >> 13) & 1;
        Harness h(ConfigFor(Chip::PXA27x));
        h->Write(CCCR, L | (n2 << 7) | (A << 25) | (lcd26 << 27));
        h->WriteCoprocessor(14, 6, T | (HT << 2) | (B << 3) | 2);
        Clocks c = h->GetClocks();
        ExpectMHz(c.run, tc.run, "run");
        ExpectMHz(c.bus, tc.run, "bus (B set)");
        ExpectMHz(c.core, tc.turbo, "core (turbo)");
        ExpectMHz(c.memory, tc.memory, "memory");
        ExpectMHz(c.lcd, tc.lcd, "LCD");
    }
}

TEST(SocPxa27x, HalfTurboBusAndMemoryControllerDividers)
{
    Harness h(ConfigFor(Chip::PXA27x));
    h->Write(CCCR, 16 | (6 << 7) | (1u << 25));
    h->WriteCoprocessor(14, 6, 1 | 8 | 2);
    ExpectMHz(h->GetClocks().core, 624, "L16 2N6 A1 B1 T1");
    h->WriteCoprocessor(14, 6, 1 | 4 | 8);  // HT switches without F
    ExpectMHz(h->GetClocks().core, 312, "half turbo");

    Harness a0(ConfigFor(Chip::PXA27x));
    a0->Write(CCCR, 20 | (2 << 7));
    a0->WriteCoprocessor(14, 6, 2);
    ExpectMHz(a0->GetClocks().memctl, 130, "A0 L20: MC = run / 2");
    ExpectMHz(a0->GetClocks().memory, 65, "memory = MC / 2");
    ExpectMHz(a0->GetClocks().bus, 130, "bus without B");
}

TEST(SocPxa27x, CccrWaitsForFAndReadbackFault)
{
    Harness h(ConfigFor(Chip::PXA27x));
    double before = h->GetClocks().run;
    h->Write(CCCR, 16 | (6 << 7));
    h->WriteCoprocessor(14, 6, 0x9);
    EXPECT_EQ(h->GetClocks().run, before) << "no F: CCCR not applied";
    DWORD v = 0;
    h->ReadCoprocessor(14, 6, v);
    EXPECT_EQ(v & 0xF, 0x9u) << "low bits read back as written";
    h->GetFaults().readbackNeverMatches = true;
    h->ReadCoprocessor(14, 6, v);
    EXPECT_NE(v & 0xF, 0x9u);
    h->WriteCoprocessor(14, 6, 0x9 | 2);
    ExpectMHz(h->GetClocks().run, 208, "F applies CCCR");
}

// ---------------------------------------------------------------------------
// S3C24xx

TEST(SocS3c, PllAndDividersPerChip)
{
    struct Case {
        Chip chip;
        DWORD mpllcon, clkdivn, camdivn;
        double fclk, hclk, pclk;
    };
    const Case cases[] = {
        // 2410 MDIV 92 PDIV 1 SDIV 1, 1:2:4
        {Chip::S3C2410, (92u << 12) | (1u << 4) | 1u, 3, 0, 200, 100, 50},
        // 2440 MDIV 110 PDIV 3 SDIV 1, HDIVN 1:3, PDIVN
        {Chip::S3C2440, (110u << 12) | (3u << 4) | 1u, 7, 0, 399.65184, 133.21728, 66.60864},
        // 2440A MDIV 125: 450.46 MHz
        {Chip::S3C2440A, (125u << 12) | (3u << 4) | 1u, 7, 0, 450.4550, 150.1517, 75.0758},
        // 2440 1:4 with HCLK4_HALF: 1:8
        {Chip::S3C2442B, (110u << 12) | (3u << 4) | 1u, 5, 1u << 9, 399.65184, 49.95648, 24.97824},
        // 2440 1:3 with HCLK3_HALF: 1:6
        {Chip::S3C2442A, (110u << 12) | (3u << 4) | 1u, 6, 1u << 8, 399.65184, 66.60864, 66.60864},
        // 2410A 1:4:4
        {Chip::S3C2410A, (92u << 12) | (1u << 4) | 1u, 4, 0, 200, 50, 50},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(ChipName(tc.chip));
        Harness h(ConfigFor(tc.chip));
        if (tc.camdivn)
            h->Write(0x4C000018, tc.camdivn);
        h->Write(0x4C000014, tc.clkdivn);
        h->Write(0x4C000004, tc.mpllcon);
        Clocks c = h->GetClocks();
        EXPECT_NEAR(c.run / 1e6, tc.fclk, 0.01);
        EXPECT_NEAR(c.bus / 1e6, tc.hclk, 0.01);
        EXPECT_NEAR(c.peripheral / 1e6, tc.pclk, 0.01);
    }
}

TEST(SocS3c, SlowModeCrossedHalvesAndIdentity)
{
    Harness h(ConfigFor(Chip::S3C2410));
    h->Write(0x4C000014, 3);
    h->Write(0x4C000010, 0x10 | 3);
    Clocks c = h->GetClocks();
    ExpectMHz(c.run, 2, "12 MHz / 6");
    ExpectMHz(c.bus, 1, "HCLK");
    ExpectMHz(c.peripheral, 0.5, "PCLK");

    Harness x(ConfigFor(Chip::S3C2440));
    x->Write(0x4C000018, 1u << 9);  // HCLK4_HALF with 1:3 selected
    x->Write(0x4C000014, 6);
    EXPECT_EQ(x->GetClocks().bus, -1) << "crossed HALF bit is invalid";

    const std::pair<Chip, DWORD> ids[] = {
        {Chip::S3C2410, 0x32410000},  {Chip::S3C2410A, 0x32410002}, {Chip::S3C2440, 0x32440000},
        {Chip::S3C2440A, 0x32440001}, {Chip::S3C2442A, 0x32440AAA}, {Chip::S3C2442B, 0x32440AAB},
    };
    for (const auto& id : ids) {
        Harness m(ConfigFor(id.first));
        DWORD v = 0;
        ASSERT_TRUE(m->Read(0x560000B0, v));
        EXPECT_EQ(v, id.second);
        m->Write(0x560000B0, 0);
        m->Read(0x560000B0, v);
        EXPECT_EQ(v, id.second) << "GSTATUS1 is read-only";
        EXPECT_EQ(m->MainId(), 0x41129200u);
    }
}

TEST(SocS3c, PrescaledClocksAndVoltageLatch)
{
    Harness h(ConfigFor(Chip::S3C2410));
    h->Write(0x4C000014, 3);
    h->Write(0x4C000004, (92u << 12) | (1u << 4) | 1u);  // PCLK 50 MHz
    h->Write(0x58000000, (1u << 14) | (49u << 6));
    h->Write(0x51000000, 24);
    ExpectMHz(h->GetClocks().adc, 1, "ADC = PCLK / 50");
    ExpectMHz(h->GetClocks().timer, 2, "timer = PCLK / 25");

    struct V {
        bool gpb7;
        DWORD code;
        int centivolts;
    };
    const V volts[] = {{true, 0xF, 60}, {true, 0x1, 95}, {false, 0xF, 100}, {false, 0xB, 120}, {false, 0x3, 160}};
    for (const V& v : volts) {
        Harness s(ConfigFor(Chip::S3C2440));
        s->Write(0x56000054, v.code << 4);
        DWORD b = v.gpb7 ? (1u << 7) : 0;
        s->Write(0x56000014, b);
        EXPECT_EQ(s->VoltageCentivolts(), 130) << "no latch yet";
        s->Write(0x56000014, b | (1u << 10));
        s->Write(0x56000014, b | (1u << 10) | (1u << 8));
        EXPECT_EQ(s->VoltageCentivolts(), v.centivolts);
    }
}

TEST(SocS3c, ManualNamesShowTheRegisterAt4C000008)
{
    Harness h(ConfigFor(Chip::S3C2440));
    h->Write(0x4C000008, 0x78023);
    ASSERT_EQ(h->WriteLog().size(), 1u);
    EXPECT_EQ(h->WriteLog()[0].name, L"UPLLCON");
    EXPECT_EQ(h->RegisterName(0x4C000000), L"LOCKTIME");
    EXPECT_FALSE(CreateModel(ConfigFor(Chip::S3C2410))->HasRegister(0x4C000018)) << "no CAMDIVN on the 2410";
}

// ---------------------------------------------------------------------------
// OMAP1

TEST(SocOmap, DpllRateAppliesAtLock)
{
    Config c = ConfigFor(Chip::OMAP850);
    c.lockReads = 3;
    Harness h(c);
    h->Write(0xFFFECE00, 0);  // all domains at PLL / 1
    DWORD dpll = (29u << 7) | (2u << 5) | (1u << 4);
    h->Write(0xFFFECF00, dpll);
    EXPECT_FALSE(h->IsPllLocked());
    EXPECT_EQ(h->GetClocks().core, 13000000.0) << "bypass while relocking";
    DWORD v = 0;
    int reads = 0;
    do {
        h->Read(0xFFFECF00, v);
        ++reads;
    } while (!(v & 1) && reads < 100);
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(h->IsPllLocked());
    EXPECT_EQ(h->GetClocks().core, 125666666.0);
}

TEST(SocOmap, DomainDividersBypassAndLockFault)
{
    struct Case {
        DWORD dpll;
        double pll;
    };
    const Case cases[] = {
        {(15u << 7) | (1u << 4), 180000000.0},             // 12 MHz x 15
        {(0u << 7) | (1u << 4), 12000000.0},               // MULT 0: the crystal
        {(10u << 7) | (1u << 5) | (1u << 4), 60000000.0},  // / 2
        {(1u << 2), 6000000.0},                            // bypass / 2
        {(3u << 2), 3000000.0},                            // bypass / 4
    };
    for (const Case& tc : cases) {
        Config c = ConfigFor(Chip::OMAP1);
        c.lockReads = 0;
        Harness h(c);
        h->Write(0xFFFECE00, (1u << 4) | (2u << 0) | (3u << 2) | (1u << 8) | (2u << 6) | (3u << 10));
        h->Write(0xFFFECF00, tc.dpll);
        Clocks k = h->GetClocks();
        EXPECT_EQ(k.run, tc.pll) << std::hex << tc.dpll;
        EXPECT_EQ(k.core, tc.pll / 2);
        EXPECT_EQ(k.peripheral, tc.pll / 4);
        EXPECT_EQ(k.lcd, tc.pll / 8);
        EXPECT_EQ(k.bus, tc.pll / 2);
        EXPECT_EQ(k.dsp, tc.pll / 4);
        EXPECT_EQ(k.dspmmu, tc.pll / 8);
    }

    Config c = ConfigFor(Chip::OMAP1);
    c.faults.pllNeverLocks = true;
    Harness h(c);
    h->Write(0xFFFECF00, (20u << 7) | (1u << 4));
    DWORD v = 0;
    for (int i = 0; i < 1000; ++i)
        h->Read(0xFFFECF00, v);
    EXPECT_EQ(v & 1, 0u);
    EXPECT_FALSE(h->IsPllLocked());
}

TEST(SocOmap, OverLimitHangsAtLockNotAtWrite)
{
    Config c = ConfigFor(Chip::OMAP1);
    c.lockReads = 2;
    c.faults.hangAboveMHz = 200;
    Harness h(c);
    h->Write(0xFFFECE00, 0);
    h->Write(0xFFFECF00, (20u << 7) | (1u << 4));  // 240 MHz once locked
    EXPECT_TRUE(h.hangs.empty());
    DWORD v;
    h->Read(0xFFFECF00, v);
    h->Read(0xFFFECF00, v);
    EXPECT_EQ(h.hangs.size(), 1u);
}
