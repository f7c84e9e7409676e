#include "TabEditDlg.h"

#include "IconChooserDlg.h"

#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"
#include "OrbGDI.h"

#include <string>

namespace {

const wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const wchar_t kOwnItem[] = L"Linkstrip";

// The type list: links, the four default sets, owner, tasks, then Today items.
const int kFirstTodayItem = 7;
struct DefaultSetEntry {
    UINT name;
    DWORD set;
    BYTE icon;
};
const DefaultSetEntry kDefaultSets[] = {
    {IDS_TAB_APPS, 0, 61}, {IDS_TAB_DOCS, 2, 0}, {IDS_GAMES, 1, 62}, {IDS_TAB_SETTINGS, 3, 23}};
const BYTE kOwnerIcon = 10, kTasksIcon = 56, kFallbackIcon = 3;

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip tab editor: " + text + L"\n").c_str()); }

// The icons of the small strip; without the strip 55 of 16 logical pixels.
int SmallIconSide()
{
    const COrbBmp& strip = LauncherShared().m_smallIcons;
    return strip.GetDC() && strip.m_nHeight > 0 ? strip.m_nHeight : Scale(16);
}

int SmallIconCount()
{
    const COrbBmp& strip = LauncherShared().m_smallIcons;
    return strip.GetDC() && strip.m_nHeight > 0 ? strip.m_nWidth / strip.m_nHeight : 55;
}

// The "DLL" value of a Today item's key; false without key or value.
bool ReadItemLibrary(HKEY items, const wchar_t* name, wchar_t* path)
{
    HKEY key;
    if (RegOpenKeyExW(items, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = RegReadString(key, L"DLL", path, 256 * sizeof(wchar_t)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

}  // namespace

CTabEditDlg::~CTabEditDlg()
{
    delete[] m_pszName;
    delete[] m_pszPluginPath;
}

INT_PTR CTabEditDlg::Run(HWND parent, const wchar_t* name, BYTE icon, BOOL showText, DWORD type,
                         const wchar_t* pluginPath)
{
    delete[] m_pszName;
    delete[] m_pszPluginPath;
    m_pszName = CopyString(name);
    m_pszPluginPath = CopyString(pluginPath);
    m_nIcon = icon;
    m_bShowText = showText;
    m_dwType = type;
    m_bAdding = FALSE;
    return DoModal(parent, LauncherModule(), IDD_TAB_EDIT);
}

LRESULT CTabEditDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    SHMENUBARINFO bar = {sizeof(bar)};
    bar.hwndParent = hwnd;
    bar.nToolBarId = IDR_TAB_EDIT_BAR;
    bar.hInstRes = m_hModule;
    if (!SHCreateMenuBar(&bar))
        Log(L"no menu bar");
    CheckDlgButton(hwnd, IDC_SHOW_TEXT, m_bShowText ? BST_CHECKED : BST_UNCHECKED);
    if (m_pszName)
        SetDlgItemTextW(hwnd, IDC_TAB_NAME, m_pszName);
    SendDlgItemMessageW(hwnd, IDC_TAB_NAME, EM_LIMITTEXT, 55, 0);
    if (m_pszName) {
        ShowWindow(GetDlgItem(hwnd, IDC_TAB_TYPE), SW_HIDE);
        ShowWindow(GetDlgItem(hwnd, IDC_TAB_TYPE_LABEL), SW_HIDE);
        return 1;
    }
    m_bAdding = TRUE;
    HWND combo = GetDlgItem(hwnd, IDC_TAB_TYPE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"Links");
    for (const DefaultSetEntry& entry : kDefaultSets)
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)(L"Links - Default " + LauncherString(entry.name)).c_str());
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"Owner Information");
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"Tasks");
    ListTodayItems(combo);
    int selection = m_dwType == TabTypeOwner ? 5 : m_dwType == TabTypeTasks ? 6 : 0;
    SendMessageW(combo, CB_SETCURSEL, selection, 0);
    return 1;
}

