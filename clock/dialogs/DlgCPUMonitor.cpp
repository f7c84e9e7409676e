#include "DlgCPUMonitor.h"

#include "CCorvanta.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT REFRESH_INTERVAL_MS = 250;

struct GraphColors {
    COLORREF crBack;
    COLORREF crCurve;
};
const GraphColors kInstantColors = {0x404080, 0x4040C0};
const GraphColors kAverageColors = {0x408080, 0x00C0C0};

// Sample i of the graph is entry i + 1 of the history (entry 0 is the label's).
void ShowHistory(CMonitorGraphCtrl& graph, const BYTE* pHistory, int nHistory, LPCWSTR pszLabel)
{
    if (!graph.IsInitialized())
        return;
    int nSamples = graph.GetPlotRect().Width();
    if (nSamples > CDlgCPUMonitor::MAX_GRAPH_SAMPLES)
        nSamples = CDlgCPUMonitor::MAX_GRAPH_SAMPLES;
    if (nSamples > nHistory - 1)
        nSamples = nHistory - 1;
    if (nSamples > 0)
        graph.SetSamples(pHistory + 1, nSamples);
    graph.SetLabel(FormatText(pszLabel, int(pHistory[0])).c_str());
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCPUMonitor, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgCPUMonitor::CDlgCPUMonitor(CWnd* pParent) : CDialog(IDD_CPU_MONITOR, pParent) {}

void CDlgCPUMonitor::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_MONITOR_INSTANT, m_graphInstant);
    DDX_Control(pDX, IDC_MONITOR_AVERAGE, m_graphAverage);
    if (pDX->m_bSaveAndValidate)
        return;
    const std::pair<int, const std::wstring*> lines[] = {{IDC_STATUS_LINE_LOAD, &m_strLoad},
                                                         {IDC_STATUS_LINE_SPEED, &m_strSpeed},
                                                         {IDC_STATUS_LINE_SOURCE, &m_strSource}};
    for (const auto& line : lines)
        if (!line.second->empty())
            SetDlgItemText(line.first, line.second->c_str());
}

BOOL CDlgCPUMonitor::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"CPU load monitor");
    CCorvanta::ResetStatusCache();
    const DWORD dwFont = IsHiResScreen() ? 6 : 7;
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_MONITOR_INSTANT_LABEL, 2, 18, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_INSTANT, 2, 25, 133, 40, 0, NULL, 0},
        {IDC_MONITOR_AVERAGE_LABEL, 2, 67, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_AVERAGE, 2, 74, 133, 40, 0, NULL, 0},
        {IDC_STATUS_LINE_LOAD, 2, 117, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 124, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 131, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 139, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_MONITOR_INSTANT_LABEL, 2, 18, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_INSTANT, 2, 25, 179, 18, 0, NULL, 0},
        {IDC_MONITOR_AVERAGE_LABEL, 2, 45, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_AVERAGE, 2, 52, 179, 18, 0, NULL, 0},
        {IDC_STATUS_LINE_LOAD, 2, 72, 180, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 79, 180, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 86, 180, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 139, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_MONITOR_INSTANT_LABEL, 2, 18, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_INSTANT, 2, 25, 133, 18, 0, NULL, 0},
        {IDC_MONITOR_AVERAGE_LABEL, 2, 45, 80, 7, 0, NULL, dwFont},
        {IDC_MONITOR_AVERAGE, 2, 52, 133, 18, 0, NULL, 0},
        {IDC_STATUS_LINE_LOAD, 2, 72, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 79, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 86, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_MONITOR_TITLE, IDI_MONITOR_TITLE_HIRES, kPortrait, kLandscape, NULL,
                  NULL, kSquare);
    m_bLayoutReady = TRUE;

    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
    SetActiveWindow();
    m_btnClose.SetFocus();
    m_nTimer = SetTimer(IDT_CPU_MONITOR, REFRESH_INTERVAL_MS, NULL);
    return FALSE;
}

void CDlgCPUMonitor::RefreshGraphs()
{
    ShowHistory(m_graphInstant, CCorvanta::RawHistory, CCorvanta::RAW_HISTORY, L"CPU load: %d%%");
    ShowHistory(m_graphAverage, CCorvanta::SmoothHistory, CCorvanta::SMOOTH_HISTORY, L"Average CPU load: %d%%");
    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
}

void CDlgCPUMonitor::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_CPU_MONITOR) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    RefreshGraphs();
}

void CDlgCPUMonitor::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bGraphsReady) {
        m_bGraphsReady = TRUE;
        const std::pair<CMonitorGraphCtrl*, GraphColors> graphs[] = {{&m_graphInstant, kInstantColors},
                                                                     {&m_graphAverage, kAverageColors}};
        for (const auto& g : graphs) {
            g.first->SetBackColors(g.second.crBack, g.second.crBack);
            g.first->SetCurveColor(g.second.crCurve);
            g.first->Initialize();
        }
    }
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_MONITOR_TITLE).c_str(),
                     LoadResString(IDS_MONITOR_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgCPUMonitor::OnSize(UINT nType, int cx, int cy)
{
    // The graphs follow their own new sizes.
    if (m_bLayoutReady)
        m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgCPUMonitor::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgCPUMonitor::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
