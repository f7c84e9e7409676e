// corvanta's process-wide services: product identity, the program's paths,
// the log and its settings, the program-path registration, the shortcuts to
// the program and the one-message pump of long jobs.
#pragma once

#include "ceplatform.h"
#include "ProgramLinks.h"
#include "ProgramLog.h"

#include <string>

std::wstring GetVersionString();  // "4.33.051 (WM6, ARM)"
std::wstring GetHomePageURL();
std::wstring GetWebSiteURL();
std::wstring GetSupportAddress();


// "CV_APP" under HKEY_LOCAL_MACHINE\Software\Quorvantile names the program.
#define CORVANTA_APP_KEY L"Software\\Quorvantile"
#define CORVANTA_APP_VALUE L"CV_APP"

// The ten log settings; the level switches gate the log wrappers at once.
APPLOGSETTINGS& AppLogConfig();
// "Corvanta.log" on these settings (ProgramLog.h).
const PROGRAMLOG& CorvantaLog();
// Starts it, its settings read from corvanta's profile.
void StartCorvantaLog();

// "Corvanta.lnk" in the Start Menu.
BOOL CreateStartMenuLink();
