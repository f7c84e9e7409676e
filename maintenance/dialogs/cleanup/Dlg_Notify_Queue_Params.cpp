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

BEGIN_MESSAGE_MAP(CDlg_Notify_Queue_Params, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBackButton)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_NQ_EVENT, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_TIME, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_CLASSIC_TIME, OnKindBox)
    ON_BN_CLICKED(IDC_NQ_PERIOD, OnKindBox)
END_MESSAGE_MAP()

CDlg_Notify_Queue_Params::CDlg_Notify_Queue_Params() : CDialog(IDD_NQ_PARAMS, NULL), m_options() {}

BOOL CDlg_Notify_Queue_Params::OnInitDialog()
{
    AppLogTrace(L"CDlg_Notify_Queue_Params::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_btnCancel.SubclassDlgItem(IDC_HDR_CANCEL, this);
    m_btnBack.SubclassDlgItem(IDC_HDR_BACK, this);
    m_btnNext.SubclassDlgItem(IDC_HDR_NEXT, this);
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_NQ_HEADER_LO, IDI_NQ_HEADER_HI,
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
                          },
                          &header);
    SetWindowText(LoadResString(IDS_NQ_PARAMS_TITLE));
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

void CDlg_Notify_Queue_Params::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_NQ_PARAMS_TITLE), LoadResString(IDS_NQ_PARAMS_SUBTITLE),
                          FALSE);
}

void CDlg_Notify_Queue_Params::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Notify_Queue_Params::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Notify_Queue_Params::OnNext()
{
    ReadBoxes();
    CCfg::m_recNotifQueue = m_options;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_Notify_Queue_Params::OnBackButton() { EndDialog(MODULE_END_BACK); }

void CDlg_Notify_Queue_Params::OnCancelButton() { EndDialog(IDCANCEL); }
