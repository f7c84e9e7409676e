#include "AppLinkTable.h"

#include "ControlPanelApplets.h"
#include "LauncherResource.h"
#include "LauncherUtility.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// Start menus are shallow; a deeper tree is not walked further.
const int kMaxScanDepth = 16;

std::wstring SpecialFolder(int csidl, const wchar_t* fallback)
{
    PIDLIST_ABSOLUTE pidl = nullptr;
    wchar_t path[MAX_PATH] = L"";
    bool ok = SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) && SHGetPathFromIDList(pidl, path);
    if (pidl)
        CoTaskMemFree(pidl);
    return ok ? path : fallback;
}

}  // namespace

int CAppLinkTable::Clear()
{
    for (Entry& e : m_entries) {
        delete[] e.name;
        delete[] e.path;
        delete[] e.parameters;
        e = Entry();
    }
    m_nCount = 0;
    m_nAppsCursor = m_nGamesCursor = m_nAppsStart = m_nAppsEnd = m_nGamesStart = m_nGamesLast = 0;
    m_nDocsCursor = m_nDocsStart = m_nDocsEnd = m_nSettingsCursor = m_nSettingsStart = m_nSettingsEnd = 0;
    m_nAllCursor = 0;
    return 1;
}

int CAppLinkTable::Add(const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon)
{
    if (m_nCount >= kMaxEntries || !name || !path)
        return 0;
    Entry& e = m_entries[m_nCount++];
    e.name = CopyString(name);
    e.path = CopyString(path);
    e.parameters = CopyString(parameters);
    e.icon = icon;
    return 1;
}

int CAppLinkTable::Build(CLauncherSettings& settings, HWND owner)
{
    Clear();
    std::wstring games = L"\\" + LauncherString(IDS_GAMES);
    Scan(SpecialFolder(CSIDL_STARTMENU, L"\\Windows\\Start Menu") + L"\\", games, 0);
    AddBuiltIns();
    m_nAppsEnd = m_nCount;
    m_nSettingsCursor = m_nCount;
    if (m_nGamesLast == 0)
        m_nGamesLast = m_nCount;
    m_nSettingsStart = m_nCount;
    AddControlPanelApplets(*this, settings, owner);
    Scan(L"\\windows\\AppButtons\\", games, 0);
    AddJournal();
    m_nSettingsEnd = m_nCount;
    m_nDocsCursor = m_nDocsStart = m_nCount;
    Scan(SpecialFolder(CSIDL_PERSONAL, L"\\My Documents") + L"\\", games, 0);
    m_nDocsEnd = m_nCount;
    return 1;
}

void CAppLinkTable::Scan(const std::wstring& folder, const std::wstring& gamesMarker, int depth)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"*.*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // Only plain folders are entered: never hidden, system or linked ones.
        if (fd.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY) {
            if (depth >= kMaxScanDepth)
                continue;
            std::wstring display = name;
            if (display[0] >= L'a' && display[0] <= L'z')
                display[0] = (wchar_t)(display[0] - L'a' + L'A');
            std::wstring path = folder + name + L"\\";
            Add((L"Folder: " + display).c_str(), path.c_str(), nullptr, 255);
            bool games = path.find(gamesMarker) != std::wstring::npos;
            if (games && m_nGamesStart == 0)
                m_nGamesStart = m_nGamesCursor = m_nCount - 1;
            Scan(path, gamesMarker, depth + 1);
            if (games)
                m_nGamesLast = m_nCount - 1;
            continue;
        }
        if (name.size() <= 3 || name == L"icon.lnk")
            continue;
        std::wstring full = folder + name;
        static const wchar_t* const kTypes[] = {L"lnk", L"exe", L"psw", L"pwd", L"txt", L"rtf", L"pxl", L"pwi"};
        const wchar_t* type = nullptr;
        for (const wchar_t* t : kTypes)
            if (_wcsicmp(name.c_str() + name.size() - 3, t) == 0)
                type = t;
        if (!type)
            continue;
        size_t slash = full.rfind(L'\\'), dot = full.rfind(L'.');
        if (dot == std::wstring::npos || dot == 0 || dot <= slash + 1)
            continue;
        std::wstring title = full.substr(slash + 1, dot - slash - 1);
        if (m_nCount >= kMaxEntries)
            continue;
        if (!wcscmp(type, L"pxl"))
            Add((L"EXCEL: " + title).c_str(), L"\\Windows\\pxl.exe", full.c_str(), 255);
        else if (!wcscmp(type, L"pwi"))
            Add((L"NOTES: " + title).c_str(), L"\\Windows\\notes.exe", full.c_str(), 255);
        else if (!wcscmp(type, L"lnk") || !wcscmp(type, L"exe"))
            Add(title.c_str(), full.c_str(), nullptr, 255);
        else
            Add((L"WORD: " + title).c_str(), L"\\Windows\\pword.exe", full.c_str(), 255);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

