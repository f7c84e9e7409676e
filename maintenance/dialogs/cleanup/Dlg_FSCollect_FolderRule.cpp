#include "Dlg_FSCollect_FolderRule.h"

#include "AppLog.h"
#include "EditorPage.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "VolumeList.h"

BEGIN_MESSAGE_MAP(CDlg_FSCollect_FolderRule, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
    ON_BN_CLICKED(IDC_FSC_RULE_OK, OnOKButton)
    ON_BN_CLICKED(IDC_FSC_RULE_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_FSC_RULE_FILES_IN_SUBFOLDERS, OnChange)
    ON_BN_CLICKED(IDC_FSC_RULE_SUBFOLDERS, OnChange)
    ON_BN_CLICKED(IDC_FSC_RULE_ROOT, OnChange)
    ON_BN_CLICKED(IDC_FSC_RULE_EMPTY_ONLY, OnChange)
    ON_EN_CHANGE(IDC_FSC_RULE_NAME, OnChange)
    ON_CBN_EDITCHANGE(IDC_FSC_RULE_FOLDER, OnChange)
    ON_EN_SETFOCUS(IDC_FSC_RULE_NAME, OnTextFocus)
    ON_CBN_SETFOCUS(IDC_FSC_RULE_FOLDER, OnTextFocus)
END_MESSAGE_MAP()

CDlg_FSCollect_FolderRule::CDlg_FSCollect_FolderRule()
    : CDialog(IDD_FSC_FOLDER_RULE, NULL),
      m_bExclude(FALSE),
      m_bRuleValid(FALSE)
{
    FSCEXTPARAMS none = {};
    m_Rule.bEnable = 1;
    m_Rule.strFolder = L"\\";
    m_Rule.bIncludeFilesInSubfolders = 1;
    m_Rule.bIncludeSubFolders = 1;
    m_Rule.bIncludeRootFolder = 0;
    m_Rule.bEmptyFoldersOnly = 0;
    m_Rule.dwParams = 0;
    m_Rule.ExtParams = none;
}

CDlg_FSCollect_FolderRule::~CDlg_FSCollect_FolderRule() {}

BOOL CDlg_FSCollect_FolderRule::OnInitDialog()
{
    AppLogTrace(L"CDlg_FSCollect_FolderRule::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDC_FSC_RULE_OK, this);
    m_btnCancel.SubclassDlgItem(IDC_FSC_RULE_CANCEL, this);
    m_cmbFolder.SubclassDlgItem(IDC_FSC_RULE_FOLDER, this);
    ModuleDlg::InitLayout(this, m_layout, m_bExclude ? IDI_FSC_FOLDER_EXCLUDE_LO : IDI_FSC_FOLDER_INCLUDE_LO,
                          m_bExclude ? IDI_FSC_FOLDER_EXCLUDE_HI : IDI_FSC_FOLDER_INCLUDE_HI,
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 24, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 39, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 8, 50, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER_LABEL, 8, 65, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER, 8, 76, 147, 100, 0, NULL, 0},
                              {IDC_FSC_RULE_FILES_IN_SUBFOLDERS, 8, 93, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_SUBFOLDERS, 8, 106, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_ROOT, 8, 119, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_EMPTY_ONLY, 8, 132, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 159, 76, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 81, 159, 76, 17, 0, NULL, 0},
                          },
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 22, 200, 11, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 37, 60, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 70, 35, 138, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER_LABEL, 8, 52, 60, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER, 70, 50, 138, 50, 0, NULL, 0},
                              {IDC_FSC_RULE_FILES_IN_SUBFOLDERS, 8, 66, 114, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_SUBFOLDERS, 124, 66, 84, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_ROOT, 8, 81, 114, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_EMPTY_ONLY, 124, 81, 84, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 105, 102, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 108, 105, 102, 17, 0, NULL, 0},
                          },
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 21, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 34, 50, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 60, 32, 95, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER_LABEL, 8, 47, 50, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_FOLDER, 60, 45, 95, 50, 0, NULL, 0},
                              {IDC_FSC_RULE_FILES_IN_SUBFOLDERS, 8, 62, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_SUBFOLDERS, 8, 72, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_ROOT, 8, 82, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_EMPTY_ONLY, 8, 92, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 105, 76, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 81, 105, 76, 17, 0, NULL, 0},
                          },
                          NULL);
    SetWindowText(LoadResString(m_bExclude ? IDS_FSC_FOLDER_EXCLUDE_TITLE : IDS_FSC_FOLDER_INCLUDE_TITLE));
    m_cmbFolder.SetOptions(EditorPage::FolderPickerOptions());
    m_cmbFolder.SetPath(m_Rule.strFolder, FALSE);
    CheckDlgButton(IDC_FSC_RULE_ENABLE, m_Rule.bEnable ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_FSC_RULE_NAME, m_Rule.strRuleName);
    CheckDlgButton(IDC_FSC_RULE_SUBFOLDERS, m_Rule.bIncludeSubFolders ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FSC_RULE_EMPTY_ONLY, m_Rule.bEmptyFoldersOnly ? BST_CHECKED : BST_UNCHECKED);
    // An exclude rule reaches its whole tree: root and empty-only do not apply.
    CheckDlgButton(IDC_FSC_RULE_FILES_IN_SUBFOLDERS,
                   !m_bExclude && m_Rule.bIncludeFilesInSubfolders ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FSC_RULE_ROOT, !m_bExclude && m_Rule.bIncludeRootFolder ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_FSC_RULE_ROOT)->EnableWindow(!m_bExclude);
    GetDlgItem(IDC_FSC_RULE_EMPTY_ONLY)->EnableWindow(!m_bExclude);
    m_btnCancel.SetFocus();
    UpdateControls();
    AppLogTrace(L"CDlg_FSCollect_FolderRule::OnInitDialog()");
    return FALSE;
}

