#include "ControlPanelApplets.h"

#include "AppLinkTable.h"
#include "LauncherSettings.h"
#include "LauncherUtility.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

const wchar_t kControlPanel[] = L"\\Windows\\ctlpnl.exe";
const wchar_t kAppletPattern[] = L"\\windows\\*.cpl";

template <typename F>
void ForEachAppletFile(F f)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(kAppletPattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            f(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

// Asks one applet for its names; false when its information record fails.
bool AskApplet(PFN_CPlApplet applet, HWND owner, int index, wchar_t (&idName)[MAX_PATH], NEWCPLINFOW& info)
{
    wmemset(idName, 0, MAX_PATH);
    applet(owner, CPL_IDNAME, index, (LPARAM)idName);
    idName[MAX_PATH - 1] = 0;
    info = NEWCPLINFOW();
    info.dwSize = sizeof(info);
    if (applet(owner, CPL_NEWINQUIRE, index, (LPARAM)&info) != 0)
        return false;
    info.szName[ARRAYSIZE(info.szName) - 1] = 0;
    return true;
}

}  // namespace

DWORD ComputeCplFingerprint()
{
    BYTE x[4] = {0, 0, 0, 0};
    ForEachAppletFile([&](const wchar_t* name) {
        for (int i = 0; i < 4 && name[i]; ++i)
            x[i] ^= (BYTE)name[i];
    });
    DWORD value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value + x[i]) << 8;
    return value;
}

BYTE ClassifyApplet(const wchar_t* idName, const wchar_t* appletName, const wchar_t* fileName)
{
    static const struct {
        const wchar_t* name;
        BYTE icon;
    } kByIdName[] = {{L"Password", 21},
                     {L"Owner", 25},
                     {L"Memory", 27},
                     {L"About", 28},
                     {L"Pen", 29},
                     {L"Input", 30},
                     {L"Volume", 31},
                     {L"Remove Programs", 32},
                     {L"Menus", 11},
                     {L"Buttons", 12},
                     {L"Today", 13},
                     {L"Bth", 14},
                     {L"Clock", 15},
                     {L"Network", 16},
                     {L"Regional", 17},
                     {L"Connections", 18},
                     {L"AvantGo Connect", 17},
                     {L"PC Connection", 30},
                     {L"Modem Connection", 30},
                     {L"Mobile Link", 17}};
    static const struct {
        const wchar_t* keyword;
        BYTE icon;
    } kByKeyword[] = {{L"PASSWORD", 21},
                      {L"OWNER INFORMATION", 25},
                      {L"POWER", 26},
                      {L"MEMORY", 27},
                      {L"ABOUT", 28},
                      {L"BACKLIGHT", 22},
                      {L"FRONTLIGHT", 22},
                      {L"SCREEN", 29},
                      {L"INPUT", 30},
                      {L"SOUNDS & NOTIFICATIONS", 31},
                      {L"REMOVE PROGRAMS", 32},
                      {L"MENUS", 11},
                      {L"BUTTONS", 12},
                      {L"TODAY", 13},
                      {L"BEAM", 14},
                      {L"CLOCK", 15},
                      {L"NETWORK", 16},
                      {L"REGIONAL SETTINGS", 17},
                      {L"CONNECTIONS", 18},
                      {L"AVANTGO CONNECT", 17},
                      {L"MICROPHONE", 20},
                      {L"AUDIO", 31},
                      {L"ASSET VIEWER", 28},
                      {L"EXPANSION PACK", 27},
                      {L"WIRELESS", 30},
                      {L"BACKUP", 32},
                      {L"BLUETOOTH", 24}};
    std::wstring text = appletName ? appletName : L"";
    if (idName && *idName) {
        for (const auto& b : kByIdName)
            if (!_wcsicmp(idName, b.name))
                return b.icon;
        text = idName;
    }
    for (wchar_t& c : text)
        c = (wchar_t)towupper(c);
    for (const auto& a : kByKeyword)
        if (text.find(a.keyword) != std::wstring::npos)
            return a.icon;
    return fileName && !_wcsnicmp(fileName, L"power", 5) ? 26 : 23;
}

int LoadCplCache(CAppLinkTable& table)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_CPL_KEY, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    for (unsigned long n = 0;; ++n) {
        std::wstring number = std::to_wstring(n);
        wchar_t name[MAX_PATH], path[MAX_PATH], parameters[MAX_PATH];
        DWORD icon = 0;
        if (RegReadString(key, (L"cplN" + number).c_str(), name, sizeof(name)) != ERROR_SUCCESS ||
            RegReadString(key, (L"cplP" + number).c_str(), path, sizeof(path)) != ERROR_SUCCESS)
            break;
        bool hasParameters =
            RegReadString(key, (L"cplR" + number).c_str(), parameters, sizeof(parameters)) == ERROR_SUCCESS;
        if (!RegReadDword(key, (L"cplI" + number).c_str(), icon))
            break;
        table.Add(name, path, hasParameters ? parameters : nullptr, (BYTE)icon);
    }
    RegCloseKey(key);
    return 1;
}

void AddControlPanelApplets(CAppLinkTable& table, CLauncherSettings& settings, HWND owner)
{
    DWORD fingerprint = ComputeCplFingerprint();
    if (fingerprint != 0 && fingerprint == settings.m_dwCplFingerprint) {
        LoadCplCache(table);
        return;
    }
    settings.DeleteCplCache();
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int n = 0;
    ForEachAppletFile([&](const wchar_t* file) {
        // Applets are loaded from \Windows only, never through the search order.
        HMODULE module = LoadLibraryW(ce::ToHostPath(std::wstring(L"\\windows\\") + file).c_str());
        if (!module)
            return;
        auto applet = (PFN_CPlApplet)(void*)GetProcAddress(module, "CPlApplet");
        if (!applet) {
            FreeLibrary(module);
            return;
        }
        applet(owner, CPL_INIT, 0, 0);
        int count = (int)applet(owner, CPL_GETCOUNT, 0, 0);
        for (int j = 0; j < count; ++j) {
            wchar_t idName[MAX_PATH];
            NEWCPLINFOW info;
            int index = j;
            if (!AskApplet(applet, owner, j, idName, info)) {
                // One vendor's library answers its last applet one index late.
                if (j != count - 1 || _wcsicmp(file, L"htccpl.cpl") != 0 ||
                    !AskApplet(applet, owner, count, idName, info))
                    continue;
                index = count;
            }
            std::wstring name = std::wstring(L"Settings - ") + info.szName;
            std::wstring parameters = std::wstring(file) + L"," + std::to_wstring(index);
            BYTE icon = ClassifyApplet(idName, info.szName, file);
            table.Add(name.c_str(), kControlPanel, parameters.c_str(), icon);
            settings.WriteCplEntry(n++, name.c_str(), kControlPanel, parameters.c_str(), icon);
        }
        applet(owner, CPL_EXIT, 0, 0);
        FreeLibrary(module);
    });
    settings.m_dwCplFingerprint = fingerprint;
    settings.SaveCplFingerprint();
    SetCursor(old ? old : LoadCursor(nullptr, IDC_ARROW));
}
