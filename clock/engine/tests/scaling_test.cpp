// Load meter, power status and dynamic scaling.
#include "engine_fixture.h"

namespace {

// Scripted time sources of the idle method.
DWORD g_tick = 0, g_idle = 0;
DWORD WINAPI ScriptTick() { return g_tick; }
DWORD ScriptIdle() { return g_idle; }

}  // namespace

using LoadTest = EngineTest;

TEST_F(LoadTest, IdleMethodSamplesHistoryAndSmoothing)
{
    CCorvanta::pfnGetTickCount = ScriptTick;
    CCorvanta::pfnGetIdleTime = ScriptIdle;
    g_tick = 5000;
    g_idle = 1000;
    EXPECT_EQ(CCorvanta::SampleCPULoad(), 0) << "the first sample only records the counters";
    struct Step {
        DWORD dt, didle;
        WORD load;
    };
    const Step steps[] = {
        {1000, 250, 75},  // one second with 250 ms idle
        {0, 0, 0},        // tick count unchanged
        {1000, 1500, 0},  // more idle than time
        {1000, 0, 100},  {500, 250, 50},
    };
    for (const Step& s : steps) {
        g_tick += s.dt;
        g_idle += s.didle;
        EXPECT_EQ(CCorvanta::SampleCPULoad(), s.load) << s.dt << "/" << s.didle;
    }
    const BYTE history[] = {50, 50, 100, 0, 0, 75, 0};
    for (size_t i = 0; i < sizeof(history); ++i)
        EXPECT_EQ(CCorvanta::RawHistory[i], history[i]) << i;

    CScale::Average = 0;
    EXPECT_EQ(CScale::Fold(100), 9) << "N = 10: (0 x 10 + 100) / 11";
    EXPECT_EQ(CCorvanta::SmoothHistory[0], CCorvanta::SmoothHistory[1]);
}

TEST_F(LoadTest, ProbeMethodWhenIdleTimeIsMissing)
{
    CConfig::IdleTimeSupported = FALSE;
    CCorvanta::StartLoadMeter();
    ASSERT_NE(CCorvanta::ProbeThread, nullptr);
    EXPECT_EQ(CeGetThreadPriority(CCorvanta::ProbeThread), 255);
    EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 4);
    WORD load = CCorvanta::SampleCPULoad();
    EXPECT_LE(load, 100);
    CCorvanta::StopLoadMeter();
    EXPECT_EQ(CCorvanta::ProbeThread, nullptr);

    CConfig::IdleTimeSupported = TRUE;
    CCorvanta::StartLoadMeter();
    EXPECT_EQ(CCorvanta::ProbeThread, nullptr) << "idle counter available: no probe";
}

TEST_F(LoadTest, PowerStatus)
{
    struct Case {
        BYTE ac, percent;
        BOOL onAC;
        int level;
    };
    const Case cases[] = {{1, 80, TRUE, 80}, {0, 37, FALSE, 37}, {0, 255, FALSE, -1}, {0, 120, FALSE, 100}};
    for (const Case& c : cases) {
        SYSTEM_POWER_STATUS_EX2 st = {};
        st.ACLineStatus = c.ac;
        st.BatteryLifePercent = c.percent;
        ce::power::SetPowerStatus(st);
        EXPECT_TRUE(CCorvanta::ReadPowerStatus());
        EXPECT_EQ(CCorvanta::UpdateACLineStatus(), c.onAC);
        EXPECT_EQ(CCorvanta::UpdateBatteryLevel(), c.level);
    }
    ce::power::Reset();
}

// ---------------------------------------------------------------------------

class ScaleTest : public EngineTest {
protected:
    // Three scale settings of rising speed, each a tested favourite.
    void ThreeEntries()
    {
        CConfig::SetPlatformType(PLATFORM_PXA25X);
        const DWORD settings[] = {0x1121, 0x3241, 0x31C5};  // 99.5, 398, 497.7 MHz
        const DWORD si[] = {100, 500, 900};
        for (int i = 0; i < 3; ++i) {
            CConfig::Favorites.dwSetting[i] = settings[i];
            CConfig::Favorites.dwSI[i] = si[i];
            CConfig::ScaleFavorites.dwSetting[i] = settings[i];
        }
        CConfig::Favorites.nCount = CConfig::ScaleFavorites.nCount = 3;
        CConfig::EnableScale = 1;
        CScale::EnableScaling(TRUE);
    }
};

