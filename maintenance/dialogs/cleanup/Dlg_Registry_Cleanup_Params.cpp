#include "Dlg_Registry_Cleanup_Params.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

namespace {

// The check box of each switch, in the block's order.
const int kBoxes[] = {IDC_RC_CLSIDS,          IDC_RC_BAD_APP_INFO,       IDC_RC_ORPHANED_SETTINGS, IDC_RC_INVALID_FILES,
                      IDC_RC_EMPTY_OPEN_KEYS, IDC_RC_INVALID_MIME_TYPES, IDC_RC_EMPTY_KEYS};
static_assert(sizeof(kBoxes) / sizeof(kBoxes[0]) == sizeof(CFG_REGCLEANUP) / sizeof(DWORD), "one box per switch");

DWORD* Switches(CFG_REGCLEANUP& options) { return reinterpret_cast<DWORD*>(&options); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Registry_Cleanup_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_RC_CLSIDS, OnRuleBox)
    ON_BN_CLICKED(IDC_RC_BAD_APP_INFO, OnRuleBox)
    ON_BN_CLICKED(IDC_RC_INVALID_MIME_TYPES, OnRuleBox)
    ON_BN_CLICKED(IDC_RC_EMPTY_KEYS, OnRuleBox)
END_MESSAGE_MAP()

CDlg_Registry_Cleanup_Params::CDlg_Registry_Cleanup_Params()
    : CDlg_OptionsPage(IDD_REGCLEANUP_PARAMS, IDS_RC_PARAMS_TITLE, IDS_RC_PARAMS_SUBTITLE),
      m_options()
{
}

BOOL CDlg_Registry_Cleanup_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Registry_Cleanup_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    LayOut(IDI_RC_HEADER_LO, IDI_RC_HEADER_HI,
           {
               {IDC_RC_CLSIDS, 8, 29, 147, 12, 0, NULL, 0},
               {IDC_RC_BAD_APP_INFO, 8, 43, 147, 12, 0, NULL, 0},
               {IDC_RC_ORPHANED_SETTINGS, 18, 57, 137, 12, 0, NULL, 0},
               {IDC_RC_INVALID_FILES, 18, 71, 137, 12, 0, NULL, 0},
               {IDC_RC_INVALID_MIME_TYPES, 8, 85, 147, 12, 0, NULL, 0},
               {IDC_RC_EMPTY_OPEN_KEYS, 18, 99, 137, 12, 0, NULL, 0},
               {IDC_RC_EMPTY_KEYS, 8, 113, 147, 12, 0, NULL, 0},
           },
           {
               {IDC_RC_CLSIDS, 8, 21, 200, 11, 0, NULL, 0},
               {IDC_RC_BAD_APP_INFO, 8, 32, 200, 11, 0, NULL, 0},
               {IDC_RC_ORPHANED_SETTINGS, 18, 43, 190, 11, 0, NULL, 0},
               {IDC_RC_INVALID_FILES, 18, 54, 190, 11, 0, NULL, 0},
               {IDC_RC_INVALID_MIME_TYPES, 8, 65, 200, 11, 0, NULL, 0},
               {IDC_RC_EMPTY_OPEN_KEYS, 18, 76, 190, 11, 0, NULL, 0},
               {IDC_RC_EMPTY_KEYS, 8, 87, 200, 11, 0, NULL, 0},
           },
           {
               {IDC_RC_CLSIDS, 8, 21, 147, 11, 0, NULL, 0},
               {IDC_RC_BAD_APP_INFO, 8, 32, 147, 11, 0, NULL, 0},
               {IDC_RC_ORPHANED_SETTINGS, 18, 43, 137, 11, 0, NULL, 0},
               {IDC_RC_INVALID_FILES, 18, 54, 137, 11, 0, NULL, 0},
               {IDC_RC_INVALID_MIME_TYPES, 8, 65, 147, 11, 0, NULL, 0},
               {IDC_RC_EMPTY_OPEN_KEYS, 18, 76, 137, 11, 0, NULL, 0},
               {IDC_RC_EMPTY_KEYS, 8, 87, 147, 11, 0, NULL, 0},
           });
    m_btnBack.EnableWindow(FALSE);
    m_options = CCfg::m_recRegCleanup;
    for (size_t k = 0; k < sizeof(kBoxes) / sizeof(kBoxes[0]); ++k)
        CheckDlgButton(kBoxes[k], Switches(m_options)[k] ? BST_CHECKED : BST_UNCHECKED);
    ApplyEnablingRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Registry_Cleanup_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_Registry_Cleanup_Params::ReadBoxes()
{
    for (size_t k = 0; k < sizeof(kBoxes) / sizeof(kBoxes[0]); ++k)
        Switches(m_options)[k] = IsTicked(kBoxes[k]) ? 1 : 0;
}

// A disabled box keeps its tick; the scanner reads it only where it applies.
void CDlg_Registry_Cleanup_Params::ApplyEnablingRule()
{
    ReadBoxes();
    GetDlgItem(IDC_RC_ORPHANED_SETTINGS)->EnableWindow(m_options.RC_BadAppInfo != 0);
    GetDlgItem(IDC_RC_INVALID_FILES)->EnableWindow(m_options.RC_BadAppInfo != 0);
    GetDlgItem(IDC_RC_EMPTY_OPEN_KEYS)->EnableWindow(m_options.RC_InvalidMimeTypes && !m_options.RC_EmptyKeys);
    m_btnNext.EnableWindow(m_options.RC_BadAppInfo || m_options.RC_CLSIDs || m_options.RC_InvalidMimeTypes ||
                           m_options.RC_EmptyKeys);
}

void CDlg_Registry_Cleanup_Params::OnRuleBox() { ApplyEnablingRule(); }

void CDlg_Registry_Cleanup_Params::OnNext()
{
    AppLogTrace(L"CDlg_Registry_Cleanup_Params::OnNext()...");
    ReadBoxes();
    CCfg::m_recRegCleanup = m_options;
    CCfg::SaveSettings();
    AppLogTrace(L"CDlg_Registry_Cleanup_Params::OnNext()");
    EndDialog(MODULE_END_NEXT);
}
