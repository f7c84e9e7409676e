// A program's log file and its ten settings in the profile: the folder
// "AppLog_Folder", "AppLog_TruncateLog" and the eight level switches, of which
// error, warning, notice and info gate the log's lines.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// The program's own variables that hold the ten settings.
struct APPLOGVALUES {
    CString* pstrFolder;
    DWORD* pdwTruncateLog;
    DWORD* pdwLogAlert;
    DWORD* pdwLogCrit;
    DWORD* pdwLogDebug;
    DWORD* pdwLogEmerg;
    DWORD* pdwLogErr;
    DWORD* pdwLogInfo;
    DWORD* pdwLogNotice;
    DWORD* pdwLogWarn;
};

// The ten settings as a program keeps them: one record for every program.
struct APPLOGSETTINGS {
    CString strFolder;
    DWORD dwTruncateLog = 0;
    DWORD dwLogEmerg = 0, dwLogAlert = 0, dwLogCrit = 0, dwLogErr = 0;
    DWORD dwLogWarn = 0, dwLogNotice = 0, dwLogInfo = 0, dwLogDebug = 0;
};
// The record's variables, for a PROGRAMLOG.
APPLOGVALUES AppLogValuesOf(APPLOGSETTINGS& s);

// What one program's log is made of.
struct PROGRAMLOG {
    LPCWSTR pszFileName;      // the file in the folder, "Tarnwell.log"
    DWORD dwTruncateDefault;  // "AppLog_TruncateLog" when the profile lacks it
    // An empty "AppLog_Folder" means the program's folder.
    BOOL bEmptyFolderIsProgramFolder;
    // A longer stored folder reads as missing; 0: any length.
    int nMaxFolderChars;
    APPLOGVALUES values;
};

// Reads the settings into the program's variables, in the order folder
// (default: the program's folder), truncate, alert, crit, debug, emerg, err,
// info, notice, warn (the other switches default to 0), and gates the log on
// them.
void LoadAppLogSettings();
// Writes the ten settings to the profile in the same order.
void SaveAppLogSettings();
// Takes the program's log for the calls below; the program installs its own
// at start, and its tests the same.
void UseProgramLog(const PROGRAMLOG& log);
// Takes the program's log, loads its settings, empties the file when
// "AppLog_TruncateLog" is on and starts the log on "<folder>\<file>".
void StartAppLog(const PROGRAMLOG& log);
// Starts the log again on the path of the folder as it is now: nothing is
// read, nothing emptied.
void ReopenAppLog();
// Empties the log file; FALSE when it could not be created.
BOOL TruncateLogFile();
// The path of the last start or reopen; empty before the first.
CString GetLogFilePath();
