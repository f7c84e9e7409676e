// The core: the download scheduler, the display banks, a city's local time
// through the zone rules, and the exports of Horalume.dll as a host calls them.
#include "WorldTimeCore.h"
#include "worldtime_fixture.h"

#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <ce/clock.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const char kCities[] = "0194|0|120|26|85|44|UKXX0085|London||United Kingdom||||GBP|Pound||||\r\n"
                       "10001|0|71|33|35|1|USNY0996|New York|NYC|United States||||USD|US dollar||||\r\n"
                       "0183|0|213|36|235|81|JAXX0085|Tokyo||Japan||||JPY|Yen||||\r\n";

class Core : public WorldTimeCities {
protected:
    void SetUp() override
    {
        WorldTimeCities::SetUp();
        WriteCityFile(kCities);
    }
    void TearDown() override
    {
        CWorldTimeCore::SetZoneRulesSource(nullptr);
        WorldTimeCities::TearDown();
    }
};

const DWORD kHour = 3600000;

TEST_F(Core, TheSchedulerStartsAtMostOneDownloadAnHour)
{
    Select(194, 0, 0, 0);
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    ASSERT_NE(core, nullptr);
    CWorldTimeSettings(true).SetConnectWhenDocked(false);
    // Frequency 8 on a device up for less than eight hours: true, but no download yet.
    EXPECT_TRUE(core->UpdateData(7 * kHour));
    EXPECT_EQ(core->LastDownloadTick(), 0u);
    EXPECT_TRUE(core->UpdateData(8 * kHour + 1));
    EXPECT_EQ(core->LastDownloadTick(), 8 * kHour + 1);
    EXPECT_FALSE(core->UpdateData(8 * kHour + 1 + kHour));  // within the hour
    EXPECT_TRUE(core->UpdateData(9 * kHour + 2));           // past it, but not yet due
    EXPECT_EQ(core->LastDownloadTick(), 8 * kHour + 1);
    // A tick count that went backwards does not block.
    EXPECT_TRUE(core->UpdateData(kHour));
    EXPECT_EQ(core->LastDownloadTick(), kHour);
    CWorldTimeSettings(true).SetDownloadFrequency(0);
    EXPECT_FALSE(core->UpdateData(100 * kHour));
    // More hours than the dialog offers count as its 24: 1194 hours in
    // milliseconds would wrap in 32 bits to less than one hour.
    CWorldTimeSettings(true).SetDownloadFrequency(1194);
    EXPECT_TRUE(core->UpdateData(4 * kHour + 1));
    EXPECT_EQ(core->LastDownloadTick(), kHour) << "not due before 24 hours";
    EXPECT_TRUE(core->UpdateData(25 * kHour + 1));
    EXPECT_EQ(core->LastDownloadTick(), 25 * kHour + 1);
}

TEST_F(Core, DisplayBanksCycleThroughTheSlotsHoldingACity)
{
    Select(194, 0, 183, 0);
    CWorldTimeSettings(true).SetDisplayBank(1, 7);  // no slot: taken as 0
    CWorldTimeSettings(true).SetDisplayBank(2, 1);  // an empty slot: moved on
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    ASSERT_NE(core, nullptr);
    // Outside the device there is no icon strip to load: said, and the banks are read all the same.
    EXPECT_FALSE(core->ReadDisplayBanks());
    EXPECT_EQ(core->DisplayBank(1), 0u);
    EXPECT_EQ(core->DisplayBank(2), 2u);
    EXPECT_TRUE(core->RecomputeFlag());
    EXPECT_TRUE(core->CycleDisplayBank(0));
    EXPECT_EQ(core->DisplayBank(0), 2u);
    EXPECT_EQ(CWorldTimeSettings(true).GetDisplayBank(0), 2u);
    EXPECT_TRUE(core->CycleDisplayBank(0));
    EXPECT_EQ(core->DisplayBank(0), 0u);
    EXPECT_FALSE(core->CycleDisplayBank(6));
}

