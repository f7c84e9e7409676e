#include "Dlg_Notify_Queue_Params.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

namespace {

// The check box of each switch, in the block's order.
const int kBoxes[] = {IDC_NQ_CLASSIC_TIME,     IDC_NQ_EVENT,          IDC_NQ_PERIOD,        IDC_NQ_TIME,
                      IDC_NQ_CHECK_DUPLICATES, IDC_NQ_CHECK_DANGLING, IDC_NQ_CHECK_OUTDATED};
const int kBoxCount = sizeof(kBoxes) / sizeof(kBoxes[0]);
static_assert(kBoxCount == sizeof(CFG_NOTIFQUEUE) / sizeof(DWORD), "one box per switch");

DWORD* Switches(CFG_NOTIFQUEUE& options) { return reinterpret_cast<DWORD*>(&options); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Notify_Queue_Params, CDlg_OptionsPage)
    ON_BN_CLICKED(IDC_NQ_EVENT, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_TIME, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_CLASSIC_TIME, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_PERIOD, OnKindBox)
END_MESSAGE_MAP()

CDlg_Notify_Queue_Params::CDlg_Notify_Queue_Params()
    : CDlg_OptionsPage(IDD_NQ_PARAMS, IDS_NQ_PARAMS_TITLE, IDS_NQ_PARAMS_SUBTITLE),
      m_options()
{
}

BOOL CDlg_Notify_Queue_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Notify_Queue_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    LayOut(IDI_NQ_HEADER_LO, IDI_NQ_HEADER_HI,
           {
               {IDC_NQ_CLASSIC_TIME, 8, 24, 147, 12, 0, NULL, 0},
               {IDC_NQ_EVENT, 8, 38, 147, 12, 0, NULL, 0},
               {IDC_NQ_PERIOD, 8, 52, 147, 12, 0, NULL, 0},
               {IDC_NQ_TIME, 8, 66, 147, 12, 0, NULL, 0},
               {IDC_NQ_CHECK_DUPLICATES, 8, 84, 147, 12, 0, NULL, 0},
               {IDC_NQ_CHECK_DANGLING, 8, 98, 147, 12, 0, NULL, 0},
               {IDC_NQ_CHECK_OUTDATED, 8, 112, 147, 12, 0, NULL, 0},
           },
           {
               {IDC_NQ_CLASSIC_TIME, 8, 21, 200, 11, 0, NULL, 0},
               {IDC_NQ_EVENT, 8, 32, 200, 11, 0, NULL, 0},
               {IDC_NQ_PERIOD, 8, 43, 200, 11, 0, NULL, 0},
               {IDC_NQ_TIME, 8, 54, 200, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_DUPLICATES, 8, 67, 200, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_DANGLING, 8, 78, 200, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_OUTDATED, 8, 89, 200, 11, 0, NULL, 0},
           },
           {
               {IDC_NQ_CLASSIC_TIME, 8, 21, 147, 11, 0, NULL, 0},
               {IDC_NQ_EVENT, 8, 32, 147, 11, 0, NULL, 0},
               {IDC_NQ_PERIOD, 8, 43, 147, 11, 0, NULL, 0},
               {IDC_NQ_TIME, 8, 54, 147, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_DUPLICATES, 8, 67, 147, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_DANGLING, 8, 78, 147, 11, 0, NULL, 0},
               {IDC_NQ_CHECK_OUTDATED, 8, 89, 147, 11, 0, NULL, 0},
           });
    m_btnBack.EnableWindow(FALSE);
    m_options = CCfg::m_recNotifQueue;
    for (int k = 0; k < kBoxCount; ++k)
        CheckDlgButton(kBoxes[k], Switches(m_options)[k] ? BST_CHECKED : BST_UNCHECKED);
    ApplyEnablingRule();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Notify_Queue_Params::OnInitDialog()");
    return FALSE;
}

void CDlg_Notify_Queue_Params::ReadBoxes()
{
    for (int k = 0; k < kBoxCount; ++k)
        Switches(m_options)[k] = IsDlgButtonChecked(kBoxes[k]) == BST_CHECKED ? 1 : 0;
}

// Only the kinds decide whether there is anything to list.
void CDlg_Notify_Queue_Params::ApplyEnablingRule()
{
    ReadBoxes();
    m_btnNext.EnableWindow(m_options.NQ_ClassicTime || m_options.NQ_Event || m_options.NQ_Period || m_options.NQ_Time);
}

void CDlg_Notify_Queue_Params::OnKindBox() { ApplyEnablingRule(); }

void CDlg_Notify_Queue_Params::OnNext()
{
    ReadBoxes();
    CCfg::m_recNotifQueue = m_options;
    EndDialog(MODULE_END_NEXT);
}
