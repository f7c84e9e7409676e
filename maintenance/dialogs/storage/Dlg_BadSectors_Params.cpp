#include "Dlg_BadSectors_Params.h"

#include "AppLog.h"
#include "Cfg.h"
#include "EngineSettings.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_BadSectors_Params, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_BadSectors_Params::CDlg_BadSectors_Params() : CDialog(IDD_BADSECT_PARAMS, NULL), m_bWriteTest(0), m_bReadTest(0) {}

CDlg_BadSectors_Params::~CDlg_BadSectors_Params() {}

void CDlg_BadSectors_Params::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Check(pDX, IDC_BSP_WRITE_TEST, m_bWriteTest);
    DDX_Check(pDX, IDC_BSP_READ_TEST, m_bReadTest);
}

BOOL CDlg_BadSectors_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_BadSectors_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1069, 1068, {{IDC_BSP_WRITE_TEST, 8, 29, 147, 13, 0, NULL, 0}},
                          {{IDC_BSP_WRITE_TEST, 8, 29, 200, 13, 0, NULL, 0}},
                          {{IDC_BSP_WRITE_TEST, 8, 29, 147, 13, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_BSP_TITLE));
    m_btnBack.EnableWindow(FALSE);
    m_bWriteTest = CCfg::DSKTOOLS_CFG_WriteTest ? 1 : 0;
    m_bReadTest = 1;
    UpdateData(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_BadSectors_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_BadSectors_Params::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BSP_TITLE), LoadResString(IDS_BSP_SUBTITLE), FALSE);
}

void CDlg_BadSectors_Params::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_BadSectors_Params::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_BadSectors_Params::OnNext()
{
    UpdateData(TRUE);
    CCfg::DSKTOOLS_CFG_WriteTest = m_bWriteTest ? 1 : 0;
    // The checker reads its switch from the engine settings.
    ApplyEngineSettings();
    AppLogNotice(L"  Sector write verification %s", m_bWriteTest ? L"on" : L"off");
    EndDialog(MODULE_END_NEXT);
}

void CDlg_BadSectors_Params::OnCancelButton() { EndDialog(IDCANCEL); }
