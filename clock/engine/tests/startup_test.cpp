// Identification, the device table and ID, table persistence, sticky restore
// and recovery from a run that hung the device.
#include "engine_fixture.h"

#include "CDevId.h"
#include "SystemFacts.h"
#include "testkit/files.h"
#include "testkit/test_device.h"

#include <cstring>

using StartupTest = EngineTest;

TEST_F(StartupTest, ProcessorIdentification)
{
    struct Case {
        DWORD id;
        int platform;
        int model;
        LPCWSTR name;
    };
    const Case cases[] = {
        {0x69052D09, 1, 4098, L"PXA255, Stepping B1"},
        {0x69052100, 1, 4097, L"PXA250, Stepping A0"},
        {0x69052921, 1, 4096, L"PXA210, Stepping A1"},
        {0x6901B119, 1, 4098, L"PXA255, Stepping 9 (PW10B1)"},
        {0x69054117, 2, 4100, L"PXA270, Stepping C3"},
        {0x6905210F, 0, 0, L"Unknown"},  // product 16 with an unlisted revision
    };
    for (const Case& c : cases) {
        ce::soc::Config cfg = Pxa255();
        cfg.mainId = c.id;
        ResetChip(cfg);
        m_Messages.clear();
        EXPECT_TRUE(CConfig::IdentifyCPU());
        EXPECT_EQ(CConfig::PlatformType, c.platform) << std::hex << c.id;
        EXPECT_EQ(CConfig::CpuModel, c.model);
        EXPECT_EQ(CConfig::CpuName, c.name);
        EXPECT_EQ(m_Messages.size(), c.platform ? 0u : 1u);
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "identification writes nothing";
    }
    ASSERT_FALSE(m_Messages.empty());
    EXPECT_EQ(m_Messages.back().nId, 14u);
    EXPECT_EQ(m_Messages.back().strText.find(L"This version of Corvanta does not support the processor"), 0u);
    EXPECT_TRUE(Logged(
        L"CPUID: ID = 0x69052d09, Core generation = 0x1, Code revision = 0x3, Product number = 0x10, Product revision = 0x9"));
    EXPECT_TRUE(Logged(L"  CPU Core Revision: 0x3 (Fourth)"));
    EXPECT_TRUE(Logged(L"  CPU Product Number: 0x10 (PXA250/255/26x)"));
    EXPECT_TRUE(Logged(L"  CCCR = 0x241, L=27, M=2, N=2.0"));
    ExpectPrivilegesRestored();
}

namespace {

// A processor the program has no driver for, started on a profile that would
// switch the clock at once (sticky setting, scaling), then driven as the
// program does: nothing may reach a register.
class NoDriverTest : public EngineTest {
protected:
    void StartAndDrive(DWORD dwMainId) { StartAndDrive(Pxa255(), dwMainId); }
    void StartAndDrive(ce::soc::Config cfg, DWORD dwMainId)
    {
        cfg.mainId = dwMainId;
        ResetChip(cfg);
        SetProfile(L"Favorites", 1);
        SetProfile(L"Favorite1", 0x31C5);
        SetProfile(L"ScaleFavorites", 2);
        SetProfile(L"ScaleFavorite1", 0x3241);
        SetProfile(L"ScaleFavorite2", 0x31C5);
        SetProfile(L"EnableScale", 1);
        SetProfile(L"LastSettingIsStable", 1);
        SetProfile(L"XScaleSticky", 0x31C5);
        CCorvanta::Startup();
        EXPECT_FALSE(CCorvanta::StickyOn);
        EXPECT_FALSE(CCorvanta::SetFavoriteSpeed(0));
        CCorvanta::CheckSticky();
        for (int i = 0; i < 10; ++i)
            CScale::ScaleStep(100);
        int pos = 0, count = 0;
        CCorvanta::GetCurrentFavorite(pos, count);
        EXPECT_EQ(pos, -1);
        EXPECT_FALSE(CCorvanta::SetFavoriteSetting(1));
        EXPECT_FALSE(CCorvanta::RemoveFavoriteSetting(1));
        EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
        ExpectPrivilegesRestored();
    }
};

}  // namespace

