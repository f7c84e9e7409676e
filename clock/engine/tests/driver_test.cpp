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
