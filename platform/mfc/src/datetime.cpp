// Date values and their calendar fields.
#include "afxdate.h"

#include <math.h>
#include <wchar.h>

namespace {

const double kMinDate = -657434.0;          // 0100-01-01
const double kMaxDate = 2958465.999988426;  // 9999-12-31 23:59:59
const LONGLONG kDaysTo1970 = 25569;         // 1899-12-30 .. 1970-01-01
const LONGLONG kDaysFrom1601 = 109205;      // 1601-01-01 .. 1899-12-30

// Days since 1970-01-01 of a proleptic Gregorian date.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    y -= m <= 2;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = (unsigned)(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (LONGLONG)doe - 719468;
}

void CivilFromDays(LONGLONG z, int& y, int& m, int& d)
{
    z += 719468;
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = (unsigned)(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    LONGLONG yy = (LONGLONG)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = (int)(doy - (153 * mp + 2) / 5 + 1);
    m = (int)(mp < 10 ? mp + 3 : mp - 9);
    y = (int)(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    m_span = lDays + ((double)nHours * 3600 + (double)nMins * 60 + nSecs) / 86400.0;
    m_status = valid;
}

static LONG SpanSeconds(double span)
{
    double secs = fabs(span) * 86400.0;
    LONGLONG total = llround(secs);
    return (LONG)(total % 86400);
}
LONG COleDateTimeSpan::GetHours() const { return (m_span < 0 ? -1 : 1) * (SpanSeconds(m_span) / 3600); }
LONG COleDateTimeSpan::GetMinutes() const { return (m_span < 0 ? -1 : 1) * (SpanSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (m_span < 0 ? -1 : 1) * (SpanSeconds(m_span) % 60); }

double COleDateTime::Linear() const
{
    if (m_dt >= 0)
        return m_dt;
    double day = trunc(m_dt);
    return 2 * day - m_dt;
}

DATE COleDateTime::FromLinear(double d)
{
    if (d >= 0)
        return d;
    double day = floor(d);
    double frac = d - day;
    return frac == 0 ? day : day - frac;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return COleDateTime(st);
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft)
{
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    double days = (double)(t / 10000) / 86400000.0 - (double)kDaysFrom1601;
    m_dt = FromLinear(days);
    m_status = days >= kMinDate && days <= kMaxDate ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(time_t t)
{
    ULONGLONG ticks = (ULONGLONG)((LONGLONG)t + 11644473600LL) * 10000000ULL;
    FILETIME utc = {(DWORD)ticks, (DWORD)(ticks >> 32)}, local;
    if (t < 0 || !FileTimeToLocalFileTime(&utc, &local)) {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    return *this = local;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > DaysInMonth(nYear, nMonth) ||
        nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
        m_dt = 0;
        m_status = invalid;
        return m_status;
    }
    double days = (double)(DaysFromCivil(nYear, (unsigned)nMonth, (unsigned)nDay) + kDaysTo1970);
    days += (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    m_dt = FromLinear(days);
    m_status = valid;
    return m_status;
}

bool COleDateTime::Split(SYSTEMTIME& st, int& nDayOfYear) const
{
    if (m_status != valid || m_dt < kMinDate || m_dt > kMaxDate + 1e-9)
        return false;
    double lin = Linear();
    double day = floor(lin);
    LONGLONG secs = llround((lin - day) * 86400.0);
    LONGLONG nDays = (LONGLONG)day;
    if (secs >= 86400) {
        secs -= 86400;
        ++nDays;
    }
    int y, m, d;
    LONGLONG unixDays = nDays - kDaysTo1970;
    CivilFromDays(unixDays, y, m, d);
    st.wYear = (WORD)y;
    st.wMonth = (WORD)m;
    st.wDay = (WORD)d;
    st.wHour = (WORD)(secs / 3600);
    st.wMinute = (WORD)(secs / 60 % 60);
    st.wSecond = (WORD)(secs % 60);
    st.wMilliseconds = 0;
    // 1970-01-01 was a Thursday.
    st.wDayOfWeek = (WORD)(((unixDays % 7) + 7 + 4) % 7);
    nDayOfYear = (int)(unixDays - DaysFromCivil(y, 1, 1)) + 1;
    return true;
}

#define FIELD(expr)                                                                                                    \
    SYSTEMTIME st;                                                                                                     \
    int nDoy;                                                                                                          \
    if (!Split(st, nDoy))                                                                                              \
        return AFX_OLE_DATETIME_ERROR;                                                                                 \
    return (expr);

int COleDateTime::GetYear() const { FIELD(st.wYear) }
int COleDateTime::GetMonth() const { FIELD(st.wMonth) }
int COleDateTime::GetDay() const { FIELD(st.wDay) }
int COleDateTime::GetHour() const { FIELD(st.wHour) }
int COleDateTime::GetMinute() const { FIELD(st.wMinute) }
int COleDateTime::GetSecond() const { FIELD(st.wSecond) }
int COleDateTime::GetDayOfWeek() const { FIELD(st.wDayOfWeek + 1) }
int COleDateTime::GetDayOfYear() const {FIELD(nDoy)}

#undef FIELD

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    int nDoy;
    return Split(st, nDoy) ? TRUE : FALSE;
}

BOOL COleDateTime::GetAsUDATE(UDATE& ud) const
{
    int nDoy;
    if (!Split(ud.st, nDoy))
        return FALSE;
    ud.wDayOfYear = (USHORT)nDoy;
    return TRUE;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    DATE d = 0;
    if (!lpszDate || FAILED(VarDateFromStr(const_cast<LPOLESTR>(lpszDate), lcid, dwFlags, &d))) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    double lin = d >= 0 ? d : 2 * trunc(d) - d;
    if (dwFlags & VAR_DATEVALUEONLY)
        lin = floor(lin);
    if (dwFlags & VAR_TIMEVALUEONLY)
        lin -= floor(lin);
    m_dt = FromLinear(lin);
    m_status = valid;
    return true;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    if (m_status != valid)
        return CString();
    BSTR b = NULL;
    if (FAILED(VarBstrFromDate(m_dt, lcid, dwFlags, &b)) || !b)
        return CString();
    CString s(b, (int)SysStringLen(b));
    SysFreeString(b);
    return s;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    SYSTEMTIME st;
    int nDoy;
    if (!lpszFormat || !Split(st, nDoy))
        return CString();
    struct tm t = {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_wday = st.wDayOfWeek;
    t.tm_yday = nDoy - 1;
    t.tm_isdst = -1;
    WCHAR buf[512];
    size_t n = wcsftime(buf, 512, lpszFormat, &t);
    return CString(buf, (int)n);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& s) const
{
    COleDateTime r;
    if (m_status != valid || s.m_status != COleDateTimeSpan::valid) {
        r.m_status = invalid;
        return r;
    }
    double lin = Linear() + s.m_span;
    r.m_dt = FromLinear(lin);
    r.m_status = lin >= kMinDate && lin <= kMaxDate ? valid : invalid;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& s) const { return *this + (-s); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& d) const
{
    COleDateTimeSpan r(Linear() - d.Linear());
    if (m_status != valid || d.m_status != valid)
        r.m_status = COleDateTimeSpan::invalid;
    return r;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    m_time = mktime(&t);
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

CTime::CTime(const FILETIME& ft, int)
{
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    m_time = t == 0 ? 0 : (time_t)((LONGLONG)(t / 10000000ULL) - 11644473600LL);
}

struct tm CTime::Local() const
{
    struct tm t = {};
    __time64_t v = m_time;
    _localtime64_s(&t, &v);
    return t;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t = Local();
    st.wYear = (WORD)(t.tm_year + 1900);
    st.wMonth = (WORD)(t.tm_mon + 1);
    st.wDay = (WORD)t.tm_mday;
    st.wHour = (WORD)t.tm_hour;
    st.wMinute = (WORD)t.tm_min;
    st.wSecond = (WORD)t.tm_sec;
    st.wDayOfWeek = (WORD)t.tm_wday;
    st.wMilliseconds = 0;
    return TRUE;
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm t = Local();
    WCHAR buf[512];
    size_t n = pszFormat ? wcsftime(buf, 512, pszFormat, &t) : 0;
    return CString(buf, (int)n);
}
