#include "PanelSettingsDlg.h"

#include "AmpdeckResource.h"
#include "OrbString.h"
#include "QLLocale.h"

#include <cwctype>
#include <string>

namespace {

// The options procedure and template of a Today item's library.
const WORD kOptionsOrdinal = 241;
const WORD kOptionsTemplate = 500;
const wchar_t kBatteryItem[] = L"\\windows\\Zemlo.dll";
const wchar_t kLauncherItem[] = L"\\windows\\Linkstrip.dll";

void Log(const std::wstring& text) { OutputDebugStringW((L"ampdeck settings: " + text + L"\n").c_str()); }

}  // namespace

bool IsAbsoluteLibraryPath(const wchar_t* path)
{
    if (!path)
        return false;
    if (path[0] == L'\\')
        return true;
    return iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

LRESULT CPanelSettingsDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    CLocale locale;
    locale.Initialise();
    wchar_t prompt[256] = L"";
    if (COrbString::Instance()->StringCopy(prompt, locale.GetResourceID(IDS_SETTINGS_PROMPT), 256, m_hModule))
        SetDlgItemTextW(hwnd, IDC_SETTINGS_PROMPT, prompt);
    return TRUE;
}

LRESULT CPanelSettingsDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        EndDialog(hwnd, LOWORD(wParam));
        break;
    case IDC_BATTERY_OPTIONS:
        OpenOptions(kBatteryItem);
        break;
    case IDC_LAUNCHER_OPTIONS:
    case IDC_LAUNCHER_OPTIONS2:
        OpenOptions(kLauncherItem);
        break;
    }
    return TRUE;
}

int CPanelSettingsDlg::OpenOptions(const wchar_t* libraryPath)
{
    if (!IsAbsoluteLibraryPath(libraryPath)) {
        Log(L"no absolute path; nothing loaded");
        return 0;
    }
    // Each press loads the library again and keeps it: its dialog may leave work behind.
    HMODULE library = LoadLibraryW(libraryPath);
    if (!library) {
        Log(std::wstring(libraryPath) + L" is not installed");
        return 0;
    }
    DLGPROC procedure = (DLGPROC)GetProcAddress(library, MAKEINTRESOURCEA(kOptionsOrdinal));
    if (!procedure) {
        Log(std::wstring(libraryPath) + L" has no options entry");
        FreeLibrary(library);
        return 0;
    }
    if (!FindResourceW(library, MAKEINTRESOURCEW(kOptionsTemplate), RT_DIALOG)) {
        Log(std::wstring(libraryPath) + L" has no options dialog");
        FreeLibrary(library);
        return 0;
    }
    DialogBoxParamW(library, MAKEINTRESOURCEW(kOptionsTemplate), m_hWnd, procedure, (LPARAM)this);
    return 1;
}
