// The settings pages of the log, privacy, safe mode and the uninstaller.
#pragma once

#include "DlgSettLogPage.h"
#include "SettingsDirty.h"

class CDlg_Sett_Debug : public CDlg_Sett_LogPage {
public:
    CDlg_Sett_Debug();

protected:
    CString GetLogFolder() const override;
    void SetLogFolder(LPCWSTR pszFolder) override;
    int TitleStyle() const override;
};

class CDlg_Sett_Delete : public CDlg_Sett_Page {
public:
    CDlg_Sett_Delete();
};

class CDlg_Sett_SafeMode : public CDlg_Sett_Page {
public:
    CDlg_Sett_SafeMode();
};

class CDlg_Sett_Uninstall : public CDlg_Sett_Page {
public:
    CDlg_Sett_Uninstall();

protected:
    void UpdateControls() override;
};
