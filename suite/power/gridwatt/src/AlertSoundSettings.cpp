#include "AlertSoundSettings.h"

#include "GridwattResource.h"
#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherUtility.h"

#include <cwchar>

namespace {

const int kSoundChars = 260;
const DWORD kMaxPlaySeconds = 59, kMaxRepeatMinutes = 30, kMaxStopMinutes = 120;
const int kSoundLists[] = {IDC_ALERT_CALENDAR_SOUND, IDC_ALERT_TASK_SOUND, IDC_ALERT_ALARM_SOUND};

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The stored name when a list item begins with it, else the first item stays.
void SelectSound(HWND dlg, int id, const wchar_t* name)
{
    SendDlgItemMessageW(dlg, id, CB_SELECTSTRING, 0, (LPARAM)name);
}

void ReadSound(HWND dlg, int id, wchar_t* target)
{
    HWND combo = GetDlgItem(dlg, id);
    LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    target[0] = 0;
    if (index != CB_ERR && SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) < kSoundChars)
        SendMessageW(combo, CB_GETLBTEXT, index, (LPARAM)target);
}

void ReadNumber(HWND dlg, int id, DWORD maximum, int& member)
{
    DWORD value;
    if (GetComboNumberChecked(dlg, id, 0, maximum, 1, value))
        member = (int)value;
}

}  // namespace

CAlertSoundSettings::CAlertSoundSettings(CLauncherSettings& settings) : CToolPage(settings, IDS_ALERT_TITLE) {}

void CAlertSoundSettings::FillSoundLists(HWND dlg)
{
    for (int id : kSoundLists)
        SendDlgItemMessageW(dlg, id, CB_RESETCONTENT, 0, 0);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(L"\\Windows\\*.wav", &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (wchar_t* dot = wcschr(fd.cFileName, L'.'))
                *dot = 0;
            for (int id : kSoundLists)
                SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, (LPARAM)fd.cFileName);
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    for (int id : kSoundLists)
        SendDlgItemMessageW(dlg, id, CB_SETCURSEL, 0, 0);
}

void CAlertSoundSettings::OnInitDialog(HWND dlg)
{
    m_settings.Load();
    InitFrame(dlg);
    CheckDlgButton(dlg, IDC_ALERT_ENABLE, m_settings.m_nReminderOn == 1);
    CheckDlgButton(dlg, IDC_ALERT_WHEN_MUTED, m_settings.m_nReminderWhenMuted == 1);
    FillSoundLists(dlg);
    SelectSound(dlg, IDC_ALERT_CALENDAR_SOUND, m_settings.m_pszSoundOrdinary);
    SelectSound(dlg, IDC_ALERT_TASK_SOUND, m_settings.m_pszSoundTask);
    SelectSound(dlg, IDC_ALERT_ALARM_SOUND, m_settings.m_pszSoundAlarm);
    FillComboFromStrings(GetDlgItem(dlg, IDC_ALERT_VOLUME), IDS_VOLUME_NORMAL, IDS_VOLUME_RISING,
                         m_settings.m_nVolumeMode);
    FillComboWithNumbers(GetDlgItem(dlg, IDC_ALERT_PLAY_SECONDS), 0, kMaxPlaySeconds, 1, m_settings.m_nPlayTime);
    FillComboWithNumbers(GetDlgItem(dlg, IDC_ALERT_REPEAT_MINUTES), 0, kMaxRepeatMinutes, 1,
                         m_settings.m_nRepeatInterval);
    FillComboWithNumbers(GetDlgItem(dlg, IDC_ALERT_STOP_MINUTES), 0, kMaxStopMinutes, 1, m_settings.m_nGiveUpTime);
}

void CAlertSoundSettings::OnOK(HWND dlg, int command)
{
    m_settings.m_nReminderOn = Checked(dlg, IDC_ALERT_ENABLE);
    m_settings.m_nReminderWhenMuted = Checked(dlg, IDC_ALERT_WHEN_MUTED);
    ReadSound(dlg, IDC_ALERT_CALENDAR_SOUND, m_settings.m_pszSoundOrdinary);
    ReadSound(dlg, IDC_ALERT_TASK_SOUND, m_settings.m_pszSoundTask);
    ReadSound(dlg, IDC_ALERT_ALARM_SOUND, m_settings.m_pszSoundAlarm);
    // A value the list could not show was stored as no selection: it becomes 0.
    LRESULT volume = SendDlgItemMessageW(dlg, IDC_ALERT_VOLUME, CB_GETCURSEL, 0, 0);
    m_settings.m_nVolumeMode = volume == CB_ERR ? 0 : (int)volume;
    ReadNumber(dlg, IDC_ALERT_PLAY_SECONDS, kMaxPlaySeconds, m_settings.m_nPlayTime);
    ReadNumber(dlg, IDC_ALERT_REPEAT_MINUTES, kMaxRepeatMinutes, m_settings.m_nRepeatInterval);
    ReadNumber(dlg, IDC_ALERT_STOP_MINUTES, kMaxStopMinutes, m_settings.m_nGiveUpTime);
    m_settings.SaveOptions();
    EndDialog(dlg, command);
}

INT_PTR CAlertSoundSettings::DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (OnFrameMessage(dlg, msg, wParam))
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            OnOK(dlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
