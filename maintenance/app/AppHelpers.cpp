#include "AppHelpers.h"

#include "AppLog.h"
#include "Cfg.h"
#include "FSBadLnkEnumerator.h"
#include "FSUtil.h"
#include "ProgramHooks.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "afxwin.h"

namespace {

CString g_strProfileName = L"Default";
CString g_strLogFilePath;

BOOL FileExists(LPCWSTR pszPath)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pszPath, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    return TRUE;
}

// A shortcut goes like any other file the program deletes: shredded first
// while the user asked for that.
BOOL DeleteLink(LPCWSTR pszPath) { return CFSUtil::ShredDeleteFile(pszPath, CCfg::ShredFilesOnDelete); }

CString Quoted(LPCWSTR psz)
{
    CString str;
    str.Format(L"\"%s\"", psz);
    return str;
}

CString LauncherPath()
{
    CString str;
    str.Format(L"%s\\Runfold.exe", (LPCWSTR)GetWindowsFolder());
    return str;
}

// Deletes a shortcut in a folder when its target is one of the given paths.
BOOL DeleteLinkIfTarget(LPCWSTR pszFolder, LPCWSTR pszName, LPCWSTR pszTarget1, LPCWSTR pszTarget2)
{
    // The command line's program: a start-up link names the launcher and then
    // the program, each in quotes, which the first-to-last-quote cut would join.
    CString strRaw;
    if (!GetRawShortcutTarget(pszName, pszFolder, strRaw))
        return FALSE;
    std::wstring strProgram, strArguments;
    ce::SplitCommandLine((LPCWSTR)strRaw, strProgram, strArguments);
    CString strTarget(strProgram.c_str());
    if (strTarget.CompareNoCase(pszTarget1) != 0 && (!pszTarget2 || strTarget.CompareNoCase(pszTarget2) != 0)) {
        AppLogNotice(L"  Keeping '%s\\%s', its target '%s' is not ours...", pszFolder, pszName, (LPCWSTR)strTarget);
        return FALSE;
    }
    CString strPath;
    strPath.Format(L"%s\\%s", pszFolder, pszName);
    return DeleteLink(strPath);
}

}  // namespace

CString GetProfileName() { return g_strProfileName; }
CString GetLogFilePath() { return g_strLogFilePath; }

CString GetVersionString()
{
    CString str;
    str.Format(L"%d.%02d.%03d (%s)", 2, 82, 230, L"WM6, ARM");
    return str;
}

// Neutral placeholders: no real mailbox or site.
CString GetSupportEmail() { return L"support@example.com"; }
CString GetPublisherSite() { return L"http://www.example.com"; }
CString GetDeveloperSite() { return L"http://www.example.org/"; }

void LoadAppLogSettings()
{
    RegHelper::GetProfileString(CCfg::AppLog_Folder, L"AppLog_Folder", GetProgramFolder());
    struct {
        LPCWSTR pszName;
        DWORD* pdw;
    } const kValues[] = {
        {L"AppLog_TruncateLog", &CCfg::AppLog_TruncateLog}, {L"AppLog_LogAlert", &CCfg::AppLog_LogAlert},
        {L"AppLog_LogCrit", &CCfg::AppLog_LogCrit},         {L"AppLog_LogDebug", &CCfg::AppLog_LogDebug},
        {L"AppLog_LogEmerg", &CCfg::AppLog_LogEmerg},       {L"AppLog_LogErr", &CCfg::AppLog_LogErr},
        {L"AppLog_LogInfo", &CCfg::AppLog_LogInfo},         {L"AppLog_LogNotice", &CCfg::AppLog_LogNotice},
        {L"AppLog_LogWarn", &CCfg::AppLog_LogWarn},
    };
    for (const auto& v : kValues)
        RegHelper::GetProfileDWORD(*v.pdw, v.pszName, 0);
    // Only these four switch lines: error, warning, notice and trace.
    AppLogSetGates(&CCfg::AppLog_LogErr, &CCfg::AppLog_LogWarn, &CCfg::AppLog_LogNotice, &CCfg::AppLog_LogInfo);
}

void StartAppLog()
{
    LoadAppLogSettings();
    g_strLogFilePath.Format(L"%s\\%s", (LPCWSTR)CCfg::AppLog_Folder, L"Tarnwell.log");
    if (CCfg::AppLog_TruncateLog)
        TruncateLogFile();
    AppLogStart(g_strLogFilePath);
}

void ReopenAppLog()
{
    g_strLogFilePath.Format(L"%s\\%s", (LPCWSTR)CCfg::AppLog_Folder, L"Tarnwell.log");
    AppLogStart(g_strLogFilePath);
}

