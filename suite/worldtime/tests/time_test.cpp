// Local time of a zone against Python's zoneinfo for every zone of the city
// file over 2024-2030, changes included, and the calendar rules beneath it.
#include "ZoneTime.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

SYSTEMTIME Time(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(y), t.wMonth = static_cast<WORD>(m), t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h), t.wMinute = static_cast<WORD>(min), t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    t.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
    return t;
}

SYSTEMTIME Rule(int month, int weekday, int occurrence, int hour)
{
    SYSTEMTIME t = {};
    t.wMonth = static_cast<WORD>(month), t.wDayOfWeek = static_cast<WORD>(weekday);
    t.wDay = static_cast<WORD>(occurrence), t.wHour = static_cast<WORD>(hour);
    return t;
}

std::string Text(const SYSTEMTIME& t)
{
    char s[40];
    snprintf(s, sizeof(s), "%04d-%02d-%02d %02d:%02d (%d)", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wDayOfWeek);
    return s;
}

TEST(ZoneTime, EveryZoneAgreesWithZoneinfoFrom2024To2030)
{
    std::istringstream in(testkit::ReadBytes(testkit::HostPath(testkit::Env(L"ZONE_TABLE"))));
    ASSERT_TRUE(in.good());
    std::string kind;
    TIME_ZONE_INFORMATION zone = {};
    int index = -1, zones = 0, instants = 0, failures = 0;
    while (in >> kind) {
        if (kind == "Z") {
            int v[14];
            for (int& x : v)
                in >> x;
            index = v[0];
            zone = TIME_ZONE_INFORMATION{};
            zone.Bias = v[1], zone.StandardBias = v[2], zone.DaylightBias = v[3];
            zone.StandardDate = Rule(v[4], v[5], v[6], v[7]);
            zone.StandardDate.wMinute = static_cast<WORD>(v[8]);
            zone.DaylightDate = Rule(v[9], v[10], v[11], v[12]);
            zone.DaylightDate.wMinute = static_cast<WORD>(v[13]);
            ++zones;
            continue;
        }
        int u[5], l[5];
        for (int& x : u)
            in >> x;
        for (int& x : l)
            in >> x;
        ++instants;
        SYSTEMTIME local;
        LocalTimeFromUtc(zone, Time(u[0], u[1], u[2], u[3], u[4]), local);
        SYSTEMTIME expected = Time(l[0], l[1], l[2], l[3], l[4]);
        if (Text(local) != Text(expected) && ++failures <= 10)
            ADD_FAILURE() << "zone " << index << " at " << Text(Time(u[0], u[1], u[2], u[3], u[4])) << " UTC: zoneinfo "
                          << Text(expected) << ", ours " << Text(local);
    }
    EXPECT_GE(zones, 19);
    EXPECT_GT(instants, 19 * 1000);
    EXPECT_EQ(failures, 0);
}

TEST(ZoneTime, DayInMonthRulesResolveToTheirDates)
{
    struct Case {
        int month, weekday, occurrence, year, day;
    } cases[] = {
        {3, 0, 2, 2026, 8},    // 1 March 2026 is a Sunday: the second Sunday is the 8th
        {3, 0, 2, 2027, 14},   // 1 March 2027 is a Monday: the 14th
        {10, 0, 5, 2027, 31},  // 31 October 2027 is a Sunday: the last Sunday is the 31st
        {10, 0, 5, 2026, 25},  // and in 2026 the 25th
        {2, 2, 5, 2000, 29},   // the last Tuesday of February 2000 is the 29th (a leap year)
        {2, 1, 5, 2100, 22},   // 2100 is no leap year: the last Monday is the 22nd
        {11, 0, 1, 2024, 3},  {4, 0, 1, 2025, 6},
    };
    for (const Case& c : cases) {
        SYSTEMTIME rule = Rule(c.month, c.weekday, c.occurrence, 2);
        ASSERT_TRUE(ResolveTransitionDate(rule, c.year));
        EXPECT_EQ(rule.wDay, c.day) << c.month << "/" << c.year << " weekday " << c.weekday << " #" << c.occurrence;
        EXPECT_EQ(DayOfWeek(c.year, c.month, rule.wDay), c.weekday);
    }
    SYSTEMTIME fixed = Time(2030, 5, 17, 3, 0);
    ASSERT_TRUE(ResolveTransitionDate(fixed, 2024));
    EXPECT_EQ(fixed.wYear, 2030);
    EXPECT_EQ(fixed.wDay, 17);
    SYSTEMTIME broken = Rule(13, 0, 1, 2);
    EXPECT_FALSE(ResolveTransitionDate(broken, 2024));
}

