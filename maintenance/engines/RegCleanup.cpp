#include "RegCleanup.h"

#include "AppLog.h"
#include "FSLargeFolderEnumerator.h"
#include "FSUtil.h"
#include "KeyValueCounter.h"
#include "ProgramStart.h"
#include "RegCleanupStrings.h"
#include "RegEmptyKeyEnumerator.h"

#include <algorithm>
#include <cwctype>

namespace {

const wchar_t kAppsKey[] = L"Software\\Apps";
// The key's default value, where file types and servers keep their text.
const wchar_t kDefault[] = L"";

const UINT kIssueText[] = {
    IDS_RC_ISSUE_NONE,         IDS_RC_ISSUE_CLSID,           IDS_RC_ISSUE_CMDFILE,
    IDS_RC_ISSUE_CABFILE,      IDS_RC_ISSUE_ISVFILE_CORRUPT, IDS_RC_ISSUE_ISVFILE_UNINSTALLED,
    IDS_RC_ISSUE_MIME_TYPE,    IDS_RC_ISSUE_EXTENSION,       IDS_RC_ISSUE_OPEN_EMPTY,
    IDS_RC_ISSUE_OPEN_MISSING, IDS_RC_ISSUE_OPENDOC_EMPTY,   IDS_RC_ISSUE_OPENDOC_MISSING,
    IDS_RC_ISSUE_ORPHANED,     IDS_RC_ISSUE_NOT_INSTALLED,   IDS_RC_ISSUE_UNINSTALLED,
    IDS_RC_ISSUE_EMPTY_KEY,
};

// A bare file name is looked up in the Windows folder too.
BOOL TargetExists(LPCWSTR pszTarget)
{
    if (CFSUtil::FileExists(pszTarget))
        return TRUE;
    CString strInWindows;
    strInWindows.Format(L"\\Windows\\%s", pszTarget);
    return CFSUtil::FileExists(strInWindows);
}

std::wstring Lower(const CString& str)
{
    std::wstring s((LPCWSTR)str);
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return (wchar_t)std::towlower(c); });
    return s;
}

std::wstring KeyId(HKEY hRoot, LPCWSTR pszKey) { return L"K" + Lower(RegHelper::KeyPathText(hRoot, pszKey)); }

CString WithoutBlanks(CString str)
{
    str.Remove(L' ');
    return str;
}

}  // namespace

CRegCleanup::CRegCleanup()
    : m_pItems(nullptr),
      m_switches(),
      m_nKeyItems(0),
      m_nValueItems(0),
      m_nFileItems(0),
      m_eScanMode(eRCScan_Idle),
      m_pNotify(nullptr)
{
}

void CRegCleanup::Reset()
{
    if (m_pItems)
        m_pItems->clear();
    m_setListed.clear();
    m_nKeyItems = 0;
    m_nValueItems = 0;
    m_nFileItems = 0;
}

void CRegCleanup::Notify(DWORD dwEvent)
{
    if (m_pNotify)
        m_pNotify->Notify(L"", L"", 0, 0, dwEvent, 0, 0);
}

