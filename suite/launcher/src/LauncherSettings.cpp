#include "LauncherSettings.h"

#include "LauncherUtility.h"
#include "OrbRegistry.h"

#include <cwchar>
#include <cwctype>

namespace {

const int kStringChars = 260;
const DWORD kStringBytes = kStringChars * sizeof(wchar_t);
const DWORD kTabStringBytes = 512;
const wchar_t kTempTab[] = L"TempTab";        // one side of a swap
const wchar_t kDeletedTab[] = L"DeletedTab";  // a tab being deleted
const wchar_t kDefaultExplorer[] = L"\\windows\\FExplore.exe";

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip settings: " + text + L"\n").c_str()); }

std::wstring TabName(int n) { return L"Tab" + std::to_wstring(n); }

std::wstring Numbered(const wchar_t* word, int i) { return word + std::to_wstring(i); }

// "Tab" and a decimal number written as the launcher writes it.
bool IsTabName(const wchar_t* name)
{
    if (wcsncmp(name, L"Tab", 3) != 0 || !name[3] || (name[3] == L'0' && name[4]) || wcslen(name) > 12)
        return false;
    for (const wchar_t* p = name + 3; *p; ++p)
        if (*p < L'0' || *p > L'9')
            return false;
    return true;
}

bool KeyExists(HKEY parent, const std::wstring& name)
{
    HKEY key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void ReadInt(HKEY key, const wchar_t* name, int& member)
{
    DWORD value;
    if (RegReadDword(key, name, value))
        member = (int)value;
}

void WriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
}

void CopyField(wchar_t (&field)[256], const wchar_t* text) { lstrcpynW(field, text ? text : L"", 256); }

}  // namespace

CLauncherSettings::CLauncherSettings()
{
    InitializeCriticalSection(&m_reminderLock);
    m_pszSoundOrdinary = new wchar_t[kStringChars];
    m_pszSoundTask = new wchar_t[kStringChars];
    m_pszSoundAlarm = new wchar_t[kStringChars];
    m_pszExplorer = new wchar_t[kStringChars];
    wcscpy(m_pszSoundOrdinary, L"Alarm4");
    wcscpy(m_pszSoundTask, L"Alarm2");
    wcscpy(m_pszSoundAlarm, L"Alarm3");
    wcscpy(m_pszExplorer, kDefaultExplorer);
}

CLauncherSettings::~CLauncherSettings()
{
    Close();
    delete[] m_pszSoundOrdinary;
    delete[] m_pszSoundTask;
    delete[] m_pszSoundAlarm;
    delete[] m_pszExplorer;
    DeleteCriticalSection(&m_reminderLock);
}

int CLauncherSettings::Open()
{
    if (!m_hKey && RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey,
                                   nullptr) != ERROR_SUCCESS) {
        m_hKey = nullptr;
        Log(L"the launcher key cannot be opened");
    }
    return 1;
}

