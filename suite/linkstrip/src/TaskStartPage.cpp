#include "TaskStartPage.h"

#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"

#include <string>

namespace {

// The close timer's choices in minutes; a stored value not among them shows the last.
const int kCloseMinutes[] = {0, 1, 5, 10, 20, 30, 60, 120, 180};
const int kCloseChoices = sizeof(kCloseMinutes) / sizeof(kCloseMinutes[0]);

}  // namespace

void CTaskStartPage::EnableTaskControls(HWND hwnd, BOOL enable)
{
    for (int id : {IDC_TAP_X_CLOSES, IDC_SHOW_SYNC, IDC_AUTO_CLOSE_LABEL, IDC_AUTO_CLOSE_UNIT, IDC_AUTO_CLOSE})
        EnableWindow(GetDlgItem(hwnd, id), enable);
}

void CTaskStartPage::EnableStartControls(HWND hwnd, BOOL enable)
{
    for (int id : {IDC_TAP_N_HOLD, IDC_OLD_START})
        EnableWindow(GetDlgItem(hwnd, id), enable);
}

LRESULT CTaskStartPage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    CLauncherSettings& settings = LauncherShared().m_settings;
    CheckDlgButton(hwnd, IDC_TASK_BUTTON, settings.m_nCloseWindow != 0);
    CheckDlgButton(hwnd, IDC_TAP_X_CLOSES, settings.m_nTapXCloses != 0);
    CheckDlgButton(hwnd, IDC_SHOW_SYNC, settings.m_nShowSync != 0);
    EnableTaskControls(hwnd, settings.m_nCloseWindow != 0);
    CheckDlgButton(hwnd, IDC_SHOW_START, settings.m_nShowStart != 0);
    CheckDlgButton(hwnd, IDC_TAP_N_HOLD, settings.m_nTapNHold != 0);
    CheckDlgButton(hwnd, IDC_OLD_START, settings.m_nStartTransparent != 0);
    EnableStartControls(hwnd, settings.m_nShowStart != 0);

    HWND combo = GetDlgItem(hwnd, IDC_AUTO_CLOSE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int shown = kCloseChoices - 1;
    for (int i = 0; i < kCloseChoices; ++i) {
        int at = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)std::to_wstring(kCloseMinutes[i]).c_str());
        SendMessageW(combo, CB_SETITEMDATA, at, kCloseMinutes[i]);
        if (kCloseMinutes[i] == settings.m_nAutoCloseMinutes)
            shown = i;
    }
    SendMessageW(combo, CB_SETCURSEL, shown, 0);
    return 1;
}

LRESULT CTaskStartPage::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    CLauncherSettings& settings = LauncherShared().m_settings;
    int id = LOWORD(wParam);
    if (EndOnDialogKey(hwnd, id))
        return 1;
    switch (id) {
    case IDC_TASK_BUTTON:
        settings.m_nCloseWindow = IsChecked(hwnd, id);
        EnableTaskControls(hwnd, settings.m_nCloseWindow);
        break;
    case IDC_SHOW_START:
        settings.m_nShowStart = IsChecked(hwnd, id);
        EnableStartControls(hwnd, settings.m_nShowStart);
        break;
    case IDC_TAP_X_CLOSES:
        settings.m_nTapXCloses = IsChecked(hwnd, id);
        break;
    case IDC_SHOW_SYNC:
        settings.m_nShowSync = IsChecked(hwnd, id);
        break;
    case IDC_TAP_N_HOLD:
        settings.m_nTapNHold = IsChecked(hwnd, id);
        break;
    case IDC_OLD_START:
        settings.m_nStartTransparent = IsChecked(hwnd, id);
        break;
    case IDC_AUTO_CLOSE: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return 0;
        int index = (int)SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
        if (index < 0)
            return 0;
        settings.m_nAutoCloseMinutes = (int)SendDlgItemMessageW(hwnd, id, CB_GETITEMDATA, index, 0);
        break;
    }
    default:
        return 0;
    }
    m_bChanged = TRUE;
    return 1;
}
