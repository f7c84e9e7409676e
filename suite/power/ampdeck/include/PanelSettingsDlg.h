// CPanelSettingsDlg: the panel's settings page. It has no settings of its own:
// its buttons run the options dialogs of two Today items from their libraries.
#pragma once

#include "OrbWnd.h"

class CPanelSettingsDlg : public COrbWnd {
public:
    // Runs template 500 of the library with its options procedure (ordinal
    // 241), owned by this page; 0 when the library, the entry or the template is missing.
    int OpenOptions(const wchar_t* libraryPath);

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
};

// True for "\..." and "X:\..." paths: code is loaded only from where it is expected.
bool IsAbsoluteLibraryPath(const wchar_t* path);
