#include "Cfg.h"

#include "AppLog.h"
#include "RegHelper.h"

const wchar_t CCfg::kSettingsRoot[] = L"Software\\Quorvantile\\Tarnwell Professional";

APPLOGSETTINGS CCfg::m_recAppLog;

CFG_PIMCLEANUP CCfg::m_recPIMCleanup = {};
CFG_BENCH CCfg::m_recBench = {};
CFG_CARDINFO CCfg::m_recCardInfo = {};
CFG_REGCLEANUP CCfg::m_recRegCleanup = {};
CFG_NOTIFQUEUE CCfg::m_recNotifQueue = {};
CFG_LARGEFOLDERS CCfg::m_recLargeFolders = {};
CFG_LARGEFILES CCfg::m_recLargeFiles = {};
CFG_DUPFILES CCfg::m_recDupFiles = {};

BOOL CCfg::m_bSoftResetPending = FALSE;
CString CCfg::m_strRelocSource;
CString CCfg::m_strRelocTarget;
BOOL CCfg::m_bRelocToCard = FALSE;
BOOL CCfg::m_bRelocKindFlag = FALSE;
int CCfg::m_nRelocDataKind = -1;
CString CCfg::m_strRelocProgram;
CString CCfg::m_strRelocAppName;

namespace {

#define CFG_VALUE_ROW(type, name, dflt) SettingRow(L"" #name, CCfg::name, dflt),
#define CFG_GLOBAL_ROW(type, name, dflt) SettingRow(L"" #name, CCfg::name, dflt, eSetting_Global),
#define CFG_FIELD_ROW(record, name, dflt) SettingRow(L"" #name, CCfg::record.name, dflt),

const SETTINGROW kGlobalRows[] = {CFG_GLOBAL_VALUES(CFG_GLOBAL_ROW)};
const SETTINGROW kProfileRows[] = {CFG_PROFILE_VALUES(CFG_VALUE_ROW, CFG_FIELD_ROW)};

const CSettingsTable kGlobalValues(kGlobalRows);
const CSettingsTable kProfileValues(kProfileRows);

void UseSettingsRoot()
{
    // Never write settings to the root of the hive.
    if (RegHelper::GetSettingsRoot().IsEmpty())
        RegHelper::SetSettingsRoot(CCfg::kSettingsRoot);
}

}  // namespace

const PROGRAMLOG& TarnwellLog()
{
    static const PROGRAMLOG log = {L"Tarnwell.log", 0, FALSE, 0, AppLogValuesOf(CCfg::m_recAppLog)};
    return log;
}

void CCfg::LoadSettings()
{
    AppLogTrace(L"CCfg::LoadSettings()...");
    UseSettingsRoot();
    kGlobalValues.Load(&GetStorageIDIOCTLFailed);
    if (GetStorageIDIOCTLFailed) {
        DisableGetStorageIDIOCTL = 1;
        kGlobalValues.Save(&DisableGetStorageIDIOCTL);
        AppLogWarn(L"  GetStorageIDIOCTLFailed is TRUE, forcing DisableGetStorageIDIOCTL to TRUE");
    } else {
        kGlobalValues.Load(&DisableGetStorageIDIOCTL);
    }
    m_bSoftResetPending = FALSE;
    kProfileValues.LoadAll();
    AppLogTrace(L"CCfg::LoadSettings()");
}

void CCfg::SaveSettings()
{
    AppLogTrace(L"CCfg::SaveSettings()...");
    UseSettingsRoot();
    kGlobalValues.SaveAll();
    // The logging values go in just before the defragmentation values.
    kProfileValues.Before(&Defrag_DefragmentFiles).SaveAll();
    UseProgramLog(TarnwellLog());
    SaveAppLogSettings();
    kProfileValues.From(&Defrag_DefragmentFiles).SaveAll();
    AppLogTrace(L"CCfg::SaveSettings()");
}
