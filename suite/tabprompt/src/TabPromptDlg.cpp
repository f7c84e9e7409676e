#include "TabPromptDlg.h"

#include "OrbBmp.h"
#include "OrbUtility.h"
#include "QLLocale.h"
#include "TabPromptResource.h"

#include <string>

namespace {

const wchar_t kLinkValue[] = L"Link";
const wchar_t kUpdatedValue[] = L"Updated";
const COLORREF kMaskColour = RGB(255, 0, 255);

int Scale(int n, int logPixels) { return (n * logPixels + 48) / 96; }

std::wstring Indexed(const wchar_t* word, int i) { return word + std::to_wstring(i); }

bool ValueExists(HKEY key, const std::wstring& name)
{
    return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool WriteText(HKEY key, const std::wstring& name, const wchar_t* text)
{
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, (const BYTE*)text,
                          (DWORD)((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A string in the user's language, the English one when it has no translation.
void LoadLocalized(HINSTANCE module, UINT id, wchar_t* text, int size)
{
    CLocale locale;
    locale.Initialise();
    if (!LoadStringW(module, locale.GetResourceID(id), text, size))
        LoadStringW(module, id, text, size);
}

}  // namespace

CTabPromptDlg::CTabPromptDlg()
{
    m_Link = PendingLink{};
    m_Link.icon = 255;  // the target's own icon
    m_Link.kind = 1;    // small icon
}

CTabPromptDlg::~CTabPromptDlg()
{
    if (m_hImageList)
        ImageList_Destroy(m_hImageList);
}

ATOM CTabPromptDlg::RegisterDialogClass(HINSTANCE module)
{
    static wchar_t className[101] = L"";
    LoadStringW(module, IDS_TABPROMPT_CLASS, className, 101);
    WNDCLASSW wc = {};
    GetClassInfoW(nullptr, WC_DIALOG, &wc);
    wc.hInstance = module;
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

int CTabPromptDlg::TabNumber(const wchar_t* keyName)
{
    if (wcsncmp(keyName, L"Tab", 3) != 0)
        return -1;
    const wchar_t* digits = keyName + 3;
    size_t count = wcslen(digits);
    if (count == 0 || count > 4 || wcsspn(digits, L"0123456789") != count)
        return -1;
    return _wtoi(digits);
}

LRESULT CTabPromptDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    HDC screen = GetDC(nullptr);
    m_nLogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);

    SHINITDLGINFO init = {SHIDIM_FLAGS, hwnd, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
    SHInitDialog(&init);
    SHMENUBARINFO bar = {sizeof(bar)};
    bar.hwndParent = hwnd;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&bar);

    wchar_t text[256] = L"";
    LoadLocalized(m_hModule, IDS_TABPROMPT_PROMPT, text, 256);
    SetDlgItemTextW(hwnd, IDC_TABPROMPT_TEXT, text);
    LoadStringW(m_hModule, IDS_TABPROMPT_TITLE, text, 256);
    SetWindowTextW(hwnd, text);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    // The list fills the dialog below the prompt.
    HWND list = GetDlgItem(hwnd, IDC_TABPROMPT_LIST);
    RECT client, listRect;
    GetClientRect(hwnd, &client);
    GetWindowRect(list, &listRect);
    MapWindowPoints(nullptr, hwnd, (POINT*)&listRect, 2);
    MoveWindow(list, listRect.left, listRect.top, client.right - 2 * listRect.left,
               client.bottom - listRect.top - listRect.left, FALSE);

    int iconSize = 0;
    if (!CreateImageList(list, iconSize))
        return TRUE;
    ListView_SetImageList(list, m_hImageList, LVSIL_SMALL);
    RECT listClient;
    GetClientRect(list, &listClient);
    int iconColumn = iconSize + Scale(5, m_nLogPixelsX);
    LVCOLUMNW column = {LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM};
    column.fmt = LVCFMT_CENTER;
    column.cx = iconColumn;
    if (ListView_InsertColumn(list, 0, &column) < 0)
        return TRUE;
    column.fmt = LVCFMT_LEFT;
    column.cx = listClient.right - iconColumn;
    column.iSubItem = 1;
    if (ListView_InsertColumn(list, 1, &column) < 0)
        return TRUE;
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    FillList(list);
    ReadPendingLink();
    SetFocus(list);
    return FALSE;
}

int CTabPromptDlg::CreateImageList(HWND list, int& iconSize)
{
    HDC dc = GetDC(list);
    COrbBmp strip;
    int loaded = strip.CreateFromFolder(dc, L"iconarray16.png", L"iconarray.png", L"LKImages\\");
    int h = loaded ? strip.m_nHeight : Scale(16, m_nLogPixelsX);
    int w = loaded ? strip.m_nWidth : 55 * h;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (loaded && strip.GetDC()) {
        BitBlt(memory, 0, 0, w, h, strip.GetDC(), 0, 0, SRCCOPY);
    } else {
        RECT all = {0, 0, w, h};
        FillRect(memory, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(list, dc);
    m_hImageList = ImageList_Create(h, h, ILC_COLOR24 | ILC_MASK, w / h, 1);
    int added = m_hImageList ? ImageList_AddMasked(m_hImageList, bitmap, kMaskColour) : -1;
    DeleteObject(bitmap);
    iconSize = h;
    return added >= 0;
}

void CTabPromptDlg::FillList(HWND list)
{
    ListView_DeleteAllItems(list);
    HKEY launcher = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, KEY_READ, &launcher) != ERROR_SUCCESS)
        return;
    int row = 0;
    for (DWORD i = 0;; ++i) {
        wchar_t name[257] = L"";
        DWORD length = 257;
        if (RegEnumKeyExW(launcher, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // "TempTab" and the like are no tabs of the launcher.
        int tab = TabNumber(name);
        if (tab < 0)
            continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(launcher, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
            break;
        DWORD type = 0, titleId = 0, size = sizeof(type);
        wchar_t title[128] = L"";
        bool read = RegQueryValueExW(key, L"TitleType", nullptr, nullptr, (BYTE*)&type, &size) == ERROR_SUCCESS;
        if (read && type == 0) {
            size = sizeof(title) - sizeof(wchar_t);
            read = RegQueryValueExW(key, L"Title", nullptr, nullptr, (BYTE*)title, &size) == ERROR_SUCCESS;
            size = sizeof(titleId);
            read = read && RegQueryValueExW(key, L"TitleID", nullptr, nullptr, (BYTE*)&titleId, &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        if (!read)
            break;
        if (type != 0)
            continue;
        LVITEMW item = {LVIF_IMAGE | LVIF_PARAM};
        item.iItem = row;
        item.iImage = (int)titleId;
        item.lParam = tab;
        int index = ListView_InsertItem(list, &item);
        if (index < 0)
            continue;
        ListView_SetItemText(list, index, 1, title);
        ++row;
    }
    RegCloseKey(launcher);
    if (row > 0)
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CTabPromptDlg::ReadPendingLink()
{
    HKEY launcher = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, KEY_READ, &launcher) != ERROR_SUCCESS)
        return 0;
    PendingLink link = {};
    DWORD type = 0, size = sizeof(link);
    LONG rc = RegQueryValueExW(launcher, kLinkValue, nullptr, &type, (BYTE*)&link, &size);
    RegCloseKey(launcher);
    // Only the launcher's own record: anything else would be filed as garbage.
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != sizeof(link))
        return 0;
    link.name[255] = link.path[255] = link.parameters[255] = L'\0';
    m_Link = link;
    m_bLinkRead = TRUE;
    return 1;
}

CTabPromptDlg::FileResult CTabPromptDlg::FileLink(int tab)
{
    if (!m_bLinkRead)
        return FileNoLink;
    std::wstring path = std::wstring(LAUNCHER_KEY) + L"\\Tab" + std::to_wstring(tab);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return FileNoTab;
    // The first free index: counting values would overwrite a link after a gap.
    int i = 0;
    while (i < kMaxLinks && (ValueExists(key, Indexed(L"Icon", i)) || ValueExists(key, Indexed(L"Name", i))))
        ++i;
    if (i == kMaxLinks) {
        RegCloseKey(key);
        return FileTabFull;
    }
    LinkIconRecord icon = {};
    icon.icon = m_Link.icon;
    icon.kind = m_Link.kind;
    icon.column = icon.row = -1;  // the launcher places it
    bool ok = (!m_Link.name[0] || WriteText(key, Indexed(L"Name", i), m_Link.name)) &&
              (!m_Link.path[0] || WriteText(key, Indexed(L"Path", i), m_Link.path)) &&
              (!m_Link.parameters[0] || WriteText(key, Indexed(L"Param", i), m_Link.parameters)) &&
              RegSetValueExW(key, Indexed(L"Icon", i).c_str(), 0, REG_BINARY, (const BYTE*)&icon, sizeof(icon)) ==
                  ERROR_SUCCESS;
    if (!ok) {
        // No half link for the launcher to trip over.
        for (const wchar_t* word : {L"Name", L"Path", L"Param", L"Icon"})
            RegDeleteValueW(key, Indexed(word, i).c_str());
    }
    RegFlushKey(key);
    RegCloseKey(key);
    if (!ok)
        return FileWriteFailed;
    HKEY launcher = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, KEY_ALL_ACCESS, &launcher) == ERROR_SUCCESS) {
        DWORD updated = 1;
        RegSetValueExW(launcher, kUpdatedValue, 0, REG_DWORD, (const BYTE*)&updated, sizeof(updated));
        // Consumed only now that it is filed.
        RegDeleteValueW(launcher, kLinkValue);
        RegCloseKey(launcher);
    }
    return FileFiled;
}

void CTabPromptDlg::ShowMessage(UINT textId)
{
    wchar_t text[256] = L"", caption[256] = L"";
    LoadLocalized(m_hModule, textId, text, 256);
    LoadStringW(m_hModule, IDS_TABPROMPT_TITLE, caption, 256);
    MessageBoxW(m_hWnd, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

LRESULT CTabPromptDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK: {
        HWND list = GetDlgItem(hwnd, IDC_TABPROMPT_LIST);
        int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        int tab = 0;
        if (row >= 0) {
            LVITEMW item = {LVIF_PARAM};
            item.iItem = row;
            ListView_GetItem(list, &item);
            tab = (int)item.lParam;
        }
        switch (FileLink(tab)) {
        case FileTabFull:
            // The link stays pending: the user may pick another tab.
            ShowMessage(IDS_TABPROMPT_TAB_FULL);
            return TRUE;
        case FileNoTab:
        case FileWriteFailed:
            ShowMessage(IDS_TABPROMPT_NOT_FILED);
            return TRUE;
        default:
            break;
        }
        EndDialog(hwnd, 0);
        return TRUE;
    }
    case IDCANCEL:
        // The pending link stays for the next time the launcher sends one.
        EndDialog(hwnd, 0);
        return TRUE;
    }
    return FALSE;
}
