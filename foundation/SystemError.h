// System error texts and byte-size texts shown in reports, message boxes and
// the log.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// The last system error turned into text by GetSystemErrorText or logged by
// LogSystemError; 0 at start.
extern DWORD g_dwLastSystemError;

// "Error code: 0x%x, description: %s" with the system's message up to its
// first carriage return or form feed (line breaks dropped, the blank each
// leaves kept). Leaves g_dwLastSystemError alone.
CString FormatSystemError(DWORD dwError);
// The user's form of the code and message: the string nFormatId of the
// program's table ("Error code: 0x%x, %s" when it has none); stores the code.
const UINT IDS_SYSTEM_ERROR_FORMAT = 32827;
CString GetSystemErrorText(DWORD dwError, UINT nFormatId);
CString GetSystemErrorText(DWORD dwError);
// Logs "Error code: 0x%x, description: %s" as an error line; stores the code.
void LogSystemError(DWORD dwError);
// "1.50 MB" and the like: bCapAtMB keeps sizes above 1 GiB in MB, bSmallInKB
// shows sizes up to 1,024 bytes in KB instead of bytes, bShortUnit gives the
// bare unit without decimals ("16MB").
CString FormatByteSize(ULONGLONG qwBytes, BOOL bCapAtMB, BOOL bSmallInKB, BOOL bShortUnit);
