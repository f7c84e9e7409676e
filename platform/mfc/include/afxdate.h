// Dates: COleDateTime (days since 1899-12-30 as a double, with a validity
// status) with its span, and CTime (seconds since 1970, UTC).
#pragma once

#include "afxstr.h"

#include <oleauto.h>
#include <time.h>

// The Win32 macro of that name would rewrite the members below.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() : m_span(0), m_status(valid) {}
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc), m_status(valid) {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
    LONG GetDays() const { return (LONG)m_span; }
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    bool operator==(const COleDateTimeSpan& s) const { return m_status == s.m_status && m_span == s.m_span; }
    bool operator!=(const COleDateTimeSpan& s) const { return !(*this == s); }
    bool operator<(const COleDateTimeSpan& s) const { return m_span < s.m_span; }
    bool operator>(const COleDateTimeSpan& s) const { return m_span > s.m_span; }
    COleDateTimeSpan operator+(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span + s.m_span); }
    COleDateTimeSpan operator-(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span - s.m_span); }
    COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }

    double m_span;
    DateTimeSpanStatus m_status;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // The current local time.
    static COleDateTime GetCurrentTime();

    COleDateTime() : m_dt(0), m_status(valid) {}
    COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) {}
    COleDateTime(const SYSTEMTIME& st) { *this = st; }
    COleDateTime(const FILETIME& ft) { *this = ft; }
    COleDateTime(time_t t) { *this = t; }
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    COleDateTime& operator=(DATE dtSrc)
    {
        m_dt = dtSrc;
        m_status = valid;
        return *this;
    }
    COleDateTime& operator=(const SYSTEMTIME& st);
    // A FILETIME is taken as is (no time-zone change), to the millisecond.
    COleDateTime& operator=(const FILETIME& ft);
    // time_t is UTC; the value is converted to local time.
    COleDateTime& operator=(time_t t);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // The new status: 0 (valid), or 1 (invalid) for fields out of range or a
    // date outside 100-01-01 .. 9999-12-31.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    // Calendar fields; -1 (AFX_OLE_DATETIME_ERROR) when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = January 1st

    // The calendar record, rounded to the nearest second; FALSE when not valid.
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    // The calendar record with the day of the year.
    BOOL GetAsUDATE(UDATE& ud) const;

    // Parses a date (and time) in the user's locale; VAR_DATEVALUEONLY keeps the
    // date part only, VAR_TIMEVALUEONLY the time part only. FALSE and an
    // invalid status when the text is no date.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);
    // strftime-style picture, or the locale's default form without one.
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    CString Format(LPCTSTR lpszFormat) const;

    bool operator==(const COleDateTime& d) const { return m_status == d.m_status && m_dt == d.m_dt; }
    bool operator!=(const COleDateTime& d) const { return !(*this == d); }
    bool operator<(const COleDateTime& d) const { return Linear() < d.Linear(); }
    bool operator>(const COleDateTime& d) const { return Linear() > d.Linear(); }
    bool operator<=(const COleDateTime& d) const { return Linear() <= d.Linear(); }
    bool operator>=(const COleDateTime& d) const { return Linear() >= d.Linear(); }
    COleDateTime operator+(const COleDateTimeSpan& s) const;
    COleDateTime operator-(const COleDateTimeSpan& s) const;
    COleDateTime& operator+=(const COleDateTimeSpan& s) { return *this = *this + s; }
    COleDateTime& operator-=(const COleDateTimeSpan& s) { return *this = *this - s; }
    COleDateTimeSpan operator-(const COleDateTime& d) const;

    DATE m_dt;
    DateTimeStatus m_status;

private:
    // Days on a straight line: the stored form runs backwards within a day before 1899-12-30.
    double Linear() const;
    static DATE FromLinear(double d);
    bool Split(SYSTEMTIME& st, int& nDayOfYear) const;
};

#define AFX_OLE_DATETIME_ERROR (-1)

// Seconds since 1970-01-01 UTC; the calendar fields are local time.
class CTime {
public:
    static CTime GetCurrentTime() { return CTime(::time(NULL)); }

    CTime() : m_time(0) {}
    CTime(time_t t) : m_time(t) {}
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    // A UTC FILETIME; 0 for a zero FILETIME.
    CTime(const FILETIME& ft, int nDST = -1);

    time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    CString Format(LPCTSTR pszFormat) const;

    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    struct tm Local() const;
    time_t m_time;
};
