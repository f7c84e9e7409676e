// setup.dll: the entry points the device's package installer calls around
// copying and removing the suite's files. Every text comes from this
// library's string table in the user's language.
#include "QLCmn.h"
#include "SetupResource.h"

#include <string>

namespace {

// Device installer results.
const int kInstallContinue = 0;
const int kInstallCancel = 1;
const int kInstallExitDone = 0;
const int kUninstallContinue = 0;
const int kUninstallCancel = 1;

// The device takes the shell's key with a leading "\" as well.
const wchar_t kTaskBarKey[] = L"Software\\Microsoft\\Shell\\TaskBar";
const wchar_t kShellKey[] = L"SOFTWARE\\Microsoft\\Shell";
const wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
const wchar_t kLimitedClockValue[] = L"LimitedClock";
const wchar_t kTaskBarOptionsValue[] = L"TBOpt";
const wchar_t kEnabledValue[] = L"Enabled";
// Today items of the suite: the launcher's and the battery plug-in's.
const wchar_t kLauncherItem[] = L"Linkstrip";
const wchar_t kBatteryItem[] = L"Zemlo";
// Today items the suite's own take the place of.
const wchar_t* const kReplacedItems[] = {L"iPAQ Entertainment", L"TodayPanel", L"\"Tasks\"", L"\"Owner Info\""};
const wchar_t kSettingsKey[] = L"SOFTWARE\\Nexalor";
const wchar_t kTimeFormat[] = L"hh:mm:ss tt";
// wParam of the broadcast that tells the shell its settings changed.
const WPARAM kSettingChangeShell = 0xF2;

const wchar_t kInstalledMarker[] = L"\\windows\\zmhelp.htp";
const wchar_t kImageFolder[] = L"\\windows\\QLX";
const wchar_t kRuntimeLibrary[] = L"\\windows\\QLCmn.dll";
const wchar_t kParkedRuntimeLibrary[] = L"\\QLCmn.bak";
// The battery plug-in's logs in the installation folder.
const wchar_t* const kLogFiles[] = {L"\\LogBatt.dat", L"\\LogMem.dat", L"\\LogNetDl.dat", L"\\LogNetUl.dat",
                                    L"\\LogNetTT.dat"};

HINSTANCE g_hModule = nullptr;
int g_nLogPixelsX = 96;
int g_nLogPixelsY = 96;
CLocale g_Locale;
// The agreement text while its dialog runs.
std::wstring g_strAgreement;

int Scale(int n) { return (n * g_nLogPixelsX + 48) / 96; }

// A string of this library; empty when it is missing.
std::wstring LoadText(UINT id)
{
    const wchar_t* text = nullptr;
    int length = LoadStringW(g_hModule, id, (LPWSTR)&text, 0);
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

// A string in the user's language, in English when it has no translation:
// a missing translation must never silence a question.
std::wstring LocalText(UINT id)
{
    std::wstring text = LoadText(g_Locale.GetResourceID(id));
    return text.empty() ? LoadText(id) : text;
}

// Shows text and caption in the user's language (English where a translation
// is missing), at most 255 characters each; 0 without showing anything when
// either is missing in English too.
int ShowMessage(HWND owner, UINT textId, UINT captionId, UINT style)
{
    std::wstring text = LocalText(textId).substr(0, 255), caption = LocalText(captionId).substr(0, 255);
    if (text.empty() || caption.empty())
        return 0;
    return MessageBoxW(owner, text.c_str(), caption.c_str(), style);
}

// Writes a DWORD into a key that exists; a missing key is not created.
void WriteDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value, bool flush = false)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    if (flush)
        RegFlushKey(key);
    RegCloseKey(key);
}

