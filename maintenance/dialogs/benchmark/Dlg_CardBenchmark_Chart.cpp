#include "Dlg_CardBenchmark_Chart.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

#include <algorithm>

namespace {

enum eBox { eBoxSingle, eBoxRaw, eBoxPair };

// Per page kind: header title, the one or two series shown, the chart title
// (with the first series' average where it has a placeholder), the series
// names of a two-series page and the size of its title box.
const struct {
    UINT nHeader;
    int nFirst, nSecond;  // series of the record; -1: none
    UINT nTitle;
    UINT nFirstName, nSecondName;
    eBox box;
} kKinds[BENCH_CHART_KINDS] = {
    {IDS_BENCH_PAGE_UNBUFFERED_READ, BENCH_SERIES_FS_READ_UNBUFFERED, -1, IDS_BENCH_CHART_UNBUFFERED_READ, 0, 0,
     eBoxSingle},
    {IDS_BENCH_PAGE_BUFFERED_READ, BENCH_SERIES_FS_READ_BUFFERED, -1, IDS_BENCH_CHART_BUFFERED_READ, 0, 0, eBoxSingle},
    {IDS_BENCH_PAGE_FS_READ, BENCH_SERIES_FS_READ_UNBUFFERED, BENCH_SERIES_FS_READ_BUFFERED, IDS_BENCH_CHART_FS_READ,
     IDS_BENCH_SERIES_UNBUFFERED_READS, IDS_BENCH_SERIES_BUFFERED_READS, eBoxPair},
    {IDS_BENCH_PAGE_UNBUFFERED_WRITE, BENCH_SERIES_FS_WRITE_UNBUFFERED, -1, IDS_BENCH_CHART_UNBUFFERED_WRITE, 0, 0,
     eBoxSingle},
    {IDS_BENCH_PAGE_BUFFERED_WRITE, BENCH_SERIES_FS_WRITE_BUFFERED, -1, IDS_BENCH_CHART_BUFFERED_WRITE, 0, 0,
     eBoxSingle},
    {IDS_BENCH_PAGE_FS_WRITE, BENCH_SERIES_FS_WRITE_UNBUFFERED, BENCH_SERIES_FS_WRITE_BUFFERED,
     IDS_BENCH_CHART_FS_WRITE, IDS_BENCH_SERIES_UNBUFFERED_WRITES, IDS_BENCH_SERIES_BUFFERED_WRITES, eBoxPair},
    {IDS_BENCH_PAGE_RAW_READ, BENCH_SERIES_RAW_READ_BUFFERED, -1, IDS_BENCH_CHART_RAW_READ, 0, 0, eBoxRaw},
    {IDS_BENCH_PAGE_RAW_WRITE, BENCH_SERIES_RAW_WRITE_BUFFERED, -1, IDS_BENCH_CHART_RAW_WRITE, 0, 0, eBoxRaw},
    {IDS_BENCH_PAGE_RAW_READ_UNBUFFERED, BENCH_SERIES_RAW_READ_UNBUFFERED, -1, IDS_BENCH_CHART_RAW_READ_UNBUFFERED, 0,
     0, eBoxRaw},
    {IDS_BENCH_PAGE_RAW_WRITE_UNBUFFERED, BENCH_SERIES_RAW_WRITE_UNBUFFERED, -1, IDS_BENCH_CHART_RAW_WRITE_UNBUFFERED,
     0, 0, eBoxRaw},
    {IDS_BENCH_PAGE_LL_READ, BENCH_SERIES_RAW_READ_UNBUFFERED, BENCH_SERIES_RAW_READ_BUFFERED, IDS_BENCH_PAGE_LL_READ,
     IDS_BENCH_SERIES_RAW_UNBUFFERED_READS, IDS_BENCH_SERIES_RAW_BUFFERED_READS, eBoxPair},
    {IDS_BENCH_PAGE_LL_WRITE, BENCH_SERIES_RAW_WRITE_UNBUFFERED, BENCH_SERIES_RAW_WRITE_BUFFERED,
     IDS_BENCH_PAGE_LL_WRITE, IDS_BENCH_SERIES_RAW_UNBUFFERED_WRITES, IDS_BENCH_SERIES_RAW_BUFFERED_WRITES, eBoxPair},
};

// Title boxes: left, top, right, bottom on normal and high-resolution screens.
const int kBoxes[3][2][4] = {
    {{5, 5, 100, 45}, {10, 10, 180, 80}},
    {{5, 5, 120, 52}, {10, 10, 200, 90}},
    {{5, 5, 120, 55}, {10, 10, 200, 94}},
};

// The order in which page kinds are offered.
const int kPageOrder[BENCH_CHART_KINDS] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 7, 9, 11};

CString PointText(ULONGLONG qw)
{
    return LoadResString(IDS_BENCH_PER_SEC_POINT, (LPCWSTR)FormatByteSize(qw, FALSE, TRUE, FALSE));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Chart, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Chart::CDlg_CardBenchmark_Chart()
    : CDialog(IDD_BENCH_CHART, NULL),
      m_bReady(FALSE),
      m_nPage(0),
      m_pStats(NULL)
{
    for (int& n : m_arrPages)
        n = BENCH_CHART_END;
}

CDlg_CardBenchmark_Chart::~CDlg_CardBenchmark_Chart() {}

ULONGLONG CDlg_CardBenchmark_Chart::GridStep(ULONGLONG qwMax)
{
    const ULONGLONG kSteps[][2] = {{1073741824, 1073741824}, {104857600, 104857600}, {10485760, 10485760},
                                   {1048576, 1048576},       {102400, 102400},       {10240, 1024}};
    for (const auto& s : kSteps)
        if (qwMax > s[0])
            return s[1];
    return 100;
}

void CDlg_CardBenchmark_Chart::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_BENCH_CHART, m_ctlChart);
}

