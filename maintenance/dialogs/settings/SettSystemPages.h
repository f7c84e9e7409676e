// The settings pages of the log, privacy, safe mode and the uninstaller.
#pragma once

#include "FolderTreeCombo.h"
#include "SettingsDirty.h"

class CDlg_Sett_Debug : public CDlg_Sett_Page {
public:
    CDlg_Sett_Debug();
    CFolderTreeCombo m_cmbFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPageOK() override;
    void OnListChanged(int nID) override;
    int TitleStyle() const override;
    // The picker's text into AppLog_Folder when it differs.
    void StoreFolder();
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
