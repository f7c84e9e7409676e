#include "Dlg_Relloc_Intro.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"

BEGIN_MESSAGE_MAP(CDlg_Relloc_Intro, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBackButton)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_Relloc_Intro::CDlg_Relloc_Intro()
    : CDialog(IDD_RELOC_INTRO, NULL),
      m_nIconHi(IDI_RELOC_INTRO_DEFAULT),
      m_nIconLo(IDI_RELOC_INTRO_DEFAULT)
{
}

BOOL CDlg_Relloc_Intro::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relloc_Intro::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_btnCancel.SubclassDlgItem(IDC_HDR_CANCEL, this);
    m_btnBack.SubclassDlgItem(IDC_HDR_BACK, this);
    m_btnNext.SubclassDlgItem(IDC_HDR_NEXT, this);
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, m_nIconLo, m_nIconHi, {{IDC_RELOC_INTRO_TEXT, 8, 29, 147, 125, 0, NULL, 0}},
                          {{IDC_RELOC_INTRO_TEXT, 8, 29, 200, 72, 0, NULL, 0}},
                          {{IDC_RELOC_INTRO_TEXT, 8, 29, 147, 72, 0, NULL, 0}}, &header);
    SetWindowText(m_strTitle);
    // The texts are arguments, shown as they are.
    SetDlgItemText(IDC_RELOC_INTRO_TEXT, m_strMessage);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Relloc_Intro::OnInitDialog()");
    return FALSE;
}

void CDlg_Relloc_Intro::OnPaint() { ModuleDlg::PaintTitle(this, m_layout, m_strTitle, m_strSubtitle, FALSE); }

void CDlg_Relloc_Intro::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Relloc_Intro::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Relloc_Intro::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Relloc_Intro::OnBackButton() { EndDialog(MODULE_END_BACK); }

void CDlg_Relloc_Intro::OnCancelButton() { EndDialog(IDCANCEL); }
