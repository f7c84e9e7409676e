#include "TitlePage.h"

#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"

namespace {

void FillCombo(HWND dlg, int id, std::initializer_list<const wchar_t*> texts, int selection)
{
    HWND combo = GetDlgItem(dlg, id);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const wchar_t* text : texts)
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text);
    SendMessageW(combo, CB_SETCURSEL, selection, 0);
}

}  // namespace

LRESULT CTitlePage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    CLauncherSettings& settings = LauncherShared().m_settings;
    settings.Load();
    FillCombo(hwnd, IDC_TITLE_SHOW, {L"Icons & Text", L"Icons Only", L"Text Only"}, settings.m_nTitleShow);
    FillCombo(hwnd, IDC_LARGE_TITLE, {L"Large View", L"Small View", L"No Title Bar"}, settings.m_nLargeTitle);
    CheckDlgButton(hwnd, IDC_USE_CURRENT_HEIGHT, settings.m_nUseCurrentHeight != 0);
    CheckDlgButton(hwnd, IDC_USE_TRANSITION, settings.m_nUseTransition != 0);
    return 1;
}

LRESULT CTitlePage::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    CLauncherSettings& settings = LauncherShared().m_settings;
    int id = LOWORD(wParam);
    if (EndOnDialogKey(hwnd, id))
        return 1;
    switch (id) {
    case IDC_USE_CURRENT_HEIGHT:
    case IDC_USE_TRANSITION: {
        (id == IDC_USE_CURRENT_HEIGHT ? settings.m_nUseCurrentHeight : settings.m_nUseTransition) = IsChecked(hwnd, id);
        m_bChanged = TRUE;
        return 1;
    }
    case IDC_TITLE_SHOW:
    case IDC_LARGE_TITLE: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return 0;
        int index = (int)SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
        if (index < 0)
            return 0;
        (id == IDC_TITLE_SHOW ? settings.m_nTitleShow : settings.m_nLargeTitle) = index;
        m_bChanged = TRUE;
        return 1;
    }
    }
    return 0;
}
