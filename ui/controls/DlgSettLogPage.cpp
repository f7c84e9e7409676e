#include "DlgSettLogPage.h"

#include "ScreenMetrics.h"

#include <ce/shell.h>

namespace {

// Folders only, of every attribute, with 32- or 16-pixel pictures.
const DWORD kFolderOptionsHiRes = 0xF02, kFolderOptionsLoRes = 0xF03;

}  // namespace

CDlg_Sett_LogPage::CDlg_Sett_LogPage(const SETTSHEETINFO& sheet, const SETTPAGEINFO& info, const SETTBOX* pBoxes,
                                     int nFolderID, DWORD dwFolderGroup)
    : CDlg_Sett_Page(sheet, info, pBoxes),
      m_nFolderID(nFolderID),
      m_dwFolderGroup(dwFolderGroup),
      m_pdwChanged(sheet.pdwChanged)
{
}

void CDlg_Sett_LogPage::DoDataExchange(CDataExchange* pDX)
{
    CDlg_Sett_Page::DoDataExchange(pDX);
    DDX_Control(pDX, m_nFolderID, m_cmbFolder);
}

void CDlg_Sett_LogPage::LoadValues()
{
    m_cmbFolder.SetOptions(IsHiResScreen() == 1 ? kFolderOptionsHiRes : kFolderOptionsLoRes);
    m_cmbFolder.SetPath(GetLogFolder(), FALSE);
    CDlg_Sett_Page::LoadValues();
}

void CDlg_Sett_LogPage::CaptureFolder()
{
    CString strText;
    m_cmbFolder.GetWindowText(strText);
    if (strText.CompareNoCase(GetLogFolder()) == 0)
        return;
    SetLogFolder(strText);
    *m_pdwChanged |= m_dwFolderGroup;
}

BOOL CDlg_Sett_LogPage::OnKillActive()
{
    CaptureFolder();
    return CDlg_Sett_Page::OnKillActive();
}

void CDlg_Sett_LogPage::OnPageOK()
{
    CaptureFolder();
    CDlg_Sett_Page::OnPageOK();
}

BOOL CDlg_Sett_LogPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != m_nFolderID)
        return CDlg_Sett_Page::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case CBN_SETFOCUS:
        // The page never gives the picker the focus itself: every focus is
        // the user's, who comes to type.
        SipShowIM(SIPF_ON);
        break;
    case CBN_SELCHANGE:
        CaptureFolder();
        break;
    case CBN_EDITCHANGE: {
        // A folder picked in the tree counts at once; typed text when the
        // page is left.
        CString strText;
        m_cmbFolder.GetWindowText(strText);
        if (strText == m_cmbFolder.GetPath())
            CaptureFolder();
        break;
    }
    default:
        return CDlg_Sett_Page::OnCommand(wParam, lParam);
    }
    return TRUE;
}