BOOL CRegCleanup::Enumerate()
{
    Reset();
    if (m_switches.RC_CLSIDs) {
        Notify(RCN_SCAN_CLSIDS);
        AppLogNotice(L"Enumerating CLSIDs...");
        m_eScanMode = eRCScan_CLSIDs;
        RegHelper::EnumSubKeysOf(L"CLSID", HKEY_CLASSES_ROOT, this);
    }
    if (m_switches.RC_BadAppInfo) {
        Notify(RCN_SCAN_APPS);
        AppLogNotice(L"Enumerating application installations...");
        ReadInstalledApps();
        m_eScanMode = eRCScan_Apps;
        RegHelper::EnumSubKeysOf(kAppsKey, HKEY_LOCAL_MACHINE, this);
    }
    if (m_switches.RC_InvalidMimeTypes) {
        Notify(RCN_SCAN_FILE_TYPES);
        AppLogNotice(L"Enumerating ShellOpen keys...");
        m_eScanMode = eRCScan_FileTypes;
        RegHelper::EnumSubKeysOf(L"", HKEY_CLASSES_ROOT, this);
    }
    m_eScanMode = eRCScan_Idle;
    if (m_switches.RC_EmptyKeys) {
        Notify(RCN_SCAN_EMPTY_KEYS);
        CRegEmptyKeyEnumerator finder;
        finder.EnumerateAll();
        for (const EMPTYKEYITEM& key : finder.m_arrItems) {
            int nBefore = m_nKeyItems;
            AddKeyItem(key.hRoot, key.strPath, eRCIssue_EmptyKey, L"");
            if (m_nKeyItems > nBefore)
                m_pItems->back().nEmptySubKeys = key.nSubKeys;
        }
    }
    return TRUE;
}

BOOL CRegCleanup::Listed(const std::wstring& strId) { return !m_setListed.insert(strId).second; }

BOOL CRegCleanup::AddFileItem(LPCWSTR pszPath, DWORD dwIssue, LPCWSTR pszText)
{
    if (!m_pItems)
        return FALSE;
    if (Listed(L"F" + Lower(pszPath)))
        return TRUE;
    m_pItems->push_back(REGCLEANUPITEM{TRUE, FALSE, nullptr, pszPath, L"", dwIssue, pszText, 0});
    ++m_nFileItems;
    return TRUE;
}

BOOL CRegCleanup::AddValueItem(LPCWSTR pszKey, LPCWSTR pszValue, DWORD dwIssue, LPCWSTR pszText)
{
    if (!m_pItems)
        return FALSE;
    if (Listed(L"V" + Lower(pszKey) + L"\n" + Lower(pszValue)))
        return TRUE;
    m_pItems->push_back(REGCLEANUPITEM{FALSE, TRUE, HKEY_LOCAL_MACHINE, pszKey, pszValue, dwIssue, pszText, 0});
    ++m_nValueItems;
    return TRUE;
}

BOOL CRegCleanup::AddKeyItem(HKEY hRoot, LPCWSTR pszKey, DWORD dwIssue, LPCWSTR pszText)
{
    if (!m_pItems)
        return FALSE;
    if (Listed(KeyId(hRoot, pszKey)))
        return TRUE;
    m_pItems->push_back(REGCLEANUPITEM{FALSE, FALSE, hRoot, pszKey, L"", dwIssue, pszText, 0});
    ++m_nKeyItems;
    return TRUE;
}

CString CRegCleanup::GetIssueText(DWORD dwIssue, LPCWSTR pszText)
{
    UINT nId = dwIssue < sizeof(kIssueText) / sizeof(kIssueText[0]) ? kIssueText[dwIssue] : IDS_RC_ISSUE_NONE;
    return LoadResString(nId, pszText ? pszText : L"");
}

CString CRegCleanup::GetCommandProgram(LPCWSTR pszCommand)
{
    CString strCommand(pszCommand ? pszCommand : L"");
    if (!strCommand.IsEmpty() && strCommand[0] == L'"') {
        int nEnd = strCommand.Find(L'"', 2);
        return nEnd > 0 ? strCommand.Mid(1, nEnd - 1) : strCommand;
    }
    // Unquoted, the shell takes the shortest run of words that names a file,
    // so a program in a folder with blanks is found as it starts.
    for (int nEnd = strCommand.Find(L' '); nEnd >= 0; nEnd = strCommand.Find(L' ', nEnd + 1)) {
        CString strHead = strCommand.Left(nEnd);
        if (TargetExists(strHead) && !CFSUtil::IsFolder(strHead))
            return strHead;
    }
    if (TargetExists(strCommand))
        return strCommand;
    int nEnd = strCommand.Find(L' ');
    return nEnd >= 0 ? strCommand.Left(nEnd) : strCommand;
}

