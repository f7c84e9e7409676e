// CAlertSoundSettings: the page (dialog 504) where the user sets how reminders
// sound: on or off, while muted or not, the sound of each kind among the
// device's "\Windows\*.wav", the volume mode, and how long a sound plays,
// repeats and keeps repeating. It reads the launcher's settings store on
// initialisation and writes it back when the page is stored.
#pragma once

#include "ToolPage.h"

class CAlertSoundSettings : public CToolPage {
public:
    explicit CAlertSoundSettings(CLauncherSettings& settings);

    virtual void OnInitDialog(HWND dlg);
    // Stores the page (OK and Cancel alike) and ends the dialog with the command.
    virtual void OnOK(HWND dlg, int command);
    INT_PTR DlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void FillSoundLists(HWND dlg);
};
