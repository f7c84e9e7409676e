#include "AppInstlTools.h"

#include "AppLog.h"
#include "Cfg.h"
#include "DataLocation.h"
#include "FSBadLnkEnumerator.h"
#include "FSUtil.h"
#include "System.h"
#include "SystemError.h"

namespace {

const wchar_t kAppsKey[] = L"Software\\Apps";
// A folder that is a mounted volume reports this bit besides the directory bit.
const DWORD kMountFolderBit = 0x100;
const DWORD kRomBits = 0x40 | 0x1000 | 0x2000;
const wchar_t kTempFolder[] = L"\\Temp";
// Below the Windows folder: where the application manager keeps the setup
// files and ".unload" lists an entry's ISVFile, CmdFile and CabFile name.
const wchar_t kInstallerFolder[] = L"AppMgr";

// The folder as the file system names it, whatever the spelling (a short
// name too); the text as given when it does not resolve (it is then
// protected, so nothing in it is deleted).
CString FolderOf(const CString& strFolder)
{
    CString strResolved;
    return CFSUtil::ResolvePath(strFolder, strResolved) ? strResolved : strFolder;
}

// The folder as the text names it: short names made long, links not
// followed; the text as given when it is no device path.
CString SpelledFolderOf(const CString& strFolder)
{
    CString strCanonical, strSpelled;
    if (!CFSUtil::CanonicalPath(strFolder, strCanonical) ||
        !CFSUtil::CanonicalPath(ce::LongDevicePath((LPCWSTR)strCanonical).c_str(), strSpelled))
        return strFolder;
    return strSpelled;
}

// A folder the list must not take for the application's own; says why.
BOOL IsRefusedFolder(const CString& strName, const CString& strFolder)
{
    CString strProtected;
    if (!CAppInstlTools::IsProtectedFolder(strFolder, &strProtected))
        return FALSE;
    AppLogNotice(L"  Installation folder of '%s' (%s) is, holds or lies above the protected folder '%s', it is never "
                 L"deleted...",
                 (LPCWSTR)strName, (LPCWSTR)strFolder, (LPCWSTR)strProtected);
    return TRUE;
}

// The names under "Software\Apps": the applications the manager installed.
class CAppKeyNames : public IEnumReg {
public:
    BOOL EnumKey(const REGENUMITEM& item) override
    {
        m_arrNames.push_back(item.pszName);
        return TRUE;
    }
    BOOL EnumValue(const REGENUMITEM&) override { return TRUE; }
    std::vector<CString> m_arrNames;
};

LPCWSTR YesNo(BOOL b) { return b ? L"Yes" : L"No"; }

CString ReadString(LPCWSTR pszKey, LPCWSTR pszName)
{
    CString str;
    RegHelper::GetString(str, pszKey, pszName, HKEY_LOCAL_MACHINE);
    return str;
}

}  // namespace

CAppInstlTools::CAppInstlTools() : m_eMode(eAITModeEnumApps), m_nUnloadRuns(0) {}

void CAppInstlTools::Reset()
{
    m_arrApps.clear();
    m_arrRegEntries.clear();
    m_arrLinks.clear();
}

BOOL CAppInstlTools::EnumerateApps()
{
    AppLogTrace(L"CAppInstlTools::EnumerateApps()...");
    Reset();
    m_eMode = eAITModeEnumApps;
    EnumerateRegistry();
    m_eMode = eAITModeEnumApps;
    EnumerateFiles();
    BOOL bResult = ConstructInstalledAppsList();
    AppLogTrace(L"CAppInstlTools::EnumerateApps()");
    return bResult;
}

void CAppInstlTools::EnumerateRegistry()
{
    AppLogNotice(L"  Mode eAITModeEnumApps...");
    RegHelper::EnumSubKeysOf(kAppsKey, HKEY_LOCAL_MACHINE, this);
}

void CAppInstlTools::EnumerateFiles()
{
    AppLogNotice(L"  Mode eAITModeEnumApps...");
    CFSUtil::EnumFS(L"\\Windows\\Start Menu", L"*.*", this, TRUE);
}

