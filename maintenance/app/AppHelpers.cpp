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

BOOL AppStartup()
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    g_strProfileName = L"Default";
    RegHelper::SetProfileName(g_strProfileName);
    StartAppLog(TarnwellLog());
    AppLogNotice(L"%s v%s startup...", (LPCWSTR)GetProductName(), (LPCWSTR)GetVersionString());
    RegisterProgramPath(TARNWELL_APP_KEY, TARNWELL_APP_VALUE);
    AppLogNotice(L"  Application path: \"%s\"", (LPCWSTR)GetProgramFolder());
    CCfg::LoadSettings();
    InstallProgramHooks();
    return TRUE;
}

BOOL CreateStartMenuLink() { return CreateStartMenuLink(L"Tarnwell.lnk", DeleteLink); }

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
