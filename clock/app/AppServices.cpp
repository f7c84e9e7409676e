#include "AppServices.h"

#include "AppLog.h"
#include "EngineUI.h"
#include "ProgramStart.h"
#include "SettingsStore.h"

using namespace corvanta;

namespace {

AppLogSettings g_LogSettings;

}  // namespace

std::wstring GetVersionString()
{
    return FormatText(L"%d.%02d.%03d (%s)", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, L"WM6, ARM");
}

// The build's addresses; placeholders of this build.
std::wstring GetHomePageURL() { return GetProductWebAddress(); }
std::wstring GetWebSiteURL() { return GetProductWebAddress(); }
std::wstring GetSupportAddress() { return L"the product's support address"; }

AppLogSettings& AppLogConfig() { return g_LogSettings; }

const PROGRAMLOG& CorvantaLog()
{
    AppLogSettings& s = g_LogSettings;
    static const PROGRAMLOG log = {L"Corvanta.log", 1, TRUE, SettingsStore::MAX_STRING_CHARS,
                                   {&s.strFolder, &s.dwTruncateLog, &s.dwLogAlert, &s.dwLogCrit, &s.dwLogDebug,
                                    &s.dwLogEmerg, &s.dwLogErr, &s.dwLogInfo, &s.dwLogNotice, &s.dwLogWarn}};
    return log;
}

void StartCorvantaLog()
{
    // Profile reads go through the suite's store under corvanta's root.
    SettingsStore::UseProgramRoot();
    StartAppLog(CorvantaLog());
}

BOOL CreateStartMenuLink() { return CreateStartMenuLink(L"Corvanta.lnk", NULL); }