BOOL CAppInstlTools::EnumKey(const REGENUMITEM& item)
{
    if (m_eMode != eAITModeEnumApps)
        return TRUE;
    CString strKey;
    strKey.Format(L"%s\\%s", kAppsKey, item.pszName);
    DWORD dwInstl = 0;
    if (!RegHelper::GetDWORD(dwInstl, strKey, L"Instl", HKEY_LOCAL_MACHINE))
        return TRUE;
    if (!CCfg::AppUnstl_ListUninstalled && dwInstl != 1)
        return TRUE;
    APPREGENTRY entry;
    entry.bUsed = FALSE;
    entry.strName = item.pszName;
    entry.strCmdFile = ReadString(strKey, L"CmdFile");
    entry.strIsvFile = ReadString(strKey, L"ISVFile");
    entry.strInstlDir = ReadString(strKey, L"InstlDir");
    entry.strInstallDir = ReadString(strKey, L"InstallDir");
    entry.dwInstlDirCnt = 0;
    RegHelper::GetDWORD(entry.dwInstlDirCnt, strKey, L"InstlDirCnt", HKEY_LOCAL_MACHINE);
    entry.strCabFile = ReadString(strKey, L"CabFile");
    entry.bCanUnload = dwInstl == 1;
    AppLogNotice(L"  Application '%s':", item.pszName);
    AppLogNotice(L"  Can be unloaded '%s':", entry.bCanUnload ? L"YES" : L"NO");
    struct {
        LPCWSTR pszFormat;
        const CString& str;
    } const lines[] = {{L"    CmdFile = '%s'", entry.strCmdFile},
                       {L"    ISVFile = '%s'", entry.strIsvFile},
                       {L"    CABFile = '%s'", entry.strCabFile},
                       {L"    InstlDir = '%s'", entry.strInstlDir}};
    for (const auto& line : lines)
        if (!line.str.IsEmpty())
            AppLogNotice(line.pszFormat, (LPCWSTR)line.str);
    AppLogNotice(L"    InstlDirCnt = '%d'", entry.dwInstlDirCnt);
    if (!entry.strInstallDir.IsEmpty())
        AppLogNotice(L"    InstallDir = '%s'", (LPCWSTR)entry.strInstallDir);
    m_arrRegEntries.push_back(entry);
    return TRUE;
}

BOOL CAppInstlTools::EnumValue(const REGENUMITEM&) { return TRUE; }

BOOL CAppInstlTools::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    BOOL bFolder = (pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CString strPath;
    strPath.Format(L"%s\\%s", pszFolder, pFindData->cFileName);
    if (m_eMode == eAITModeEnumAppFiles) {
        if (bFolder) {
            // The walk does not enter a card's folder; the application's folder is then none to delete.
            if ((pFindData->dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kMountFolderBit)) ==
                (FILE_ATTRIBUTE_DIRECTORY | kMountFolderBit)) {
                if (m_strProtectedFolder.IsEmpty())
                    m_strProtectedFolder = strPath;
            } else if (pFindData->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // The walk does not enter a link: it and the folders holding it stay.
                CString strTarget;
                CFSUtil::ResolvePath(strPath, strTarget);
                AppLogNotice(L"  Keeping '%s', a link to '%s'...", (LPCWSTR)strPath, (LPCWSTR)strTarget);
                m_arrKept.push_back(APPKEPTFILE{strPath, eAppKept_Link, strTarget});
            } else if (wcscmp(pFindData->cFileName, L".") != 0 && wcscmp(pFindData->cFileName, L"..") != 0) {
                m_listFolders.AddFolder(strPath);
            }
        } else {
            m_listFiles.AddFile(strPath);
        }
        return TRUE;
    }

    if (bFolder || _wcsicmp(pFindData->cFileName, L"icon.lnk") == 0)
        return TRUE;
    AppLogNotice(L"  Link: '%s'", (LPCWSTR)strPath);
    CString strTarget;
    if (!GetShortcutTarget(pFindData->cFileName, pszFolder, strTarget))
        strTarget.Empty();
    if (!strTarget.IsEmpty() && strTarget[0] == L':')
        return TRUE;
    if (strTarget.GetLength() > 1 && strTarget[0] != L'\\') {
        CString strInWindows;
        strInWindows.Format(L"%s\\%s", (LPCWSTR)GetDataLocation(eDataLoc_Windows), (LPCWSTR)strTarget);
        if (CFSUtil::FileExists(strInWindows))
            strTarget = strInWindows;
    }
    if (!strTarget.IsEmpty())
        AppLogNotice(L"    Target = '%s'", (LPCWSTR)strTarget);
    // A program is a file: a target naming a folder or a pattern is no program.
    BOOL bValid = !strTarget.IsEmpty() && strTarget[0] == L'\\' && strTarget.FindOneOf(L"*?") < 0 &&
                  CFSUtil::FileExists(strTarget) && !(GetFileAttributesW(strTarget) & FILE_ATTRIBUTE_DIRECTORY);
    AppLogNotice(L"    Target is valid: %s", bValid ? L"YES" : L"NO");
    // The program by the names the user knows, whatever spelling the shortcut has.
    CString strResolved;
    if (bValid && CFSUtil::ResolvePath(strTarget, strResolved))
        strTarget = strResolved;
    if (bValid && !IsROMFile(strPath))
        m_arrLinks.push_back(APPLINKINFO{FALSE, strPath, strTarget, TRUE});
    return TRUE;
}

