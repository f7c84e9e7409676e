#include "Dlg_CardBenchmark_Results.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

namespace {

// Row images: the tests, then the indexes.
enum { IMG_TEST, IMG_INDEX, IMG_DONE };

const ModuleDlg::ListIcon kRowIcons[] = {
    {IDI_BENCH_TEST, IDI_BENCH_TEST_HI, IDI_INFORMATION},
    {IDI_BENCH_INDEX, IDI_BENCH_INDEX_HI, IDI_ASTERISK},
    {IDI_BENCH_DONE, IDI_BENCH_DONE_HI, IDI_INFORMATION},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Results, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Results::CDlg_CardBenchmark_Results()
    : CDialog(IDD_BENCH_RESULTS, NULL),
      m_nTimer(0),
      m_pStats(NULL),
      m_bFirstPaint(FALSE)
{
}

CDlg_CardBenchmark_Results::~CDlg_CardBenchmark_Results() {}

void CDlg_CardBenchmark_Results::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_RESULTS, m_lstResults);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_CardBenchmark_Results::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047, {{IDC_BENCH_RESULTS, 2, 21, 156, 135, 0, NULL, 0}},
                          {{IDC_BENCH_RESULTS, 2, 21, 180, 72, 0, NULL, 0}},
                          {{IDC_BENCH_RESULTS, 2, 21, 134, 72, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_BENCH_RESULTS_TITLE));
    InitBenchList(m_lstResults, kRowIcons, 3);
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_CardBenchmark_Results::FillResults()
{
    if (!m_pStats)
        return;
    for (const BENCHRESULTROW& r : GetBenchResultRows(*m_pStats, FALSE)) {
        int n = m_lstResults.InsertItem(m_lstResults.GetItemCount(), r.strItem, r.bIndex ? IMG_INDEX : IMG_TEST);
        m_lstResults.SetItemText(n, 1, r.strValue);
    }
    // Whole texts in both columns: a value wider than the screen leaves is
    // reached by scrolling the list sideways.
    m_lstResults.AutoSizeColumns();
}

void CDlg_CardBenchmark_Results::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_BENCH_RESULTS, 100);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_RESULTS_TITLE),
                          LoadResString(IDS_BENCH_RESULTS_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark_Results::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_BENCH_RESULTS && m_nTimer != 0) {
        KillTimer(IDT_BENCH_RESULTS);
        m_nTimer = 0;
        FillResults();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_CardBenchmark_Results::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_Results::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_BENCH_RESULTS);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_Results::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_CardBenchmark_Results::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_Results::OnCancelButton() { EndDialog(IDCANCEL); }
