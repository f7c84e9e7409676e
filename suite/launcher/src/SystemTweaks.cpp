#include "SystemTweaks.h"

#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "ToolPagesResource.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

struct KeyPlace {
    HKEY root;
    const wchar_t* name;
    bool create;
};
// In the order of CSystemTweaks::Key.
const KeyPlace kKeys[] = {
    {HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Shell", true},
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\GWE", true},
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\GWE\\Menu\\BarFnt", true},
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\GWE\\Menu\\PopFnt", true},
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\GWE\\OOMFnt", true},
    {HKEY_LOCAL_MACHINE, L"SYSTEM\\GDI\\SYSFNT", true},
    {HKEY_CURRENT_USER, L"ControlPanel\\Notifications\\{A877D663-239C-47a7-9304-0D347F580408}", false},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell", false},
};
const wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const wchar_t kAboutUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
const int kMaxTodayItems = 50;
const int kMaxFonts = 50;
const int kFaceChars = 32;
const int kUrlChars = 260;
const DWORD kShowLowBattery = 9, kRemoveLowBattery = 1;

// The process's font list, filled from the parent window's device context.
wchar_t g_fontNames[kMaxFonts][kFaceChars];
int g_fontCount = 0;

int CALLBACK AddFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM)
{
    if (!wcscmp(font->lfFaceName, L"Bookdings"))
        return 1;
    if (g_fontCount >= kMaxFonts)
        return 0;
    lstrcpynW(g_fontNames[g_fontCount++], font->lfFaceName, kFaceChars);
    return 1;
}

BOOL WriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    return key && RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value)) == ERROR_SUCCESS;
}

}  // namespace

CSystemTweaks::CSystemTweaks() : CSystemTweaks(LauncherShared().m_settings) {}

CSystemTweaks::CSystemTweaks(CLauncherSettings& settings) : CToolPage(settings, IDS_TWEAKS_TITLE) {}

// Opened for each read or write, as the device's own settings pages do, so a
// key rebuilt meanwhile is the one written.
CSystemTweaks::CTweakKey::CTweakKey(Key which)
{
    const KeyPlace& place = kKeys[which];
    LONG rc = place.create
                  ? RegCreateKeyExW(place.root, place.name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr)
                  : RegOpenKeyExW(place.root, place.name, 0, KEY_ALL_ACCESS, &m_hKey);
    if (rc != ERROR_SUCCESS)
        m_hKey = nullptr;
}

CSystemTweaks::CTweakKey::~CTweakKey()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
}

void CSystemTweaks::Begin()
{
    m_bResetNeeded = FALSE;
    CToolPage::Begin();
}

void CSystemTweaks::SetSystemFont(const wchar_t* face)
{
    bool written = true;
    for (Key key : {KEY_SYSTEM_FONT, KEY_BAR_FONT, KEY_POPUP_FONT, KEY_OOM_FONT}) {
        CTweakKey fontKey(key);
        written = fontKey.Get() && RegWriteString(fontKey.Get(), L"Nm", face) == ERROR_SUCCESS && written;
    }
    if (written)
        lstrcpynW(m_szCurrentFont, face, kFaceChars);
}

void CSystemTweaks::FillFonts(HWND dlg)
{
    g_fontCount = 0;
    HWND parent = GetParent(dlg);
    HDC dc = GetDC(parent);
    EnumFontFamiliesW(dc, nullptr, AddFontFamily, 0);
    ReleaseDC(parent, dc);
    // The whole face name: a shorter read would never match a long one.
    if (RegReadString(CTweakKey(KEY_OOM_FONT).Get(), L"Nm", m_szCurrentFont, sizeof(m_szCurrentFont)) != ERROR_SUCCESS)
        m_szCurrentFont[0] = 0;
    HWND combo = GetDlgItem(dlg, IDC_TWEAK_FONT);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int current = -1, tahoma = -1;
    for (int i = 0; i < g_fontCount; ++i) {
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)g_fontNames[i]);
        if (!wcscmp(g_fontNames[i], m_szCurrentFont))
            current = i;
        if (!wcscmp(g_fontNames[i], L"Tahoma"))
            tahoma = i;
    }
    SendMessageW(combo, CB_SETCURSEL, current >= 0 ? current : tahoma >= 0 ? tahoma : 0, 0);
}

void CSystemTweaks::OnInitDialog(HWND dlg)
{
    m_settings.Load();
    InitFrame(dlg);
    if (!RegReadDword(CTweakKey(KEY_SHELL_USER).Get(), L"Cleartype", m_dwClearType))
        m_dwClearType = 0;
    if (!RegReadDword(CTweakKey(KEY_GWE).Get(), L"Animate", m_dwAnimate))
        m_dwAnimate = 0;
    CheckDlgButton(dlg, IDC_TWEAK_CLEARTYPE, m_dwClearType == 1);
    CheckDlgButton(dlg, IDC_TWEAK_ANIMATE, m_dwAnimate == 1);
    DWORD lowBattery = 0;
    if (RegReadDword(CTweakKey(KEY_LOW_BATTERY).Get(), L"Options", lowBattery))
        CheckDlgButton(dlg, IDC_TWEAK_NO_LOW_BATTERY, lowBattery == kRemoveLowBattery);
    else
        ShowWindow(GetDlgItem(dlg, IDC_TWEAK_NO_LOW_BATTERY), SW_HIDE);
    FillFonts(dlg);
    DWORD titleBar = 1;
    if (!RegReadDword(CTweakKey(KEY_SHELL_MACHINE).Get(), L"TBOpt", titleBar))
        titleBar = 1;
    FillComboFromStrings(GetDlgItem(dlg, IDC_TWEAK_TITLE_BAR), IDS_TITLE_BAR_NOTHING, IDS_TITLE_BAR_TIME_DATE,
                         (int)titleBar);
    SetDlgItemTextW(dlg, IDC_TWEAK_HOME_PAGE, ReadHomePage().c_str());
}