BOOL CAppInstlTools::IsROMFile(LPCWSTR pszPath)
{
    DWORD dwAttr = GetFileAttributesW(pszPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        AppLogErr(L"  Could not get file attributes for '%s', (%s)...", pszPath,
                  (LPCWSTR)GetSystemErrorText(GetLastError()));
        return TRUE;
    }
    return (dwAttr & kRomBits) != 0;
}

BOOL CAppInstlTools::IsProtectedFolder(LPCWSTR pszPath, CString* pstrProtected)
{
    CString strProtected;
    CString& strBy = pstrProtected ? *pstrProtected : strProtected;
    // Every spelling of a folder is the same folder: "\My Documents\." and
    // its short name too.
    CString strPath;
    if (!CFSUtil::ResolvePath(pszPath, strPath) || strPath == L"\\") {
        strBy = L"\\";
        return TRUE;
    }
    strBy = strPath;
    // A folder named through a link is not the one named: what lies behind
    // the link is kept, whoever's it is.
    if (SpelledFolderOf(pszPath).CompareNoCase(strPath) != 0)
        return TRUE;
    DWORD dwAttr = GetFileAttributesW(strPath);
    if (dwAttr != INVALID_FILE_ATTRIBUTES &&
        (dwAttr & (FILE_ATTRIBUTE_DIRECTORY | kMountFolderBit)) == (FILE_ATTRIBUTE_DIRECTORY | kMountFolderBit))
        return TRUE;
    // A system folder or a card's, and anything above one, holds more than
    // one application's files.
    std::vector<CString> arrGuarded;
    for (DWORD dwKind : {eDataLoc_Windows, eDataLoc_ProgramFiles, eDataLoc_MyDocuments, eDataLoc_StartMenu,
                         eDataLoc_Programs, eDataLoc_StartUp, eDataLoc_AppData})
        arrGuarded.push_back(GetDataLocation(dwKind));
    arrGuarded.push_back(kTempFolder);
    for (const std::wstring& strMount : ce::MountFolders())
        arrGuarded.push_back(strMount.c_str());
    for (const CString& strGuarded : arrGuarded)
        if (CFSUtil::ResolvePath(strGuarded, strBy) && CFSUtil::IsPathInFolder(strBy, strPath))
            return TRUE;
    strBy.Empty();
    return FALSE;
}

