#include "Dlg_FSCollect_FileRule.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_FSCollect_FileRule, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_FSC_RULE_OK, OnOKButton)
    ON_BN_CLICKED(IDC_FSC_RULE_CANCEL, OnCancelButton)
    ON_EN_CHANGE(IDC_FSC_RULE_NAME, OnChange)
    ON_CBN_EDITCHANGE(IDC_FSC_RULE_MASK, OnChange)
    ON_CBN_SELCHANGE(IDC_FSC_RULE_MASK, OnMaskChosen)
    ON_EN_SETFOCUS(IDC_FSC_RULE_NAME, OnTextFocus)
    ON_CBN_SETFOCUS(IDC_FSC_RULE_MASK, OnTextFocus)
END_MESSAGE_MAP()

CDlg_FSCollect_FileRule::CDlg_FSCollect_FileRule()
    : CDialog(IDD_FSC_FILE_RULE, NULL),
      m_bExclude(FALSE),
      m_bRuleValid(FALSE)
{
    FSCEXTPARAMS none = {};
    m_Rule.bEnable = 1;
    m_Rule.strFileSpec = L"*";
    m_Rule.dwParams = 0;
    m_Rule.ExtParams = none;
}

CDlg_FSCollect_FileRule::~CDlg_FSCollect_FileRule() {}

BOOL CDlg_FSCollect_FileRule::OnInitDialog()
{
    AppLogTrace(L"CDlg_FSCollect_FileRule::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDC_FSC_RULE_OK, this);
    m_btnCancel.SubclassDlgItem(IDC_FSC_RULE_CANCEL, this);
    m_cmbMask.SubclassDlgItem(IDC_FSC_RULE_MASK, this);
    ModuleDlg::InitLayout(this, m_layout, m_bExclude ? IDI_FSC_FILE_EXCLUDE_LO : IDI_FSC_FILE_INCLUDE_LO,
                          m_bExclude ? IDI_FSC_FILE_EXCLUDE_HI : IDI_FSC_FILE_INCLUDE_HI,
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 24, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 39, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 8, 50, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK_LABEL, 8, 65, 147, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK, 8, 76, 147, 100, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 159, 76, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 81, 159, 76, 17, 0, NULL, 0},
                          },
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 24, 200, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 43, 60, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 70, 41, 138, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK_LABEL, 8, 61, 60, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK, 70, 59, 138, 45, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 105, 102, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 108, 105, 102, 17, 0, NULL, 0},
                          },
                          {
                              {IDC_FSC_RULE_ENABLE, 8, 24, 147, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME_LABEL, 8, 43, 50, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_NAME, 60, 41, 95, 12, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK_LABEL, 8, 61, 50, 10, 0, NULL, 0},
                              {IDC_FSC_RULE_MASK, 60, 59, 95, 45, 0, NULL, 0},
                              {IDC_FSC_RULE_CANCEL, 3, 105, 76, 17, 0, NULL, 0},
                              {IDC_FSC_RULE_OK, 81, 105, 76, 17, 0, NULL, 0},
                          },
                          NULL);
    SetWindowText(LoadResString(m_bExclude ? IDS_FSC_FILE_EXCLUDE_TITLE : IDS_FSC_FILE_INCLUDE_TITLE));
    int nMasks = 0;
    const LPCWSTR* pMasks = CFSCollect::GetFileMasks(&nMasks);
    for (int i = 0; i < nMasks; i++)
        m_cmbMask.AddString(pMasks[i]);
    CheckDlgButton(IDC_FSC_RULE_ENABLE, m_Rule.bEnable ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_FSC_RULE_NAME, m_Rule.strRuleName);
    // Only an exact entry is selected: a prefix match would turn "*.d" into
    // "*.dat" behind the user's back.
    int nExact = m_cmbMask.FindStringExact(-1, m_Rule.strFileSpec);
    if (nExact >= 0)
        m_cmbMask.SetCurSel(nExact);
    else
        m_cmbMask.SetWindowText(m_Rule.strFileSpec);
    UpdateControls();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_FSCollect_FileRule::OnInitDialog()");
    return FALSE;
}

CString CDlg_FSCollect_FileRule::MaskText() const
{
    CString str;
    m_cmbMask.GetWindowText(str);
    return str;
}

void CDlg_FSCollect_FileRule::UpdateControls()
{
    CString strName;
    GetDlgItemText(IDC_FSC_RULE_NAME, strName);
    m_bRuleValid = !strName.IsEmpty() && !MaskText().IsEmpty();
    m_btnOK.EnableWindow(m_bRuleValid);
}

void CDlg_FSCollect_FileRule::OnChange() { UpdateControls(); }

// The choice is not in the edit part yet when the list reports it.
void CDlg_FSCollect_FileRule::OnMaskChosen()
{
    int nSel = m_cmbMask.GetCurSel();
    if (nSel >= 0) {
        CString str;
        m_cmbMask.GetLBText(nSel, str);
        m_cmbMask.SetWindowText(str);
    }
    UpdateControls();
}

void CDlg_FSCollect_FileRule::OnTextFocus() { SipShowIM(SIPF_ON); }

// Enter arrives here too: an invalid rule keeps the dialog open.
void CDlg_FSCollect_FileRule::OnOK()
{
    UpdateControls();
    if (!m_bRuleValid) {
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    m_Rule.bEnable = IsDlgButtonChecked(IDC_FSC_RULE_ENABLE) == BST_CHECKED;
    m_Rule.strFileSpec = MaskText();
    GetDlgItemText(IDC_FSC_RULE_NAME, m_Rule.strRuleName);
    EndDialog(IDOK);
}

void CDlg_FSCollect_FileRule::OnOKButton() { OnOK(); }

void CDlg_FSCollect_FileRule::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_FSCollect_FileRule::OnPaint()
{
    ModuleDlg::PaintTitle(
        this, m_layout, LoadResString(m_bExclude ? IDS_FSC_FILE_EXCLUDE_TITLE : IDS_FSC_FILE_INCLUDE_TITLE),
        LoadResString(m_bExclude ? IDS_FSC_FILE_EXCLUDE_SUBTITLE : IDS_FSC_FILE_INCLUDE_SUBTITLE), FALSE);
}

void CDlg_FSCollect_FileRule::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_FSCollect_FileRule::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