int CTabEditDlg::ListTodayItems(HWND combo)
{
    HKEY items;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_READ, &items) != ERROR_SUCCESS) {
        Log(L"no Today items key");
        return 0;
    }
    wchar_t name[257];
    for (DWORD i = 0;; ++i) {
        DWORD chars = 257;
        if (RegEnumKeyExW(items, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The device's own items are quoted; the launcher does not host itself.
        if (name[0] == L'"' || !_wcsicmp(name, kOwnItem))
            continue;
        wchar_t path[256] = L"";
        if (ReadItemLibrary(items, name, path))
            SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    RegCloseKey(items);
    return 1;
}

void CTabEditDlg::SetName(HWND hwnd, const wchar_t* name) { SetDlgItemTextW(hwnd, IDC_TAB_NAME, name); }

int CTabEditDlg::OnTypeChange(HWND hwnd, WPARAM wParam, HWND combo)
{
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return 0;
    int index = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return 0;
    if (index == 0) {
        if (m_dwType != TabTypeLinks)
            SetName(hwnd, L"");
        m_dwType = TabTypeLinks;
        m_dwDefaultSet = TAB_NO_DEFAULT_SET;
    } else if (index <= 4) {
        const DefaultSetEntry& entry = kDefaultSets[index - 1];
        SetName(hwnd, LauncherString(entry.name).c_str());
        m_dwType = TabTypeLinks;
        m_dwDefaultSet = entry.set;
        m_nIcon = entry.icon;
    } else if (index == 5 || index == 6) {
        SetName(hwnd, index == 5 ? L"Owner Information" : L"Tasks");
        m_dwType = index == 5 ? TabTypeOwner : TabTypeTasks;
        m_nIcon = index == 5 ? kOwnerIcon : kTasksIcon;
    } else {
        wchar_t name[257] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) > 256)
            return 0;
        SendMessageW(combo, CB_GETLBTEXT, index, (LPARAM)name);
        SetName(hwnd, name);
        m_dwType = TabTypeHosted;
        const struct {
            const wchar_t* name;
            BYTE icon;
        } known[] = {{L"Zemlo", 26}, {L"Almanook", 35}, {L"Datebelt", 8}, {L"Findel", 33}};
        for (const auto& item : known)
            if (!wcscmp(name, item.name))
                m_nIcon = item.icon;
        wchar_t path[256] = L"";
        HKEY items;
        bool found = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_READ, &items) == ERROR_SUCCESS;
        if (found) {
            found = ReadItemLibrary(items, name, path);
            RegCloseKey(items);
        }
        if (!found) {
            Log(std::wstring(name) + L" has no library any more; the previous one stays");
            return 0;
        }
        delete[] m_pszPluginPath;
        m_pszPluginPath = CopyString(path);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
}

LRESULT CTabEditDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_DONE:
    case IDM_TAB_EDIT_OK: {
        wchar_t name[256] = L"";
        GetDlgItemTextW(hwnd, IDC_TAB_NAME, name, 256);
        delete[] m_pszName;
        m_pszName = CopyString(name);
        EndDialog(hwnd, *name ? 1 : 0);
        return 1;
    }
    // Escape cancels like the Cancel key: it must not keep an edit.
    case IDCANCEL:
    case IDM_TAB_EDIT_CANCEL:
        EndDialog(hwnd, 0);
        return 1;
    case IDC_SHOW_TEXT:
        m_bShowText = IsDlgButtonChecked(hwnd, IDC_SHOW_TEXT) == BST_CHECKED;
        return 1;
    case IDC_TAB_TYPE:
        return OnTypeChange(hwnd, wParam, GetDlgItem(hwnd, IDC_TAB_TYPE));
    case IDC_CHANGE_ICON: {
        CIconChooserDlg chooser;
        m_nIcon = chooser.Choose(hwnd, m_nIcon, nullptr, nullptr);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    }
    }
    return 0;
}

LRESULT CTabEditDlg::OnPaintMessage(HWND hwnd, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT field, button;
    GetWindowRect(GetDlgItem(hwnd, IDC_TAB_NAME), &field);
    GetWindowRect(GetDlgItem(hwnd, IDC_CHANGE_ICON), &button);
    POINT at = {field.left, button.top};
    ScreenToClient(hwnd, &at);
    int side = SmallIconSide();
    RECT square = {at.x, at.y, at.x + side, at.y + side};
    if (m_nIcon >= SmallIconCount())
        m_nIcon = kFallbackIcon;
    const COrbBmp& strip = LauncherShared().m_smallIcons;
    if (strip.GetDC()) {
        FillRect(dc, &square, (HBRUSH)GetStockObject(WHITE_BRUSH));
        TransparentImage(dc, at.x, at.y, side, side, strip.GetDC(), m_nIcon * side, 0, side, side, ORB_TRANSPARENT_KEY);
    } else {
        FillRect(dc, &square, (HBRUSH)GetStockObject(GRAY_BRUSH));
    }
    EndPaint(hwnd, &ps);
    return 1;
}
