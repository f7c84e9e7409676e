// The unattended walk over the PXA25x table: a candidate that hangs the
// device stops it, the next command asks about that candidate and goes on
// behind it or ends the walk; a resume stays inside the rebuilt table.
#include "engine_fixture.h"

#include "Benchmark.h"

namespace {

// The device hung: nothing after it runs.
struct DeviceHung {};

// The engine's frame with a benchmark that takes no time and hangs at one test.
class WalkFrame : public ISpeedChangeFrame {
public:
    void BeginSpeedChange() override { CCorvanta::BeginSpeedChange(); }
    void EndSpeedChange() override { CCorvanta::EndSpeedChange(); }
    float BenchmarkPerformance() override
    {
        if (++m_nTests == m_nHangAt)
            throw DeviceHung();
        CBenchmark::IntegerIndex = CBenchmark::MemoryIndex = CBenchmark::SystemIndex = 100;
        return 100;
    }
    int m_nTests = 0;
    int m_nHangAt = 0;
};

}  // namespace

class AutoConfigTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CConfig::SetPlatformType(PLATFORM_PXA25X);
        SetSpeedChangeFrame(&m_Frame);
    }
    void TearDown() override
    {
        CCorvanta::ResetState();
        EngineTest::TearDown();
    }
    // Candidate n of the full table.
    static std::wstring KeyOf(int n)
    {
        DWORD dw = 0;
        CConfig::Driver().GetCandidate(n, dw);
        return CConfig::Driver().GetSpeedKey(dw);
    }
    void ExpectIdle()
    {
        EXPECT_EQ(Profile(L"AutoCfgSpeeds"), 0u);
        EXPECT_EQ(Profile(L"AutoCfgSpdIndex"), 0u);
        EXPECT_EQ(Profile(L"AutoCfgSpdDirty"), 0u);
    }
    WalkFrame m_Frame;
};

TEST_F(AutoConfigTest, HangStopsTheWalkAndTheNextCommandAsks)
{
    const int TOTAL = 90;  // the full table, turbo x1.0
    m_Frame.m_nHangAt = 37;
    EXPECT_THROW(CCorvanta::StartSpeedAutoConfigure(), DeviceHung);
    EXPECT_TRUE(Logged(L"CCorvanta::StartSpeedAutoConfigure(), 90 combinations..."));
    EXPECT_EQ(Profile(L"AutoCfgSpeeds"), 1u);
    EXPECT_EQ(Profile(L"AutoCfgSpdEntries"), DWORD(TOTAL));
    EXPECT_EQ(Profile(L"AutoCfgSpdIndex"), 37u);
    EXPECT_EQ(Profile(L"AutoCfgSpdDirty"), 1u);
    EXPECT_EQ(Profile(KeyOf(37).c_str()), SI_FAILED) << "the crash marker stays";
    EXPECT_EQ(Profile(KeyOf(36).c_str()), 100u);

    // Next start: the walk asks about 37/90; Yes goes on with 38 to the end.
    m_Frame = WalkFrame();
    m_nAnswer = IDYES;
    CCorvanta::SpeedAutoTest();
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0].nId, 0u);
    EXPECT_EQ(m_Messages[0].strText, FormatText(L"QVR autoconfigure: Speed setting 37/90 (%s) failed, continue with "
                                                L"next setting (38)?",
                                                KeyOf(37).c_str()));
    EXPECT_EQ(m_Frame.m_nTests, TOTAL - 37);
    EXPECT_EQ(Profile(KeyOf(37).c_str()), SI_FAILED);
    EXPECT_EQ(Profile(KeyOf(TOTAL).c_str()), 100u);
    ExpectIdle();
    ExpectPrivilegesRestored();
}

TEST_F(AutoConfigTest, NoEndsTheWalkAndResumesStayInTheTable)
{
    SetProfile(L"AutoCfgSpeeds", 1);
    SetProfile(L"AutoCfgSpdEntries", 90);
    SetProfile(L"AutoCfgSpdIndex", 37);
    SetProfile(L"AutoCfgSpdDirty", 1);
    m_nAnswer = IDNO;
    CCorvanta::SpeedAutoTest();
    EXPECT_EQ(m_Frame.m_nTests, 0);
    ExpectIdle();
    m_Messages.clear();

    // A walk recorded against a larger table: only the rebuilt table's candidates are tested.
    struct Case {
        DWORD entries, index, dirty;
        int tests;
    };
    const Case cases[] = {{500, 5, 0, 86}, {500, 200, 0, 0}, {500, 200, 1, 0}, {40, 39, 0, 2}};
    for (const Case& c : cases) {
        m_Frame = WalkFrame();
        m_nAnswer = IDYES;
        SetProfile(L"AutoCfgSpeeds", 1);
        SetProfile(L"AutoCfgSpdEntries", c.entries);
        SetProfile(L"AutoCfgSpdIndex", c.index);
        SetProfile(L"AutoCfgSpdDirty", c.dirty);
        CCorvanta::SpeedAutoTest();
        EXPECT_EQ(m_Frame.m_nTests, c.tests) << c.entries << "/" << c.index;
        ExpectIdle();
    }
}

TEST_F(AutoConfigTest, OtherFamiliesHaveNoWalk)
{
    CConfig::SetPlatformType(PLATFORM_PXA27X);
    CCorvanta::StartSpeedAutoConfigure();
    EXPECT_TRUE(Logged(L"CCorvanta::StartSpeedAutoConfigure(), 0 combinations..."));
    EXPECT_EQ(m_Frame.m_nTests, 0);
    ExpectIdle();
}