TEST_F(NoDriverTest, UnknownProcessorTouchesNoRegister)
{
    StartAndDrive(0x12345678);
    EXPECT_EQ(CConfig::PlatformType, PLATFORM_NONE);
    ASSERT_FALSE(m_Messages.empty());
    EXPECT_EQ(m_Messages[0].nId, 14u) << "the user is told at start";
}

TEST_F(NoDriverTest, KnownFamilyWithoutADriverTouchesNoRegister)
{
    // An S3C core whose chip the driver's table does not know.
    ce::soc::Config cfg;
    cfg.chip = ce::soc::Chip::S3C2410;
    cfg.powerOn[0x560000B0] = 0x32450000;
    StartAndDrive(cfg, 0x41129200);
    EXPECT_EQ(CConfig::PlatformType, PLATFORM_NONE);
    EXPECT_EQ(CConfig::CpuName, L"Unknown S3C model");
}

TEST_F(StartupTest, DeviceTableLookup)
{
    struct Case {
        LPCWSTR oem, platform;
        BOOL found;
        int id;
        LPCWSTR name;
    };
    const Case cases[] = {
        {L"HP IPAQ HW6515", L"PocketPC", TRUE, 58, L"HP iPAQ hw6515"},
        {L"ASUS", L"PocketPC", TRUE, 11, L"Asus P505"},
        {L"ASUS", L"AD716", TRUE, 9, L"Asus A716"},
        {L"ASUS", L"Other", FALSE, 0, L""},
        {L"Dell Axim X3", L"Axim X3 Development Platform", TRUE, 17, L"Dell Axim X3i"},
        {L"Dell Axim X3", L"PocketPC", TRUE, 18, L"Dell Axim X3 PXA250"},
        {L"hp iPAQ h5000", L"", TRUE, 50, L"HP iPAQ h54xx"},
        {L"Emulated Device", L"PocketPC", FALSE, 0, L""},
    };
    for (const Case& c : cases) {
        int id = 0;
        std::wstring name;
        EXPECT_EQ(CDevId::FindDevice(c.oem, c.platform, id, name), c.found) << c.oem;
        if (c.found) {
            EXPECT_EQ(id, c.id);
        }
        EXPECT_EQ(name, c.name);
    }
    EXPECT_EQ(CDevId::RecordCount(), 122);

    // The shared table leaves a device it lacks unnamed; the program's start
    // names it from its own strings.
    struct Start {
        const char* profile;
        LPCWSTR name;
    };
    const Start starts[] = {
        {"[os]\r\nOem=Emulated Device\r\nPlatform=PocketPC\r\n", L"Unkown device"},
        {"[os]\r\nOem=HP IPAQ HW6515\r\nPlatform=PocketPC\r\n", L"HP iPAQ hw6515"},
    };
    for (const Start& st : starts) {
        testkit::CTestDevice device(st.profile);
        ResetChip(Pxa255());
        CCorvanta::Startup();
        EXPECT_EQ(CConfig::DeviceDisplayName, st.name) << st.profile;
    }
}

