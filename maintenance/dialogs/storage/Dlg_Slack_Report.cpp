#include "Dlg_Slack_Report.h"

#include "AppLog.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

BEGIN_MESSAGE_MAP(CDlg_Slack_Report, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_Slack_Report::CDlg_Slack_Report() : CDialog(IDD_SLACK_REPORT, NULL)
{
    CFSStats stats;
    stats.Reset(&m_stats);
}

CDlg_Slack_Report::~CDlg_Slack_Report() {}

void CDlg_Slack_Report::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLACK_LIST, m_lstSizes);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_Slack_Report::OnInitDialog()
{
    AppLogTrace(L"CDlg_Slack_Report::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 967, 966, {{IDC_SLACK_LIST, 3, 21, 155, 135, 0, NULL, 0}},
                          {{IDC_SLACK_LIST, 3, 21, 208, 81, 0, NULL, 0}},
                          {{IDC_SLACK_LIST, 3, 21, 155, 81, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_SLACK_TITLE));
    int nScale = IsHiResScreen() ? 2 : 1;
    m_lstSizes.InsertColumn(0, LoadResString(IDS_SLACK_COL_SIZE), LVCFMT_LEFT, 80 * nScale);
    m_lstSizes.InsertColumn(1, LoadResString(IDS_SLACK_COL_SLACK), LVCFMT_RIGHT, 50 * nScale);
    m_lstSizes.InsertColumn(2, LoadResString(IDS_SLACK_COL_WASTED), LVCFMT_RIGHT, 50 * nScale);
    // Other cluster sizes, the volume's own.
    static const ModuleDlg::ListIcon kIcons[2] = {{978, 976, IDI_APPLICATION}, {977, 975, IDI_ASTERISK}};
    ModuleDlg::AddListIcons(m_lstSizes, kIcons, 2);
    m_lstSizes.SetExtendedStyle(m_lstSizes.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_lstSizes.EnableColumnSort(TRUE);
    m_lstSizes.SetRowColors(TRUE);
    m_lstSizes.SetNotifyWnd(this);
    FillList();
    m_lstSizes.AutoSizeColumns();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Slack_Report::OnInitDialog()");
    return FALSE;
}

void CDlg_Slack_Report::FillList()
{
    m_lstSizes.DeleteAllItems();
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; ++i) {
        DWORD dwSize = g_dwFSStatsClusterSizes[i];
        const CFSSTATS_SLACK& e = m_stats.m_arrSlack[i];
        CString strSize =
            dwSize == 512 ? LoadResString(IDS_SLACK_512_BYTES) : FormatByteSize(dwSize, FALSE, TRUE, FALSE);
        int n = m_lstSizes.InsertItem(i, strSize, dwSize == m_stats.m_dwClusterSize ? 1 : 0);
        CString str;
        str.Format(L"%.2f%%", (double)e.m_fSlack);
        m_lstSizes.SetItemText(n, 1, str);
        str.Format(L"%I64d %s (%s)", e.m_qwWasted, (LPCWSTR)LoadResString(IDS_SLACK_BYTES),
                   (LPCWSTR)FormatByteSize(e.m_qwWasted, FALSE, TRUE, FALSE));
        m_lstSizes.SetItemText(n, 2, str);
    }
}

void CDlg_Slack_Report::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_SLACK_TITLE),
                          LoadResString(IDS_SLACK_SUBTITLE, (LPCWSTR)m_strVolume), FALSE);
}

void CDlg_Slack_Report::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Slack_Report::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Slack_Report::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_Slack_Report::OnCancelButton() { EndDialog(IDCANCEL); }
