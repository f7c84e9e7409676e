#include "fresh_config.h"

#include "AppHelpers.h"
#include "RegHelper.h"

void StartWithFreshConfiguration()
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    RegHelper::SetProfileDWORD(L"DS22", IDNO);  // no start-menu question
    for (LPCWSTR name : {L"AppLog_LogNotice", L"AppLog_LogInfo", L"AppLog_LogErr", L"AppLog_LogWarn"})
        RegHelper::SetProfileDWORD(name, 1);
}