void TruncateLogFile()
{
    HANDLE h = CreateFileW(g_strLogFilePath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

void RegisterProgramPath()
{
    RegHelper::SetString(GetProgramPath(), TARNWELL_APP_KEY, TARNWELL_APP_VALUE, HKEY_LOCAL_MACHINE);
}

BOOL AppStartup()
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    g_strProfileName = L"Default";
    RegHelper::SetProfileName(g_strProfileName);
    StartAppLog();
    AppLogNotice(L"%s v%s startup...", (LPCWSTR)GetProductName(), (LPCWSTR)GetVersionString());
    RegisterProgramPath();
    AppLogNotice(L"  Application path: \"%s\"", (LPCWSTR)GetProgramFolder());
    CCfg::LoadSettings();
    InstallProgramHooks();
    return TRUE;
}

BOOL FindLinkToProgram(LPCWSTR pszFolder)
{
    CString strProgram = GetProgramPath(), strPattern;
    strPattern.Format(L"%s\\*.lnk", pszFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(strPattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        CString strTarget;
        if (GetShortcutTarget(fd.cFileName, pszFolder, strTarget) && strTarget.CompareNoCase(strProgram) == 0) {
            FindClose(h);
            return TRUE;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return FALSE;
}

BOOL IsProgramLinked()
{
    return FindLinkToProgram(GetSpecialFolder(CSIDL_PROGRAMS)) || FindLinkToProgram(GetSpecialFolder(CSIDL_STARTMENU));
}

BOOL CreateStartMenuLink()
{
    CString strLink;
    strLink.Format(L"%s\\Tarnwell.lnk", (LPCWSTR)GetSpecialFolder(CSIDL_STARTMENU));
    if (FileExists(strLink))
        DeleteLink(strLink);
    CString strTarget = Quoted(GetProgramPath());
    return SHCreateShortcut(strLink.GetBuffer(0), strTarget.GetBuffer(0));
}

BOOL ScheduleStartUpLaunch()
{
    CString strLink;
    strLink.Format(L"%s\\Runfold.lnk", (LPCWSTR)GetSpecialFolder(CSIDL_STARTUP));
    if (FileExists(strLink))
        DeleteLink(strLink);
    CString strQuoted = Quoted(GetProgramPath()), strTarget = strQuoted;
    CString strLauncher = LauncherPath();
    if (FileExists(strLauncher)) {
        RegHelper::SetString(strQuoted, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE);
        RegHelper::SetString(L"", LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE);
        strTarget = Quoted(strLauncher);
    }
    return SHCreateShortcut(strLink.GetBuffer(0), strTarget.GetBuffer(0));
}

// Removes only what this program wrote: the start-up shortcut whose target is
// the launcher or this program, a "Tarnwell.lnk" there only when it points at
// this program, and a launch request that names this program. A user's own
// shortcuts stay.
BOOL RemoveStartUpLinks()
{
    CString strStartUp = GetSpecialFolder(CSIDL_STARTUP), strProgram = GetProgramPath();
    DeleteLinkIfTarget(strStartUp, L"Tarnwell.lnk", strProgram, NULL);
    CString strRunfold;
    strRunfold.Format(L"%s\\Runfold.lnk", (LPCWSTR)strStartUp);
    BOOL bResult =
        DeleteLinkIfTarget(strStartUp, L"Runfold.lnk", LauncherPath(), strProgram) || !FileExists(strRunfold);
    CString strAppFile;
    if (RegHelper::GetString(strAppFile, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE) &&
        strAppFile.CompareNoCase(Quoted(strProgram)) == 0) {
        HKEY hKey;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, LAUNCH_REQUEST_KEY, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
            RegDeleteValueW(hKey, L"AppFile");
            RegDeleteValueW(hKey, L"Params");
            RegCloseKey(hKey);
        }
    }
    return bResult;
}

CString FormatDuration(DWORD t)
{
    if (t == 0xFFFFFFFF)
        return LoadResString(IDS_NA);
    DWORD s = t / 1000;
    auto unit = [](DWORD n, UINT nOne, UINT nMany) { return LoadResString(n == 1 ? nOne : nMany); };
    CString str;
    if (s <= 59)
        str.Format(L"%d %s", (int)s, (LPCWSTR)unit(s, 106, 107));
    else if (s <= 3599)
        str.Format(L"%d %s", (int)(s / 60), (LPCWSTR)unit(s / 60, 108, 109));
    else if (s <= 86399)
        str.Format(L"%d %s, %d %s", (int)(s / 3600), (LPCWSTR)unit(s / 3600, 110, 111), (int)((s % 3600) / 60),
                   (LPCWSTR)unit((s % 3600) / 60, 108, 109));
    else
        str.Format(L"%d %s, %d %s", (int)(s / 86400), (LPCWSTR)unit(s / 86400, 115, 116), (int)((s % 86400) / 3600),
                   (LPCWSTR)unit((s % 86400) / 3600, 110, 111));
    return str;
}