BOOL CDlg_CardBenchmark_Chart::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047, {{IDC_BENCH_CHART, 2, 21, 156, 135, 0, NULL, 0}},
                          {{IDC_BENCH_CHART, 2, 21, 180, 72, 0, NULL, 0}},
                          {{IDC_BENCH_CHART, 2, 21, 134, 72, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_BENCH_RUN_TITLE));
    if (!m_pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    int nPages = 0;
    for (int nKind : kPageOrder) {
        const ULONGLONG* t = m_pStats->m_qwTotals;
        BOOL bData = t[kKinds[nKind].nFirst] != 0 && (kKinds[nKind].nSecond < 0 || t[kKinds[nKind].nSecond] != 0);
        if (bData)
            m_arrPages[nPages++] = nKind;
    }
    m_nPage = 0;
    m_bReady = TRUE;
    m_btnCancel.SetFocus();
    m_ctlChart.CreateBackBuffer();
    DrawPage();
    return FALSE;
}

void CDlg_CardBenchmark_Chart::DrawPage()
{
    int nKind = m_arrPages[m_nPage];
    if (!m_bReady || nKind >= BENCH_CHART_KINDS)
        return;
    const auto& k = kKinds[nKind];
    const ULONGLONG* pFirst = m_pStats->m_qwSeries[k.nFirst];
    const ULONGLONG* pSecond = k.nSecond >= 0 ? m_pStats->m_qwSeries[k.nSecond] : NULL;
    ULONGLONG qwMax = 0;
    for (int j = 0; j < BENCH_SERIES_VALUES; j++)
        qwMax = std::max(qwMax, std::max(pFirst[j], pSecond ? pSecond[j] : 0ULL));
    BOOL bHiRes = IsHiResScreen();
    m_ctlChart.Reset();
    m_ctlChart.SetByteSizeLabels();
    m_ctlChart.SetBarsPerGroup(pSecond ? 2 : 1);
    const int* pBox = kBoxes[k.box][bHiRes ? 1 : 0];
    m_ctlChart.SetLegendRect(pBox[0], pBox[1], pBox[2], pBox[3]);
    CString strTitle =
        pSecond ? LoadResString(k.nTitle)
                : LoadResString(k.nTitle, (LPCWSTR)FormatByteSize(m_pStats->m_qwTotals[k.nFirst], FALSE, TRUE, FALSE));
    m_ctlChart.SetTitle(TRUE, strTitle);
    if (pSecond) {
        m_ctlChart.AddSeries(LoadResString(k.nFirstName), 0);
        m_ctlChart.AddSeries(LoadResString(k.nSecondName), 0);
    }
    if (bHiRes)
        m_ctlChart.SetPlotMargins(70, 6, 6, 44);
    else
        m_ctlChart.SetPlotMargins(40, 3, 3, 22);
    m_ctlChart.SetAxes(0, (double)(qwMax * 3 / 2), 0, (double)GridStep(qwMax), 0, 0, L"", L"", L"", L"", 0, FALSE);
    int nPlotted = 0;
    for (int j = 0; j < BENCH_SERIES_VALUES; j++) {
        if (pFirst[j] == 0 || (pSecond && pSecond[j] == 0))
            continue;
        CString strLabel = FormatByteSize(512ULL << j, FALSE, TRUE, TRUE);
        // Neighbouring labels stand on alternating lines.
        if (nPlotted++ & 1)
            strLabel = L"\n" + strLabel;
        m_ctlChart.AddPoint(PointText(pFirst[j]), strLabel, (double)pFirst[j]);
        if (pSecond)
            m_ctlChart.AddPoint(PointText(pSecond[j]), strLabel, (double)pSecond[j]);
    }
    m_ctlChart.SetDataReady();
    m_ctlChart.Redraw();
    if (m_ctlChart.m_hWnd)
        m_ctlChart.Invalidate(TRUE);
}

void CDlg_CardBenchmark_Chart::OnPaint()
{
    int nKind = m_arrPages[m_nPage];
    CString strTitle = nKind < BENCH_CHART_KINDS ? LoadResString(kKinds[nKind].nHeader) : CString(L"???");
    ModuleDlg::PaintTitle(this, m_layout, strTitle,
                          LoadResString(IDS_BENCH_CHART_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark_Chart::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) {
        m_layout.OnSize(nType);
        if (m_ctlChart.m_hWnd) {
            m_ctlChart.CreateBackBuffer();
            DrawPage();
            PumpMessages();
        }
    }
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_Chart::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_Chart::OnNext()
{
    if (m_nPage + 1 >= BENCH_CHART_MAX_PAGES || m_arrPages[m_nPage + 1] == BENCH_CHART_END) {
        EndDialog(MODULE_END_NEXT);
        return;
    }
    ++m_nPage;
    DrawPage();
    Invalidate();
}

void CDlg_CardBenchmark_Chart::OnBack()
{
    if (m_nPage == 0) {
        EndDialog(MODULE_END_BACK);
        return;
    }
    --m_nPage;
    DrawPage();
    Invalidate();
}

void CDlg_CardBenchmark_Chart::OnCancelButton() { EndDialog(IDCANCEL); }