BOOL CSystemTweaks::WriteCheck(HWND dlg, int id, Key key, const wchar_t* name)
{
    return WriteDword(CTweakKey(key).Get(), name, IsDlgButtonChecked(dlg, id) == BST_CHECKED);
}

void CSystemTweaks::OnOK(HWND dlg)
{
    if (IsDlgButtonChecked(dlg, IDC_TWEAK_TODAY_ORDER) == BST_CHECKED) {
        RenumberTodayItems();
        m_bResetNeeded = TRUE;
    }
    if (m_bResetNeeded)
        ResMessageBox(dlg, IDS_TWEAKS_TITLE, IDS_TWEAKS_RESET_NEEDED, MB_OK | MB_ICONINFORMATION);
    wchar_t url[kUrlChars] = L"";
    GetDlgItemTextW(dlg, IDC_TWEAK_HOME_PAGE, url, kUrlChars);
    WriteHomePage(url);
    m_settings.SaveOptions();
}

INT_PTR CSystemTweaks::DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (OnFrameMessage(dlg, msg, wParam))
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(dlg);
        return FALSE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK(dlg);
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, 2);
        return TRUE;
    case IDC_TWEAK_CLEARTYPE:
        if (WriteCheck(dlg, IDC_TWEAK_CLEARTYPE, KEY_SHELL_USER, L"Cleartype"))
            m_dwClearType = IsDlgButtonChecked(dlg, IDC_TWEAK_CLEARTYPE) == BST_CHECKED;
        m_bResetNeeded = TRUE;
        break;
    case IDC_TWEAK_ANIMATE:
        if (WriteCheck(dlg, IDC_TWEAK_ANIMATE, KEY_GWE, L"Animate"))
            m_dwAnimate = IsDlgButtonChecked(dlg, IDC_TWEAK_ANIMATE) == BST_CHECKED;
        m_bResetNeeded = TRUE;
        break;
    case IDC_TWEAK_FONT: {
        HWND combo = GetDlgItem(dlg, IDC_TWEAK_FONT);
        int index = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
        wchar_t face[kFaceChars] = L"";
        if (index >= 0 && SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) < kFaceChars &&
            SendMessageW(combo, CB_GETLBTEXT, index, (LPARAM)face) > 0)
            SetSystemFont(face);
        m_bResetNeeded = TRUE;
        break;
    }
    case IDC_TWEAK_NO_LOW_BATTERY:
        WriteDword(CTweakKey(KEY_LOW_BATTERY).Get(), L"Options",
                   IsDlgButtonChecked(dlg, IDC_TWEAK_NO_LOW_BATTERY) == BST_CHECKED ? kRemoveLowBattery
                                                                                    : kShowLowBattery);
        break;
    case IDC_TWEAK_TITLE_BAR: {
        int index = (int)SendDlgItemMessageW(dlg, IDC_TWEAK_TITLE_BAR, CB_GETCURSEL, 0, 0);
        if (index >= 0)
            WriteDword(CTweakKey(KEY_SHELL_MACHINE).Get(), L"TBOpt", (DWORD)index);
        m_bResetNeeded = TRUE;
        break;
    }
    case IDC_TWEAK_HOME_PAGE:
        if (HIWORD(wParam) == EN_SETFOCUS)
            SipShowIM(SIPF_ON);
        else if (HIWORD(wParam) == EN_KILLFOCUS)
            SipShowIM(SIPF_OFF);
        break;
    }
    return FALSE;
}

void CSystemTweaks::RenumberTodayItems()
{
    HKEY items;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_ALL_ACCESS, &items) != ERROR_SUCCESS)
        return;
    struct Item {
        HKEY key;
        DWORD order;
    };
    std::vector<Item> kept;
    wchar_t name[64];
    for (DWORD i = 0; (int)kept.size() < kMaxTodayItems; ++i) {
        DWORD chars = 64;
        if (RegEnumKeyExW(items, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY key;
        if (RegOpenKeyExW(items, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            continue;
        DWORD order;
        if (RegReadDword(key, L"Order", order))
            kept.push_back({key, order});
        else
            RegCloseKey(key);
    }
    RegCloseKey(items);
    // A stable sort keeps equal orders in enumeration order.
    std::stable_sort(kept.begin(), kept.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (size_t j = 0; j < kept.size(); ++j) {
        WriteDword(kept[j].key, L"Order", (DWORD)(10 * (j + 1)));
        RegCloseKey(kept[j].key);
    }
}

std::wstring CSystemTweaks::ReadHomePage()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"";
    wchar_t url[kUrlChars] = L"";
    if (RegReadString(key, L"home", url, sizeof(url)) != ERROR_SUCCESS) {
        url[0] = 0;
        wchar_t name[kUrlChars];
        for (DWORD i = 0;; ++i) {
            DWORD chars = kUrlChars;
            if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (!_wcsnicmp(name, L"home", 4) && RegReadString(key, name, url, sizeof(url)) == ERROR_SUCCESS)
                break;
            url[0] = 0;
        }
    }
    RegCloseKey(key);
    return url;
}

void CSystemTweaks::WriteHomePage(const wchar_t* url)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegWriteString(key, L"home", url);
    RegCloseKey(key);
}