BOOL CRegCleanup::EnumKey(const REGENUMITEM& item)
{
    switch (m_eScanMode) {
    case eRCScan_CLSIDs:
        CheckCLSID(item.pszName);
        break;
    case eRCScan_FileTypes:
        CheckFileType(item.pszName);
        break;
    case eRCScan_Apps:
        CheckApplication(item.pszName);
        break;
    }
    return TRUE;
}

BOOL CRegCleanup::EnumValue(const REGENUMITEM&) { return TRUE; }

void CRegCleanup::CheckCLSID(LPCWSTR pszName)
{
    CString strServerKey, strModule;
    strServerKey.Format(L"CLSID\\%s\\InprocServer32", pszName);
    if (!RegHelper::GetString(strModule, strServerKey, kDefault, HKEY_CLASSES_ROOT))
        return;
    if (TargetExists(strModule))
        return;
    AppLogNotice(L"  Invalid CLSID entry: CLSID=\"%s\", missing InprocServer32=\"%s\"...", pszName, (LPCWSTR)strModule);
    CString strKey;
    strKey.Format(L"CLSID\\%s", pszName);
    AddKeyItem(HKEY_CLASSES_ROOT, strKey, eRCIssue_CLSID, strModule);
}

void CRegCleanup::CheckFileType(LPCWSTR pszName)
{
    BOOL bExtension = pszName[0] == L'.';
    CString strType = pszName;
    if (bExtension && !RegHelper::GetString(strType, pszName, kDefault, HKEY_CLASSES_ROOT))
        return;

    struct VERB {
        LPCWSTR pszVerb;
        BOOL bEmptyProgramValid;
        BOOL bEmptyWhenEmptyKeys;  // the value RC_EmptyKeys must have for an empty verb
        DWORD dwEmptyIssue;
        DWORD dwInvalidIssue;
        BOOL bEmpty;
        BOOL bInvalid;
        CString strCommand;
    };
    VERB verbs[] = {
        {L"Open", FALSE, FALSE, eRCIssue_OpenEmpty, eRCIssue_OpenMissing, FALSE, FALSE, L""},
        {L"OpenDoc", TRUE, TRUE, eRCIssue_OpenDocEmpty, eRCIssue_OpenDocMissing, FALSE, FALSE, L""},
    };
    for (VERB& v : verbs) {
        CString strCommandKey;
        strCommandKey.Format(L"%s\\Shell\\%s\\Command", (LPCWSTR)strType, v.pszVerb);
        if (RegHelper::GetString(v.strCommand, strCommandKey, kDefault, HKEY_CLASSES_ROOT)) {
            CString strProgram = GetCommandProgram(v.strCommand);
            BOOL bValid =
                strProgram == L"%1" || (v.bEmptyProgramValid && strProgram.IsEmpty()) || TargetExists(strProgram);
            v.bInvalid = !bValid;
        } else {
            CString strVerbKey;
            strVerbKey.Format(L"%s\\Shell\\%s", (LPCWSTR)strType, v.pszVerb);
            v.bEmpty = m_switches.RC_EmptyOpenKeys && (m_switches.RC_EmptyKeys != 0) == v.bEmptyWhenEmptyKeys &&
                       RegHelper::KeyExists(strVerbKey, HKEY_CLASSES_ROOT);
        }
        if (v.bEmpty)
            AppLogNotice(L"  Empty ShellOpen\\%s appplication \"%s\" for file type \"%s\"...", v.pszVerb,
                         (LPCWSTR)v.strCommand, (LPCWSTR)strType);
        else if (v.bInvalid)
            AppLogNotice(L"  Invalid ShellOpen\\%s appplication \"%s\" for file type \"%s\"...", v.pszVerb,
                         (LPCWSTR)v.strCommand, (LPCWSTR)strType);
    }

    if (verbs[0].bInvalid && verbs[1].bInvalid) {
        AddKeyItem(HKEY_CLASSES_ROOT, strType, eRCIssue_MimeType, strType);
        if (bExtension)
            AddKeyItem(HKEY_CLASSES_ROOT, pszName, eRCIssue_Extension, pszName);
        return;
    }
    for (const VERB& v : verbs) {
        if (!v.bEmpty && !v.bInvalid)
            continue;
        CString strVerbKey;
        strVerbKey.Format(L"%s\\Shell\\%s", (LPCWSTR)strType, v.pszVerb);
        AddKeyItem(HKEY_CLASSES_ROOT, strVerbKey, v.bEmpty ? v.dwEmptyIssue : v.dwInvalidIssue, strType);
    }
}

