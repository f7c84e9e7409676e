#include "Dlg_FSCollect_RuleSet.h"

#include "AppLog.h"
#include "EditorPage.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_FSCollect_RuleSet, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_EN_CHANGE(IDC_FSC_SET_NAME, OnNameChange)
    ON_CONTROL(EN_KILLFOCUS, IDC_FSC_SET_NAME, OnNameLeft)
    ON_CBN_EDITCHANGE(IDC_FSC_SET_FOLDER, OnFolderEdit)
    ON_EN_SETFOCUS(IDC_FSC_SET_NAME, OnTextFocus)
    ON_CBN_SETFOCUS(IDC_FSC_SET_FOLDER, OnTextFocus)
    ON_CBN_SETFOCUS(IDC_FSC_SET_MASK, OnTextFocus)
END_MESSAGE_MAP()

CDlg_FSCollect_RuleSet::CDlg_FSCollect_RuleSet() : CDialog(IDD_FSC_RULESET, NULL), m_pFSCollect(NULL) {}

CDlg_FSCollect_RuleSet::~CDlg_FSCollect_RuleSet() {}

BOOL CDlg_FSCollect_RuleSet::OnInitDialog()
{
    AppLogTrace(L"CDlg_FSCollect_RuleSet::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_cmbFolder.SubclassDlgItem(IDC_FSC_SET_FOLDER, this);
    m_cmbMask.SubclassDlgItem(IDC_FSC_SET_MASK, this);
    // Off portrait each label stands beside its field.
    EditorPage::Init(this, m_btnCancel, m_btnBack, m_btnNext, m_layout, IDS_FSC_RULESET_TITLE,
                     {
                         {IDC_FSC_SET_NAME_LABEL, 8, 24, 147, 10, 0, NULL, 0},
                         {IDC_FSC_SET_NAME, 8, 35, 147, 12, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER_LABEL, 8, 51, 147, 10, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER, 8, 62, 147, 100, 0, NULL, 0},
                         {IDC_FSC_SET_MASK_LABEL, 8, 79, 147, 10, 0, NULL, 0},
                         {IDC_FSC_SET_MASK, 8, 90, 147, 100, 0, NULL, 0},
                         {IDC_FSC_SET_ENABLE, 8, 108, 147, 12, 0, NULL, 0},
                     },
                     {
                         {IDC_FSC_SET_NAME_LABEL, 8, 26, 62, 10, 0, NULL, 0},
                         {IDC_FSC_SET_NAME, 72, 24, 136, 12, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER_LABEL, 8, 43, 62, 10, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER, 72, 41, 136, 60, 0, NULL, 0},
                         {IDC_FSC_SET_MASK_LABEL, 8, 60, 62, 10, 0, NULL, 0},
                         {IDC_FSC_SET_MASK, 72, 58, 136, 45, 0, NULL, 0},
                         {IDC_FSC_SET_ENABLE, 8, 77, 200, 12, 0, NULL, 0},
                     },
                     {
                         {IDC_FSC_SET_NAME_LABEL, 8, 26, 56, 10, 0, NULL, 0},
                         {IDC_FSC_SET_NAME, 66, 24, 89, 12, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER_LABEL, 8, 43, 56, 10, 0, NULL, 0},
                         {IDC_FSC_SET_FOLDER, 66, 41, 89, 60, 0, NULL, 0},
                         {IDC_FSC_SET_MASK_LABEL, 8, 60, 56, 10, 0, NULL, 0},
                         {IDC_FSC_SET_MASK, 66, 58, 89, 45, 0, NULL, 0},
                         {IDC_FSC_SET_ENABLE, 8, 77, 147, 12, 0, NULL, 0},
                     });
    m_btnBack.EnableWindow(FALSE);
    m_cmbFolder.SetOptions(EditorPage::FolderPickerOptions());
    int nMasks = 0;
    const LPCWSTR* pMasks = CFSCollect::GetFileMasks(&nMasks);
    for (int i = 0; i < nMasks; i++)
        m_cmbMask.AddString(pMasks[i]);
    m_btnCancel.SetFocus();
    if (m_pFSCollect == NULL) {
        AppLogErr(L"CDlg_FSCollect_Rules::OnInitDialog() m_pFSCollect is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SetDlgItemText(IDC_FSC_SET_NAME, m_pFSCollect->Name);
    m_cmbFolder.SetPath(m_pFSCollect->StartFolder, FALSE);
    // The mask is only shown, so it goes back exactly as it came.
    m_cmbMask.SetWindowText(m_pFSCollect->GlobalMask);
    CheckDlgButton(IDC_FSC_SET_ENABLE, m_pFSCollect->RuleSetEnabled ? BST_CHECKED : BST_UNCHECKED);
    UpdateControls();
    AppLogTrace(L"CDlg_FSCollect_RuleSet::OnInitDialog()");
    return FALSE;
}

CString CDlg_FSCollect_RuleSet::Text(int nID) const
{
    CString str;
    GetDlgItemText(nID, str);
    return str;
}

void CDlg_FSCollect_RuleSet::UpdateControls()
{
    m_btnNext.EnableWindow(!Text(IDC_FSC_SET_NAME).IsEmpty() && !Text(IDC_FSC_SET_FOLDER).IsEmpty() &&
                           !Text(IDC_FSC_SET_MASK).IsEmpty());
}

// The subtitle names the rule set as it is being typed.
void CDlg_FSCollect_RuleSet::OnNameChange()
{
    UpdateControls();
    if (m_pFSCollect)
        m_pFSCollect->SetName(Text(IDC_FSC_SET_NAME));
}

void CDlg_FSCollect_RuleSet::OnNameLeft()
{
    if (m_pFSCollect)
        m_pFSCollect->SetName(Text(IDC_FSC_SET_NAME));
    Invalidate();
}

void CDlg_FSCollect_RuleSet::OnFolderEdit() { UpdateControls(); }

void CDlg_FSCollect_RuleSet::OnTextFocus() { SipShowIM(SIPF_ON); }

void CDlg_FSCollect_RuleSet::OnNext()
{
    m_pFSCollect->SetName(Text(IDC_FSC_SET_NAME));
    m_pFSCollect->SetStartFolder(Text(IDC_FSC_SET_FOLDER));
    m_pFSCollect->SetFileMask(Text(IDC_FSC_SET_MASK));
    m_pFSCollect->RuleSetEnabled = IsDlgButtonChecked(IDC_FSC_SET_ENABLE) == BST_CHECKED;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_FSCollect_RuleSet::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_FSCollect_RuleSet::OnPaint()
{
    EditorPage::PaintTitle(this, m_layout, IDS_FSC_RULESET_TITLE, IDS_FSC_RULESET_SUBTITLE,
                           m_pFSCollect ? (LPCWSTR)m_pFSCollect->Name : NULL);
}

void CDlg_FSCollect_RuleSet::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_FSCollect_RuleSet::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
