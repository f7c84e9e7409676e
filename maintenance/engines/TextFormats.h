// Texts of time spans, dates and byte buffers for lists and reports. Unit
// words and "N/A" come from the program's string table.
#pragma once

#include "ProgramStart.h"

// String-table ids of the texts.
#define IDS_FMT_NA 31
#define IDS_FMT_SECOND 106
#define IDS_FMT_SECONDS 107
#define IDS_FMT_MINUTE 108
#define IDS_FMT_MINUTES 109
#define IDS_FMT_HOUR 110
#define IDS_FMT_HOURS 111
#define IDS_FMT_DAY 115
#define IDS_FMT_DAYS 116

// "1 day, 2 hours, 0 minutes": days whenever not zero, the other units when
// asked for and once a part before them was written; "N/A" for a negative span.
void FormatTimeSpan(LONGLONG llSeconds, CString& strText, BOOL bHours, BOOL bMinutes, BOOL bSeconds);
// The user's long date format, with ", " and the time format unless
// bDateOnly; "N/A" for year 0.
void FormatDateTime(const SYSTEMTIME& st, BOOL bDateOnly, CString& strText);
// Formats a valid date by a locale picture. The program lends its date
// formatter; without one the system's date and time calls are used.
typedef void (*PFN_FORMAT_DATE_PICTURE)(const SYSTEMTIME& st, LPCWSTR pszPicture, CString& strText);
void SetDatePictureFormatter(PFN_FORMAT_DATE_PICTURE pfn);
// A calendar time (seconds since 1970, UTC) as the local date.
void FormatTime(LONGLONG llTime, CString& strText);
// "0x01 0xab".
void FormatHexBytes(const BYTE* pBytes, DWORD cbBytes, CString& strText);