void CRegCleanup::CheckApplication(LPCWSTR pszName)
{
    if (_wcsicmp(pszName, L"Microsoft Corp Pictures") == 0)
        return;
    CString strAppKey, strFolder;
    strAppKey.Format(L"%s\\%s", kAppsKey, pszName);
    if (!RegHelper::GetString(strFolder, strAppKey, L"InstallDir", HKEY_LOCAL_MACHINE))
        return;
    DWORD dwInstalled = 0;
    if (!RegHelper::GetDWORD(dwInstalled, strAppKey, L"Instl", HKEY_LOCAL_MACHINE))
        AppLogNotice(L"  \"Instl\" value missing for application \"%s\", assuming application is not installed...",
                     pszName);

    if (!dwInstalled) {
        AppLogNotice(L"  Application \"%s\" is uninstalled, key \"%s\" no longer needed...", pszName,
                     (LPCWSTR)strAppKey);
        AddKeyItem(HKEY_LOCAL_MACHINE, strAppKey, eRCIssue_Uninstalled, pszName);
        AddIsvFile(strAppKey, pszName, eRCIssue_IsvFileUninstalled);
        FindOrphanedSettings(pszName);
        return;
    }

    BOOL bCorrupted = FALSE;
    // A relative folder would be looked up wherever the program happens to run.
    if (strFolder != L"\\" && (strFolder.IsEmpty() || strFolder[0] != L'\\' || !CFSUtil::FileExists(strFolder))) {
        AppLogNotice(L"  Corrupted installation: application=\"%s\", missing installation folder \"%s\"...", pszName,
                     (LPCWSTR)strFolder);
        bCorrupted = TRUE;
    } else if (strFolder != L"\\" && strFolder.CompareNoCase(L"\\Program Files") != 0 &&
               strFolder.CompareNoCase(L"\\Windows") != 0) {
        CFSLargeFolderEnumerator counter;
        DWORD dwFiles = 0, dwSubFolders = 0;
        ULONGLONG qwSize = 0, qwSizeOnDisk = 0;
        counter.GetFolderUsedSpace(strFolder, &dwFiles, &dwSubFolders, &qwSize, &qwSizeOnDisk);
        if (dwFiles == 0) {
            AppLogNotice(L"  Corrupted installation: application=\"%s\", no files in installation folder \"%s\"...",
                         pszName, (LPCWSTR)strFolder);
            bCorrupted = TRUE;
        }
    }

    struct FILEVALUE {
        LPCWSTR pszValue;
        DWORD dwIssue;
    } const fileValues[] = {{L"CmdFile", eRCIssue_CmdFile}, {L"CabFile", eRCIssue_CabFile}};
    for (const FILEVALUE& f : fileValues) {
        CString strFile;
        if (RegHelper::GetString(strFile, strAppKey, f.pszValue, HKEY_LOCAL_MACHINE) && !CFSUtil::FileExists(strFile)) {
            AppLogNotice(L"  Invalid %s entry: application=\"%s\", %s=\"%s\"...", f.pszValue, pszName, f.pszValue,
                         (LPCWSTR)strFile);
            AddValueItem(strAppKey, f.pszValue, f.dwIssue, strFile);
        }
    }

    if (bCorrupted) {
        AddKeyItem(HKEY_LOCAL_MACHINE, strAppKey, eRCIssue_NotInstalled, pszName);
        AddIsvFile(strAppKey, pszName, eRCIssue_IsvFileCorrupt);
        FindOrphanedSettings(pszName);
    }
}