namespace {

// The kernel's device-ID call answered with a record of the test's own, by the
// buffer-too-small protocol; without a record the call is refused.
std::vector<BYTE> g_DeviceIdRecord;

BOOL AnswerDeviceId(LPVOID, DWORD, LPVOID out, DWORD size, LPDWORD ret)
{
    if (g_DeviceIdRecord.empty()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD need = DWORD(g_DeviceIdRecord.size());
    if (size < need) {
        if (out && size >= sizeof(need))
            memcpy(out, &need, sizeof(need));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(out, g_DeviceIdRecord.data(), need);
    if (ret)
        *ret = need;
    return TRUE;
}

// A record of the header and the bytes after it, padded with zeros to nSize.
std::vector<BYTE> DeviceIdRecord(DWORD presetOff, DWORD presetBytes, DWORD platOff, DWORD platBytes,
                                 std::vector<BYTE> tail, size_t nSize = 0)
{
    if (tail.size() + 20 < nSize)
        tail.resize(nSize - 20);
    DWORD h[5] = {DWORD(20 + tail.size()), presetOff, presetBytes, platOff, platBytes};
    std::vector<BYTE> r(sizeof h + tail.size());
    memcpy(r.data(), h, sizeof h);
    std::copy(tail.begin(), tail.end(), r.begin() + sizeof h);
    return r;
}

}  // namespace

// The program's device ID is the suite's reading of the kernel's record: the
// same text, and nothing from a record that fails, or that claims more than
// 64 KiB.
TEST_F(StartupTest, DeviceIdIsTheSuitesReadingOfTheRecord)
{
    const std::vector<BYTE> id = {0x01, 0x02, 0x0A, 0x0B};
    std::vector<BYTE> longId;
    for (BYTE b = 0; b < 28; ++b)
        longId.push_back(b);
    struct Case {
        const char* what;
        std::vector<BYTE> record;
        LPCWSTR id;  // null: as the suite's reader makes it out
    } const cases[] = {
        {"short", DeviceIdRecord(20, 2, 22, 2, id), L"01020A0B"},
        {"longer than the first buffer", DeviceIdRecord(20, 24, 44, 4, longId),
         L"000102030405060708090A0B0C0D0E0F101112131415161718191A1B"},
        {"more than 64 KiB", DeviceIdRecord(20, 2, 22, 2, id, 64 * 1024 + 1), L""},
        {"refused", {}, L""},
        {"offsets past the record", DeviceIdRecord(20, 2, 22, 200, id), nullptr},
        {"offset wrapping round", DeviceIdRecord(0xFFFFFFF0, 0x20, 22, 2, id), nullptr},
    };
    ce::RegisterIoControl(IOCTL_HAL_GET_DEVICEID, AnswerDeviceId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_DeviceIdRecord = c.record;
        CString strId, strPlatformId;
        DWORD dwShort = 0;
        std::wstring strSuite = ::CSystem::GetDeviceID(strId, strPlatformId, dwShort) ? strId.GetString() : L"";
        EXPECT_EQ(CConfig::GetDeviceID(), strSuite);
        if (c.id) {
            EXPECT_EQ(CConfig::GetDeviceID(), c.id);
        }
    }
    EXPECT_TRUE(Logged(L"CConfig::GetDeviceID() Device ID is \"01020A0B\", short ID = 0xab0..."));
    // The kernel keeps answering for the rest of the run, with the device's own record.
    g_DeviceIdRecord = DeviceIdRecord(20, 4, 24, 6, {0x44, 0x45, 0x56, 0x49, 0x43, 0x45, 0x30, 0x30, 0x30, 0x31});
}

TEST_F(StartupTest, FavouritesLoadWithBoundsAndSpeedBounds)
{
    CConfig::SetPlatformType(PLATFORM_PXA25X);
    // A stored count far above the table: only 100 are read and kept.
    SetProfile(L"Favorites", 5000);
    for (int i = 1; i <= 101; ++i)
        SetProfile(FormatText(L"Favorite%d", i).c_str(), 0x3241);
    EXPECT_EQ(CConfig::LoadFavorites(), 100);
    EXPECT_EQ(CConfig::Favorites.nCount, 100);
    EXPECT_TRUE(Logged(L"CConfig::LoadFavorites() Warning, invalid SI..."));
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");

    SetProfile(L"Favorites", 3);
    SetProfile(L"Favorite1", 0x31C5);
    SetProfile(L"Favorite2", 0x3241);
    SetProfile(L"Favorite3", 0x0241);
    SetProfile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][R][MEM0.5x]", SI_FAILED);
    EXPECT_EQ(CConfig::LoadFavorites(), 3);
    EXPECT_EQ(CConfig::Favorites.dwSI[2], 0u) << "a failed test loads as SI 0";
    EXPECT_EQ(CConfig::SlowestPos, 2);
    EXPECT_EQ(CConfig::FastestPos, 0);
    EXPECT_EQ(CConfig::FastestSI, 900u);

    SetProfile(L"AppSpds", 3);
    SetProfile(L"AppSpd000", 0x40000001);
    SettingsStore::SetProfileString(L"AppName000", L"pword.exe");
    SetProfile(L"AppSpd001", 0x3241);
    SettingsStore::SetProfileString(L"AppName001", L"<Default>");
    SetProfile(L"AppSpd002", 0x1234);  // no such favourite: dropped
    SettingsStore::SetProfileString(L"AppName002", L"gone.exe");
    EXPECT_TRUE(CConfig::LoadAppSpeeds());
    ASSERT_EQ(CConfig::AppSpeeds.nCount, 2);
    EXPECT_EQ(CConfig::AppSpeeds.dwValue[0], 0x40000001u);
    EXPECT_EQ(CConfig::AppSpeeds.dwSI[0], 0u);
    EXPECT_EQ(CConfig::AppSpeeds.dwSI[1], 500u);
    EXPECT_TRUE(CConfig::HasDefaultAppSpeed);
    EXPECT_EQ(CConfig::DefaultAppSpeedSI, 500u);
}

TEST_F(StartupTest, StickyRestoreNeedsAStableLastSetting)
{
    struct Case {
        DWORD stable;
        DWORD sticky;
        BOOL on;
    };
    const Case cases[] = {
        {1, 0x31C5, TRUE},      {0, 0x31C5, FALSE}, {1, 0, FALSE}, {1, 0x31C0, FALSE},  // L code 0
        {1, 0x80003241, FALSE},                                                         // not a PXA25x value
    };
    for (const Case& c : cases) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Quorvantile");
        CConfig::SetPlatformType(PLATFORM_PXA25X);
        SetProfile(L"LastSettingIsStable", c.stable);
        SetProfile(L"XScaleSticky", c.sticky);
        EXPECT_EQ(CCorvanta::LoadStickySetting(), c.on) << std::hex << c.sticky;
        EXPECT_EQ(CCorvanta::StickyOn, c.on);
    }
    // The restored setting is applied by the first tick's check, not at start.
    ce::soc::Device().ClearWriteLog();
    SetProfile(L"LastSettingIsStable", 1);
    SetProfile(L"XScaleSticky", 0x31C5);
    CCorvanta::LoadStickySetting();
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());
    CCorvanta::CheckSticky();
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001);
}