int CLauncherSettings::Close()
{
    if (m_hTabKey) {
        RegFlushKey(m_hTabKey);
        RegCloseKey(m_hTabKey);
        m_hTabKey = nullptr;
    }
    if (m_hKey) {
        RegFlushKey(m_hKey);
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    return 1;
}

int CLauncherSettings::Load()
{
    Open();
    if (RegReadString(m_hKey, L"Explore", m_pszExplorer, kStringBytes) != ERROR_SUCCESS)
        wcscpy(m_pszExplorer, kDefaultExplorer);
    {
        // The reminder thread copies these under the same lock.
        EnterCriticalSection(&m_reminderLock);
        ReadInt(m_hKey, L"NT", m_nReminderOn);
        ReadInt(m_hKey, L"NM", m_nReminderWhenMuted);
        wchar_t text[kStringChars];
        if (RegReadString(m_hKey, L"NWC", text, kStringBytes) == ERROR_SUCCESS)
            wcscpy(m_pszSoundOrdinary, text);
        if (RegReadString(m_hKey, L"NWT", text, kStringBytes) == ERROR_SUCCESS)
            wcscpy(m_pszSoundTask, text);
        if (RegReadString(m_hKey, L"NWL", text, kStringBytes) == ERROR_SUCCESS)
            wcscpy(m_pszSoundAlarm, text);
        ReadInt(m_hKey, L"NV", m_nVolumeMode);
        ReadInt(m_hKey, L"NT1", m_nPlayTime);
        ReadInt(m_hKey, L"NT2", m_nRepeatInterval);
        ReadInt(m_hKey, L"NT3", m_nGiveUpTime);
        LeaveCriticalSection(&m_reminderLock);
    }
    struct {
        const wchar_t* name;
        int& member;
    } options[] = {
        {L"CT", m_nCleanTemp},
        {L"CC", m_nCleanCookies},
        {L"CTIF", m_nCleanInternetFiles},
        {L"AC", m_nAutoClean},
        {L"CW", m_nCloseWindow},
        {L"CWS", m_nTapXCloses},
        {L"CWA", m_nShowSync},
        {L"TapNHold", m_nTapNHold},
        {L"StartTransparent", m_nStartTransparent},
        {L"TitleShow", m_nTitleShow},
        {L"LargeTitle", m_nLargeTitle},
        {L"UseCurrentHeight", m_nUseCurrentHeight},
        {L"ShowStart", m_nShowStart},
        {L"AutoCloseMS", m_nAutoCloseMinutes},
        {L"Launched2dayMsg", m_nHintShown},
        {L"UseTransition", m_nUseTransition},
    };
    for (auto& option : options)
        ReadInt(m_hKey, option.name, option.member);
    DWORD lock;
    if (m_bOwnsIconLock && RegReadDword(m_hKey, L"LockIcons", lock))
        m_bLockIcons = lock;
    Close();
    RecoverTempTab();
    return 1;
}

int CLauncherSettings::Save()
{
    Open();
    WriteDword(m_hKey, L"TapNHold", m_nTapNHold);
    WriteDword(m_hKey, L"StartTransparent", m_nStartTransparent);
    Close();
    SaveCplFingerprint();
    return SaveOptions();
}

int CLauncherSettings::SaveOptions()
{
    Open();
    const struct {
        const wchar_t* name;
        int value;
    } first[] = {{L"CT", m_nCleanTemp}, {L"CC", m_nCleanCookies}, {L"CTIF", m_nCleanInternetFiles},
                 {L"AC", m_nAutoClean}, {L"CW", m_nCloseWindow},  {L"CWS", m_nTapXCloses},
                 {L"CWA", m_nShowSync}, {L"NT", m_nReminderOn},   {L"NM", m_nReminderWhenMuted}};
    for (auto& v : first)
        WriteDword(m_hKey, v.name, v.value);
    RegWriteString(m_hKey, L"NWC", m_pszSoundOrdinary);
    RegWriteString(m_hKey, L"NWT", m_pszSoundTask);
    RegWriteString(m_hKey, L"NWL", m_pszSoundAlarm);
    const struct {
        const wchar_t* name;
        int value;
    } rest[] = {{L"NV", m_nVolumeMode},
                {L"NT1", m_nPlayTime},
                {L"NT2", m_nRepeatInterval},
                {L"NT3", m_nGiveUpTime},
                {L"TitleShow", m_nTitleShow},
                {L"UseCurrentHeight", m_nUseCurrentHeight},
                {L"LargeTitle", m_nLargeTitle},
                {L"UseTransition", m_nUseTransition},
                {L"ShowStart", m_nShowStart},
                {L"AutoCloseMS", m_nAutoCloseMinutes},
                {L"Launched2dayMsg", m_nHintShown},
                {L"Updated", 1}};
    for (auto& v : rest)
        WriteDword(m_hKey, v.name, v.value);
    if (m_bOwnsIconLock)
        WriteDword(m_hKey, L"LockIcons", m_bLockIcons);
    Close();
    return 1;
}

int CLauncherSettings::SaveCplFingerprint()
{
    Open();
    WriteDword(m_hKey, L"CD", m_dwCplFingerprint);
    Close();
    return 1;
}

int CLauncherSettings::CheckUpdated()
{
    Open();
    DWORD updated = 0;
    int changed = RegReadDword(m_hKey, L"Updated", updated) && updated == 1;
    if (changed)
        RegDeleteValueW(m_hKey, L"Updated");
    Close();
    return changed;
}

int CLauncherSettings::SetUpdated()
{
    Open();
    WriteDword(m_hKey, L"Updated", 1);
    Close();
    return 1;
}

int CLauncherSettings::SetTodayWindow(HWND hwnd)
{
    Open();
    WriteDword(m_hKey, L"THR", HandleToULong(hwnd));
    Close();
    return 1;
}

int CLauncherSettings::DeleteCplCache()
{
    Open();
    if (m_hKey)
        COrbRegistry::RegDeleteKeyNT(m_hKey, L"CPL");
    Close();
    return 1;
}

int CLauncherSettings::WriteCplEntry(int n, const wchar_t* name, const wchar_t* path, const wchar_t* parameters,
                                     BYTE icon)
{
    if (!name || !path)
        return 0;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_CPL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    std::wstring number = std::to_wstring(n);
    RegWriteString(key, (L"cplN" + number).c_str(), name);
    RegWriteString(key, (L"cplP" + number).c_str(), path);
    if (parameters)
        RegWriteString(key, (L"cplR" + number).c_str(), parameters);
    WriteDword(key, (L"cplI" + number).c_str(), icon);
    RegFlushKey(key);
    RegCloseKey(key);
    return 1;
}

int CLauncherSettings::WritePendingLink(const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon,
                                        DWORD kind)
{
    PendingLink link = {};
    CopyField(link.name, name);
    CopyField(link.path, path);
    CopyField(link.parameters, parameters);
    link.icon = icon;
    link.kind = kind;
    Open();
    bool ok =
        m_hKey && RegSetValueExW(m_hKey, L"Link", 0, REG_BINARY, (const BYTE*)&link, sizeof(link)) == ERROR_SUCCESS;
    Close();
    return ok;
}

int CLauncherSettings::DeletePendingLink()
{
    Open();
    bool ok = m_hKey && RegDeleteValueW(m_hKey, L"Link") == ERROR_SUCCESS;
    Close();
    return ok;
}

int CLauncherSettings::ReadPendingLink(PendingLink& link)
{
    Open();
    PendingLink read = {};
    DWORD type = 0, size = sizeof(read);
    LONG rc = m_hKey ? RegQueryValueExW(m_hKey, L"Link", nullptr, &type, (BYTE*)&read, &size) : ERROR_BADKEY;
    Close();
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && (type != REG_BINARY || size != sizeof(read)))) {
        Log(L"\"Link\" is no pending link of 1,544 bytes; ignored");
        return 0;
    }
    if (rc != ERROR_SUCCESS)
        return 0;
    // Each text ends inside its own field.
    read.name[255] = read.path[255] = read.parameters[255] = 0;
    link = read;
    return 1;
}