void CRegCleanup::AddIsvFile(LPCWSTR pszAppKey, LPCWSTR pszApp, DWORD dwIssue)
{
    CString strFile;
    if (!RegHelper::GetString(strFile, pszAppKey, L"IsvFile", HKEY_LOCAL_MACHINE) || strFile.IsEmpty())
        return;
    if (dwIssue == eRCIssue_IsvFileCorrupt)
        AppLogNotice(L"  IsvFile \"%s\" for application \"%s\" should be deleted (corrupted installation)...",
                     (LPCWSTR)strFile, pszApp);
    else
        AppLogNotice(L"  IsvFile \"%s\" for uninstalled application \"%s\" should be deleted...", (LPCWSTR)strFile,
                     pszApp);
    if (m_switches.RC_InvalidFiles)
        AddFileItem(strFile, dwIssue, pszApp);
}

std::vector<CString> OrphanedSettingsCandidates(LPCWSTR pszApp)
{
    std::vector<CString> arrKeys;
    CString strApp(pszApp ? pszApp : L"");
    for (int nBlank = strApp.Find(L' '); nBlank >= 0; nBlank = strApp.Find(L' ', nBlank + 1)) {
        CString strFirst = strApp.Left(nBlank), strRest = strApp.Mid(nBlank + 1);
        CString strFirstJoined = WithoutBlanks(strFirst), strRestJoined = WithoutBlanks(strRest);
        BOOL bFirstBlanks = strFirst.Find(L' ') >= 0, bRestBlanks = strRest.Find(L' ') >= 0;
        CString strKey;
        strKey.Format(L"Software\\%s\\%s", (LPCWSTR)strFirst, (LPCWSTR)strRest);
        arrKeys.push_back(strKey);
        if (strRest.GetLength() > 4) {
            strKey.Format(L"Software\\%s", (LPCWSTR)strRest);
            arrKeys.push_back(strKey);
        }
        if (bFirstBlanks && bRestBlanks) {
            strKey.Format(L"Software\\%s\\%s", (LPCWSTR)strFirstJoined, (LPCWSTR)strRestJoined);
            arrKeys.push_back(strKey);
        }
        if (bRestBlanks) {
            strKey.Format(L"Software\\%s\\%s", (LPCWSTR)strFirst, (LPCWSTR)strRestJoined);
            arrKeys.push_back(strKey);
        }
        if (bFirstBlanks) {
            strKey.Format(L"Software\\%s\\%s", (LPCWSTR)strFirstJoined, (LPCWSTR)strRest);
            arrKeys.push_back(strKey);
        }
        if (strRestJoined.GetLength() > 4 && bRestBlanks) {
            strKey.Format(L"Software\\%s", (LPCWSTR)strRestJoined);
            arrKeys.push_back(strKey);
        }
    }
    return arrKeys;
}

void CRegCleanup::ReadInstalledApps()
{
    struct CInstalledApps : public IEnumReg {
        std::vector<CString> arrNames;
        BOOL EnumKey(const REGENUMITEM& item) override
        {
            CString strKey;
            strKey.Format(L"%s\\%s", kAppsKey, item.pszName);
            DWORD dwInstalled = 0;
            if (RegHelper::GetDWORD(dwInstalled, strKey, L"Instl", HKEY_LOCAL_MACHINE) && dwInstalled)
                arrNames.push_back(item.pszName);
            return TRUE;
        }
        BOOL EnumValue(const REGENUMITEM&) override { return TRUE; }
    } apps;
    RegHelper::EnumSubKeysOf(kAppsKey, HKEY_LOCAL_MACHINE, &apps);
    m_arrInstalledApps = apps.arrNames;
}