TEST_F(StartupTest, UserChoiceOfAFavouriteAsksAndSwitchesEnginesOff)
{
    ResetChip(Pxa255());
    SetProfile(L"Favorites", 2);
    SetProfile(L"Favorite1", 0x3241);
    SetProfile(L"Favorite2", 0x31C5);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SetProfile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
    SetProfile(L"ScaleFavorites", 2);
    SetProfile(L"ScaleFavorite1", 0x3241);
    SetProfile(L"ScaleFavorite2", 0x31C5);
    SetProfile(L"EnableScale", 1);
    SetProfile(L"EnableAppSS", 1);
    CCorvanta::Startup();
    ASSERT_TRUE(CScale::ScalingOn);
    ASSERT_TRUE(CSpeedState::AppSpeedsOn);
    EXPECT_NEAR(CoreMHz(), 497.664, 0.001) << "scaling starts at the top entry";

    m_nAnswer = IDNO;
    ce::soc::Device().ClearWriteLog();
    EXPECT_FALSE(CCorvanta::SetFavoriteSpeed(0));
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0].nId, 10u);
    EXPECT_TRUE(CScale::ScalingOn) << "No leaves everything as it was";
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty());

    m_nAnswer = IDYES;
    EXPECT_TRUE(CCorvanta::SetFavoriteSpeed(0));
    EXPECT_FALSE(CScale::ScalingOn);
    EXPECT_FALSE(CSpeedState::AppSpeedsOn);
    EXPECT_EQ(Profile(L"EnableScale"), 0u);
    EXPECT_NEAR(CoreMHz(), 398.1312, 0.001);
    int pos = 0, count = 0;
    CCorvanta::GetCurrentFavorite(pos, count);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(count, 2);
    ce::soc::Device().Poke(0x41300000, 0x121);
    ce::soc::Device().PokeCoprocessor(14, 6, 2);
    CCorvanta::GetCurrentFavorite(pos, count);
    EXPECT_EQ(pos, -1);
    ExpectPrivilegesRestored();
}

