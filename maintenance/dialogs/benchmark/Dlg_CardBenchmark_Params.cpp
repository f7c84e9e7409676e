#include "Dlg_CardBenchmark_Params.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "Cfg.h"
#include "FlshBench.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "SystemError.h"

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Params, CDlg_OptionsPage)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Params::CDlg_CardBenchmark_Params()
    : CDlg_OptionsPage(IDD_BENCH_PARAMS, IDS_BENCH_PARAMS_TITLE, IDS_BENCH_PARAMS_SUBTITLE),
      m_bSkipCharts(0),
      m_bSkipComparisons(0)
{
}

CDlg_CardBenchmark_Params::~CDlg_CardBenchmark_Params() {}

void CDlg_CardBenchmark_Params::DoDataExchange(CDataExchange* pDX)
{
    CDlg_OptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BENCH_SKIP_CHARTS, m_bSkipCharts);
    DDX_Check(pDX, IDC_BENCH_SKIP_COMPARISONS, m_bSkipComparisons);
}

BOOL CDlg_CardBenchmark_Params::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DLGLAYOUTITEM boxes[] = {
        {IDC_BENCH_SKIP_CHARTS, 4, 21, 154, 10, 0, NULL, 0},
        {IDC_BENCH_SKIP_COMPARISONS, 4, 31, 154, 10, 0, NULL, 0},
    };
    // Square screens are narrower.
    const DLGLAYOUTITEM square[] = {
        {IDC_BENCH_SKIP_CHARTS, 4, 21, 130, 10, 0, NULL, 0},
        {IDC_BENCH_SKIP_COMPARISONS, 4, 31, 130, 10, 0, NULL, 0},
    };
    LayOut(1048, 1047, {boxes[0], boxes[1]}, {boxes[0], boxes[1]}, {square[0], square[1]});
    m_bSkipCharts = CCfg::BENCH_SkipCharts ? 1 : 0;
    m_bSkipComparisons = CCfg::BENCH_SkipComparisons ? 1 : 0;
    UpdateData(FALSE);
    m_btnCancel.SetFocus();
    return FALSE;
}

CString CDlg_CardBenchmark_Params::PageSubtitle() const
{
    return LoadResString(IDS_BENCH_PARAMS_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume));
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