// Candidates are made from parts of a name, so they may name a vendor's key or
// another product's: such a key is left alone.
BOOL CRegCleanup::IsSettingsKeyShared(LPCWSTR pszApp, LPCWSTR pszKey) const
{
    CString strKey(pszKey);
    CString strLeaf = strKey.Mid(9);  // below "Software\"
    BOOL bSingle = strLeaf.Find(L'\\') < 0;
    std::wstring strLeafLower = Lower(strLeaf);
    for (const CString& strOther : m_arrInstalledApps) {
        if (strOther.CompareNoCase(pszApp) == 0)
            continue;
        for (const CString& strCandidate : OrphanedSettingsCandidates(strOther))
            if (strCandidate.CompareNoCase(strKey) == 0)
                return TRUE;
        if (bSingle && (Lower(strOther).find(strLeafLower) != std::wstring::npos ||
                        Lower(WithoutBlanks(strOther)).find(strLeafLower) != std::wstring::npos))
            return TRUE;
    }
    return FALSE;
}

void CRegCleanup::FindOrphanedSettings(LPCWSTR pszApp)
{
    if (!m_switches.RC_OrphanedSetting)
        return;
    for (const CString& strKey : OrphanedSettingsCandidates(pszApp))
        FindOrphanedSettingsKey(pszApp, strKey);
}

void CRegCleanup::FindOrphanedSettingsKey(LPCWSTR pszApp, LPCWSTR pszKey)
{
    if (CFSUtil::IsPathInFolder(pszKey, kAppsKey)) {
        AppLogNotice(L"  Settings candidate \"%s\" of \"%s\" lies in the application manager's keys, skipped", pszKey,
                     pszApp);
        return;
    }
    if (IsSettingsKeyShared(pszApp, pszKey)) {
        AppLogNotice(L"  Settings candidate \"%s\" of \"%s\" belongs to an installed application too, skipped", pszKey,
                     pszApp);
        return;
    }
    for (HKEY hRoot : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        if (!RegHelper::KeyExists(pszKey, hRoot))
            continue;
        if (CRegEmptyKeyEnumerator::IsProtectedKey(hRoot, pszKey)) {
            AppLogNotice(L"  Settings candidate \"%s\" of \"%s\" lies in a system area, skipped",
                         (LPCWSTR)RegHelper::KeyPathText(hRoot, pszKey), pszApp);
            continue;
        }
        AppLogNotice(L"  Found orphaned settings for application \"%s\" under \"%s\"", pszApp,
                     (LPCWSTR)RegHelper::KeyPathText(hRoot, pszKey));
        AddKeyItem(hRoot, pszKey, eRCIssue_Orphaned, pszApp);
    }
}

LONG CRegCleanup::DeleteItem(const REGCLEANUPITEM& item)
{
    if (item.bFile)
        return CFSUtil::DeleteFile(item.strPath, item.strPath) ? ERROR_SUCCESS : (LONG)GetLastError();
    if (item.bValue) {
        // A key that no longer opens gives its error to the value.
        HKEY hKey = nullptr;
        LONG lResult = RegOpenKeyExW(item.hRoot, item.strPath, 0, KEY_ALL_ACCESS, &hKey);
        if (lResult != ERROR_SUCCESS)
            return lResult;
        lResult = RegHelper::DeleteValue(item.strValue, hKey);
        RegCloseKey(hKey);
        return lResult;
    }
    if (item.dwIssue == eRCIssue_EmptyKey) {
        CKeyValueCounter counter;
        int nKeys = 0, nValues = 0;
        counter.CountKeysAndValues(item.hRoot, item.strPath, nKeys, nValues);
        if (nValues != 0 || nKeys != item.nEmptySubKeys) {
            AppLogWarn(L"  [%s] is no longer empty, kept", (LPCWSTR)RegHelper::KeyPathText(item.hRoot, item.strPath));
            return ERROR_DIR_NOT_EMPTY;
        }
    }
    return RegHelper::DeleteKey(item.strPath, item.hRoot);
}