BOOL CAppInstlTools::IsInInstallerFolder(LPCWSTR pszCanonicalPath)
{
    CString strInstaller;
    strInstaller.Format(L"%s\\%s", (LPCWSTR)GetDataLocation(eDataLoc_Windows), kInstallerFolder);
    CString strResolved;
    return CFSUtil::ResolvePath(strInstaller, strResolved) && CFSUtil::IsPathInFolder(pszCanonicalPath, strResolved) &&
           strResolved.CompareNoCase(pszCanonicalPath) != 0;
}

BOOL CAppInstlTools::IsOtherApplicationsFile(LPCWSTR pszCanonicalPath, const INSTALLEDAPPINFO& app, CString& strOther)
{
    CAppKeyNames keys;
    RegHelper::EnumSubKeysOf(kAppsKey, HKEY_LOCAL_MACHINE, &keys);
    CString strName = CFSUtil::GetFileNameFromPath(pszCanonicalPath);
    for (const CString& strApp : keys.m_arrNames) {
        if (!app.strRegKey.IsEmpty() && strApp.CompareNoCase(app.strRegKey) == 0)
            continue;
        strOther = strApp;
        // The manager names an application's own files after it.
        int nLen = strApp.GetLength();
        if (strName.CompareNoCase(strApp) == 0 ||
            (strName.GetLength() > nLen && _wcsnicmp(strName, strApp, nLen) == 0 && strName[nLen] == L'.'))
            return TRUE;
        CString strKey;
        strKey.Format(L"%s\\%s", kAppsKey, (LPCWSTR)strApp);
        for (LPCWSTR pszValue : {L"ISVFile", L"CmdFile", L"CabFile"}) {
            CString strFile;
            if (CFSUtil::ResolvePath(ReadString(strKey, pszValue), strFile) &&
                strFile.CompareNoCase(pszCanonicalPath) == 0)
                return TRUE;
        }
    }
    strOther.Empty();
    return FALSE;
}

