// The benchmark and the drivers' test of a setting, with an injected tick
// source, pause and sizes: the arithmetic, the progress sequence, the thread
// priority around the timed phases and the crash marker during the burn-in.
#include "engine_fixture.h"

#include "Benchmark.h"
#include "ce/power.h"
#include "drivers/COmapClk.h"
#include "drivers/CPXA270Ctrl.h"
#include "drivers/CS3C2410.h"

#include <cmath>

namespace {

// Every tick read moves the clock by the step (0: a clock that never moves).
DWORD g_dwTick = 0, g_dwTickStep = 0;
DWORD WINAPI SteppingTicks() { return g_dwTick += g_dwTickStep; }
std::vector<DWORD> g_Pauses;
void WINAPI RecordPause(DWORD dwMs) { g_Pauses.push_back(dwMs); }

// The progress dialog's calls, and the speed key's value at each refresh.
class CRecordingProgress : public IBenchmarkProgress {
public:
    void Open() override { ++m_nOpened; }
    void SetCaption(const std::wstring& s) override { m_strCaption = s; }
    void SetHeading(const std::wstring& s) override { m_Headings.push_back(s); }
    void SetStep(const std::wstring& s) override { m_Steps.push_back(s); }
    void SetPos(int n) override
    {
        if (m_Positions.empty() || m_Positions.back() != n)
            m_Positions.push_back(n);
    }
    void Refresh() override
    {
        DWORD dw = 0;
        if (!m_strKey.empty() && SettingsStore::QueryProfileDWORD(dw, m_strKey.c_str()))
            m_KeyAtRefresh.push_back(dw);
        m_Priorities.push_back(CeGetThreadPriority(GetCurrentThread()));
    }
    void Close() override { ++m_nClosed; }

    int m_nOpened = 0, m_nClosed = 0;
    std::wstring m_strCaption, m_strKey;
    std::vector<std::wstring> m_Headings, m_Steps;
    std::vector<int> m_Positions, m_Priorities;
    std::vector<DWORD> m_KeyAtRefresh;
};

}  // namespace

class BenchmarkTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CBenchmark::Sizes = {2000, 500, 65536, 5000};
        g_dwTick = 0;
        g_dwTickStep = 10;
        g_Pauses.clear();
        CBenchmark::pfnGetTickCount = SteppingTicks;
        CBenchmark::pfnPause = RecordPause;
        SetBenchmarkProgress(&m_Progress);
    }
    void TearDown() override
    {
        SetBenchmarkProgress(nullptr);
        CBenchmark::ResetState();
        EngineTest::TearDown();
    }
    CRecordingProgress m_Progress;
};

TEST_F(BenchmarkTest, Arithmetic)
{
    const float rates[] = {10, 20, 40, 8, 2, 1};
    EXPECT_FLOAT_EQ(CBenchmark::WeightMemoryIndex(rates), 51.0f);
    // 1,757 Dhrystones in the 10 ms between two tick reads: 100 reference machines.
    EXPECT_FLOAT_EQ(CBenchmark::DhrystoneBenchmark(1757), 100.0f);
    // A tick count that never moves: no division by zero.
    g_dwTickStep = 0;
    float f = CBenchmark::DhrystoneBenchmark(1757);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_FLOAT_EQ(f, 1000.0f);
    EXPECT_TRUE(std::isfinite(CBenchmark::MemoryIndexBenchmark(500)));
    EXPECT_GT(CBenchmark::MemoryIndexBenchmark(500), 0.0f);
}

