#include "Dlg_Pim_Cleanup_Params.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_Pim_Cleanup_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_PIM_DUP_APPOINTMENTS, OnOptionBox)
    ON_BN_CLICKED(IDC_PIM_DUP_CONTACTS, OnOptionBox)
    ON_BN_CLICKED(IDC_PIM_DUP_TASKS, OnOptionBox)
    ON_BN_CLICKED(IDC_PIM_MAIL_FILES, OnOptionBox)
    ON_BN_CLICKED(IDC_PIM_ATTACHMENT_FILES, OnOptionBox)
    ON_BN_CLICKED(IDC_PIM_DB_INTEGRITY, OnOptionBox)
END_MESSAGE_MAP()

CDlg_Pim_Cleanup_Params::CDlg_Pim_Cleanup_Params()
    : CDlg_OptionsPage(IDD_PIM_CLEANUP_PARAMS, IDS_PIM_PARAMS_TITLE, IDS_PIM_PARAMS_SUBTITLE),
      m_bChkDupAppointments(FALSE),
      m_bChkDupContacts(FALSE),
      m_bChkDupTasks(FALSE),
      m_bChkMailFiles(FALSE),
      m_bChkAttachmentFiles(FALSE),
      m_bChkDbIntegrity(FALSE),
      m_options()
{
}

void CDlg_Pim_Cleanup_Params::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PIM_DUP_APPOINTMENTS, m_bChkDupAppointments);
    DDX_Check(pDX, IDC_PIM_DUP_CONTACTS, m_bChkDupContacts);
    DDX_Check(pDX, IDC_PIM_DUP_TASKS, m_bChkDupTasks);
    DDX_Check(pDX, IDC_PIM_MAIL_FILES, m_bChkMailFiles);
    DDX_Check(pDX, IDC_PIM_ATTACHMENT_FILES, m_bChkAttachmentFiles);
    DDX_Check(pDX, IDC_PIM_DB_INTEGRITY, m_bChkDbIntegrity);
}

BOOL CDlg_Pim_Cleanup_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Pim_Cleanup_Params::OnInitDialog()...");
    m_options = CCfg::m_recPIMCleanup;
    m_bChkDupAppointments = m_options.PIM_Cleanup_ChkDupAppointments != 0;
    m_bChkDupContacts = m_options.PIM_Cleanup_ChkDupContacts != 0;
    m_bChkDupTasks = m_options.PIM_Cleanup_ChkDupTasks != 0;
    m_bChkMailFiles = m_options.PIM_Cleanup_ChkChkDanglingMpbFiles != 0;
    m_bChkAttachmentFiles = m_options.PIM_Cleanup_ChkDanglingAttFiles != 0;
    m_bChkDbIntegrity = m_options.PIM_Cleanup_ChkOutlookCeDbIntegrity != 0;
    CDialog::OnInitDialog();
    LayOut(IDI_PIM_HEADER_LO, IDI_PIM_HEADER_HI,
           {
               {IDC_PIM_DUP_APPOINTMENTS, 8, 29, 147, 12, 0, NULL, 0},
               {IDC_PIM_DUP_CONTACTS, 8, 43, 147, 12, 0, NULL, 0},
               {IDC_PIM_DUP_TASKS, 8, 57, 147, 12, 0, NULL, 0},
               {IDC_PIM_MAIL_FILES, 8, 71, 147, 12, 0, NULL, 0},
               {IDC_PIM_ATTACHMENT_FILES, 8, 85, 147, 12, 0, NULL, 0},
               {IDC_PIM_DB_INTEGRITY, 8, 99, 147, 12, 0, NULL, 0},
           },
           {
               {IDC_PIM_DUP_APPOINTMENTS, 8, 22, 200, 12, 0, NULL, 0},
               {IDC_PIM_DUP_CONTACTS, 8, 35, 200, 12, 0, NULL, 0},
               {IDC_PIM_DUP_TASKS, 8, 48, 200, 12, 0, NULL, 0},
               {IDC_PIM_MAIL_FILES, 8, 61, 200, 12, 0, NULL, 0},
               {IDC_PIM_ATTACHMENT_FILES, 8, 74, 200, 12, 0, NULL, 0},
               {IDC_PIM_DB_INTEGRITY, 8, 87, 200, 12, 0, NULL, 0},
           },
           {
               {IDC_PIM_DUP_APPOINTMENTS, 8, 22, 147, 12, 0, NULL, 0},
               {IDC_PIM_DUP_CONTACTS, 8, 35, 147, 12, 0, NULL, 0},
               {IDC_PIM_DUP_TASKS, 8, 48, 147, 12, 0, NULL, 0},
               {IDC_PIM_MAIL_FILES, 8, 61, 147, 12, 0, NULL, 0},
               {IDC_PIM_ATTACHMENT_FILES, 8, 74, 147, 12, 0, NULL, 0},
               {IDC_PIM_DB_INTEGRITY, 8, 87, 147, 12, 0, NULL, 0},
           });
    // The module's first page.
    m_btnBack.EnableWindow(FALSE);
    ApplyNextRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Pim_Cleanup_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_Pim_Cleanup_Params::ApplyNextRule()
{
    m_btnNext.EnableWindow(m_bChkDupAppointments || m_bChkDupContacts || m_bChkDupTasks || m_bChkMailFiles ||
                           m_bChkAttachmentFiles || m_bChkDbIntegrity);
}

void CDlg_Pim_Cleanup_Params::OnOptionBox()
{
    UpdateData(TRUE);
    ApplyNextRule();
}

void CDlg_Pim_Cleanup_Params::OnNext()
{
    AppLogTrace(L"CDlg_Pim_Cleanup_Params::OnNext()...");
    UpdateData(TRUE);
    m_options.PIM_Cleanup_ChkDupAppointments = m_bChkDupAppointments ? 1 : 0;
    m_options.PIM_Cleanup_ChkDupContacts = m_bChkDupContacts ? 1 : 0;
    m_options.PIM_Cleanup_ChkDupTasks = m_bChkDupTasks ? 1 : 0;
    // Each box keeps its own setting: the mail-files box the message-file
    // check's, the attachments box the attachment-file check's.
    m_options.PIM_Cleanup_ChkChkDanglingMpbFiles = m_bChkMailFiles ? 1 : 0;
    m_options.PIM_Cleanup_ChkDanglingAttFiles = m_bChkAttachmentFiles ? 1 : 0;
    m_options.PIM_Cleanup_ChkOutlookCeDbIntegrity = m_bChkDbIntegrity ? 1 : 0;
    CCfg::m_recPIMCleanup = m_options;
    AppLogTrace(L"CDlg_Pim_Cleanup_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}
