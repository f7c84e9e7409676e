#include "Dlg_ScanDisk_Params.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "StorageDlgsRes.h"

BEGIN_MESSAGE_MAP(CDlg_ScanDisk_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_SD_VERIFY_ONLY, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_DISCARD_LOST, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_VERBOSE_UI, OnCheckBox)
    ON_BN_CLICKED(IDC_SD_AUTO_FIX, OnCheckBox)
END_MESSAGE_MAP()

CDlg_ScanDisk_Params::CDlg_ScanDisk_Params()
    : CDlg_OptionsPage(IDD_SCANDISK_PARAMS, IDS_SDP_TITLE, IDS_SDP_SUBTITLE),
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
    CDlg_OptionsPage::DoDataExchange(pDX);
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
    LayOut(1089, 1090,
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
           });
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

void CDlg_ScanDisk_Params::OnNext()
{
    AppLogTrace(L"CDlg_ScanDisk_Params::OnNext()...");
    UpdateData(TRUE);
    m_recScanDisk.ScanDisk_AutoFix = m_bAutoFix;
    m_recScanDisk.ScanDisk_VerboseUI = m_bVerboseUI;
    m_recScanDisk.ScanDisk_VerifyOnly = m_bVerifyOnly;
    m_recScanDisk.ScanDisk_DiscardLostClusters = m_bDiscardLostClusters;
    // The checker's own options: it takes them at its next run.
    CCfg::m_recScanDisk = m_recScanDisk;
    AppLogTrace(L"CDlg_ScanDisk_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}
