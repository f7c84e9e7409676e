#include "DataLocation.h"
#include "IniFile.h"
#include "ProgramStart.h"
#include "RegHelper.h"

namespace {

const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kMapi[] = L"Software\\Microsoft\\MAPI";

CString SpecialFolder(int nFolder)
{
    wchar_t buf[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPath(NULL, buf, nFolder, FALSE))
        return CString();
    return CString(buf);
}

// A value that exists is taken as it is, even empty; otherwise the sub-folder
// of the Windows folder.
CString RegistryOrWindows(LPCWSTR pszKey, LPCWSTR pszValue, LPCWSTR pszSubFolder)
{
    CString str;
    if (RegHelper::GetString(str, pszKey, pszValue, HKEY_CURRENT_USER))
        return str;
    return GetDataLocation(eDataLoc_Windows) + L"\\" + pszSubFolder;
}

BOOL Exists(LPCWSTR pszPath) { return ::GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES; }

// The browser's cache folder from the first of its preference keys whose
// "L2CacheDir" names something that exists; the older versions keep theirs
// under the same vendor key as the newest.
CString NetFrontCache()
{
    for (LPCWSTR pszKey : {L"Software\\access\\NetFront33\\BrowserPref", L"Software\\access\\NetFront32\\BrowserPref",
                           L"Software\\access\\NetFront31\\BrowserPref"}) {
        CString str;
        if (RegHelper::GetString(str, pszKey, L"L2CacheDir", HKEY_CURRENT_USER) && !str.IsEmpty() && Exists(str))
            return str;
    }
    return GetDataLocation(eDataLoc_ProgramFiles) + L"\\ACCESS NetFront32\\cache";
}

// The cache folder named in the browser's own settings file; none without it.
CString OperaCache()
{
    CString strIni = GetDataLocation(eDataLoc_Opera) + L"\\opera.ini";
    if (!Exists(strIni))
        return CString();
    // Read by the same rules the relocation writes it with.
    CIniFile ini;
    CString strValue;
    if (!ini.Open(strIni) || !ini.GetValue(L"Cache Directory4", L"User Prefs", strValue))
        return GetDataLocation(eDataLoc_Opera) + L"\\cache4";
    return strValue;
}

}  // namespace

CString GetDataLocation(DWORD dwKind)
{
    switch (dwKind) {
    case eDataLoc_Windows:
        return GetWindowsFolder();
    case eDataLoc_MyDocuments:
        return SpecialFolder(CSIDL_PERSONAL);
    case eDataLoc_ProgramFiles:
        return SpecialFolder(CSIDL_PROGRAM_FILES);
    case eDataLoc_StartMenu:
        return SpecialFolder(CSIDL_STARTMENU);
    case eDataLoc_Programs:
        return SpecialFolder(CSIDL_PROGRAMS);
    case eDataLoc_StartUp:
        return SpecialFolder(CSIDL_STARTUP);
    case eDataLoc_AvantGo:
        return RegistryOrWindows(L"Software\\AvantGo", L"DatabaseLocation", L"AvantGo");
    case eDataLoc_IECache:
        return RegistryOrWindows(kShellFolders, L"Cache", L"Temporary Internet Files");
    case eDataLoc_IEHistory:
        return RegistryOrWindows(kShellFolders, L"History", L"History");
    case eDataLoc_IECookies:
        return RegistryOrWindows(kShellFolders, L"Cookies", L"Cookies");
    case eDataLoc_NetFrontCache:
        return NetFrontCache();
    case eDataLoc_OperaCache:
        return OperaCache();
    case eDataLoc_Opera:
        return GetDataLocation(eDataLoc_AppData) + L"\\Opera";
    case eDataLoc_MailAttachments:
        return RegistryOrWindows(kMapi, L"AttachPath", L"Messaging\\Attachments");
    case eDataLoc_AlmanookCache: {
        CString str;
        RegHelper::GetString(str, L"Software\\Nexalor\\Almanook", L"Cache", HKEY_CURRENT_USER);
        return str;
    }
    case eDataLoc_AppData:
        return CString(L"\\Application Data");
    case eDataLoc_Mail:
        return RegistryOrWindows(kMapi, L"PropertyPath", L"Messaging");
    default:
        return CString();
    }
}