BOOL CAppInstlTools::ConstructInstalledAppsList()
{
    // 1. A registry entry and the first shortcut whose program lies directly
    // in its folder.
    for (APPREGENTRY& entry : m_arrRegEntries) {
        CString strNamed = !entry.strInstlDir.IsEmpty() ? entry.strInstlDir : entry.strInstallDir;
        CString strFolder = FolderOf(strNamed);
        if (strFolder.IsEmpty() || IsRefusedFolder(entry.strName, strNamed))
            continue;
        for (APPLINKINFO& link : m_arrLinks) {
            if (link.bUsed || link.strTarget.IsEmpty() || !link.bTargetValid)
                continue;
            CString strTargetFolder = FolderOf(CFSUtil::GetParentFolder(link.strTarget));
            if (strTargetFolder.CompareNoCase(strFolder) != 0 || IsProtectedFolder(strTargetFolder))
                continue;
            INSTALLEDAPPINFO app = {entry.strName,
                                    strFolder,
                                    TRUE,
                                    link.strTarget,
                                    link.strLink,
                                    entry.strCmdFile,
                                    entry.strIsvFile,
                                    entry.strCabFile,
                                    entry.bCanUnload,
                                    FALSE,
                                    IsROMFile(link.strTarget),
                                    FALSE,
                                    TRUE,
                                    entry.strName};
            m_arrApps.push_back(app);
            entry.bUsed = TRUE;
            link.bUsed = TRUE;
            break;
        }
    }
    // 2. Registry entries alone: their folder is never confirmed.
    for (APPREGENTRY& entry : m_arrRegEntries) {
        if (entry.bUsed)
            continue;
        CString strFolder = FolderOf(entry.strInstlDir);
        BOOL bSuspicious = strFolder.IsEmpty() || IsRefusedFolder(entry.strName, entry.strInstlDir);
        // A refused folder is shown as the entry names it: a link by its own name.
        if (bSuspicious && !strFolder.IsEmpty())
            strFolder = SpelledFolderOf(entry.strInstlDir);
        INSTALLEDAPPINFO app = {entry.strName,
                                strFolder,
                                FALSE,
                                L"",
                                L"",
                                entry.strCmdFile,
                                entry.strIsvFile,
                                entry.strCabFile,
                                entry.bCanUnload,
                                bSuspicious,
                                FALSE,
                                FALSE,
                                FALSE,
                                entry.strName};
        m_arrApps.push_back(app);
        entry.bUsed = TRUE;
    }
    // 3. Shortcuts alone.
    if (!CCfg::AppUnstl_ListAppMgrOnly) {
        for (APPLINKINFO& link : m_arrLinks) {
            if (link.bUsed)
                continue;
            CString strName = CFSUtil::GetFileNameFromPath(link.strLink);
            int nDot = strName.Find(L'.');
            if (nDot >= 0)
                strName = strName.Left(nDot);
            CString strNamed = CFSUtil::GetParentFolder(link.strTarget);
            CString strFolder = FolderOf(strNamed);
            BOOL bSuspicious = strFolder.IsEmpty() || IsRefusedFolder(strName, strNamed);
            if (bSuspicious && !strFolder.IsEmpty())
                strFolder = SpelledFolderOf(strNamed);
            INSTALLEDAPPINFO app = {strName,
                                    strFolder,
                                    FALSE,
                                    link.strTarget,
                                    link.strLink,
                                    L"",
                                    L"",
                                    L"",
                                    FALSE,
                                    bSuspicious,
                                    IsROMFile(link.strTarget),
                                    FALSE,
                                    FALSE,
                                    L""};
            m_arrApps.push_back(app);
            link.bUsed = TRUE;
        }
    }
    // 4. Applications sharing a folder: none of them may delete it.
    for (size_t i = 0; i < m_arrApps.size(); ++i) {
        if (m_arrApps[i].bFolderSuspicious)
            continue;
        for (size_t j = i + 1; j < m_arrApps.size(); ++j) {
            if (m_arrApps[j].bFolderSuspicious || m_arrApps[i].strFolder.CompareNoCase(m_arrApps[j].strFolder) != 0)
                continue;
            AppLogNotice(L"  Applications '%s' and '%s' have equal installation folders (%s), assuming folders are "
                         L"suspicous...",
                         (LPCWSTR)m_arrApps[i].strName, (LPCWSTR)m_arrApps[j].strName, (LPCWSTR)m_arrApps[i].strFolder);
            m_arrApps[i].bFolderSuspicious = TRUE;
            m_arrApps[j].bFolderSuspicious = TRUE;
        }
    }
    // 5. Known program files; what stays unsure keeps its program and shortcut.
    BOOL bFixed;
    do {
        bFixed = FALSE;
        for (size_t i = 0; i < m_arrApps.size(); ++i) {
            if (!m_arrApps[i].bLinked || !m_arrApps[i].bFolderSuspicious)
                continue;
            INSTALLEDAPPINFO app = m_arrApps[i];
            if (FixKnownExecutable(app))
                bFixed = TRUE;
            else
                app.bTargetsUncertain = TRUE;
            m_arrApps[i] = app;
        }
    } while (bFixed);
    // A folder holding another application's folder is not this one's alone.
    for (INSTALLEDAPPINFO& outer : m_arrApps) {
        for (const INSTALLEDAPPINFO& inner : m_arrApps) {
            if (outer.bFolderSuspicious || outer.strFolder.IsEmpty() || inner.strFolder.IsEmpty() ||
                outer.strFolder.CompareNoCase(inner.strFolder) == 0 ||
                !CFSUtil::IsPathInFolder(inner.strFolder, outer.strFolder))
                continue;
            AppLogNotice(L"  Installation folder of '%s' (%s) holds that of '%s', assuming folder is suspicous...",
                         (LPCWSTR)outer.strName, (LPCWSTR)outer.strFolder, (LPCWSTR)inner.strName);
            outer.bFolderSuspicious = TRUE;
        }
    }
    // 6. The list as found.
    for (const INSTALLEDAPPINFO& app : m_arrApps) {
        if (app.bROM)
            continue;
        AppLogNotice(L"  Application name: '%s'", (LPCWSTR)app.strName);
        AppLogNotice(L"    .EXE file: '%s'", (LPCWSTR)app.strExe);
        AppLogNotice(L"    ROM application: %s", YesNo(app.bROM));
        AppLogNotice(L"    Installation folder: '%s'", (LPCWSTR)app.strFolder);
        AppLogNotice(L"    Installation folder confirmed: %s", YesNo(app.bFolderConfirmed));
        AppLogNotice(L"    Installation folder suspicous: %s", YesNo(app.bFolderSuspicious));
        AppLogNotice(L"    Targets uncertain: %s", YesNo(app.bTargetsUncertain));
        AppLogNotice(L"    Start menu shortcut: '%s'", (LPCWSTR)app.strShortcut);
        AppLogNotice(L"    Can be unloaded: %s", YesNo(app.bCanUnload));
        AppLogNotice(L"    CmdFile: '%s'", (LPCWSTR)app.strCmdFile);
        AppLogNotice(L"    ISVFile: '%s'", (LPCWSTR)app.strIsvFile);
        AppLogNotice(L"    CABFile: '%s'", (LPCWSTR)app.strCabFile);
        AppLogNotice(L"    Apps registry root: %s", (LPCWSTR)app.strRegKey);
    }
    return TRUE;
}