TEST_F(BenchmarkTest, ProgressSequenceAndPriority)
{
    HANDLE hThread = GetCurrentThread();
    ASSERT_TRUE(CeSetThreadPriority(hThread, 251));
    float si = CCorvanta::BenchmarkPerformanceUI(TRUE);
    EXPECT_FLOAT_EQ(si, float(double(CBenchmark::IntegerIndex + CBenchmark::MemoryIndex) * 0.5));
    const std::vector<int> expected = {0, 10, 20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100, 100};
    std::vector<int> positions = m_Progress.m_Positions;
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions, std::vector<int>(expected.begin(), expected.end() - 1));
    ASSERT_GE(m_Progress.m_Steps.size(), 13u);
    EXPECT_EQ(m_Progress.m_Steps[2], L"Burn-in stress test, step 0/10");
    EXPECT_EQ(m_Progress.m_Steps[12], L"Burn-in stress test, step 10/10");
    EXPECT_EQ(m_Progress.m_Steps.back(), L"Completed");
    EXPECT_EQ(g_Pauses, std::vector<DWORD>{5000}) << "one pause before the burn-in";
    EXPECT_EQ(m_Progress.m_nOpened, 1);
    EXPECT_EQ(m_Progress.m_nClosed, 1);
    EXPECT_EQ(CeGetThreadPriority(hThread), 251) << "the priority before the run is back";
    for (int p : m_Progress.m_Priorities)
        EXPECT_EQ(p, 251) << "restored after each timed phase";
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);

    // Without the burn-in: 0, 50, 100.
    m_Progress = CRecordingProgress();
    CCorvanta::BenchmarkPerformanceUI(FALSE);
    EXPECT_EQ(m_Progress.m_Positions, (std::vector<int>{0, 50, 100}));
}

TEST_F(BenchmarkTest, ClockLineShowsTheFamilysRunningClock)
{
    struct Case {
        ce::soc::Config chip;
        int type;
        LPCWSTR caption;
    };
    ce::soc::Config pxa27x;
    pxa27x.chip = ce::soc::Chip::PXA27x;
    pxa27x.mainId = 0x69054117;
    const Case cases[] = {
        {Pxa255(0x241, 1), PLATFORM_PXA25X, L"398.13MHz, Turbo, RAM 1.0x"},
        {Pxa255(0x241, 0), PLATFORM_PXA25X, L"199.07MHz, Run, RAM 1.0x"},
        {pxa27x, PLATFORM_PXA27X, L"CPU:104(R),Bus:52,RAM:52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ResetChip(c.chip);
        CConfig::SetPlatformType(c.type);
        m_Progress = CRecordingProgress();
        CCorvanta::BenchmarkPerformanceUI(FALSE);
        EXPECT_EQ(m_Progress.m_strCaption, c.caption);
    }
    ExpectPrivilegesRestored();
}

TEST_F(BenchmarkTest, TestedSettingKeepsTheCrashMarkerUntilTheEnd)
{
    ResetChip([] {
        ce::soc::Config c;
        c.chip = ce::soc::Chip::PXA27x;
        c.mainId = 0x69054117;
        return c;
    }());
    CConfig::SetPlatformType(PLATFORM_PXA27X);
    CPXA270Ctrl::ClearCandidates();
    CPXA270Ctrl::AddPresetCandidates(CPXA270Ctrl::PRESET_CODE);
    const std::wstring key = L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]";
    m_Progress.m_strKey = key;
    SetProfile(key.c_str(), SI_FAILED);
    EXPECT_FALSE(CConfig::Driver().TestSpeedByIndex(0));
    EXPECT_FALSE(CConfig::Driver().TestSpeedByIndex(13)) << "past the list";
    EXPECT_EQ(Profile(key.c_str()), SI_FAILED) << "nothing tested";

    ASSERT_TRUE(CConfig::Driver().TestSpeedByIndex(3));
    EXPECT_TRUE(Logged(L"  Warning, this speed setting failed before!"));
    EXPECT_NEAR(CoreMHz(), 624, 0.001) << "the tested setting stays applied";
    ASSERT_FALSE(m_Progress.m_KeyAtRefresh.empty());
    for (DWORD dw : m_Progress.m_KeyAtRefresh)
        EXPECT_EQ(dw, SI_FAILED) << "a process ended here leaves -1";
    EXPECT_EQ(Profile(key.c_str()), DWORD(int(CBenchmark::SystemIndex)));
    EXPECT_EQ(Profile((key + L"[INT]").c_str()), DWORD(int(CBenchmark::IntegerIndex)));
    EXPECT_EQ(Profile((key + L"[MEM]").c_str()), DWORD(int(CBenchmark::MemoryIndex)));
    EXPECT_TRUE(Logged(L"CPXA270Ctrl::TestSpeed() Setting N=0x6, L=0x10, A=0x1, LCD_26=0x1, T=YES, HT=NO, FB=YES is "
                       L"stable, System Index = "));
    ExpectPrivilegesRestored();
}