TEST_F(ScaleTest, StepsFollowTheThresholds)
{
    ThreeEntries();
    EXPECT_EQ(CScale::ScaleIndex, 2) << "switched on at the top";
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    struct Step {
        int from;
        WORD average;
        int to;
    };
    const Step steps[] = {
        {0, 60, 1}, {0, 80, 2}, {2, 46, 2}, {2, 45, 1}, {2, 75, 2}, {0, 0, 0}, {1, 56, 2}, {1, 55, 1},
    };
    for (const Step& s : steps) {
        CScale::ScaleIndex = s.from;
        CScale::Average = s.average;
        CScale::ScaleStep(s.average);
        EXPECT_EQ(CScale::ScaleIndex, s.to) << s.from << " at " << s.average;
    }
    CScale::ScaleIndex = 1;
    CScale::Average = 60;
    CScale::ScaleStep(60);
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE);
    EXPECT_TRUE(Logged(L"Scaling up (3/3)..."));
    ExpectPrivilegesRestored();
}

TEST_F(ScaleTest, GivesWayToApplicationSpeeds)
{
    ThreeEntries();
    CSpeedState::AppSpeedsOn = TRUE;
    CSpeedState::AppSpeedSI = 600;
    ce::soc::Device().ClearWriteLog();
    CScale::ScaleIndex = 2;
    CScale::Average = 0;
    CScale::ScaleStep(0);
    EXPECT_EQ(CScale::ScaleIndex, 1) << "the index moves";
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "but the clock stays with the application";
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_APPLICATION);
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    // Something else slowed the clock; the next step up takes it back.
    ce::soc::Device().Poke(0x41300000, 0x121);
    ce::soc::Device().PokeCoprocessor(14, 6, 2);
    CScale::Average = 100;
    CScale::ScaleStep(100);
    EXPECT_EQ(CScale::ScaleIndex, 2);
    EXPECT_FALSE(ce::soc::Device().WriteLog().empty()) << "SI 900 beats the application's 600";
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
    EXPECT_EQ(CSpeedState::LastSpeedDrive, SPEED_DRIVE_SCALE);
}

TEST_F(ScaleTest, RefusesFewerThanTwoEntries)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    CConfig::ScaleFavorites.nCount = 1;
    CConfig::ScaleFavorites.dwSetting[0] = 0x3241;
    EXPECT_FALSE(CScale::EnableScaling(TRUE));
    EXPECT_FALSE(CScale::ScalingOn);
    EXPECT_EQ(Profile(L"EnableScale"), 0u);
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0].nId, 2u);
}

TEST_F(ScaleTest, IdleSeriesMovesTheModelsClockDownAndUp)
{
    ThreeEntries();
    CCorvanta::pfnGetTickCount = ScriptTick;
    CCorvanta::pfnGetIdleTime = ScriptIdle;
    g_tick = 1000;
    g_idle = 0;
    CCorvanta::SampleCPULoad();
    // The timer hub: a sample and a step every fifth 200 ms tick, one second apart.
    auto second = [](DWORD idleMs) {
        g_tick += 1000;
        g_idle += idleMs;
        CScale::ScaleStep(CCorvanta::SampleCPULoad());
    };
    std::vector<double> clocks;
    for (int i = 0; i < 30; ++i) {  // idle device
        second(1000);
        clocks.push_back(CoreMHz());
    }
    EXPECT_NEAR(clocks.back(), 99.5328, 0.001) << "down to the slowest entry";
    EXPECT_NEAR(clocks.front(), 497.664, 0.001) << "one quiet second is not enough to step down";
    // Busy device: the average climbs one fold per second, so the steps up come
    // as it passes the up and maximum thresholds.
    std::vector<double> rising;
    for (int i = 0; i < 15; ++i) {
        second(0);
        rising.push_back(CoreMHz());
    }
    EXPECT_NEAR(rising.front(), 99.5328, 0.001);
    EXPECT_NEAR(rising.back(), 497.664, 0.001) << "back at the top";
    for (size_t i = 1; i < rising.size(); ++i)
        EXPECT_GE(rising[i], rising[i - 1]) << "only upward while busy";
    for (size_t i = 1; i < clocks.size(); ++i)
        EXPECT_LE(clocks[i], clocks[i - 1]) << "only downward while idle";
    ExpectPrivilegesRestored();
}

TEST_F(ScaleTest, DISABLED_CostOfTheTick)
{
    // Measurement for the record, not a test: CPU time of the per-tick work.
    ThreeEntries();
    FILETIME c, e, k0, u0, k1, u1;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k0, &u0);
    const int ticks = 20000;
    for (int t = 0; t < ticks; ++t) {
        CCorvanta::StableTick();
        CCorvanta::CheckSticky();
        if (t % 5 == 0) {
            CScale::ScaleStep(CCorvanta::SampleCPULoad());
            CCorvanta::ReadPowerStatus();
            CCorvanta::UpdateACLineStatus();
            CCorvanta::UpdateBatteryLevel();
        }
    }
    GetThreadTimes(GetCurrentThread(), &c, &e, &k1, &u1);
    auto v = [](FILETIME f) { return (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    double us = double(v(k1) - v(k0) + v(u1) - v(u0)) / 10.0 / ticks;
    printf("per tick: %.1f us of CPU, %.4f%% of one core at 200 ms\n", us, us / 2000.0);
}