BOOL CAppInstlTools::FixKnownExecutable(INSTALLEDAPPINFO& app)
{
    // Two programs of another maker whose installation registers the wrong file.
    LPCWSTR pszExpected = nullptr;
    if (app.strName.CompareNoCase(L"Resco Explorer") == 0)
        pszExpected = L"Explorer.exe";
    else if (app.strName.CompareNoCase(L"Resco Picture Viewer") == 0)
        pszExpected = L"RPicView.exe";
    if (!pszExpected)
        return FALSE;
    CString strFolder = !app.strExe.IsEmpty() ? CFSUtil::GetParentFolder(app.strExe) : app.strFolder;
    CString strCandidate;
    strCandidate.Format(L"%s\\%s", (LPCWSTR)strFolder, pszExpected);
    if (strCandidate.CompareNoCase(app.strExe) == 0 || !CFSUtil::FileExists(strCandidate))
        return FALSE;
    AppLogNotice(L"  Switching '%s' <-> '%s'...", (LPCWSTR)app.strExe, (LPCWSTR)strCandidate);
    app.strExe = strCandidate;
    app.bROM = IsROMFile(strCandidate);
    app.bLinked = FALSE;
    for (INSTALLEDAPPINFO& other : m_arrApps) {
        if (other.strExe.CompareNoCase(strCandidate) != 0 || &other == &app)
            continue;
        std::swap(app.strShortcut, other.strShortcut);
        std::swap(app.strCmdFile, other.strCmdFile);
        std::swap(app.strIsvFile, other.strIsvFile);
        std::swap(app.strCabFile, other.strCabFile);
        std::swap(app.bCanUnload, other.bCanUnload);
        break;
    }
    return TRUE;
}

