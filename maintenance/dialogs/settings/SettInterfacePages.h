// The settings pages of how tarnwell looks and reacts: module activation and
// fonts, the button look, the progress bars and the event sounds.
#pragma once

#include "SettingsDirty.h"

class CDlg_Sett_Shell : public CDlg_Sett_Page {
public:
    CDlg_Sett_Shell();
};

class CDlg_Sett_Btn_Ctrl : public CDlg_Sett_Page {
public:
    CDlg_Sett_Btn_Ctrl();

protected:
    // Also shows the new look on this page's own buttons at once.
    void UpdateControls() override;
};

class CDlg_Sett_Prg_Ctrl : public CDlg_Sett_Page {
public:
    CDlg_Sett_Prg_Ctrl();

protected:
    void UpdateControls() override;
};

class CDlg_Sett_Sounds : public CDlg_Sett_Page {
public:
    CDlg_Sett_Sounds();
};