TEST_F(Core, NoCityAtAllLeavesTheBanksWhereTheyAre)
{
    WriteCityFile("; no cities\r\n");
    Select(194, 0, 0, 0);
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->CycleDisplayBank(0));
    EXPECT_FALSE(core->DrawDisplayBank(GetDC(nullptr), nullptr, nullptr, 0, 0, 0));
}

// Tokyo and New York in the device's form.
bool TestZones(WORD index, TIME_ZONE_INFORMATION& zone)
{
    zone = TIME_ZONE_INFORMATION{};
    if (index == 235) {
        zone.Bias = -540;
        return true;
    }
    if (index == 35) {
        zone.Bias = 300;
        zone.DaylightBias = -60;
        zone.StandardDate.wMonth = 11, zone.StandardDate.wDay = 1, zone.StandardDate.wHour = 2;
        zone.DaylightDate.wMonth = 3, zone.DaylightDate.wDay = 2, zone.DaylightDate.wHour = 2;
        return true;
    }
    return false;
}

long long MinutesBetween(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    FILETIME fa, fb;
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    ULARGE_INTEGER ua = {{fa.dwLowDateTime, fa.dwHighDateTime}}, ub = {{fb.dwLowDateTime, fb.dwHighDateTime}};
    return (static_cast<long long>(ua.QuadPart) - static_cast<long long>(ub.QuadPart)) / 600000000LL;
}

TEST_F(Core, ACitysLocalTimeComesFromItsZoneAndIsUtcWithoutOne)
{
    Select(194, 10001, 183, 0);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    CWorldTimeCore::SetZoneRulesSource(TestZones);
    SYSTEMTIME before, tokyo, newYork, london, after;
    GetSystemTime(&before);
    City(2).LocalTime(tokyo);
    City(1).LocalTime(newYork);
    City(0).LocalTime(london);  // zone 85 is not in the test's table
    GetSystemTime(&after);
    long long t = MinutesBetween(tokyo, before), l = MinutesBetween(london, before);
    EXPECT_TRUE(t == 540 || t == 539 + MinutesBetween(after, before)) << t;
    EXPECT_LE(l, MinutesBetween(after, before));
    EXPECT_GE(l, 0);
    long long n = MinutesBetween(newYork, before);
    EXPECT_TRUE(n <= -240 && n >= -300) << n;
}

// Moves the device's clock so that its UTC reads `utc` now.
void SetDeviceUtc(const SYSTEMTIME& utc)
{
    FILETIME target, now;
    SystemTimeToFileTime(&utc, &target);
    GetSystemTimeAsFileTime(&now);
    auto ms = [](const FILETIME& f) {
        return static_cast<LONGLONG>(ULARGE_INTEGER{{f.dwLowDateTime, f.dwHighDateTime}}.QuadPart / 10000);
    };
    ASSERT_TRUE(ce::SetDeviceClockOffsetMs(ce::DeviceClockOffsetMs() + ms(target) - ms(now)));
}

TEST_F(Core, ARunningCityFollowsADaylightChangeWhenTheClockMoves)
{
    testkit::CTestDevice device("");
    Select(10001, 0, 0, 0);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    CWorldTimeCore::SetZoneRulesSource(TestZones);
    // New York, 9 March 2025: 02:00 standard time (07:00 UTC) becomes 03:00 daylight time.
    struct Step {
        SYSTEMTIME utc;
        WORD hour, minute;
    } steps[] = {
        {{2025, 3, 0, 9, 6, 58, 0, 0}, 1, 58},
        {{2025, 3, 0, 9, 7, 1, 0, 0}, 3, 1},
        {{2025, 11, 0, 2, 5, 58, 0, 0}, 1, 58},  // 02:00 daylight time becomes 01:00 standard time
        {{2025, 11, 0, 2, 6, 1, 0, 0}, 1, 1},
    };
    for (const Step& step : steps) {
        SetDeviceUtc(step.utc);
        SYSTEMTIME local;
        City(0).LocalTime(local);
        EXPECT_EQ(local.wHour, step.hour) << step.utc.wMonth << "/" << step.utc.wDay << " " << step.utc.wHour;
        EXPECT_EQ(local.wMinute, step.minute) << step.utc.wMonth << "/" << step.utc.wDay << " " << step.utc.wHour;
    }
    ce::SetDeviceClockOffsetMs(0);
}