void CAppInstlTools::EnumerateAppFiles(const INSTALLEDAPPINFO& app)
{
    AppLogTrace(L"CAppInstlTools::EnumerateAppFiles(%s)...", (LPCWSTR)app.strName);
    m_listFiles.Clear();
    m_listFolders.Clear();
    m_arrKept.clear();
    m_strRefusedFolder.Empty();
    m_strProtectedFolder.Empty();
    // The list marks a folder only when a program was found in it; the
    // system's folders and the cards' are refused here once more.
    CString strFolder;
    BOOL bOwnFolder = !app.strFolder.IsEmpty() && app.bFolderConfirmed && !app.bFolderSuspicious &&
                      CFSUtil::ResolvePath(app.strFolder, strFolder);
    if (bOwnFolder && IsProtectedFolder(app.strFolder, &m_strProtectedFolder)) {
        m_strRefusedFolder = SpelledFolderOf(app.strFolder);
        AppLogWarn(L"  Folder '%s' is, holds or lies above the protected folder '%s', not deleted...",
                   (LPCWSTR)m_strRefusedFolder, (LPCWSTR)m_strProtectedFolder);
        bOwnFolder = FALSE;
    }
    if (!app.bTargetsUncertain) {
        if (!app.strExe.IsEmpty())
            m_listFiles.AddFile(app.strExe);
        if (!app.strShortcut.IsEmpty())
            m_listFiles.AddFile(app.strShortcut);
    }
    // What the entry names is deleted only inside the application's own
    // folder or the installer's; any other file may be the user's.
    for (const CString* pFile : {&app.strIsvFile, &app.strCmdFile, &app.strCabFile}) {
        if (pFile->IsEmpty())
            continue;
        CString strFile, strOther;
        int eReason = 0;
        BOOL bInstallers = FALSE;
        if (!CFSUtil::ResolvePath(*pFile, strFile))
            eReason = eAppKept_Unresolved;
        else if (!(bOwnFolder && CFSUtil::IsPathInFolder(strFile, strFolder) &&
                   strFile.CompareNoCase(strFolder) != 0) &&
                 !(bInstallers = IsInInstallerFolder(strFile)))
            eReason = eAppKept_OutsideFolder;
        else if (bInstallers && IsOtherApplicationsFile(strFile, app, strOther)) {
            AppLogNotice(L"  '%s' belongs to '%s'...", (LPCWSTR)strFile, (LPCWSTR)strOther);
            eReason = eAppKept_OtherApplication;
        } else if (CFSUtil::IsFolder(strFile))
            eReason = eAppKept_NotAFile;
        if (eReason) {
            AppLogNotice(L"  Keeping '%s' (reason %d)...", (LPCWSTR)*pFile, eReason);
            m_arrKept.push_back(APPKEPTFILE{*pFile, eReason});
        } else {
            m_listFiles.AddFile(strFile);
        }
    }
    if (bOwnFolder) {
        m_eMode = eAITModeEnumAppFiles;
        m_listFolders.AddFolder(strFolder);
        CFSUtil::EnumFS(strFolder, L"*.*", this, TRUE, FALSE);
        KeepFoldersHoldingLinks();
        if (!m_strProtectedFolder.IsEmpty()) {
            AppLogWarn(L"  Folder '%s' holds the card folder '%s', not deleted...", (LPCWSTR)strFolder,
                       (LPCWSTR)m_strProtectedFolder);
            m_strRefusedFolder = strFolder;
            m_listFolders.Clear();
            m_listFiles.RemoveFolder(strFolder);
        }
    }
    AppLogTrace(L"CAppInstlTools::EnumerateAppFiles()");
}

void CAppInstlTools::KeepFoldersHoldingLinks()
{
    CFileList listFolders;
    for (int i = 0; i < m_listFolders.GetCount(); ++i) {
        const FILELISTENTRY& folder = m_listFolders.GetAt(i);
        BOOL bHoldsLink = FALSE;
        for (const APPKEPTFILE& kept : m_arrKept)
            bHoldsLink |= kept.eReason == eAppKept_Link && CFSUtil::IsPathInFolder(kept.strPath, folder.strPath.c_str()) &&
                          kept.strPath.CompareNoCase(folder.strPath.c_str()) != 0;
        if (bHoldsLink)
            AppLogNotice(L"  Folder '%s' holds a link, not deleted...", folder.strPath.c_str());
        else
            listFolders.AddEntry(folder);
    }
    m_listFolders = listFolders;
}

BOOL CAppInstlTools::UninstallApp(const INSTALLEDAPPINFO& app)
{
    AppLogTrace(L"CAppInstlTools::UninstallApp(%s, bNoUI = %s)...", (LPCWSTR)app.strName, L"FALSE");
    BOOL bUnloaded = CCfg::AppUnstl_UseUnload && UninstallApp_Unload(app);
    int eRemoved = CCfg::AppUnstl_UseTarnwell ? RemoveAppFiles(app) : eRemoval_Nothing;
    // Something listed but left behind is a failure, whatever the unloader did.
    BOOL bResult = (bUnloaded || eRemoved == eRemoval_Done) && eRemoved != eRemoval_Failed;
    AppLogTrace(L"CAppInstlTools::UninstallApp()");
    return bResult;
}

