#include "ZoneTime.h"

#include <ce/poom.h>

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days since 1 January 1970 of a Gregorian date.
long long DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long Milliseconds(const SYSTEMTIME& t)
{
    return ((DaysFromCivil(t.wYear, t.wMonth, t.wDay) * 24 + t.wHour) * 60 + t.wMinute) * 60000LL + t.wSecond * 1000LL +
           t.wMilliseconds;
}

}  // namespace

int DaysInMonth(int month, int year)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

int DayOfWeek(int year, int month, int day)
{
    // 1 January 1970 was a Thursday.
    long long days = DaysFromCivil(year, month, day);
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

bool ResolveTransitionDate(SYSTEMTIME& rule, int year)
{
    if (rule.wYear != 0)
        return true;
    if (rule.wMonth < 1 || rule.wMonth > 12 || rule.wDayOfWeek > 6 || rule.wDay < 1)
        return false;
    int first = DayOfWeek(year, rule.wMonth, 1);
    int w = rule.wDayOfWeek, k = rule.wDay, day;
    if (k < 5) {
        day = 1 + (w - first + 7) % 7 + 7 * (k - 1);
    } else {
        int last = DaysInMonth(rule.wMonth, year);
        int lastWeekday = (first + last - 1) % 7;
        day = last - (lastWeekday - w + 7) % 7;
    }
    rule.wYear = static_cast<WORD>(year);
    rule.wDay = static_cast<WORD>(day);
    return true;
}

void StepDay(SYSTEMTIME& t, int direction)
{
    int day = t.wDay + direction, month = t.wMonth, year = t.wYear;
    if (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = DaysInMonth(month, year);
    } else if (day > DaysInMonth(month, year)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    t.wDay = static_cast<WORD>(day);
    t.wMonth = static_cast<WORD>(month);
    t.wYear = static_cast<WORD>(year);
    t.wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
}

void AddMinutesToTime(SYSTEMTIME& t, int minutes)
{
    int m = t.wHour * 60 + t.wMinute + minutes;
    if (m < 0) {
        StepDay(t, -1);
        m += 1440;
    } else if (m >= 1440) {
        StepDay(t, 1);
        m -= 1440;
    }
    t.wHour = static_cast<WORD>(m / 60);
    t.wMinute = static_cast<WORD>(m % 60);
    t.wDayOfWeek = static_cast<WORD>(DayOfWeek(t.wYear, t.wMonth, t.wDay));
}

int ZoneOffsetAt(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc)
{
    int standard = -static_cast<int>(zone.Bias + zone.StandardBias);
    int daylight = -static_cast<int>(zone.Bias + zone.DaylightBias);
    SYSTEMTIME d = zone.DaylightDate, s = zone.StandardDate;
    if (s.wMonth == 0 || d.wMonth == 0)
        return standard;
    if (!ResolveTransitionDate(d, utc.wYear) || !ResolveTransitionDate(s, utc.wYear))
        return standard;
    // The start is a wall-clock time of standard time, the end one of daylight time.
    long long start = Milliseconds(d) - standard * 60000LL;
    long long end = Milliseconds(s) - daylight * 60000LL;
    long long now = Milliseconds(utc);
    if (start < end)
        return start < now && now < end ? daylight : standard;
    return end < now && now < start ? standard : daylight;
}

void LocalTimeFromUtc(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc, SYSTEMTIME& local)
{
    local = utc;
    AddMinutesToTime(local, ZoneOffsetAt(zone, utc));
}

bool PoomZoneRules(WORD index, TIME_ZONE_INFORMATION& zone)
{
    IPOutlookApp* app = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                reinterpret_cast<void**>(&app))) ||
        !app)
        return false;
    bool ok = false;
    if (SUCCEEDED(app->Logon(0))) {
        ok = SUCCEEDED(app->GetTimeZoneInformationFromIndex(index, &zone));
        app->Logoff();
    }
    app->Release();
    return ok;
}
