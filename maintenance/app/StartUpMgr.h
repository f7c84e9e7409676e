// Safe mode: before a restart for exclusive card access the Today items key
// and the Startup folder are put aside, so that nothing opens files on the
// cards when the device comes up; afterwards they are put back. As a visitor
// of the registry walk it can also write a branch to the log.
#pragma once

#include "RegHelper.h"

#define SAFEMODE_KEY L"Software\\Halcyra\\Common"
#define SAFEMODE_VALUE L"SafeMode"
#define TODAY_KEY L"Software\\Microsoft\\Today"
#define TODAY_SAFE_KEY L"Software\\Microsoft\\Today_safe"
#define STARTUP_SAFE_NAME L"StartUp_safe"
// What EnterSafeMode itself put aside (global setting, bit mask), so that
// leaving safe mode restores only that and never a stray key.
#define SAFEMODE_SAVED_VALUE L"SafeModeSavedKeys"
#define SAFEMODE_SAVED_TODAY 0x1

extern BOOL g_bStartedInSafeMode;

// Safe mode for the next start and the restart into the pending job (eMode
// as CTarnwellSystem::RebootSpecial takes it); returns when the device did not
// restart, with safe mode left again. FALSE, the user told and no restart
// asked for, when safe mode could not be entered.
BOOL SafeModeRestart(DWORD eMode);

class CStartUpMgr : public IEnumReg {
public:
    CStartUpMgr();
    ~CStartUpMgr() override;

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

    static BOOL IsInSafeMode();
    // 0 when done (or nothing to do); otherwise the step failed, was logged
    // and what it had done was rolled back.
    int EnterSafeMode();
    int ExitSafeMode();
    BOOL RenameKey(const CString& strOld, const CString& strNew, HKEY hRoot);
    BOOL CopyKey(const CString& strOld, const CString& strNew, HKEY hRoot);
    int DumpKey(HKEY hRoot, LPCWSTR pszPath, BOOL bRecursive);

    static CString GetStartupFolder();
    static CString GetSavedStartupFolder();

private:
    CString m_str1, m_str2, m_str3;
};
