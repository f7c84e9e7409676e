#include "Dlg_ScanDisk_Params.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "StorageDlgsRes.h"

BEGIN_MESSAGE_MAP(CDlg_ScanDisk_Params, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_SD_VERIFY_ONLY, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_DISCARD_LOST, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_VERBOSE_UI, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_AUTO_FIX, OnCheckBox)
END_MESSAGE_MAP()

CDlg_ScanDisk_Params::CDlg_ScanDisk_Params()
    : CDialog(IDD_SCANDISK_PARAMS, NULL),
      m_bAutoFix(0),
      m_bDiscardLostClusters(0),
      m_bVerboseUI(0),
      m_bVerifyOnly(0),
      m_recScanDisk()
{
}

CDlg_ScanDisk_Params::~CDlg_ScanDisk_Params() {}

void CDlg_ScanDisk_Params::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_SD_DISCARD_LOST, m_chkDiscardLost);
    DDX_Control(pDX, IDC_SD_AUTO_FIX, m_chkAutoFix);
    DDX_Check(pDX, IDC_SD_AUTO_FIX, m_bAutoFix);
    DDX_Check(pDX, IDC_SD_DISCARD_LOST, m_bDiscardLostClusters);
    DDX_Check(pDX, IDC_SD_VERBOSE_UI, m_bVerboseUI);
    DDX_Check(pDX, IDC_SD_VERIFY_ONLY, m_bVerifyOnly);
}

BOOL CDlg_ScanDisk_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_ScanDisk_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1089, 1090,
                          {
                              {IDC_SD_AUTO_FIX, 8, 48, 147, 13, 0, NULL, 0},
                              {IDC_SD_DISCARD_LOST, 8, 67, 147, 13, 0, NULL, 0},
                              {IDC_SD_VERBOSE_UI, 8, 85, 147, 13, 0, NULL, 0},
                          },
                          {
                              {IDC_SD_AUTO_FIX, 8, 45, 200, 13, 0, NULL, 0},
                              {IDC_SD_DISCARD_LOST, 8, 61, 200, 13, 0, NULL, 0},
                              {IDC_SD_VERBOSE_UI, 8, 77, 200, 13, 0, NULL, 0},
                          },
                          {
                              {IDC_SD_AUTO_FIX, 8, 45, 147, 13, 0, NULL, 0},
                              {IDC_SD_DISCARD_LOST, 8, 61, 147, 13, 0, NULL, 0},
                              {IDC_SD_VERBOSE_UI, 8, 77, 147, 13, 0, NULL, 0},
                          },
                          &header);
    SetWindowText(LoadResString(IDS_SDP_TITLE));
    m_btnBack.EnableWindow(FALSE);
    m_recScanDisk = CCfg::m_recScanDisk;
    m_bAutoFix = m_recScanDisk.ScanDisk_AutoFix ? 1 : 0;
    m_bDiscardLostClusters = m_recScanDisk.ScanDisk_DiscardLostClusters ? 1 : 0;
    m_bVerboseUI = m_recScanDisk.ScanDisk_VerboseUI ? 1 : 0;
    m_bVerifyOnly = m_recScanDisk.ScanDisk_VerifyOnly ? 1 : 0;
    UpdateData(FALSE);
    ApplyEnablingRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_ScanDisk_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_ScanDisk_Params::ApplyEnablingRule()
{
    UpdateData(TRUE);
    m_chkAutoFix.EnableWindow(!m_bVerifyOnly);
    m_chkDiscardLost.EnableWindow(!m_bVerifyOnly);
}

void CDlg_ScanDisk_Params::OnCheckBox() { ApplyEnablingRule(); }

void CDlg_ScanDisk_Params::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_SDP_TITLE), LoadResString(IDS_SDP_SUBTITLE), FALSE);
}

void CDlg_ScanDisk_Params::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_ScanDisk_Params::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_ScanDisk_Params::OnNext()
{
    AppLogTrace(L"CDlg_ScanDisk_Params::OnNext()...");
    UpdateData(TRUE);
    m_recScanDisk.ScanDisk_AutoFix = m_bAutoFix;
    m_recScanDisk.ScanDisk_VerboseUI = m_bVerboseUI;
    m_recScanDisk.ScanDisk_VerifyOnly = m_bVerifyOnly;
    m_recScanDisk.ScanDisk_DiscardLostClusters = m_bDiscardLostClusters;
    CCfg::m_recScanDisk = m_recScanDisk;
    AppLogTrace(L"CDlg_ScanDisk_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}

void CDlg_ScanDisk_Params::OnCancelButton() { EndDialog(IDCANCEL); }