// ---------------------------------------------------------------------------
// A run that hangs the device, in a child process that really ends.

TEST(StartupChild, DISABLED_RunThatHangs)
{
    // Runs in a child process on the parent's registry; the default hang
    // handler ends the process at once.
    SetEngineMessageHandler([](UINT, const std::wstring&, const std::wstring&, UINT) { return IDYES; });
    ce::soc::ResetDevice(Pxa255Config());
    CCorvanta::Startup();
    CCorvanta::MarkRunning();
    ce::soc::Device().GetFaults().hangAboveMHz = 450;
    CCorvanta::SetFavoriteSpeed(0);  // 398 MHz
    CCorvanta::SetFavoriteSpeed(1);  // 497 MHz: hangs here
    CCorvanta::MarkCleanExit();      // never reached
}

TEST_F(StartupTest, HungRunLeavesMarkersAndNextStartIsSafe)
{
    SetProfile(L"Favorites", 2);
    SetProfile(L"Favorite1", 0x3241);
    SetProfile(L"Favorite2", 0x31C5);
    SetProfile(L"QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]", 500);
    SetProfile(L"QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]", 900);
    SetProfile(L"ScaleFavorites", 2);
    SetProfile(L"ScaleFavorite1", 0x3241);
    SetProfile(L"ScaleFavorite2", 0x31C5);
    SetProfile(L"EnableScale", 1);
    SetProfile(L"EnableAppSS", 1);
    SetProfile(L"LastSettingIsStable", 1);
    SetProfile(L"XScaleSticky", 0x3241);

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = std::wstring(L"\"") + exe +
                       L"\" --gtest_also_run_disabled_tests --gtest_filter=StartupChild.DISABLED_RunThatHangs";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(testkit::RunToEnd(pi), 0xDEAD) << "the child did not hang";

    EXPECT_EQ(Profile(L"CleanShutdown"), 1u);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);

    EXPECT_EQ(Profile(L"XScaleSticky"), 0x3241u) << "the setting that hung never became sticky";

    // The next start: safe mode, nothing restored, nothing re-applied.
    CCorvanta::Startup();
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "start-up switched the clock before the safe-mode check";
    EXPECT_TRUE(CCorvanta::CheckCleanShutdown());
    EXPECT_EQ(Profile(L"EnableAppSS"), 0u);
    EXPECT_EQ(Profile(L"EnableScale"), 0u);
    EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);
    EXPECT_FALSE(CScale::ScalingOn);
    EXPECT_FALSE(CSpeedState::AppSpeedsOn);
    EXPECT_FALSE(CCorvanta::StickyOn);
    ce::soc::Device().ClearWriteLog();
    CCorvanta::CheckSticky();
    for (int i = 0; i < 10; ++i)
        CScale::ScaleStep(100);
    EXPECT_TRUE(ce::soc::Device().WriteLog().empty()) << "the setting that hung is not applied again";

    // A clean run ends with the markers of a clean exit; then no safe mode.
    CCorvanta::MarkRunning();
    CCorvanta::MarkCleanExit();
    EXPECT_FALSE(CCorvanta::CheckCleanShutdown());
    SetProfile(L"CleanShutdown", 1);
    CConfig::DisableAutoSafeMode = 1;
    EXPECT_FALSE(CCorvanta::CheckCleanShutdown()) << "auto safe mode switched off";
}
