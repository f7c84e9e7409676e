// The engine's seam to the clock drivers: the driver chosen for each platform
// type and the speed-change frame the drivers depend on. (A processor without
// a driver, started and driven: startup_test.)
#include "engine_fixture.h"

#include "drivers/COmapClk.h"
#include "drivers/CS3C2410.h"

using DriverTest = EngineTest;

TEST_F(DriverTest, EachPlatformTypeGetsItsDriverOrNone)
{
    struct Case {
        int type;
        LPCWSTR family;  // nullptr: no driver
    };
    const Case cases[] = {
        {PLATFORM_PXA25X, L"XScale"}, {PLATFORM_NONE, nullptr}, {PLATFORM_PXA27X, L"PXA27x"},
        {PLATFORM_S3C24XX, L"S3C"},   {PLATFORM_OMAP, L"OMAP"}, {99, nullptr},
    };
    for (const Case& c : cases) {
        IClockDriver* pDriver = ChooseClockDriver(c.type);
        ASSERT_EQ(pDriver != nullptr, c.family != nullptr) << c.type;
        if (pDriver) {
            EXPECT_STREQ(pDriver->GetFamilyName(), c.family);
        }
        m_Log.clear();
        EXPECT_EQ(CConfig::SetPlatformType(c.type), c.family != nullptr) << c.type;
        EXPECT_EQ(CConfig::PlatformType, c.type);
        EXPECT_EQ(&CConfig::Driver(), pDriver ? pDriver : &NoClockDriver()) << c.type;
        EXPECT_EQ(Logged(FormatText(L"No clock driver for platform type %d,", c.type)),
                  !pDriver && c.type != PLATFORM_NONE)
            << c.type;
    }
}

TEST_F(DriverTest, NoSwitchWithoutTheEnginesFrame)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    SetSpeedChangeFrame(nullptr);
    EXPECT_FALSE(CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED));
    EXPECT_FALSE(CConfig::Driver().SetSpeed(0x31C5, SPEED_DRIVE_USER_SPEED));
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "a hang would leave no crash marker";
    EXPECT_TRUE(Logged(L"CXScaleCtrl::SetSpeed() No speed-change frame installed, refused..."));

    CCorvanta::Startup();
    EXPECT_TRUE(CXScaleCtrl::SetSpeed(45, 2, 1.5f, TRUE, 1.0f, SPEED_DRIVE_USER_SPEED));
    EXPECT_EQ(Profile(L"XScaleSticky"), 0x31C5u) << "the frame's end ran";
    ExpectPrivilegesRestored();
}

TEST_F(DriverTest, FavouriteMenuTextOfEachFamily)
{
    CS3C2410::m_nSubModel = 1;
    COmapClk::m_dwCrystalHz = 12000000;
    SetProfile(L"QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]", 640);
    struct Case {
        int type;
        DWORD setting, si;
        LPCWSTR text;
    };
    const Case cases[] = {
        {PLATFORM_PXA25X, 0x31C5, 812, L"498MHz, SI=812, [166:166:T]"},
        {PLATFORM_PXA27X, 0x82ED0, 0, L"624MHZ, SI=640 [208:104:104:T]"},  // the SI under its key
        {PLATFORM_S3C24XX, 0x5D415C, 0, L"CPU:200MHz, HCLK:100MHz, PCLK:50MHz,"},
        {PLATFORM_OMAP, 0x00114F40, 0, L"CPU: 240MHz, SI=N/A [240:240:30]"},
        {PLATFORM_NONE, 0x31C5, 812, L""},
    };
    for (const Case& c : cases) {
        CConfig::SetPlatformType(c.type);
        EXPECT_EQ(CConfig::Driver().GetFavoriteMenuText(c.setting, c.si), c.text) << c.type;
    }
}

// A first switch that fails on a device with no sticky setting: nothing is
// retried on the ticks after it, and the ticks write and log nothing.
TEST_F(DriverTest, FailedFirstSwitchLeavesTheTicksQuiet)
{
    struct Case {
        LPCWSTR name;
        ce::soc::Config chip;
        int type;
        DWORD setting;
        LPCWSTR sticky;
    };
    ce::soc::Config pxa25x = Pxa255();
    pxa25x.faults.failMap = true;
    ce::soc::Config pxa27x;
    pxa27x.chip = ce::soc::Chip::PXA27x;
    pxa27x.mainId = 0x69054117;
    pxa27x.powerOn[0x41300000] = 0x108;
    pxa27x.faults.readbackNeverMatches = true;
    ce::soc::Config omap;
    omap.chip = ce::soc::Chip::OMAP1;
    omap.mainId = 0x41069263;
    omap.faults.pllNeverLocks = true;
    const Case cases[] = {
        {L"PXA25x mapping refused", pxa25x, PLATFORM_PXA25X, 0x31C5, L"XScaleSticky"},
        {L"PXA27x change never completes", pxa27x, PLATFORM_PXA27X, 0x2ED0, L"PXA270Sticky"},
        {L"OMAP DPLL never locks", omap, PLATFORM_OMAP, 0x00114F40, L"OmapSticky"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetChip(c.chip);
        CCorvanta::ResetState();
        COmapClk::m_dwCurrent = COmapClk::m_dwSticky = 0;
        if (c.type == PLATFORM_OMAP)
            CConfig::IdentifyCPU();
        else
            CConfig::SetPlatformType(c.type);
        CCorvanta::Startup();
        ASSERT_FALSE(CCorvanta::StickyOn);
        EXPECT_FALSE(CConfig::Driver().SetSpeed(c.setting, SPEED_DRIVE_USER_SPEED));
        EXPECT_FALSE(CCorvanta::StickyOn) << "nothing runs that could be kept";
        EXPECT_EQ(Profile(c.sticky), 0xBAD0BAD0u);

        ce::soc::Device().ClearWriteLog();
        m_Log.clear();
        for (int i = 0; i < CCorvanta::STABLE_TICKS; ++i) {
            CCorvanta::CheckSticky();
            CCorvanta::StableTick();
        }
        EXPECT_TRUE(m_Log.empty()) << (m_Log.empty() ? L"" : m_Log.front()).c_str();
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        EXPECT_EQ(Profile(L"LastSettingIsStable"), 1u) << "the count ran through, never restarted";
        EXPECT_TRUE(m_Hangs.empty());
        ExpectPrivilegesRestored();
    }
}
