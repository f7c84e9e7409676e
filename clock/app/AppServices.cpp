#include "AppServices.h"

#include "AppLog.h"
#include "EngineUI.h"
#include "ProgramStart.h"
#include "SettingsStore.h"

using namespace corvanta;

namespace {

// corvanta empties its log at start unless the profile says otherwise.
APPLOGSETTINGS g_LogSettings{CString(), 1};

}  // namespace

std::wstring GetVersionString()
{
    return FormatText(L"%d.%02d.%03d (%s)", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, L"WM6, ARM");
}

// The build's addresses; placeholders of this build.
std::wstring GetHomePageURL() { return GetProductWebAddress(); }
std::wstring GetWebSiteURL() { return GetProductWebAddress(); }
std::wstring GetSupportAddress() { return L"the product's support address"; }

APPLOGSETTINGS& AppLogConfig() { return g_LogSettings; }

const PROGRAMLOG& CorvantaLog()
{
    static const PROGRAMLOG log = {L"Corvanta.log", 1, TRUE, SettingsStore::MAX_STRING_CHARS,
                                   AppLogValuesOf(g_LogSettings)};
    return log;
}

void StartCorvantaLog()
{
    // Profile reads go through the suite's store under corvanta's root.
    SettingsStore::UseProgramRoot();
    StartAppLog(CorvantaLog());
}

BOOL CreateStartMenuLink() { return CreateStartMenuLink(L"Corvanta.lnk", NULL); }
