// Date values: the day count, calendar fields, ranges, parsing and arithmetic.
#include <afx.h>
#include <gtest/gtest.h>

namespace {

TEST(COleDateTimeTest, DayNumbersOfKnownDates)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double value;
        int dayOfWeek;  // 1 = Sunday
        int dayOfYear;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},       {1899, 12, 30, 12, 0, 0, 0.5, 7, 364},
        {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},  // before the origin the time counts forwards
        {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},           {1900, 3, 1, 0, 0, 0, 61.0, 5, 60},  // 1900 is no leap year
        {2000, 2, 29, 18, 0, 0, 36585.75, 3, 60},   {2000, 12, 31, 0, 0, 0, 36891.0, 1, 366},
        {2026, 12, 14, 0, 0, 0, 46370.0, 2, 348},   {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
        {9999, 12, 31, 0, 0, 0, 2958465.0, 6, 365},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.m_dt, c.value);
        COleDateTime back(c.value);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(back.GetDayOfYear(), c.dayOfYear);
        UDATE ud;
        ASSERT_TRUE(back.GetAsUDATE(ud));
        EXPECT_EQ(ud.wDayOfYear, c.dayOfYear);
        EXPECT_EQ(ud.st.wYear, c.y);
    }
}

TEST(COleDateTimeTest, InvalidFieldsAndRanges)
{
    struct Case {
        int y, mo, d, h, mi, s;
    } cases[] = {
        {2001, 2, 29, 0, 0, 0}, {2000, 13, 1, 0, 0, 0}, {2000, 0, 1, 0, 0, 0},
        {2000, 1, 0, 0, 0, 0},  {2000, 1, 1, 24, 0, 0}, {2000, 1, 1, 0, 60, 0},
        {2000, 1, 1, 0, 0, 60}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
        EXPECT_EQ(t.GetYear(), AFX_OLE_DATETIME_ERROR);
        SYSTEMTIME st;
        EXPECT_FALSE(t.GetAsSystemTime(st));
    }
    EXPECT_EQ(COleDateTime(3.0e6).GetYear(), AFX_OLE_DATETIME_ERROR) << "past 9999";
}

TEST(COleDateTimeTest, SystemTimeFileTimeAndRounding)
{
    SYSTEMTIME st = {2024, 2, 4, 29, 23, 59, 59, 0};
    COleDateTime t(st);
    SYSTEMTIME out;
    ASSERT_TRUE(t.GetAsSystemTime(out));
    EXPECT_EQ(out.wYear, 2024);
    EXPECT_EQ(out.wMonth, 2);
    EXPECT_EQ(out.wDay, 29);
    EXPECT_EQ(out.wSecond, 59);
    EXPECT_EQ(out.wDayOfWeek, 4);

    // 1601-01-01 plus 1,000 days and 1.6 s: rounds to the nearest second.
    ULONGLONG ticks = 1000ULL * 864000000000ULL + 16000000ULL;
    FILETIME ft = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    COleDateTime f(ft);
    EXPECT_EQ(f.GetYear(), 1603);
    EXPECT_EQ(f.GetMonth(), 9);
    EXPECT_EQ(f.GetDay(), 28);
    EXPECT_EQ(f.GetSecond(), 2);
}

TEST(COleDateTimeTest, ParseDateOnlyAndArithmetic)
{
    COleDateTime t;
    const LCID us = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    ASSERT_TRUE(t.ParseDateTime(L"3/15/2021 10:30:00", VAR_DATEVALUEONLY, us));
    EXPECT_EQ(t.GetYear(), 2021);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 15);
    EXPECT_EQ(t.GetHour(), 0);
    EXPECT_FALSE(t.ParseDateTime(L"no date at all", 0, us));
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);

    COleDateTime a(2020, 12, 31, 12, 0, 0);
    COleDateTime b = a + COleDateTimeSpan(1, 12, 0, 0);
    EXPECT_EQ(b.GetYear(), 2021);
    EXPECT_EQ(b.GetDay(), 2);
    EXPECT_EQ(b.GetHour(), 0);
    EXPECT_DOUBLE_EQ((b - a).GetTotalDays(), 1.5);
    EXPECT_TRUE(a < b);
    COleDateTime early(1899, 12, 29, 6, 0, 0), late(1899, 12, 29, 18, 0, 0);
    EXPECT_TRUE(early < late) << "comparisons follow time, not the stored number";
    EXPECT_DOUBLE_EQ((late - early).GetTotalHours(), 12.0);
    EXPECT_EQ(a.Format(L"%Y-%m-%d %H:%M"), L"2020-12-31 12:00");
}

}  // namespace