TEST(ZoneTime, DaysInMonthAndLeapYears)
{
    struct Case {
        int month, year, days;
    } cases[] = {{2, 2000, 29}, {2, 2100, 28},  {2, 2024, 29}, {2, 2023, 28},
                 {4, 2024, 30}, {12, 2024, 31}, {0, 2024, 0},  {13, 2024, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(ZoneTime, AddingMinutesCrossesDaysMonthsAndYears)
{
    struct Case {
        SYSTEMTIME from;
        int minutes;
        SYSTEMTIME to;
    } cases[] = {
        {Time(2024, 3, 5, 23, 0), 60, Time(2024, 3, 6, 0, 0)},
        {Time(2025, 1, 1, 0, 30), -60, Time(2024, 12, 31, 23, 30)},
        {Time(2024, 12, 31, 23, 59), 1, Time(2025, 1, 1, 0, 0)},
        {Time(2024, 2, 28, 22, 0), 180, Time(2024, 2, 29, 1, 0)},
        {Time(2100, 2, 28, 22, 0), 180, Time(2100, 3, 1, 1, 0)},
        {Time(2024, 3, 1, 2, 0), -330, Time(2024, 2, 29, 20, 30)},
        {Time(2024, 6, 1, 12, 0), 0, Time(2024, 6, 1, 12, 0)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t = c.from;
        AddMinutesToTime(t, c.minutes);
        EXPECT_EQ(Text(t), Text(c.to)) << Text(c.from) << " + " << c.minutes;
    }
}

// A zone in the device's form with an hour of daylight saving.
TIME_ZONE_INFORMATION Zone(LONG bias, const SYSTEMTIME& daylight, const SYSTEMTIME& standard)
{
    TIME_ZONE_INFORMATION zone = {};
    zone.Bias = bias;
    zone.DaylightBias = -60;
    zone.DaylightDate = daylight;
    zone.StandardDate = standard;
    return zone;
}

TEST(ZoneTime, ChangesHappenAtTheZonesWallClockHourNotAtThatHourOfUtc)
{
    // Berlin: daylight from the last Sunday of March at 02:00 standard time
    // to the last Sunday of October at 03:00 daylight time.
    TIME_ZONE_INFORMATION zone = Zone(-60, Rule(3, 0, 5, 2), Rule(10, 0, 5, 3));
    // 30 March 2025, 01:00 UTC is 02:00 standard time: the change itself, still standard.
    EXPECT_EQ(ZoneOffsetAt(zone, Time(2025, 3, 30, 1, 0)), 60);
    EXPECT_EQ(ZoneOffsetAt(zone, Time(2025, 3, 30, 1, 0, 0, 1)), 120);
    EXPECT_EQ(ZoneOffsetAt(zone, Time(2025, 3, 30, 0, 59)), 60);
    // 26 October 2025, 01:00 UTC is 03:00 daylight time.
    EXPECT_EQ(ZoneOffsetAt(zone, Time(2025, 10, 26, 0, 59)), 120);
    EXPECT_EQ(ZoneOffsetAt(zone, Time(2025, 10, 26, 1, 0)), 60);
    // No change dates: the bias holds all year.
    EXPECT_EQ(ZoneOffsetAt(Zone(-330, SYSTEMTIME{}, SYSTEMTIME{}), Time(2025, 7, 1, 0, 0)), 330);
}

TEST(ZoneTime, SouthernZonesKeepDaylightTimeAcrossTheNewYear)
{
    TIME_ZONE_INFORMATION sydney = Zone(-600, Rule(10, 0, 1, 2), Rule(4, 0, 1, 3));
    SYSTEMTIME local;
    LocalTimeFromUtc(sydney, Time(2024, 12, 31, 13, 30), local);
    EXPECT_EQ(Text(local), Text(Time(2025, 1, 1, 0, 30)));
    EXPECT_EQ(ZoneOffsetAt(sydney, Time(2025, 7, 1, 0, 0)), 600);
    // 6 April 2025, 03:00 daylight time is 16:00 UTC the day before.
    EXPECT_EQ(ZoneOffsetAt(sydney, Time(2025, 4, 5, 15, 59)), 660);
    EXPECT_EQ(ZoneOffsetAt(sydney, Time(2025, 4, 5, 16, 1)), 600);
}

}  // namespace