void CDlg_FSCollect_FolderRule::UpdateControls()
{
    CString strName, strFolder;
    GetDlgItemText(IDC_FSC_RULE_NAME, strName);
    m_cmbFolder.GetWindowText(strFolder);
    BOOL bEmptyOnly = IsTicked(IDC_FSC_RULE_EMPTY_ONLY);
    BOOL bReach = IsTicked(IDC_FSC_RULE_ROOT) || IsTicked(IDC_FSC_RULE_SUBFOLDERS) ||
                  (!bEmptyOnly && IsTicked(IDC_FSC_RULE_FILES_IN_SUBFOLDERS));
    m_bRuleValid = !strName.IsEmpty() && !strFolder.IsEmpty() && bReach;
    m_btnOK.EnableWindow(m_bRuleValid);
    GetDlgItem(IDC_FSC_RULE_FILES_IN_SUBFOLDERS)->EnableWindow(!bEmptyOnly);
}

void CDlg_FSCollect_FolderRule::OnChange() { UpdateControls(); }

void CDlg_FSCollect_FolderRule::OnTextFocus() { SipShowIM(SIPF_ON); }

// Enter arrives here too: an invalid rule keeps the dialog open rather than
// closing it with an edit the caller would drop.
void CDlg_FSCollect_FolderRule::OnOK()
{
    UpdateControls();
    if (!m_bRuleValid) {
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    GetDlgItemText(IDC_FSC_RULE_NAME, m_Rule.strRuleName);
    m_cmbFolder.GetWindowText(m_Rule.strFolder);
    m_Rule.bEnable = IsTicked(IDC_FSC_RULE_ENABLE);
    m_Rule.bIncludeFilesInSubfolders = IsTicked(IDC_FSC_RULE_FILES_IN_SUBFOLDERS);
    m_Rule.bIncludeSubFolders = IsTicked(IDC_FSC_RULE_SUBFOLDERS);
    m_Rule.bIncludeRootFolder = IsTicked(IDC_FSC_RULE_ROOT);
    m_Rule.bEmptyFoldersOnly = IsTicked(IDC_FSC_RULE_EMPTY_ONLY);
    EndDialog(IDOK);
}

void CDlg_FSCollect_FolderRule::OnOKButton() { OnOK(); }

void CDlg_FSCollect_FolderRule::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_FSCollect_FolderRule::OnPaint()
{
    ModuleDlg::PaintTitle(
        this, m_layout, LoadResString(m_bExclude ? IDS_FSC_FOLDER_EXCLUDE_TITLE : IDS_FSC_FOLDER_INCLUDE_TITLE),
        LoadResString(m_bExclude ? IDS_FSC_FOLDER_EXCLUDE_SUBTITLE : IDS_FSC_FOLDER_INCLUDE_SUBTITLE), FALSE);
}

void CDlg_FSCollect_FolderRule::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_FSCollect_FolderRule::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

BOOL CDlg_FSCollect_FolderRule::OnHelpInfo(HELPINFO*)
{
    ShowHelp(L"fldr_rules.htm", L"");
    return TRUE;
}
