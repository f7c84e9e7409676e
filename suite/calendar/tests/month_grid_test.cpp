// The month grid against Python's calendar module for every month of the
// years 1-9999, the four display rows of the strip, and month stepping.
#include "DatebeltItem.h"
#include "MonthGrid.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(MonthGrid, AgreesWithPythonsCalendarForEveryMonthOfYears1To9999)
{
    std::string table = testkit::ReadBytes(testkit::HostPath(testkit::Env(L"CALENDAR_TABLE")));
    std::istringstream in(table);
    int year, month, days, first, months = 0, failures = 0;
    while (in >> year >> month >> days >> first) {
        ++months;
        CMonthGrid grid;
        grid.PopulateMonthArray(month, year);
        bool ok = CMonthGrid::GetDaysInMonth(month, year) == days &&
                  CMonthGrid::GetFirstWeekday(month, year) == first && grid.Day(first, 0) == 1 &&
                  grid.Day((first + days - 1) % 7, (first + days - 1) / 7) == days;
        if (!ok && ++failures <= 10)
            ADD_FAILURE() << year << "-" << month << ": Python says " << days << " days, 1st on weekday " << first
                          << "; the grid says " << CMonthGrid::GetDaysInMonth(month, year) << ", "
                          << CMonthGrid::GetFirstWeekday(month, year);
    }
    EXPECT_EQ(months, 9999 * 12);
    EXPECT_EQ(failures, 0);
}

TEST(MonthGrid, LeapFebruariesAndMonthsOutsideTheYear)
{
    struct Case {
        int month, year, days;
    } cases[] = {
        {2, 1900, 28}, {2, 2000, 29},  {2, 2008, 29}, {2, 2100, 28},  {2, 2023, 28},
        {4, 2024, 30}, {12, 9999, 31}, {0, 2024, 28}, {13, 2024, 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMonthGrid::GetDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    // The 1st of January of year 1 was a Monday in the proleptic Gregorian calendar.
    EXPECT_EQ(CMonthGrid::GetFirstWeekday(1, 1), 1);
}

// The display rows as text: "a" for a single day, "a/b" for a pair, "." for none.
std::string DisplayRows(int month, int year)
{
    CMonthGrid grid;
    grid.PopulateMonthArray(month, year);
    MonthCell cells[MONTHGRID_DISPLAY_CELLS];
    int n = grid.GetDisplayCells(cells);
    std::string out;
    for (int i = 0; i < n; ++i) {
        const MonthCell& c = cells[i];
        std::string cell = c.first ? std::to_string(c.first) : std::string(c.second ? "" : ".");
        if (c.bPaired && c.second)
            cell += (c.first ? "/" : "") + std::to_string(c.second);
        out += cell + (c.nColumn == 6 ? (c.nRow == 3 ? "" : " | ") : " ");
    }
    return out;
}

TEST(MonthGrid, FiveAndSixWeekMonthsShareRowsInFourDisplayRows)
{
    struct Case {
        int month, year;
        const char* rows;
    } cases[] = {
        // 6 weeks: the first two weeks and the last two share a row.
        {5, 2010, "2 3 4 5 6 7 1/8 | 9 10 11 12 13 14 15 | 16 17 18 19 20 21 22 | 23/30 24/31 25 26 27 28 29"},
        // 4 weeks: no pairs.
        {2, 2015, "1 2 3 4 5 6 7 | 8 9 10 11 12 13 14 | 15 16 17 18 19 20 21 | 22 23 24 25 26 27 28"},
        // 5 weeks, the first week fuller than the last: the last two share.
        {6, 2026, ". 1 2 3 4 5 6 | 7 8 9 10 11 12 13 | 14 15 16 17 18 19 20 | 21/28 22/29 23/30 24 25 26 27"},
        // 5 weeks, the last week fuller: the first two share.
        {1, 2026, "4 5 6 7 1/8 2/9 3/10 | 11 12 13 14 15 16 17 | 18 19 20 21 22 23 24 | 25 26 27 28 29 30 31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayRows(c.month, c.year), c.rows) << c.month << "/" << c.year;
}

TEST(MonthGrid, SteppingWrapsBetweenYear9999AndYear1)
{
    CDatebeltItem item;
    item.m_wMonth = 12;
    item.m_wYear = 9998;
    item.StepMonth(true);
    EXPECT_EQ(item.m_wMonth, 1);
    EXPECT_EQ(item.m_wYear, 1);
    item.StepMonth(false);
    EXPECT_EQ(item.m_wMonth, 12);
    EXPECT_EQ(item.m_wYear, 9999);
    item.StepMonth(true);
    EXPECT_EQ(item.m_wMonth, 1);
    EXPECT_EQ(item.m_wYear, 1);
    item.m_wMonth = 6;
    item.m_wYear = 2010;
    item.StepMonth(false);
    EXPECT_EQ(item.m_wMonth, 5);
    EXPECT_EQ(item.m_wYear, 2010);
}

}  // namespace