bool KeyExists(HKEY parent, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::wstring AgreementText()
{
    std::wstring text;
    for (UINT id = IDS_SETUP_AGREEMENT_FIRST; id < IDS_SETUP_AGREEMENT_FIRST + IDS_SETUP_AGREEMENT_PIECES; ++id)
        text += LocalText(id);
    return text;
}

void LayOutAgreement(HWND dlg)
{
    HWND field = GetDlgItem(dlg, IDC_SETUP_AGREEMENT_TEXT);
    RECT rect;
    GetWindowRect(field, &rect);
    int limit = Scale(240);
    if (GetSystemMetrics(SM_CXSCREEN) > limit)
        rect.right += Scale(81);
    if (GetSystemMetrics(SM_CYSCREEN) > limit)
        rect.bottom += Scale(81);
    // The device's dialog sits below its title bar; its own coordinates are what count.
    MapWindowPoints(nullptr, dlg, (POINT*)&rect, 2);
    // A screen lower or narrower than the field keeps all of it on the dialog, the
    // template's margin around it; the text scrolls.
    RECT client;
    GetClientRect(dlg, &client);
    int margin = rect.left > 0 ? rect.left : 0;
    if (rect.right > client.right - margin)
        rect.right = client.right - margin;
    if (rect.bottom > client.bottom - margin)
        rect.bottom = client.bottom - margin;
    MoveWindow(field, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

INT_PTR CALLBACK AgreementProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        LayOutAgreement(dlg);
        SHMENUBARINFO bar = {sizeof(bar)};
        bar.hwndParent = dlg;
        bar.hInstRes = g_hModule;
        bar.nToolBarId = g_Locale.GetResourceID(IDR_SETUP_AGREEMENT_MENUBAR);
        if (!SHCreateMenuBar(&bar) && bar.nToolBarId != IDR_SETUP_AGREEMENT_MENUBAR) {
            bar.nToolBarId = IDR_SETUP_AGREEMENT_MENUBAR;
            SHCreateMenuBar(&bar);
        }
        SetDlgItemTextW(dlg, IDC_SETUP_AGREEMENT_TEXT, g_strAgreement.c_str());
        SetForegroundWindow(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDM_SETUP_AGREE:
            EndDialog(dlg, SETUP_AGREEMENT_ACCEPTED);
            return TRUE;
        case IDM_SETUP_DISAGREE:
        case IDCANCEL:
            EndDialog(dlg, SETUP_AGREEMENT_DECLINED);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        HDC screen = GetDC(nullptr);
        g_nLogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
        g_nLogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        g_hModule = module;
        g_Locale.Initialise();
    }
    return TRUE;
}

extern "C" {

int WINAPI Install_Init(HWND parent, BOOL, BOOL, LPCWSTR)
{
    HANDLE marker = CreateFileW(kInstalledMarker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (marker != INVALID_HANDLE_VALUE) {
        CloseHandle(marker);
        if (ShowMessage(parent, IDS_SETUP_ALREADY_INSTALLED, IDS_SETUP_INSTALL_CAPTION, MB_YESNO) == IDYES)
            return kInstallCancel;
    }
    g_strAgreement = AgreementText();
    INT_PTR result = g_Locale.LocalizedDialogBox(g_hModule, IDD_SETUP_AGREEMENT, nullptr, AgreementProc);
    g_strAgreement.clear();
    if (result != SETUP_AGREEMENT_ACCEPTED)
        return kInstallCancel;
    WriteDword(HKEY_LOCAL_MACHINE, kTaskBarKey, kLimitedClockValue, 0);
    return kInstallContinue;
}

int WINAPI Install_Exit(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD)
{
    HDC screen = GetDC(nullptr);
    bool square = GetDeviceCaps(screen, HORZRES) == GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // The battery item does not fit beside the others on a square screen.
    if (square)
        WriteDword(HKEY_LOCAL_MACHINE, (std::wstring(kTodayItemsKey) + L"\\" + kBatteryItem).c_str(), kEnabledValue, 0);
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_ALL_ACCESS, &items) == ERROR_SUCCESS) {
        for (const wchar_t* item : kReplacedItems)
            WriteDword(items, item, kEnabledValue, 0, true);
        RegFlushKey(items);
        RegCloseKey(items);
    }
    WriteDword(HKEY_LOCAL_MACHINE, kShellKey, kTaskBarOptionsValue, 1);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, kTimeFormat);
    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, kSettingChangeShell, 0);
    return kInstallExitDone;
}

int WINAPI Uninstall_Init(HWND parent, LPCWSTR installFolder)
{
    for (const wchar_t* log : kLogFiles)
        DeleteFileW((std::wstring(installFolder ? installFolder : L"") + log).c_str());
    COrbUtility::Instance()->DeleteFolderContents(kImageFolder);
    RemoveDirectoryW(kImageFolder);
    WriteDword(HKEY_LOCAL_MACHINE, kTaskBarKey, kLimitedClockValue, 1);

    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_ALL_ACCESS, &items) != ERROR_SUCCESS)
        return kUninstallContinue;
    bool launcher = KeyExists(items, kLauncherItem), battery = KeyExists(items, kBatteryItem);
    if (launcher || battery) {
        // The shell may hold the runtime library: it is parked until a reset
        // has unloaded the items, and the removal runs again then.
        MoveFileW(kRuntimeLibrary, kParkedRuntimeLibrary);
        SetFileAttributesW(kParkedRuntimeLibrary, FILE_ATTRIBUTE_ARCHIVE);
        if (launcher)
            COrbRegistry::RegDeleteKeyNT(items, kLauncherItem);
        if (battery)
            COrbRegistry::RegDeleteKeyNT(items, kBatteryItem);
        RegCloseKey(items);
        ShowMessage(parent, IDS_SETUP_SOFT_RESET, IDS_SETUP_UNINSTALL_CAPTION, MB_OK);
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
        return kUninstallCancel;
    }
    if (ShowMessage(parent, IDS_SETUP_DELETE_SETTINGS, IDS_SETUP_UNINSTALL_CAPTION, MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        HKEY settings = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &settings) == ERROR_SUCCESS) {
            COrbRegistry::RegDeleteKeyNT(settings, kLauncherItem);
            COrbRegistry::RegDeleteKeyNT(settings, kBatteryItem);
            RegCloseKey(settings);
        }
    }
    RegCloseKey(items);
    DeleteFileW(kParkedRuntimeLibrary);
    return kUninstallContinue;
}

}  // extern "C"
