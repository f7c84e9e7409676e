// The log page of a program's settings sheet: the log folder in a folder
// picker beside the page's level boxes. The program gives the picker's id,
// the group a new folder marks and where its log folder is kept.
#pragma once

#include "DlgSettPage.h"
#include "FolderTreeCombo.h"

class CDlg_Sett_LogPage : public CDlg_Sett_Page {
public:
    CDlg_Sett_LogPage(const SETTSHEETINFO& sheet, const SETTPAGEINFO& info, const SETTBOX* pBoxes, int nFolderID,
                      DWORD dwFolderGroup);

    CFolderTreeCombo m_cmbFolder;

protected:
    // The program's stored log folder.
    virtual CString GetLogFolder() const = 0;
    virtual void SetLogFolder(LPCWSTR pszFolder) = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void LoadValues() override;
    BOOL OnKillActive() override;
    void OnPageOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The picker's text becomes the log folder when it names another folder;
    // the device's file systems take a name in any case.
    void CaptureFolder();

    const int m_nFolderID;
    const DWORD m_dwFolderGroup;
    DWORD* const m_pdwChanged;
};
