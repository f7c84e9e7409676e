#include "Dlg_OptionsPage.h"

#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_OptionsPage, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNextButton)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBackButton)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_OptionsPage::CDlg_OptionsPage(UINT nIDTemplate, UINT nTitle, UINT nSubtitle)
    : CDialog(nIDTemplate, NULL),
      m_nTitle(nTitle),
      m_nSubtitle(nSubtitle)
{
}

void CDlg_OptionsPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
}

void CDlg_OptionsPage::LayOut(UINT nIconLo, UINT nIconHi, std::initializer_list<DLGLAYOUTITEM> portrait,
                              std::initializer_list<DLGLAYOUTITEM> landscape,
                              std::initializer_list<DLGLAYOUTITEM> square)
{
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, nIconLo, nIconHi, portrait, landscape, square, &header);
    SetWindowText(PageTitle());
}

CString CDlg_OptionsPage::PageTitle() const { return LoadResString(m_nTitle); }

CString CDlg_OptionsPage::PageSubtitle() const { return LoadResString(m_nSubtitle); }

void CDlg_OptionsPage::OnPaint() { ModuleDlg::PaintTitle(this, m_layout, PageTitle(), PageSubtitle(), FALSE); }

void CDlg_OptionsPage::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_OptionsPage::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_OptionsPage::OnNextButton() { OnNext(); }

void CDlg_OptionsPage::OnBackButton() { EndDialog(MODULE_END_BACK); }

void CDlg_OptionsPage::OnCancelButton() { EndDialog(IDCANCEL); }