BOOL CAppInstlTools::UninstallApp_Unload(const INSTALLEDAPPINFO& app)
{
    AppLogTrace(L"CAppInstlTools::UninstallApp_Unload(%s, bNoUI = %s)...", (LPCWSTR)app.strName, L"FALSE");
    if (!app.bCanUnload) {
        AppLogErr(L"  Cannot execute unload on %s...", (LPCWSTR)app.strName);
        return FALSE;
    }
    // The unloader takes its whole command line as the name; a quote would let
    // the name pass as something else.
    if (app.strName.Find(L'"') >= 0) {
        AppLogErr(L"  Cannot execute unload on %s: the name holds a double quote...", (LPCWSTR)app.strName);
        return FALSE;
    }
    CString strUnload;
    strUnload.Format(L"%s\\unload.exe", (LPCWSTR)GetDataLocation(eDataLoc_Windows));
    if (!CTarnwellSystem::ExecFile(strUnload, app.strName, FALSE, TRUE)) {
        AppLogErr(L"  Could not unload %s (%s)...", (LPCWSTR)app.strName, (LPCWSTR)GetSystemErrorText(GetLastError()));
        return FALSE;
    }
    AppLogNotice(L"  Unload of %s successfull...", (LPCWSTR)app.strName);
    ++m_nUnloadRuns;
    return TRUE;
}

BOOL CAppInstlTools::UninstallApp_Native(const INSTALLEDAPPINFO& app) { return RemoveAppFiles(app) == eRemoval_Done; }

int CAppInstlTools::RemoveAppFiles(const INSTALLEDAPPINFO& app)
{
    AppLogTrace(L"CAppInstlTools::UninstallApp_Native(%s, bNoUI = %s)...", (LPCWSTR)app.strName, L"FALSE");
    AppLogNotice(L"  Building file list...");
    EnumerateAppFiles(app);
    for (int i = 0; i < m_listFolders.GetCount(); ++i)
        AppLogNotice(L"  Folder: '%s'", m_listFolders.GetAt(i).strPath.c_str());
    for (int i = 0; i < m_listFiles.GetCount(); ++i)
        AppLogNotice(L"  File: '%s'", m_listFiles.GetAt(i).strPath.c_str());
    int eResult = eRemoval_Nothing;
    if (m_listFiles.GetCount() || m_listFolders.GetCount()) {
        AppLogNotice(L"  Deleting application files and folders...");
        m_listFiles.DeleteAll(nullptr);
        m_listFolders.DeleteAll(nullptr);
        eResult = eRemoval_Done;
        // The list only logs what it could not delete.
        for (const CFileList* pList : {&m_listFiles, &m_listFolders})
            for (int i = 0; i < pList->GetCount(); ++i)
                if (CFSUtil::FileExists(pList->GetAt(i).strPath.c_str())) {
                    AppLogErr(L"  '%s' is still there", pList->GetAt(i).strPath.c_str());
                    eResult = eRemoval_Failed;
                }
    }
    if (CCfg::AppUnstl_RemoveAppMgrKeys && !app.strRegKey.IsEmpty()) {
        CString strKey;
        strKey.Format(L"%s\\%s", kAppsKey, (LPCWSTR)app.strRegKey);
        AppLogNotice(L"  Deleting application registry entries (HKEY_LOCAL_MACHINE\\%s)...", (LPCWSTR)strKey);
        if (RegHelper::DeleteKey(strKey, HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) {
            AppLogErr(L"  Could not delete HKEY_LOCAL_MACHINE\\%s", (LPCWSTR)strKey);
            eResult = eRemoval_Failed;
        } else if (eResult == eRemoval_Nothing) {
            eResult = eRemoval_Done;
        }
    }
    AppLogTrace(L"CAppInstlTools::UninstallApp_Native()");
    return eResult;
}