int CLauncherSettings::CountTabs()
{
    Open();
    int count = 0;
    wchar_t name[256];
    for (DWORD i = 0; m_hKey; ++i) {
        DWORD len = ARRAYSIZE(name);
        LONG rc = RegEnumKeyExW(m_hKey, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue;  // a name too long for any tab
        if (rc != ERROR_SUCCESS)
            break;
        if (IsTabName(name))
            ++count;
    }
    Close();
    return count;
}

int CLauncherSettings::OpenTab(int n)
{
    if (m_hTabKey) {
        RegCloseKey(m_hTabKey);
        m_hTabKey = nullptr;
    }
    Open();
    if (!m_hKey || n < 0)
        return 0;
    if (RegCreateKeyExW(m_hKey, TabName(n).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hTabKey, nullptr) !=
        ERROR_SUCCESS)
        m_hTabKey = nullptr;
    return m_hTabKey != nullptr;
}

int CLauncherSettings::ReadTabHeader(wchar_t* title, DWORD& titleId, DWORD& showTitle, wchar_t* titleLocation)
{
    if (!m_hTabKey)
        return 0;
    bool ok = RegReadString(m_hTabKey, L"Title", title, kTabStringBytes) == ERROR_SUCCESS;
    ok = RegReadDword(m_hTabKey, L"TitleID", titleId) && ok;
    ok = RegReadDword(m_hTabKey, L"ShowTitle", showTitle) && ok;
    if (titleLocation)
        ok = RegReadString(m_hTabKey, L"TitleLoc", titleLocation, kTabStringBytes) == ERROR_SUCCESS && ok;
    return ok;
}

int CLauncherSettings::ReadTabType(DWORD& type)
{
    type = 0;
    return m_hTabKey && RegReadDword(m_hTabKey, L"TitleType", type);
}

int CLauncherSettings::ReadLink(int i, wchar_t* name, wchar_t* path, wchar_t* parameters)
{
    wchar_t* fields[] = {name, path, parameters};
    const wchar_t* words[] = {L"Name", L"Path", L"Param"};
    for (int f = 0; f < 3; ++f)
        if (RegReadString(m_hTabKey, Numbered(words[f], i).c_str(), fields[f], kTabStringBytes) != ERROR_SUCCESS)
            fields[f][0] = 0;
    return m_hTabKey != nullptr;
}

int CLauncherSettings::ReadLinkIcon(int i, BYTE& icon, DWORD& kind, POINT& position)
{
    if (!m_hTabKey)
        return 0;
    LinkIconRecord record = {};
    DWORD type = 0, size = sizeof(record);
    std::wstring name = Numbered(L"Icon", i);
    LONG rc = RegQueryValueExW(m_hTabKey, name.c_str(), nullptr, &type, (BYTE*)&record, &size);
    if (rc == ERROR_FILE_NOT_FOUND)
        return 0;
    if (rc != ERROR_SUCCESS || size != sizeof(record)) {
        Log(L"\"" + name + L"\" is no icon record of 16 bytes; ignored");
        return 0;
    }
    icon = record.icon;
    kind = record.kind;
    position.x = record.column;
    position.y = record.row;
    return 1;
}

int CLauncherSettings::WriteTabHeader(const wchar_t* title, DWORD titleId, DWORD showTitle,
                                      const wchar_t* titleLocation)
{
    if (!m_hTabKey || RegWriteString(m_hTabKey, L"Title", title) != ERROR_SUCCESS ||
        RegSetValueExW(m_hTabKey, L"TitleID", 0, REG_DWORD, (const BYTE*)&titleId, 4) != ERROR_SUCCESS ||
        RegSetValueExW(m_hTabKey, L"ShowTitle", 0, REG_DWORD, (const BYTE*)&showTitle, 4) != ERROR_SUCCESS)
        return 0;
    return !titleLocation || RegWriteString(m_hTabKey, L"TitleLoc", titleLocation) == ERROR_SUCCESS;
}

int CLauncherSettings::WriteTabType(DWORD type)
{
    return m_hTabKey && RegSetValueExW(m_hTabKey, L"TitleType", 0, REG_DWORD, (const BYTE*)&type, 4) == ERROR_SUCCESS;
}

int CLauncherSettings::WriteLink(int i, const wchar_t* name, const wchar_t* path, const wchar_t* parameters)
{
    if (!m_hTabKey)
        return 0;
    const wchar_t* texts[] = {name, path, parameters};
    const wchar_t* words[] = {L"Name", L"Path", L"Param"};
    for (int f = 0; f < 3; ++f)
        if (texts[f] && *texts[f] &&
            RegWriteString(m_hTabKey, Numbered(words[f], i).c_str(), texts[f]) != ERROR_SUCCESS)
            return 0;
    return 1;
}

int CLauncherSettings::WriteLinkIcon(int i, BYTE icon, DWORD kind, POINT position)
{
    LinkIconRecord record = {icon, {0, 0, 0}, kind, position.x, position.y};
    return m_hTabKey && RegSetValueExW(m_hTabKey, Numbered(L"Icon", i).c_str(), 0, REG_BINARY, (const BYTE*)&record,
                                       sizeof(record)) == ERROR_SUCCESS;
}

int CLauncherSettings::DeleteLink(int i)
{
    if (!m_hTabKey)
        return 0;
    for (const wchar_t* word : {L"Name", L"Path", L"Param", L"Icon"})
        RegDeleteValueW(m_hTabKey, Numbered(word, i).c_str());
    return 1;
}

int CLauncherSettings::AppendTab(const wchar_t* title, DWORD titleId, DWORD showTitle, DWORD type,
                                 const wchar_t* titleLocation)
{
    int n = CountTabs();
    if (!OpenTab(n)) {
        Log(L"tab " + std::to_wstring(n) + L" cannot be made");
        return 0;
    }
    if (WriteTabHeader(title, titleId, showTitle, titleLocation) && WriteTabType(type))
        return 1;
    // A key without its header and type is no tab: it goes again.
    Log(L"tab " + std::to_wstring(n) + L" cannot be written; taken out again");
    RegCloseKey(m_hTabKey);
    m_hTabKey = nullptr;
    RegDeleteKeyW(m_hKey, TabName(n).c_str());
    return 0;
}

int CLauncherSettings::DeleteTab(int n)
{
    int count = CountTabs();
    if (n < 0 || n >= count)
        return 0;
    Close();
    Open();
    // The doomed tab waits aside until every later tab moved up, so a failed
    // step can put it back into the gap instead of leaving one.
    if (COrbRegistry::RegRenameKey(m_hKey, TabName(n).c_str(), m_hKey, kDeletedTab) != ERROR_SUCCESS) {
        Log(L"tab " + std::to_wstring(n) + L" cannot be deleted");
        Close();
        return 0;
    }
    for (int k = n + 1; k < count; ++k)
        if (COrbRegistry::RegRenameKey(m_hKey, TabName(k).c_str(), m_hKey, TabName(k - 1).c_str()) != ERROR_SUCCESS) {
            // Move the tabs already moved back down, so keys keep the order
            // of the tab objects that stay.
            Log(L"tab " + std::to_wstring(k) + L" cannot move up; the tabs go back");
            for (int j = k - 1; j > n; --j)
                if (COrbRegistry::RegRenameKey(m_hKey, TabName(j - 1).c_str(), m_hKey, TabName(j).c_str()) !=
                    ERROR_SUCCESS)
                    Log(L"tab " + std::to_wstring(j - 1) + L" cannot move back");
            if (COrbRegistry::RegRenameKey(m_hKey, kDeletedTab, m_hKey, TabName(n).c_str()) != ERROR_SUCCESS)
                Log(L"the deleted tab cannot go back to " + std::to_wstring(n));
            Close();
            return 0;
        }
    if (COrbRegistry::RegDeleteKeyNT(m_hKey, kDeletedTab) != ERROR_SUCCESS)
        Log(L"the deleted tab stays aside until the next load");
    Close();
    return 1;
}

int CLauncherSettings::SwapTabs(int a, int b)
{
    int count = CountTabs();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return 0;
    if (a == b)
        return 1;
    Close();
    Open();
    int ok = 0;
    if (COrbRegistry::RegRenameKey(m_hKey, TabName(a).c_str(), m_hKey, kTempTab) != ERROR_SUCCESS)
        Log(L"tabs cannot be swapped");
    else if (COrbRegistry::RegRenameKey(m_hKey, TabName(b).c_str(), m_hKey, TabName(a).c_str()) != ERROR_SUCCESS) {
        Log(L"tabs cannot be swapped; the first goes back");
        COrbRegistry::RegRenameKey(m_hKey, kTempTab, m_hKey, TabName(a).c_str());
    } else if (COrbRegistry::RegRenameKey(m_hKey, kTempTab, m_hKey, TabName(b).c_str()) != ERROR_SUCCESS)
        Log(L"the swap ends at the next load");
    else
        ok = 1;
    Close();
    return ok;
}

int CLauncherSettings::RecoverTempTab()
{
    Open();
    bool deleted = m_hKey && KeyExists(m_hKey, kDeletedTab);
    bool swapped = m_hKey && KeyExists(m_hKey, kTempTab);
    if (deleted) {
        Log(L"a tab left aside by a delete is removed");
        COrbRegistry::RegDeleteKeyNT(m_hKey, kDeletedTab);
    }
    Close();
    if (!swapped)
        return 0;
    // TempTab holds one of the tabs: it goes into the first number missing
    // (at the end when none is; a copy too many is better than a tab lost).
    int count = CountTabs();
    Open();
    int missing = 0;
    while (missing < count && KeyExists(m_hKey, TabName(missing)))
        ++missing;
    Log(L"a leftover TempTab becomes tab " + std::to_wstring(missing));
    LONG rc = COrbRegistry::RegRenameKey(m_hKey, kTempTab, m_hKey, TabName(missing).c_str());
    Close();
    return rc == ERROR_SUCCESS;
}

ReminderOptions CLauncherSettings::GetReminderOptions()
{
    EnterCriticalSection(&m_reminderLock);
    ReminderOptions options = {m_nReminderOn, m_nReminderWhenMuted, m_nVolumeMode,  m_nPlayTime,    m_nRepeatInterval,
                               m_nGiveUpTime, m_pszSoundOrdinary,   m_pszSoundTask, m_pszSoundAlarm};
    LeaveCriticalSection(&m_reminderLock);
    return options;
}