void CAppLinkTable::AddBuiltIns()
{
    std::wstring text = LauncherString(IDS_CLOSE_PROGRAMS);
    Add(text.c_str(), L"\\Windows\\ctlpnl.exe", L"cplmain.cpl,4,2", 19);
    // Built-in targets are recognised by their own name when launched.
    const struct {
        UINT id;
        BYTE icon;
    } named[] = {{IDS_BACKGLOW, 58}, {IDS_SCOURLY, 9},    {IDS_TRIMORA, 57},   {0, 59},
                 {IDS_BELLTIDE, 5},  {IDS_POWER_OFF, 53}, {IDS_SOFT_RESET, 55}};
    for (const auto& b : named) {
        text = b.id ? LauncherString(b.id) : L"- Horalume -";
        Add(text.c_str(), text.c_str(), nullptr, b.icon);
    }
    Add(LauncherString(IDS_FIND).c_str(), L"\\windows\\shfind.exe", nullptr, 33);
    HKEY voice = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\Microsoft\\Voice Command", 0, KEY_READ, &voice) ==
        ERROR_SUCCESS) {
        RegCloseKey(voice);
        Add(LauncherString(IDS_VOICE_COMMAND).c_str(), L"\\Program Files\\Voice Command\\VoiceCmd.exe", L"-ptt", 255);
    }
}

void CAppLinkTable::AddJournal()
{
    HANDLE help = CreateFileW(ce::ToHostPath(L"\\windows\\anhelp.htp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (help == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(help);
    for (int i = 0; i < IDS_ALMANOOK_PAGES; ++i) {
        std::wstring page = LauncherString(IDS_ALMANOOK_FIRST + i).substr(0, 96);
        Add((L"Almanook: " + page).c_str(), L"Almanook", page.c_str(), (BYTE)(35 + i));
    }
}

void CAppLinkTable::CopyOut(int index, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon)
{
    const Entry& e = m_entries[index];
    if (e.name && *e.name)
        lstrcpynW(name, e.name, MAX_PATH);
    if (e.path && *e.path)
        lstrcpynW(path, e.path, MAX_PATH);
    if (e.parameters && *e.parameters && parameters)
        lstrcpynW(parameters, e.parameters, MAX_PATH);
    icon = e.icon;
}

int CAppLinkTable::GetEntry(int index, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon)
{
    if (index < 0 || index >= m_nCount || !name || !path || !parameters)
        return 0;
    CopyOut(index, name, path, parameters, icon);
    return 1;
}

int CAppLinkTable::GetGroupCount(int group)
{
    if (m_nCount == 0)
        return 0;
    switch (group) {
    case LinkGroupApps:
        return m_nAppsEnd - m_nAppsStart;
    case LinkGroupGames:
        return m_nGamesLast - m_nGamesStart;
    case LinkGroupDocs:
        return m_nDocsEnd - m_nDocsStart;
    case LinkGroupSettings:
        return m_nSettingsEnd - m_nSettingsStart;
    default:
        return m_nCount;
    }
}

int CAppLinkTable::Find(int group, const wchar_t* name, const wchar_t* path)
{
    int start = 0, end = m_nCount;
    if (group == LinkGroupApps)
        start = m_nAppsStart, end = m_nAppsEnd;
    else if (group == LinkGroupDocs)
        start = m_nDocsStart, end = m_nDocsEnd;
    else if (group == LinkGroupSettings)
        start = m_nSettingsStart, end = m_nSettingsEnd;
    for (int i = start; i < end; ++i) {
        const Entry& e = m_entries[i];
        if ((path && *path && e.path && !_wcsicmp(e.path, path)) ||
            (name && *name && e.name && !_wcsicmp(e.name, name)))
            return i;
    }
    return -1;
}

int CAppLinkTable::GetNext(int group, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon, BOOL wrap)
{
    if (m_nCount == 0)
        return 0;
    if ((name && *name) || (path && *path)) {
        int index = Find(group, name, path);
        if (index >= 0) {
            CopyOut(index, name, path, parameters, icon);
            return 1;
        }
    }
    int index;
    auto cycle = [](int& cursor, int start, int end) {
        int i = cursor++;
        if (cursor >= end)
            cursor = start;
        return i;
    };
    switch (group) {
    case LinkGroupApps:
        index = cycle(m_nAppsCursor, m_nAppsStart, m_nAppsEnd);
        break;
    case LinkGroupDocs:
        index = cycle(m_nDocsCursor, m_nDocsStart, m_nDocsEnd);
        break;
    case LinkGroupSettings:
        index = cycle(m_nSettingsCursor, m_nSettingsStart, m_nSettingsEnd);
        break;
    case LinkGroupGames:
        index = m_nGamesCursor++;
        if (index > m_nGamesLast) {
            m_nGamesCursor = m_nGamesStart;
            return 0;
        }
        break;
    default:
        index = m_nAllCursor;
        if (m_nAllCursor < m_nCount)
            ++m_nAllCursor;
        if (m_nAllCursor >= m_nCount && wrap)
            m_nAllCursor = 0;
        break;
    }
    if (index < 0 || index >= m_nCount)
        return 0;
    CopyOut(index, name, path, parameters, icon);
    return 1;
}
