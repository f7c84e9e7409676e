// CWorldTimeSettingsDlg: the world clock's settings, two pages in a tab
// control: the four cities, and the waking and working hours with the
// download options. One object while the dialog is open.
#pragma once

#include "WorldTimeSettings.h"

#include <ceplatform.h>

#define WORLDTIME_SETTINGS_PAGES 2
#define WORLDTIME_PAGE_CITIES 0
#define WORLDTIME_PAGE_OTHER 1
#define WORLDTIME_HOUR_LISTS 4
#define WORLDTIME_CHANGED_FREQUENCY 4
// Where the suite's battery item learns that settings changed.
#define WORLDTIME_UPDATED_KEY L"SOFTWARE\\Nexalor\\Zemlo"
#define WORLDTIME_UPDATED_VALUE L"Updated"

class CWorldTimeSettingsDlg {
public:
    // Modal on template 101 of the module: IDOK after a save, IDCANCEL otherwise.
    static INT_PTR Run(HINSTANCE module, HWND owner);
    static CWorldTimeSettingsDlg* GetInstance() { return s_pInstance; }
    // The change bits of the last successful save.
    static DWORD LastChanges() { return s_dwLastChanges; }

    static INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
    static INT_PTR CALLBACK CitiesPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
    static INT_PTR CALLBACK OtherPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

    // Writes what changed; 0 on success, else the id of the error string (nothing written then).
    // bits: the WORLDTIME_CHANGED_* handed to the window.
    UINT SaveSettings(DWORD& bits);
    // A string of the module in the suite's language, else `fallback`.
    void Text(UINT id, const WCHAR* fallback, WCHAR* out, int chars) const;

    HWND m_hDlg;
    HWND m_hPages[WORLDTIME_SETTINGS_PAGES];
    HINSTANCE m_hModule;
    // How far each city list moved up to fit a short page; its colour band follows.
    int m_nCityShift[WORLDTIME_CITY_SLOTS];

private:
    explicit CWorldTimeSettingsDlg(HWND dlg);

    void OnInitDialog();
    void FillCities();
    void FillOther();
    // The hour lists share the Other page's width right of their labels.
    void WidenHourLists();
    // The city lists come closer together where the page is too short for them.
    void FitCityLists();
    void ShowPage(int page, bool show);
    void OnOk();
    // The item data of a list's selection; false without one.
    bool Selected(int page, int id, DWORD& data) const;

    static CWorldTimeSettingsDlg* s_pInstance;
    static HINSTANCE s_hRunModule;
    static DWORD s_dwLastChanges;
};
