// Process-wide helpers of tarnwell: names and paths, the log start, the
// program-path registration, start-menu and start-up shortcuts with the launch
// request for the next boot and report durations. The device name, the message
// pump and the wait cursor come from the layers below.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "DeviceName.h"
#include "MessagePump.h"
#include "ProductName.h"
#include "ProgramStart.h"

#define TARNWELL_SETTINGS_ROOT L"Software\\Quorvantile\\Tarnwell Professional"
#define TARNWELL_APP_KEY L"Software\\Quorvantile"
#define TARNWELL_APP_VALUE L"TWP_APP"
#define LAUNCH_REQUEST_KEY L"Software\\Halcyra\\Startwick"

CString GetProfileName();
CString GetLogFilePath();
CString GetVersionString();
CString GetSupportEmail();
CString GetPublisherSite();
CString GetDeveloperSite();

void LoadAppLogSettings();
void StartAppLog();
void ReopenAppLog();
void TruncateLogFile();
void RegisterProgramPath();
// Profile "Default", log, banner, path registration, configuration load and
// the hooks the layers below take from the program.
BOOL AppStartup();

BOOL FindLinkToProgram(LPCWSTR pszFolder);
BOOL IsProgramLinked();
BOOL CreateStartMenuLink();
BOOL ScheduleStartUpLaunch();
BOOL RemoveStartUpLinks();

CString FormatDuration(DWORD dwMilliseconds);
