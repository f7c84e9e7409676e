#include "Dlg_Slack.h"

#include "AppLog.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

namespace {

// The chart follows the walk at most this often.
const DWORD kLiveUpdateMs = 1501;
// Don't-show-again id of the summary.
const DWORD kMsgSlackSummary = 18;

}  // namespace

CDlg_Slack::CDlg_Slack()
    : CDlg_VolumePage(IDD_SLACK, IDT_SLACK_START, 100, IDS_SLACK_TITLE, IDS_SLACK_SUBTITLE),
      m_pfnWaitPopup(NULL),
      m_dwLastUpdate(0),
      m_bAnalysisStarted(FALSE),
      m_bBusy(FALSE)
{
    m_FSStats.Reset(&m_stats);
}

CDlg_Slack::~CDlg_Slack() {}

void CDlg_Slack::ChartAxis(float fSlack64K, int& nMax, int& nStep)
{
    // Half again the largest share, so that the tallest bar has room above it.
    nMax = (int)(fSlack64K * 0.5f + fSlack64K);
    if (nMax > 100 || nMax == 0)
        nMax = 100;
    nStep = nMax > 50 ? 10 : nMax > 20 ? 5 : nMax > 10 ? 2 : 1;
}

CString CDlg_Slack::PointLabel(DWORD dwClusterSize, DWORD dwCurrent)
{
    CString str;
    if (dwClusterSize < 1024)
        str.Format(L"%u", dwClusterSize);
    else
        str.Format(L"%uK", dwClusterSize / 1024);
    if (dwClusterSize == dwCurrent)
        str += L"*";
    return str;
}

void CDlg_Slack::DoDataExchange(CDataExchange* pDX)
{
    CDlg_VolumePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLACK_CHART, m_ctlChart);
}

BOOL CDlg_Slack::OnInitDialog()
{
    AppLogTrace(L"CDlg_Slack::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 967, 966, {{IDC_SLACK_CHART, 3, 21, 155, 135, 0, NULL, 0}},
                          {{IDC_SLACK_CHART, 3, 21, 208, 81, 0, NULL, 0}},
                          {{IDC_SLACK_CHART, 3, 21, 155, 81, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_SLACK_TITLE));
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_nScreenMode = GetScreenMode();
    m_bAnalysisStarted = FALSE;
    m_FSStats.Reset(&m_stats);
    m_ctlChart.CreateBackBuffer();
    UpdateChart();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Slack::OnInitDialog()");
    return FALSE;
}

void CDlg_Slack::Prepare()
{
    if (!m_bAnalysisStarted) {
        m_bAnalysisStarted = TRUE;
        RunAnalysis();
    } else {
        // After a screen turn: the chart at its new size.
        m_ctlChart.CreateBackBuffer();
    }
    UpdateChart();
    PumpMessages();
}

void CDlg_Slack::RunAnalysis()
{
    AppLogTrace(L"CDlg_Slack::RunAnalysis()...");
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(LoadResString(IDS_SLACK_WAIT_TITLE), LoadResString(IDS_SLACK_WAIT, (LPCWSTR)m_strVolume));
    BeginWaitCursor();
    m_bBusy = TRUE;
    CString strFolder;
    strFolder.Format(L"\\%s", (LPCWSTR)m_strVolume);
    m_FSStats.CollectStats(strFolder, &m_stats, static_cast<IFSStatsNotify*>(this));
    EndWaitCursor();
    ModuleDlg::EnableHeaderButtons(this, TRUE);
    // The summary leaves the buttons to the user: the page is no longer busy.
    m_bBusy = FALSE;
    RelayoutAfterWork();
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(NULL, NULL);
    SetForegroundWindow();

    const CFSSTATS& s = m_stats;
    CString strCluster = s.m_dwClusterSize == 512 ? LoadResString(IDS_SLACK_512_BYTES)
                                                  : FormatByteSize(s.m_dwClusterSize, FALSE, TRUE, FALSE);
    CString strText = LoadResString(
        IDS_SLACK_SUMMARY, (LPCWSTR)m_strVolume, s.m_dwFiles,
        (LPCWSTR)LoadResString(s.m_dwFiles == 1 ? IDS_COUNT_FILE : IDS_COUNT_FILES), s.m_dwFolders,
        (LPCWSTR)LoadResString(s.m_dwFolders == 1 ? IDS_COUNT_FOLDER : IDS_COUNT_FOLDERS),
        s.m_qwFileSize + s.m_qwFolderSize, s.m_qwFileSizeOnDisk + s.m_qwFolderSizeOnDisk, (LPCWSTR)strCluster,
        (double)s.m_fSlack, s.m_qwWasted, (LPCWSTR)FormatByteSize(s.m_qwWasted, FALSE, TRUE, FALSE));
    MsgBoxNotice(strText, LoadResString(IDS_SLACK_SUMMARY_TITLE),
                 LoadResString(IDS_SLACK_SUMMARY_SUBTITLE, (LPCWSTR)m_strVolume), kMsgSlackSummary);
    AppLogTrace(L"CDlg_Slack::RunAnalysis()");
}

void CDlg_Slack::OnItem(CFSSTATS*)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastUpdate < kLiveUpdateMs)
        return;
    m_dwLastUpdate = dwNow;
    // A screen turn during the walk: the live chart takes the new size now,
    // the chart does not hold the volume.
    if (m_bRelayoutPending)
        m_ctlChart.CreateBackBuffer();
    m_FSStats.ComputeSlack();
    UpdateChart();
    PumpMessages();
}

void CDlg_Slack::UpdateChart()
{
    AppLogTrace(L"CDlg_Slack::UpdateChart()...");
    m_ctlChart.Reset();
    m_ctlChart.SetFont(7, 700, 0, 0, L"Tahoma", 0);
    int nMax = 0, nStep = 0;
    ChartAxis(m_stats.m_arrSlack[FSSTATS_THEORETICAL_SIZES - 1].m_fSlack, nMax, nStep);
    m_ctlChart.SetAxes(0, nMax, 0, nStep, 0, 0, L"", L"", L"", L"%", 0xFFFFFF, FALSE);
    for (int i = 0; i < FSSTATS_THEORETICAL_SIZES; ++i) {
        const CFSSTATS_SLACK& e = m_stats.m_arrSlack[i];
        m_ctlChart.AddPoint(FormatByteSize(e.m_qwWasted, FALSE, TRUE, FALSE),
                            PointLabel(g_dwFSStatsClusterSizes[i], m_stats.m_dwClusterSize), (double)e.m_fSlack);
    }
    RedrawChart();
    AppLogTrace(L"CDlg_Slack::UpdateChart()");
}

void CDlg_Slack::RedrawChart()
{
    m_ctlChart.SetDataReady();
    m_ctlChart.Redraw();
    if (m_ctlChart.m_hWnd)
        m_ctlChart.Invalidate(TRUE);
}