// A setting the driver could not apply is not benchmarked: its key keeps the
// crash marker and gets no results, whatever family refused it.
TEST_F(BenchmarkTest, RefusedSettingIsNotBenchmarked)
{
    struct Case {
        ce::soc::Chip chip;
        DWORD mainId;
        std::function<void()> fillCandidates;
    };
    const Case cases[] = {
        {ce::soc::Chip::PXA25x, 0, [] { CXScaleCtrl::BuildCandidateList(CXScaleCtrl::FULL_TABLE_CODE); }},
        {ce::soc::Chip::PXA27x, 0x69054117, [] { CPXA270Ctrl::AddPresetCandidates(CPXA270Ctrl::PRESET_CODE); }},
        {ce::soc::Chip::S3C2410, 0x41129200, [] { CS3C2410::AddPresetCandidates(1); }},
        {ce::soc::Chip::OMAP1, 0x41069263, [] { COmapClk::AddPresetCandidates(COmapClk::PRESET_CODE_12MHZ); }},
    };
    for (const Case& c : cases) {
        ce::soc::Config config;
        config.chip = c.chip;
        config.mainId = c.mainId;
        ResetChip(config);
        ASSERT_TRUE(CConfig::IdentifyCPU());
        CXScaleCtrl::ClearCandidates();
        CPXA270Ctrl::ClearCandidates();
        CS3C2410::ClearCandidates();
        COmapClk::ClearCandidates();
        c.fillCandidates();
        DWORD dwSetting = 0;
        ASSERT_TRUE(CConfig::Driver().GetCandidate(2, dwSetting)) << CConfig::PlatformType;
        const std::wstring key = CConfig::Driver().GetSpeedKey(dwSetting);
        m_Progress = CRecordingProgress();

        ce::soc::Device().GetFaults().failMap = true;
        ce::soc::Device().ClearWriteLog();
        EXPECT_FALSE(CConfig::Driver().TestSpeedByIndex(2)) << CConfig::PlatformType;
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        EXPECT_EQ(m_Progress.m_nOpened, 0) << "no benchmark ran";
        EXPECT_EQ(Profile(key.c_str()), SI_FAILED) << CConfig::PlatformType;
        EXPECT_EQ(Profile((key + L"[INT]").c_str()), 0xBAD0BAD0u);
        EXPECT_EQ(Profile((key + L"[MEM]").c_str()), 0xBAD0BAD0u);
        EXPECT_TRUE(Logged(L"::TestSpeed() Setting "));
        EXPECT_TRUE(Logged(L"could not be applied, not benchmarked..."));
        ExpectPrivilegesRestored();
    }
}

// The stored values are the indices with the fraction dropped: SI 200 from 300.7 and 100.2.
class FixedBenchFrame : public ISpeedChangeFrame {
public:
    void BeginSpeedChange() override { CCorvanta::BeginSpeedChange(); }
    void EndSpeedChange() override { CCorvanta::EndSpeedChange(); }
    float BenchmarkPerformance() override
    {
        CBenchmark::IntegerIndex = 300.7f;
        CBenchmark::MemoryIndex = 100.2f;
        return CBenchmark::SystemIndex = float(double(CBenchmark::IntegerIndex + CBenchmark::MemoryIndex) * 0.5);
    }
};

TEST_F(BenchmarkTest, ResultsStoredTruncated)
{
    FixedBenchFrame frame;
    SetSpeedChangeFrame(&frame);
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    CXScaleCtrl::AddCandidate(45, 2, 1.5f, TRUE, 1.0f);
    ASSERT_TRUE(CConfig::Driver().TestSpeedByIndex(1));
    EXPECT_EQ(Profile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]"), 200u);
    EXPECT_EQ(Profile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x][INT]"), 300u);
    EXPECT_EQ(Profile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x][MEM]"), 100u);
    SetSpeedChangeFrame(nullptr);
    EXPECT_FALSE(CConfig::Driver().TestSpeedByIndex(1)) << "no test without the frame";
    CCorvanta::ResetState();
}
