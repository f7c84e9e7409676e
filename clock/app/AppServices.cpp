#include "AppServices.h"

#include "AppLog.h"
#include "SystemQueries.h"
#include "EngineUI.h"
#include "ProgramStart.h"
#include "SettingsStore.h"

using namespace corvanta;

namespace {

const wchar_t kVendorKey[] = L"Software\\Quorvantile";
const wchar_t kLogFileName[] = L"Corvanta.log";

// The special folders of the shell (CSIDL codes of the device).
const int FOLDER_START_MENU = 4;
const int FOLDER_PROGRAMS = 5;

std::wstring g_strLogPath;

}  // namespace

std::wstring GetVersionString()
{
    return FormatText(L"%d.%02d.%03d (%s)", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, L"WM6, ARM");
}

// The build's addresses; placeholders of this build.
std::wstring GetHomePageURL() { return GetProductWebAddress(); }
std::wstring GetWebSiteURL() { return GetProductWebAddress(); }
std::wstring GetSupportAddress() { return L"the product's support address"; }

std::wstring AppFolderOf(const std::wstring& strPath)
{
    size_t slash = strPath.rfind(L'\\');
    return slash == std::wstring::npos || slash == 0 ? L"\\" : strPath.substr(0, slash);
}

std::wstring GetAppFolder() { return AppFolderOf(GetProgramPath().GetString()); }

std::wstring GetLogFilePath() { return g_strLogPath; }

void RegisterProgramPath()
{
    SettingsStore::SetString(GetProgramPath().GetString(), kVendorKey, L"CV_APP", HKEY_LOCAL_MACHINE);
}

AppLogSettings& AppLogConfig()
{
    static AppLogSettings settings;
    return settings;
}

void LoadAppLogSettings()
{
    AppLogSettings& s = AppLogConfig();
    SettingsStore::GetProfileString(s.strFolder, L"AppLog_Folder", GetAppFolder());
    if (s.strFolder.empty())
        s.strFolder = GetAppFolder();
    SettingsStore::GetProfileDWORD(s.dwTruncateLog, L"AppLog_TruncateLog", 1);
    SettingsStore::GetProfileDWORD(s.dwLogEmerg, L"AppLog_LogEmerg", 0);
    SettingsStore::GetProfileDWORD(s.dwLogAlert, L"AppLog_LogAlert", 0);
    SettingsStore::GetProfileDWORD(s.dwLogCrit, L"AppLog_LogCrit", 0);
    SettingsStore::GetProfileDWORD(s.dwLogErr, L"AppLog_LogErr", 0);
    SettingsStore::GetProfileDWORD(s.dwLogWarn, L"AppLog_LogWarn", 0);
    SettingsStore::GetProfileDWORD(s.dwLogNotice, L"AppLog_LogNotice", 0);
    SettingsStore::GetProfileDWORD(s.dwLogInfo, L"AppLog_LogInfo", 0);
    SettingsStore::GetProfileDWORD(s.dwLogDebug, L"AppLog_LogDebug", 0);
    AppLogSetGates(&s.dwLogErr, &s.dwLogWarn, &s.dwLogNotice, &s.dwLogInfo);
}

void SaveAppLogSettings()
{
    const AppLogSettings& s = AppLogConfig();
    SettingsStore::SetProfileString(L"AppLog_Folder", s.strFolder);
    SettingsStore::SetProfileDWORD(L"AppLog_TruncateLog", s.dwTruncateLog);
    SettingsStore::SetProfileDWORD(L"AppLog_LogAlert", s.dwLogAlert);
    SettingsStore::SetProfileDWORD(L"AppLog_LogCrit", s.dwLogCrit);
    SettingsStore::SetProfileDWORD(L"AppLog_LogDebug", s.dwLogDebug);
    SettingsStore::SetProfileDWORD(L"AppLog_LogEmerg", s.dwLogEmerg);
    SettingsStore::SetProfileDWORD(L"AppLog_LogErr", s.dwLogErr);
    SettingsStore::SetProfileDWORD(L"AppLog_LogInfo", s.dwLogInfo);
    SettingsStore::SetProfileDWORD(L"AppLog_LogNotice", s.dwLogNotice);
    SettingsStore::SetProfileDWORD(L"AppLog_LogWarn", s.dwLogWarn);
}

BOOL TruncateLogFile()
{
    HANDLE h =
        CreateFileW(g_strLogPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

void StartAppLog()
{
    LoadAppLogSettings();
    g_strLogPath = FormatText(L"%s\\%s", AppLogConfig().strFolder.c_str(), kLogFileName);
    if (AppLogConfig().dwTruncateLog)
        TruncateLogFile();
    AppLogStart(g_strLogPath.c_str());
}

void ReopenAppLog()
{
    g_strLogPath = FormatText(L"%s\\%s", AppLogConfig().strFolder.c_str(), kLogFileName);
    AppLogStart(g_strLogPath.c_str());
}

std::wstring GetShortcutTarget(const std::wstring& strLink)
{
    wchar_t buf[MAX_PATH + 1] = {};
    if (!SHGetShortcutTarget(strLink.c_str(), buf, MAX_PATH))
        return std::wstring();
    std::wstring target = buf;
    size_t first = target.find(L'"');
    if (first != std::wstring::npos) {
        size_t last = target.rfind(L'"');
        return last > first ? target.substr(first + 1, last - first - 1) : target.substr(first + 1);
    }
    size_t end = target.find_first_of(L" ?,\r\n");
    return end == std::wstring::npos ? target : target.substr(0, end);
}

BOOL FindLinkToProgram(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.lnk").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    std::wstring program = GetProgramPath().GetString();
    BOOL bFound = FALSE;
    do {
        std::wstring target = GetShortcutTarget(strFolder + L"\\" + fd.cFileName);
        if (!target.empty() && _wcsicmp(target.c_str(), program.c_str()) == 0)
            bFound = TRUE;
    } while (!bFound && FindNextFileW(h, &fd));
    FindClose(h);
    return bFound;
}

BOOL IsProgramLinked()
{
    return FindLinkToProgram(corvanta::GetSpecialFolder(FOLDER_PROGRAMS)) ||
           FindLinkToProgram(corvanta::GetSpecialFolder(FOLDER_START_MENU));
}

BOOL CreateStartMenuLink()
{
    std::wstring link = FormatText(L"%s\\Corvanta.lnk", corvanta::GetSpecialFolder(FOLDER_START_MENU).c_str());
    std::wstring target = FormatText(L"\"%s\"", GetProgramPath().GetString());
    DeleteFileW(link.c_str());
    return SHCreateShortcut(&link[0], &target[0]);
}

BOOL PumpOneMessage(HWND hWnd)
{
    MSG msg;
    if (!PeekMessageW(&msg, hWnd, 0, 0, PM_NOREMOVE))
        return TRUE;
    if (!GetMessageW(&msg, hWnd, 0, 0)) {
        PostQuitMessage(0);
        return FALSE;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return TRUE;
}
