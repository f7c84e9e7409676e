#include "HostedItemTab.h"

#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbGDI.h"

#include <cwchar>
#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip hosted tab: " + text + L"\n").c_str()); }

const wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const int kTodayEntryOrdinal = 240;

struct HOSTEDKIND {
    const wchar_t* title;
    const wchar_t* library;
    BYTE icon;
};

const HOSTEDKIND kDatebelt = {L"Datebelt", L"\\Windows\\datebelt.dll", 8};
const HOSTEDKIND kFindel = {L"Findel", L"\\Windows\\Findel.dll", 33};
const HOSTEDKIND kZemlo = {L"Zemlo", L"\\Windows\\Zemlo.dll", 26};

const HOSTEDKIND& HostedKind(int kind) { return kind == 5 ? kDatebelt : kind == 6 ? kFindel : kZemlo; }

// Calls fn(dllPath, itemKey) for each registered Today item until it returns true.
template <class Fn>
bool ForEachTodayItem(Fn fn)
{
    HKEY items;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS)
        return false;
    bool stopped = false;
    wchar_t name[257];
    for (DWORD i = 0; !stopped; ++i) {
        DWORD chars = ARRAYSIZE(name);
        if (RegEnumKeyExW(items, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY item;
        if (RegOpenKeyExW(items, name, 0, KEY_READ, &item) != ERROR_SUCCESS)
            continue;
        wchar_t dll[257] = L"";
        DWORD size = 512, type = 0;
        if (RegQueryValueExW(item, L"DLL", nullptr, &type, (BYTE*)dll, &size) == ERROR_SUCCESS && type == REG_SZ)
            stopped = fn(dll, item);
        RegCloseKey(item);
    }
    RegCloseKey(items);
    return stopped;
}

// A library the tab may load: an absolute device path that is one of the
// known items or a registered Today item, never any path a tab key names.
bool MayHost(const wchar_t* path)
{
    if (!path || path[0] != L'\\')
        return false;
    for (const HOSTEDKIND* k : {&kDatebelt, &kFindel, &kZemlo})
        if (!wcscmp(path, k->library))
            return true;
    return ForEachTodayItem([&](const wchar_t* dll, HKEY) { return !wcscmp(dll, path); });
}

bool LibraryPresent(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void CHostedItemTab::DestroyHosted()
{
    if (m_hHosted && IsWindow(m_hHosted)) {
        ShowWindow(m_hHosted, SW_HIDE);
        DestroyWindow(m_hHosted);
    }
    m_hHosted = nullptr;
}

void CHostedItemTab::ReleaseItem()
{
    delete[] m_pszLibrary;
    m_pszLibrary = nullptr;
    delete[] m_pszRefusal;
    m_pszRefusal = nullptr;
    DestroyHosted();
    if (m_hLibrary)
        FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
}

void CHostedItemTab::Reset()
{
    ReleaseItem();
    CTabItem::Reset();
}

bool CHostedItemTab::EnabledOnTodayScreen(const wchar_t* library)
{
    bool enabled = false;
    ForEachTodayItem([&](const wchar_t* dll, HKEY item) {
        if (wcscmp(dll, library))
            return false;
        DWORD value = 0, size = sizeof(value), type = 0;
        if (RegQueryValueExW(item, L"Enabled", nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return false;
        // The first matching key with a readable switch decides.
        enabled = value == 1;
        return true;
    });
    return enabled;
}

int CHostedItemTab::DefaultHeader(int kind, const wchar_t*, std::wstring& header, BYTE& icon, BOOL& showTitle)
{
    const HOSTEDKIND& k = HostedKind(kind);
    header = k.title;
    icon = k.icon;
    showTitle = FALSE;
    // As Initialise decides without an item window.
    return MayHost(k.library) && !EnabledOnTodayScreen(k.library) && LibraryPresent(k.library);
}

int CHostedItemTab::Initialise(int tabIndex, int kind, const wchar_t*, POINT origin, CAppLinkTable*, HWND itemWindow,
                               int rowCache)
{
    std::wstring previous = m_pszLibrary ? m_pszLibrary : L"";
    delete[] m_pszRefusal;
    m_pszRefusal = nullptr;

    std::wstring title, library;
    if (kind == TAB_KIND_FROM_REGISTRY) {
        wchar_t text[256] = L"", location[256] = L"";
        DWORD icon = 0, show = 0;
        if (m_settings.OpenTab(tabIndex))
            m_settings.ReadTabHeader(text, icon, show, location);
        m_settings.Close();
        title = text;
        library = location;
        m_nIcon = (BYTE)icon;
        m_bShowTitle = show;
    } else {
        const HOSTEDKIND& k = HostedKind(kind);
        title = k.title;
        library = k.library;
        m_nIcon = k.icon;
        m_bShowTitle = FALSE;
        if (m_settings.OpenTab(tabIndex)) {
            m_settings.WriteTabHeader(k.title, k.icon, FALSE, k.library);
            m_settings.WriteTabType(TAB_TYPE_HOSTED);
        }
        m_settings.Close();
        m_settings.Commit();
    }
    if (library != previous) {
        // Another item: the window and library of the one hosted so far go first.
        BYTE icon = m_nIcon;
        BOOL show = m_bShowTitle;
        Reset();
        m_nIcon = icon;
        m_bShowTitle = show;
    }
    delete[] m_pszLibrary;
    m_pszLibrary = CopyString(library.c_str());
    delete[] m_pszTitle;
    m_pszTitle = CopyString(title.c_str());

    m_nTabIndex = tabIndex;
    RECT client = {0, 0, 0, 0};
    if (itemWindow)
        GetClientRect(itemWindow, &client);
    Layout(FALSE, client, origin, rowCache);
    ComputeTabWidth();

    if (!MayHost(m_pszLibrary)) {
        Log(std::wstring(L"hosted item refused: not a registered Today item: ") + m_pszLibrary);
        DestroyHosted();
        return 0;
    }
    if (EnabledOnTodayScreen(m_pszLibrary)) {
        m_pszRefusal = CopyString(LauncherString(IDS_HOSTED_REFUSED).c_str());
        m_nHeight = 2 * Scale(18);
        DestroyHosted();
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
        return 0;
    }
    // Started with no window it would have no parent.
    if (!itemWindow)
        return LibraryPresent(m_pszLibrary) ? 1 : 0;
    if (!m_hLibrary)
        m_hLibrary = LoadLibraryW(m_pszLibrary);
    if (!m_hLibrary)
        return 0;
    auto entry = (PFNCUSTOMINITIALIZEITEM)GetProcAddress(m_hLibrary, MAKEINTRESOURCEA(kTodayEntryOrdinal));
    TODAYLISTITEM record = {};
    record.fEnabled = TRUE;
    if (entry && !m_hHosted)
        m_hHosted = entry(&record, itemWindow);
    if (!m_hHosted)
        return 1;
    SendMessageW(m_hHosted, WM_TODAYCUSTOM_CLEARCACHE, (WPARAM)&record, 0);
    SendMessageW(m_hHosted, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&record, 0);
    m_nHeight = (int)record.cyp;
    MoveWindow(m_hHosted, 0, origin.y, client.right, m_nHeight, TRUE);
    ShowWindow(m_hHosted, SW_HIDE);
    return 1;
}

int CHostedItemTab::GetRowCount()
{
    int cell = Scale(18);
    return cell > 0 ? (m_nHeight + cell - 1) / cell : 0;
}

void CHostedItemTab::Show(int command)
{
    if (m_hHosted)
        ShowWindow(m_hHosted, command);
}

int CHostedItemTab::Forward(UINT message, WPARAM wParam)
{
    return m_hHosted ? (int)SendMessageW(m_hHosted, message, wParam, 0) : 0;
}

int CHostedItemTab::Layout(BOOL current, RECT client, POINT origin, int rowCache)
{
    CTabItem::Layout(current, client, origin, rowCache);
    if (!m_hHosted)
        return 0;
    RECT now;
    GetClientRect(m_hHosted, &now);
    if (now.right - now.left == client.right - client.left && now.bottom - now.top == m_nHeight)
        return 1;
    if (current)
        ShowWindow(m_hHosted, SW_HIDE);
    MoveWindow(m_hHosted, 0, origin.y, client.right, m_nHeight, FALSE);
    if (current)
        ShowWindow(m_hHosted, SW_SHOW);
    return 1;
}

int CHostedItemTab::OnQueryRefresh(BOOL current, TODAYLISTITEM* item, POINT origin, RECT client)
{
    if (m_pszRefusal) {
        m_nHeight = 2 * Scale(18);
        return 1;
    }
    if (!m_hHosted)
        return 1;
    if (!item) {
        SendMessageW(m_hHosted, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0);
        return 1;
    }
    TODAYLISTITEM ask = {};
    ask.cyp = (DWORD)m_nHeight;
    SendMessageW(m_hHosted, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&ask, 0);
    if ((int)ask.cyp != m_nHeight) {
        m_nHeight = (int)ask.cyp;
        Layout(current, client, origin, LauncherShared().m_nRowCache);
    }
    return 1;
}

int CHostedItemTab::Draw(COrbGDI& surface, HFONT, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
                         BOOL focusInContent)
{
    if (!m_pszRefusal)
        return 1;
    CLauncherShared& shared = LauncherShared();
    RECT r = content;
    r.left = origin.x;
    r.top = origin.y;
    if (shared.m_bSelected && focusInContent)
        DrawFocusHighlight(surface.GetDC(), r, inner, outer);
    DrawTextInRect(surface.GetDC(), m_pszRefusal, r, DT_CENTER, shared.m_hBoldFont, shared.SelectedTextColour());
    return 1;
}
