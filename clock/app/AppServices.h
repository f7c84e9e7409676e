// corvanta's process-wide services: product identity, the program's paths,
// the log and its settings, the program-path registration, the shortcuts to
// the program and the one-message pump of long jobs.
#pragma once

#include "ceplatform.h"

#include <string>

std::wstring GetVersionString();  // "4.33.051 (WM6, ARM)"
std::wstring GetHomePageURL();
std::wstring GetWebSiteURL();
std::wstring GetSupportAddress();

// The program path (the foundation's GetProgramPath) up to its last backslash; "\" when it has none.
std::wstring GetAppFolder();
std::wstring AppFolderOf(const std::wstring& strPath);
std::wstring GetLogFilePath();

// "CV_APP" under HKEY_LOCAL_MACHINE\Software\Quorvantile names the program.
void RegisterProgramPath();

// The ten log settings; the level switches gate the log wrappers at once.
struct AppLogSettings {
    std::wstring strFolder;
    DWORD dwTruncateLog = 1;
    DWORD dwLogEmerg = 0, dwLogAlert = 0, dwLogCrit = 0, dwLogErr = 0;
    DWORD dwLogWarn = 0, dwLogNotice = 0, dwLogInfo = 0, dwLogDebug = 0;
};
AppLogSettings& AppLogConfig();
void LoadAppLogSettings();
void SaveAppLogSettings();
// Loads the settings, empties the file when asked and starts the log on it.
void StartAppLog();
// Restarts the log in the in-memory folder, without emptying it.
void ReopenAppLog();
BOOL TruncateLogFile();

// The target of a shortcut cut to the program path it starts.
std::wstring GetShortcutTarget(const std::wstring& strLink);
BOOL FindLinkToProgram(const std::wstring& strFolder);
BOOL IsProgramLinked();
BOOL CreateStartMenuLink();

// Dispatches one waiting message (of hWnd, or of any window when NULL);
// FALSE once the quit message came, which is posted again.
BOOL PumpOneMessage(HWND hWnd = NULL);
