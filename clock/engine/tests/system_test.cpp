// System queries, first start and the device-specific
// configuration, on a device profile.
#include "engine_fixture.h"

#include "CDevId.h"
#include "CSystem.h"
#include "testkit/test_device.h"

using SystemTest = EngineTest;

TEST_F(SystemTest, FirstStartAppliesTheDeviceConfigurationOnce)
{
    testkit::CTestDevice device("[os]\r\nOem=HP iPAQ HW6515\r\nPlatform=PocketPC\r\n");
    int id = 0;
    std::wstring name;
    ASSERT_TRUE(CDevId::FindDevice(id, name));
    EXPECT_EQ(id, 58);

    EXPECT_TRUE(CConfig::CheckFirstRun(1, 0, 0));
    EXPECT_EQ(Profile(L"FirstRun"), 1u);
    EXPECT_EQ(Profile(L"FTS_v1.00.000"), 1u);
    EXPECT_EQ(Profile(L"DisableBuiltInScaling"), 1u);
    EXPECT_TRUE(Logged(L"  Device 'HP iPAQ hw6515' has built-in scaling, auto-disabling it..."));

    // A second start of the same version writes nothing.
    SettingsStore::SetProfileDWORD(L"DisableBuiltInScaling", 7);
    EXPECT_FALSE(CConfig::CheckFirstRun(1, 0, 0));
    EXPECT_EQ(Profile(L"DisableBuiltInScaling"), 7u);
    // A new version records itself only.
    EXPECT_FALSE(CConfig::CheckFirstRun(1, 1, 0));
    EXPECT_EQ(Profile(L"FTS_v1.01.000"), 1u);
}

TEST_F(SystemTest, FirmwareScalingSwitchesTheLoadMeterToTheProbe)
{
    testkit::CTestDevice device("[os]\r\nOem=hp iPAQ hw6510\r\n");
    CConfig::IdleTimeSupported = TRUE;
    CCorvanta::StartLoadMeter();
    EXPECT_EQ(CConfig::Tuning.dwDisableBuiltInScaling, 1u);
    EXPECT_NE(CCorvanta::ProbeThread, nullptr) << "device 57 scales itself: idle time cannot be trusted";
    CCorvanta::StopLoadMeter();
}

TEST_F(SystemTest, VersionIsQueriedOncePerProcess)
{
    testkit::CTestDevice device("[os]\r\nVersion=4.21\r\nBuild=14049\r\n");
    ::CSystem::ResetFactsCache();
    DWORD major, minor, build;
    CString sp;
    ::CSystem::GetOSVersion(major, minor, build, sp);
    EXPECT_EQ(major, 4u);
    EXPECT_EQ(minor, 21u);
    EXPECT_EQ(build, 14049u);
    ASSERT_TRUE(testkit::WriteDeviceProfile("[os]\r\nVersion=5.2\r\n"));
    ::CSystem::GetOSVersion(major, minor, build, sp);
    EXPECT_EQ(minor, 21u) << "queried once per process";
    ::CSystem::ResetFactsCache();
}

TEST_F(SystemTest, StringsOfTheEngine)
{
    EXPECT_EQ(LoadResString(32974), L"Warning!");
    EXPECT_EQ(LoadResString(32991), L"Unkown device");
    EXPECT_EQ(LoadResString(32852), L"") << "a missing id gives an empty text, not the last one loaded";
}

TEST_F(SystemTest, EditionWarningBelowFivePointTwo)
{
    struct Case {
        const char* profile;
        bool warned;
        LPCWSTR edition;
    };
    const Case cases[] = {
        {"[os]\r\nVersion=5.1\r\n", true, L"Windows Mobile 5"},
        {"[os]\r\nVersion=4.21\r\n", true, L"Windows Mobile 2003 Second Edition"},
        {"[os]\r\nVersion=3.0\r\n", true, L"Pocket PC 2002"},
        {"[os]\r\nVersion=5.2\r\n", false, L""},
    };
    for (const Case& c : cases) {
        testkit::CTestDevice device(c.profile);
        ::CSystem::ResetFactsCache();
        m_Messages.clear();
        CCorvanta::VerifyBuildVersion();
        ASSERT_EQ(m_Messages.size(), c.warned ? 1u : 0u) << c.profile;
        if (c.warned) {
            EXPECT_EQ(m_Messages[0].nId, 33u);
            EXPECT_NE(m_Messages[0].strText.find(std::wstring(L"download the '") + c.edition + L"' build"),
                      std::wstring::npos)
                << c.profile;
        }
    }
    ::CSystem::ResetFactsCache();
}

TEST_F(SystemTest, OemAndPlatformTextsOrTheirFailure)
{
    {
        testkit::CTestDevice device("[os]\r\nOem=HP iPAQ HW6515\r\nPlatform=PocketPC\r\n");
        std::wstring oem, platform;
        EXPECT_TRUE(CDevId::GetOemInfo(oem));
        EXPECT_EQ(oem, L"HP iPAQ HW6515");
        EXPECT_TRUE(CDevId::GetPlatformText(platform));
        EXPECT_EQ(platform, L"PocketPC");
        EXPECT_FALSE(Logged(L"  Platform type N/A..."));
    }
    // Texts longer than the query's buffer make both queries fail.
    std::string longText(300, 'x');
    testkit::CTestDevice device("[os]\r\nOem=" + longText + "\r\nPlatform=" + longText + "\r\n");
    std::wstring oem = L"old", platform = L"old";
    EXPECT_FALSE(CDevId::GetOemInfo(oem));
    EXPECT_EQ(oem, L"N/A");
    EXPECT_FALSE(CDevId::GetPlatformText(platform));
    EXPECT_EQ(platform, L"");
    EXPECT_TRUE(Logged(L"  Platform type N/A..."));
    int id = -5;
    std::wstring name;
    EXPECT_FALSE(CDevId::FindDevice(id, name));
    EXPECT_EQ(id, -5);
}
