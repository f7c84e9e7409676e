#include "Dlg_CardBenchmark_Params.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "Cfg.h"
#include "FlshBench.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "SystemError.h"

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Params, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Params::CDlg_CardBenchmark_Params()
    : CDialog(IDD_BENCH_PARAMS, NULL),
      m_bSkipCharts(0),
      m_bSkipComparisons(0)
{
}

CDlg_CardBenchmark_Params::~CDlg_CardBenchmark_Params() {}

void CDlg_CardBenchmark_Params::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Check(pDX, IDC_BENCH_SKIP_CHARTS, m_bSkipCharts);
    DDX_Check(pDX, IDC_BENCH_SKIP_COMPARISONS, m_bSkipComparisons);
}

BOOL CDlg_CardBenchmark_Params::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    const DLGLAYOUTITEM boxes[] = {
        {IDC_BENCH_SKIP_CHARTS, 4, 21, 154, 10, 0, NULL, 0},
        {IDC_BENCH_SKIP_COMPARISONS, 4, 31, 154, 10, 0, NULL, 0},
    };
    // Square screens are narrower.
    const DLGLAYOUTITEM square[] = {
        {IDC_BENCH_SKIP_CHARTS, 4, 21, 130, 10, 0, NULL, 0},
        {IDC_BENCH_SKIP_COMPARISONS, 4, 31, 130, 10, 0, NULL, 0},
    };
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047, {boxes[0], boxes[1]}, {boxes[0], boxes[1]},
                          {square[0], square[1]}, &header);
    SetWindowText(LoadResString(IDS_BENCH_PARAMS_TITLE));
    m_bSkipCharts = CCfg::BENCH_SkipCharts ? 1 : 0;
    m_bSkipComparisons = CCfg::BENCH_SkipComparisons ? 1 : 0;
    UpdateData(FALSE);
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_CardBenchmark_Params::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_PARAMS_TITLE),
                          LoadResString(IDS_BENCH_PARAMS_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark_Params::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_Params::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_Params::OnNext()
{
    ULONGLONG qwNeeded = GetBenchBytesNeeded();
    // The root volume is the object store, which the engine knows as a
    // single backslash.
    CString strPath = m_strVolume == L"\\" ? CString(L"\\") : L"\\" + m_strVolume;
    CFlshBench bench;
    if (!bench.CheckFreeSpace(strPath, qwNeeded)) {
        MsgBoxWarning(LoadResString(IDS_BENCH_NO_ROOM, (LPCWSTR)FormatByteSize(qwNeeded, FALSE, TRUE, FALSE)),
                      LoadResString(IDS_BENCH_NO_ROOM_TITLE), LoadResString(IDS_BENCH_NO_ROOM_SUBTITLE));
        return;
    }
    UpdateData(TRUE);
    CCfg::BENCH_SkipCharts = m_bSkipCharts;
    CCfg::BENCH_SkipComparisons = m_bSkipComparisons;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_CardBenchmark_Params::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_Params::OnCancelButton() { EndDialog(IDCANCEL); }
