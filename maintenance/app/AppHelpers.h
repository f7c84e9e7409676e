// Process-wide helpers of tarnwell: names and paths, the log start, the
// program-path registration, start-menu and start-up shortcuts with the launch
// request for the next boot and report durations. The device name, the message
// pump and the wait cursor come from the layers below.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "Cfg.h"
#include "DeviceName.h"
#include "MessagePump.h"
#include "ProductName.h"
#include "ProgramLinks.h"
#include "ProgramLog.h"
#include "ProgramStart.h"

// The settings root, as the store spells it.
#define TARNWELL_SETTINGS_ROOT CCfg::kSettingsRoot
#define TARNWELL_APP_KEY L"Software\\Quorvantile"
#define TARNWELL_APP_VALUE L"TWP_APP"
#define LAUNCH_REQUEST_KEY L"Software\\Halcyra\\Startwick"

CString GetProfileName();
CString GetVersionString();
CString GetSupportEmail();
CString GetPublisherSite();
CString GetDeveloperSite();

// Profile "Default", log, banner, path registration, configuration load and
// the hooks the layers below take from the program.
BOOL AppStartup();

// "Tarnwell.lnk" in the Start Menu; an old one is shredded when the user asks for that.
BOOL CreateStartMenuLink();
BOOL ScheduleStartUpLaunch();
BOOL RemoveStartUpLinks();

CString FormatDuration(DWORD dwMilliseconds);
