// The registry cleanup scanner: registry entries that point at things that
// no longer exist and settings left behind by removed applications. It only
// lists findings; DeleteItem removes one the user chose.
#pragma once

#include "Cfg.h"
#include "FSNotify.h"
#include "RegHelper.h"

#include <set>
#include <string>
#include <vector>

// Issue types of a finding; GetIssueText gives each its reason.
enum eRCIssue {
    eRCIssue_None = 0,
    eRCIssue_CLSID = 1,               // key
    eRCIssue_CmdFile = 2,             // value
    eRCIssue_CabFile = 3,             // value
    eRCIssue_IsvFileCorrupt = 4,      // file
    eRCIssue_IsvFileUninstalled = 5,  // file
    eRCIssue_MimeType = 6,            // key
    eRCIssue_Extension = 7,           // key
    eRCIssue_OpenEmpty = 8,           // key
    eRCIssue_OpenMissing = 9,         // key
    eRCIssue_OpenDocEmpty = 10,       // key
    eRCIssue_OpenDocMissing = 11,     // key
    eRCIssue_Orphaned = 12,           // key
    eRCIssue_NotInstalled = 13,       // key
    eRCIssue_Uninstalled = 14,        // key
    eRCIssue_EmptyKey = 15,           // key
};

// Progress events, texts empty and numbers 0: before each scan.
enum {
    RCN_SCAN_CLSIDS = 58,
    RCN_SCAN_APPS = 59,
    RCN_SCAN_FILE_TYPES = 60,
    RCN_SCAN_EMPTY_KEYS = 61,
};

// One finding: a file, a value of a key, or a key.
struct REGCLEANUPITEM {
    BOOL bFile;
    BOOL bValue;
    HKEY hRoot;         // 0 for a file; HKEY_LOCAL_MACHINE for every value
    CString strPath;    // the file, or the key below the root
    CString strValue;   // value findings only
    DWORD dwIssue;      // eRCIssue
    CString strText;    // argument of the reason text
    int nEmptySubKeys;  // empty-key findings: keys below it when found
};

class CRegCleanup : public IEnumReg {
public:
    CRegCleanup();

    // Runs the scans the switches enable, in the order CLSIDs, application
    // installations, file types, empty keys; the findings replace those in
    // m_pItems. TRUE.
    BOOL Enumerate();
    void Reset();

    BOOL AddFileItem(LPCWSTR pszPath, DWORD dwIssue, LPCWSTR pszText);
    BOOL AddValueItem(LPCWSTR pszKey, LPCWSTR pszValue, DWORD dwIssue, LPCWSTR pszText);
    BOOL AddKeyItem(HKEY hRoot, LPCWSTR pszKey, DWORD dwIssue, LPCWSTR pszText);

    static CString GetIssueText(DWORD dwIssue, LPCWSTR pszText);
    // The program a command line starts.
    static CString GetCommandProgram(LPCWSTR pszCommand);
    // Deletes what a finding names; the system's error code, 0 when deleted.
    // An empty key that gained a value or a key since the scan is kept
    // (ERROR_DIR_NOT_EMPTY): deleting it would take them along.
    static LONG DeleteItem(const REGCLEANUPITEM& item);

    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void SetScanMode(int eMode) { m_eScanMode = eMode; }

    BOOL EnumKey(const REGENUMITEM& item) override;
    BOOL EnumValue(const REGENUMITEM& item) override;

    std::vector<REGCLEANUPITEM>* m_pItems;
    CFG_REGCLEANUP m_switches;
    int m_nKeyItems;
    int m_nValueItems;
    int m_nFileItems;
    int m_eScanMode;  // eRCScan
    IFSNotify* m_pNotify;

private:
    void CheckCLSID(LPCWSTR pszName);
    void CheckFileType(LPCWSTR pszName);
    void CheckApplication(LPCWSTR pszName);
    void AddIsvFile(LPCWSTR pszAppKey, LPCWSTR pszApp, DWORD dwIssue);
    void FindOrphanedSettings(LPCWSTR pszApp);
    void FindOrphanedSettingsKey(LPCWSTR pszApp, LPCWSTR pszKey);
    BOOL IsSettingsKeyShared(LPCWSTR pszApp, LPCWSTR pszKey) const;
    void ReadInstalledApps();
    void Notify(DWORD dwEvent);
    BOOL Listed(const std::wstring& strId);

    // Names of the applications "Software\Apps" calls installed: another
    // application's settings are never proposed.
    std::vector<CString> m_arrInstalledApps;
    std::set<std::wstring> m_setListed;
};

// Scan modes of EnumKey.
enum eRCScan {
    eRCScan_Idle = 0,
    eRCScan_CLSIDs = 1,
    eRCScan_FileTypes = 2,
    eRCScan_Apps = 3,
};

// The candidate keys of an application's own settings, in test order.
std::vector<CString> OrphanedSettingsCandidates(LPCWSTR pszApp);
