// The nine pages of corvanta's settings sheet. Each writes its changes into
// the process-wide settings at once and marks its group in g_dwSettChangeMask.
#pragma once

#include "SettChangeMask.h"
#include "DlgSettLogPage.h"

class CDlg_Sett_Startup : public CDlg_Sett_Page {
public:
    CDlg_Sett_Startup();
    // "QVRAutoStart.lnk" in the device's Startup folder.
    static std::wstring AutoStartLinkPath();

protected:
    void LoadValues() override;
    void OnBoxClicked(int nID) override;
};

class CDlg_Sett_Shell : public CDlg_Sett_Page {
public:
    CDlg_Sett_Shell();
};

class CDlg_Sett_Debug : public CDlg_Sett_LogPage {
public:
    CDlg_Sett_Debug();

protected:
    CString GetLogFolder() const override;
    void SetLogFolder(LPCWSTR pszFolder) override;
};

class CDlg_Sett_Scale_Def : public CDlg_Sett_Page {
public:
    CDlg_Sett_Scale_Def();

    CComboBox m_cmbUp, m_cmbDown, m_cmbMax;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    BOOL OnKillActive() override;
    void OnPageOK() override;

private:
    // Takes three ordered thresholds, or puts back 45, 55 and 70.
    void CaptureThresholds();
};

class CDlg_Sett_Scale_AVGN : public CDlg_Sett_Page {
public:
    CDlg_Sett_Scale_AVGN();

    CComboBox m_cmbDecay;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    void OnListChanged(int nID) override;
};

class CDlg_Sett_Advanced : public CDlg_Sett_Page {
public:
    CDlg_Sett_Advanced();
};

class CDlg_Sett_XScale : public CDlg_Sett_Page {
public:
    CDlg_Sett_XScale();
};

class CDlg_Sett_Sounds : public CDlg_Sett_Page {
public:
    CDlg_Sett_Sounds();
};

class CDlg_Sett_Btn_Ctrl : public CDlg_Sett_Page {
public:
    CDlg_Sett_Btn_Ctrl();

protected:
    void UpdateControls() override;
    void OnBoxClicked(int nID) override;
};
