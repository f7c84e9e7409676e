#include "Dlg_BadSectors_Params.h"

#include "AppLog.h"
#include "Cfg.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_BadSectors_Params, CDlg_OptionsPage)
END_MESSAGE_MAP()

CDlg_BadSectors_Params::CDlg_BadSectors_Params()
    : CDlg_OptionsPage(IDD_BADSECT_PARAMS, IDS_BSP_TITLE, IDS_BSP_SUBTITLE),
      m_bWriteTest(0),
      m_bReadTest(0)
{
}

CDlg_BadSectors_Params::~CDlg_BadSectors_Params() {}

void CDlg_BadSectors_Params::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BSP_WRITE_TEST, m_bWriteTest);
    DDX_Check(pDX, IDC_BSP_READ_TEST, m_bReadTest);
}

BOOL CDlg_BadSectors_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_BadSectors_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    LayOut(1069, 1068, {{IDC_BSP_WRITE_TEST, 8, 29, 147, 13, 0, NULL, 0}},
           {{IDC_BSP_WRITE_TEST, 8, 29, 200, 13, 0, NULL, 0}}, {{IDC_BSP_WRITE_TEST, 8, 29, 147, 13, 0, NULL, 0}});
    m_btnBack.EnableWindow(FALSE);
    m_bWriteTest = CCfg::DSKTOOLS_CFG_WriteTest ? 1 : 0;
    m_bReadTest = 1;
    UpdateData(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_BadSectors_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_BadSectors_Params::OnNext()
{
    UpdateData(TRUE);
    // The checker's own switch: it takes it at its next run.
    CCfg::DSKTOOLS_CFG_WriteTest = m_bWriteTest ? 1 : 0;
    AppLogNotice(L"  Sector write verification %s", m_bWriteTest ? L"on" : L"off");
    EndDialog(MODULE_END_NEXT);
}