TEST_F(Core, ASettingsChangeKeepsTheDataOfCitiesThatOnlyMoved)
{
    Select(194, 10001, 0, 0);
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    ASSERT_NE(core, nullptr);
    City(0).m_dRate = 1.25;
    City(1).m_weather.m_nTemperature = 61;
    DeleteFileW((m_folder + L"\\" WORLDTIME_CITY_FILE).c_str());  // a swap needs no file
    Select(10001, 194, 0, 0);
    core->OnSettingsChanged(WORLDTIME_CHANGED_CITIES);
    EXPECT_EQ(City(0).Id(), 10001u);
    EXPECT_EQ(City(0).m_weather.m_nTemperature, 61);
    EXPECT_EQ(City(1).Id(), 194u);
    EXPECT_DOUBLE_EQ(City(1).m_dRate, 1.25);
    WriteCityFile(kCities);
    Select(10001, 0, 183, 0);
    core->OnSettingsChanged(WORLDTIME_CHANGED_CITIES);
    EXPECT_FALSE(City(1).HasCity());
    EXPECT_EQ(City(2).Id(), 183u);
}

// Horalume.dll itself, as the panel and the outside Today item call it.
class Exports : public WorldTimeCities {
protected:
    void SetUp() override
    {
        WorldTimeCities::SetUp();
        WriteCityFile(kCities);
        m_module = LoadLibraryW((testkit::BinDir() + L"\\Horalume.dll").c_str());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
        WorldTimeCities::TearDown();
    }
    template <typename T>
    T Export(const char* name)
    {
        return reinterpret_cast<T>(GetProcAddress(m_module, name));
    }

    HMODULE m_module = nullptr;
};

TEST_F(Exports, InThePanelsOrderAndWithoutACore)
{
    auto draw = Export<BOOL(WINAPI*)(HDC, const RECT*, HFONT, COLORREF, int, int)>("HLDraw");
    auto init = Export<BOOL(WINAPI*)()>("PwrInit");
    auto show = Export<BOOL(WINAPI*)()>("PwrShow");
    auto destroy = Export<BOOL(WINAPI*)()>("PwrDestroy");
    auto update = Export<BOOL(WINAPI*)()>("HLUpdateData");
    auto cycle = Export<BOOL(WINAPI*)(int)>("HLCycleInfo");
    auto uninitialize = Export<void(WINAPI*)()>("HLUninitialize");
    ASSERT_TRUE(draw && init && show && destroy && update && cycle && uninitialize);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = {0, 0, 100, 60};
    EXPECT_FALSE(draw(dc, &rect, nullptr, 0, 0, 0));  // no core yet
    EXPECT_FALSE(update());
    EXPECT_FALSE(cycle(0));
    Select(194, 10001, 0, 0);
    EXPECT_FALSE(init()) << "no icon strip outside the device";
    EXPECT_FALSE(show());  // no tool window
    EXPECT_TRUE(draw(dc, &rect, nullptr, RGB(255, 255, 255), 0, 0));
    EXPECT_TRUE(draw(dc, &rect, nullptr, RGB(255, 255, 255), 2, 1));
    EXPECT_FALSE(draw(dc, &rect, nullptr, 0, 0, 6));
    EXPECT_TRUE(cycle(0));
    EXPECT_TRUE(destroy());
    EXPECT_FALSE(draw(dc, &rect, nullptr, 0, 0, 0));  // the core went with the window
    uninitialize();                                   // finds no core
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
