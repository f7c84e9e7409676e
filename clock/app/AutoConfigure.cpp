#include "AutoConfigure.h"

#include "CCorvanta.h"
#include "SettingsStore.h"

using namespace corvanta;

void RunAutoConfigure()
{
    DWORD dwUnderWay = 0;
    if (SettingsStore::QueryProfileDWORD(dwUnderWay, L"AutoCfgSpeeds") && dwUnderWay != 0)
        CCorvanta::SpeedAutoTest();
    else
        CCorvanta::StartSpeedAutoConfigure();
}
