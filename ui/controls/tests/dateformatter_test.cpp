// The date formatter: pictures against values, names from the system locale,
// quoting, and results cut at the buffers' capacity.
#include <gtest/gtest.h>

#include "DateFormatter.h"

#include <string>

namespace {

std::wstring Locale(LCTYPE lcType)
{
    WCHAR sz[128] = L"";
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, lcType, sz, 128);
    return sz;
}

std::wstring Format(const COleDateTime& dt, const wchar_t* pszPicture)
{
    CDateFormatter f;
    f.SetDateTime(dt);
    f.Format(pszPicture);
    return f.GetResult();
}

}  // namespace

TEST(DateFormatter, PicturesAgainstValues)
{
    const COleDateTime kSunday(2007, 1, 7, 9, 5, 3);  // 7 January 2007 was a Sunday
    const COleDateTime kHalfPastMidnight(2007, 11, 20, 0, 30, 0), kAfternoon(2007, 11, 20, 13, 5, 0);
    const std::wstring am = Locale(LOCALE_S1159), pm = Locale(LOCALE_S2359);
    struct {
        COleDateTime dt;
        const wchar_t* picture;
        std::wstring expected;
    } const cases[] = {
        {kSunday, L"", L""},
        {kSunday, L"yy", L"07"},
        {kSunday, L"yyy", L"???"},
        {kSunday, L"yyyy y", L"2007 2007"},
        {kSunday, L"d dd M MM", L"7 07 1 01"},
        {kSunday, L"dddd", Locale(LOCALE_SDAYNAME7)},
        {kSunday, L"ddd, MMMM", Locale(LOCALE_SABBREVDAYNAME7) + L", " + Locale(LOCALE_SMONTHNAME1)},
        {kAfternoon, L"MMM", Locale(LOCALE_SABBREVMONTHNAME11)},
        {kSunday, L"ddddd MMMMM", L"??? ???"},
        {kSunday, L"gg", L""},
        {kAfternoon, L"q", L"4"},
        {kSunday, L"H:mm:ss 'at' d/M", L"9:05:03 at 7/1"},
        {kSunday, L"d 'dd''MM' M", L"7 ddMM 1"},
        {kSunday, L"yyyy '", L"2007 "},
        {kSunday, L"d 'never closed", L"7 "},
        {kSunday, L"D Y S", L"D Y S"},
        {kSunday, L"d. ", L"7. "},
        // Midnight and noon are 12 on the 12-hour clock.
        {kHalfPastMidnight, L"hh:mm", L"12:30"},
        {COleDateTime(2007, 11, 20, 12, 0, 0), L"h", L"12"},
        {kAfternoon, L"hh h HH H", L"01 1 13 13"},
        {kHalfPastMidnight, L"tt", am},
        {kAfternoon, L"tt", pm},
        {kAfternoon, L"t", pm.substr(0, 1)},
        {kAfternoon, L"ttt", L"???"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(Format(t.dt, t.picture), t.expected) << t.picture;
}

TEST(DateFormatter, WeekOfYearStartsOnSundayWithTheWeekOfFirstJanuary)
{
    struct {
        int y, m, d;
        const wchar_t* week;
    } const cases[] = {
        {2005, 1, 1, L"1"},                         // a Saturday
        {2005, 1, 2, L"2"},                         // the Sunday after it
        {2006, 1, 1, L"1"},                         // a Sunday
        {2006, 1, 7, L"1"},                         // its Saturday
        {2006, 1, 8, L"2"},                         //
        {2006, 12, 31, L"53"}, {2007, 1, 1, L"1"},  // a Monday
        {2007, 1, 7, L"2"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(Format(COleDateTime(t.y, t.m, t.d, 12, 0, 0), L"w"), t.week) << t.y << "-" << t.m << "-" << t.d;
    EXPECT_EQ(Format(COleDateTime(2006, 1, 1, 0, 0, 0), L"ww"), L"01");
}

TEST(DateFormatter, InvalidValuesAreIgnoredAndLongResultsCut)
{
    CDateFormatter f;
    f.SetDateTime(COleDateTime(2010, 5, 6, 7, 8, 9));
    COleDateTime bad(2010, 5, 6, 7, 8, 9);
    bad.SetStatus(COleDateTime::invalid);
    f.SetDateTime(bad);
    f.Format(L"yyyy");
    EXPECT_STREQ(f.GetResult(), L"2010");

    std::wstring longLiteral(300, L'x');
    f.Format(longLiteral.c_str());
    EXPECT_EQ(std::wstring(f.GetResult()), std::wstring(CDateFormatter::eLiteralChars - 1, L'x'));

    std::wstring many;
    for (int i = 0; i < 100; ++i)
        many += L"yyyy.";
    f.Format(many.c_str());
    std::wstring result = f.GetResult();
    EXPECT_EQ(result.size(), (size_t)CDateFormatter::eResultChars - 1);
    EXPECT_EQ(result.substr(0, 10), L"2010.2010.");
}
