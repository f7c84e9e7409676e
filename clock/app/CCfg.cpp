#include "CCfg.h"

#include "AppLog.h"
#include "AppServices.h"
#include "CConfig.h"
#include "SettingsStore.h"
#include "SettingsTable.h"

#include <algorithm>

using namespace corvanta;

namespace {

// A position is a pixel row of the screen; anything beyond it means none.
BOOL SliderOnScreen(DWORD dwPos)
{
    int nLongSide = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (dwPos != DWORD(-1) && dwPos > DWORD(nLongSide)) {
        AppLogErr(L"CCfg::LoadSettings() Slider position %u beyond the screen, using none...", dwPos);
        return FALSE;
    }
    return TRUE;
}

#define CCFG_ROW(name, dflt, check) SettingRow(L"" #name, CCfg::name, dflt, eSetting_Profile, check),

const SETTINGROW kRows[] = {CCFG_VALUES(CCFG_ROW)};
const CSettingsTable kValues(kRows);

}  // namespace

void CCfg::LoadSettings()
{
    AppLogTrace(L"CCfg::LoadSettings()...");
    SettingsStore::UseProgramRoot();
    kValues.LoadAll();
    CConfig::LoadTuning();
    LoadAppLogSettings();
    AppLogTrace(L"CCfg::LoadSettings()");
}

void CCfg::SaveSettings()
{
    AppLogTrace(L"CCfg::SaveSettings()...");
    SettingsStore::UseProgramRoot();
    // The log settings go in between the shell's values and the looks.
    kValues.Before(&PrgCtrl_Is_Gradient).SaveAll();
    SaveAppLogSettings();
    kValues.From(&PrgCtrl_Is_Gradient).SaveAll();
    CConfig::SaveTuning();
    AppLogTrace(L"CCfg::SaveSettings()");
}
