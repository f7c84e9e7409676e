#include "TextFormats.h"

#include <time.h>

namespace {

CString UnitText(LONGLONG llCount, UINT nOne, UINT nMany) { return LoadResString(llCount == 1 ? nOne : nMany); }

// Appends one unit part; bWritten tells whether a part came before.
void AppendPart(CString& strText, BOOL& bWritten, int nCount, UINT nOne, UINT nMany)
{
    CString strPart;
    strPart.Format(L"%s%d %s", bWritten ? L", " : L"", nCount, (LPCWSTR)UnitText(nCount, nOne, nMany));
    strText += strPart;
    bWritten = TRUE;
}

// Whether the system keeps the date as it is (it refuses days that do not exist).
BOOL IsValidDate(const SYSTEMTIME& st)
{
    FILETIME ft;
    SYSTEMTIME back;
    return SystemTimeToFileTime(&st, &ft) && FileTimeToSystemTime(&ft, &back) && back.wYear == st.wYear &&
           back.wMonth == st.wMonth && back.wDay == st.wDay && back.wHour == st.wHour && back.wMinute == st.wMinute &&
           back.wSecond == st.wSecond;
}

PFN_FORMAT_DATE_PICTURE g_pfnFormatPicture = NULL;

}  // namespace

void SetDatePictureFormatter(PFN_FORMAT_DATE_PICTURE pfn) { g_pfnFormatPicture = pfn; }

void FormatTimeSpan(LONGLONG llSeconds, CString& strText, BOOL bHours, BOOL bMinutes, BOOL bSeconds)
{
    LONGLONG llDays = llSeconds / 86400;
    LONGLONG llHours = llSeconds / 3600 - llDays * 24;
    LONGLONG llMinutes = llSeconds / 60 - (llSeconds / 3600) * 60;
    LONGLONG llSecs = llSeconds - (llSeconds / 60) * 60;
    if (llDays < 0 || llHours < 0 || llMinutes < 0 || llSecs < 0) {
        strText = LoadResString(IDS_FMT_NA);
        return;
    }
    strText.Empty();
    BOOL bWritten = FALSE;
    if (llDays != 0) {
        strText.Format(L"%I64d %s", llDays, (LPCWSTR)UnitText(llDays, IDS_FMT_DAY, IDS_FMT_DAYS));
        bWritten = TRUE;
    }
    if (bHours && (llHours != 0 || bWritten))
        AppendPart(strText, bWritten, (int)llHours, IDS_FMT_HOUR, IDS_FMT_HOURS);
    if (bMinutes && (llMinutes != 0 || bWritten))
        AppendPart(strText, bWritten, (int)llMinutes, IDS_FMT_MINUTE, IDS_FMT_MINUTES);
    if (bSeconds && (llSecs != 0 || bWritten))
        AppendPart(strText, bWritten, (int)llSecs, IDS_FMT_SECOND, IDS_FMT_SECONDS);
}

void FormatDateTime(const SYSTEMTIME& st, BOOL bDateOnly, CString& strText)
{
    // Read once: the formats of the locale the program started with.
    static WCHAR s_szLongDate[64], s_szTime[64];
    static BOOL s_bRead = FALSE;
    if (!s_bRead) {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, s_szLongDate, 64);
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, s_szTime, 64);
        s_bRead = TRUE;
    }
    if (st.wYear == 0 || !IsValidDate(st)) {
        strText = LoadResString(IDS_FMT_NA);
        return;
    }
    if (g_pfnFormatPicture) {
        CString strPicture = s_szLongDate;
        if (!bDateOnly) {
            strPicture += L"', '";
            strPicture += s_szTime;
        }
        g_pfnFormatPicture(st, strPicture, strText);
        return;
    }
    WCHAR szDate[128] = L"", szTime[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &st, s_szLongDate, szDate, 128);
    strText = szDate;
    if (!bDateOnly) {
        GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, s_szTime, szTime, 128);
        strText += L", ";
        strText += szTime;
    }
}

void FormatTime(LONGLONG llTime, CString& strText)
{
    __time64_t t = llTime;
    struct tm local;
    if (_localtime64_s(&local, &t) != 0) {
        strText = LoadResString(IDS_FMT_NA);
        return;
    }
    SYSTEMTIME st = {(WORD)(local.tm_year + 1900), (WORD)(local.tm_mon + 1), (WORD)local.tm_wday, (WORD)local.tm_mday,
                     (WORD)local.tm_hour,          (WORD)local.tm_min,       (WORD)local.tm_sec,  0};
    FormatDateTime(st, TRUE, strText);
}

void FormatHexBytes(const BYTE* pBytes, DWORD cbBytes, CString& strText)
{
    strText.Empty();
    for (DWORD i = 0; i < cbBytes; ++i) {
        CString strByte;
        strByte.Format(i ? L" 0x%02x" : L"0x%02x", pBytes[i]);
        strText += strByte;
    }
}
