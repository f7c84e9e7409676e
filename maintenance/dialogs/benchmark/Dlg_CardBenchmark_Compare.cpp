#include "Dlg_CardBenchmark_Compare.h"

#include "AppLog.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

#include <algorithm>
#include <vector>

namespace {

const UINT kComboIds[BENCH_COMPARE_ROWS] = {IDC_BENCH_COMBO1, IDC_BENCH_COMBO2, IDC_BENCH_COMBO3, IDC_BENCH_COMBO4};
const UINT kBarIds[BENCH_COMPARE_ROWS] = {IDC_BENCH_BAR1, IDC_BENCH_BAR2, IDC_BENCH_BAR3, IDC_BENCH_BAR4};
const COLORREF kThisRunColor = 0x0000FF;
const COLORREF kSampleColor = 0xFF0000;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_Compare, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_CBN_SELCHANGE(IDC_BENCH_COMBO1, OnSelChange1)
    ON_CBN_SELCHANGE(IDC_BENCH_COMBO2, OnSelChange2)
    ON_CBN_SELCHANGE(IDC_BENCH_COMBO3, OnSelChange3)
    ON_CBN_SELCHANGE(IDC_BENCH_COMBO4, OnSelChange4)
END_MESSAGE_MAP()

CDlg_CardBenchmark_Compare::CDlg_CardBenchmark_Compare() : CDialog(IDD_BENCH_COMPARE, NULL), m_pStats(NULL) {}

CDlg_CardBenchmark_Compare::~CDlg_CardBenchmark_Compare() {}

int CDlg_CardBenchmark_Compare::BarPosition(ULONGLONG qwIndex, ULONGLONG qwMax)
{
    if (qwMax == 0)
        return 0;
    if (qwIndex >= qwMax)
        return BENCH_COMPARE_RANGE;
    return (int)((double)qwIndex * BENCH_COMPARE_RANGE / (double)qwMax);
}

void CDlg_CardBenchmark_Compare::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < BENCH_COMPARE_ROWS; i++) {
        DDX_Control(pDX, kComboIds[i], m_cmbSamples[i]);
        DDX_Control(pDX, kBarIds[i], m_barSamples[i]);
    }
    DDX_Control(pDX, IDC_BENCH_THIS_BAR, m_barThisRun);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_BENCH_THIS_RUN, m_strThisRun);
}

BOOL CDlg_CardBenchmark_Compare::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047,
                          {{IDC_BENCH_THIS_RUN, 4, 21, 150, 16, 0, NULL, 0},
                           {IDC_BENCH_THIS_BAR, 4, 38, 150, 10, 0, NULL, 0},
                           {IDC_BENCH_COMBO1, 4, 50, 150, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR1, 4, 64, 150, 10, 0, NULL, 0},
                           {IDC_BENCH_COMBO2, 4, 76, 150, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR2, 4, 90, 150, 10, 0, NULL, 0},
                           {IDC_BENCH_COMBO3, 4, 102, 150, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR3, 4, 116, 150, 10, 0, NULL, 0},
                           {IDC_BENCH_COMBO4, 4, 128, 150, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR4, 4, 142, 150, 10, 0, NULL, 0},
                           {IDC_BENCH_NO_SAMPLES, 0, 0, 0, 0, 0, NULL, DLF_HIDE}},
                          {{IDC_BENCH_THIS_RUN, 4, 21, 176, 16, 0, NULL, 0},
                           {IDC_BENCH_THIS_BAR, 4, 37, 176, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO1, 4, 48, 86, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR1, 4, 62, 86, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO2, 94, 48, 86, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR2, 94, 62, 86, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO3, 4, 73, 86, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR3, 4, 87, 86, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO4, 94, 73, 86, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR4, 94, 87, 86, 9, 0, NULL, 0},
                           {IDC_BENCH_NO_SAMPLES, 0, 0, 0, 0, 0, NULL, DLF_HIDE}},
                          {{IDC_BENCH_THIS_RUN, 4, 21, 130, 16, 0, NULL, 0},
                           {IDC_BENCH_THIS_BAR, 4, 37, 130, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO1, 4, 48, 64, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR1, 4, 62, 64, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO2, 70, 48, 64, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR2, 70, 62, 64, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO3, 4, 73, 64, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR3, 4, 87, 64, 9, 0, NULL, 0},
                           {IDC_BENCH_COMBO4, 70, 73, 64, 60, 0, NULL, 0},
                           {IDC_BENCH_BAR4, 70, 87, 64, 9, 0, NULL, 0},
                           {IDC_BENCH_NO_SAMPLES, 0, 0, 0, 0, 0, NULL, DLF_HIDE}},
                          &header);
    SetWindowText(LoadResString(IDS_BENCH_COMPARE_TITLE));
    m_btnCancel.SetFocus();
    if (!m_pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        EndDialog(IDCANCEL);
    } else {
        Initialize();
        UpdateBars();
    }
    m_btnBack.EnableWindow(FALSE);
    return FALSE;
}

void CDlg_CardBenchmark_Compare::Initialize()
{
    AppLogTrace(L"CDlg_CardBenchmark_Compare::Initialize()...");
    m_strThisRun = m_pStats->m_strIdentity;
    UpdateData(FALSE);
    PumpMessages();
    m_bench.EnumerateBenchmarkData();
    m_bench.LoadBenchmarkComparisonSamples(5, m_pStats);
    m_barThisRun.HideTimes();
    for (CTextProgressCtrl& bar : m_barSamples)
        bar.HideTimes();
    for (CComboBox& cmb : m_cmbSamples)
        FillSampleCombo(cmb);
    if (m_bench.m_arrAllSamples.empty())
        ShowNoSamples();
    AppLogTrace(L"CDlg_CardBenchmark_Compare::Initialize()");
}

void CDlg_CardBenchmark_Compare::FillSampleCombo(CComboBox& cmb)
{
    cmb.ResetContent();
    if (m_bench.m_arrAllSamples.empty()) {
        cmb.EnableWindow(FALSE);
        return;
    }
    for (size_t i = 0; i < m_bench.m_arrAllSamples.size(); i++) {
        int n = cmb.AddString(m_bench.m_arrAllSamples[i].m_strName);
        cmb.SetItemData(n, (DWORD)i);
    }
    cmb.EnableWindow(TRUE);
}

// With nothing stored to compare with, the rows give way to one notice across
// the page: inside each list it was cut at the narrower shapes.
void CDlg_CardBenchmark_Compare::ShowNoSamples()
{
    const DLGLAYOUTITEM notices[3] = {{IDC_BENCH_NO_SAMPLES, 4, 50, 150, 24, 0, NULL, 0},
                                      {IDC_BENCH_NO_SAMPLES, 4, 48, 176, 24, 0, NULL, 0},
                                      {IDC_BENCH_NO_SAMPLES, 4, 48, 130, 24, 0, NULL, 0}};
    std::vector<DLGLAYOUTITEM> tables[3];
    for (int t = 0; t < 3; t++) {
        tables[t].push_back(notices[t]);
        for (int i = 0; i < BENCH_COMPARE_ROWS; i++)
            for (UINT nId : {kComboIds[i], kBarIds[i]})
                tables[t].push_back({(int)nId, 0, 0, 0, 0, 0, NULL, DLF_HIDE});
        tables[t].push_back(DLGLAYOUTITEM{});
    }
    SetDlgItemText(IDC_BENCH_NO_SAMPLES, LoadResString(IDS_BENCH_NO_SAMPLES));
    m_layout.AddControls(tables[0].data(), tables[1].data(), NULL, NULL, tables[2].data());
}

void CDlg_CardBenchmark_Compare::UpdateBars()
{
    const std::vector<BENCHSAMPLE>& set = m_bench.m_arrComparisonSamples;
    // The scale counts only the samples that have a bar.
    ULONGLONG qwMax = 0;
    for (size_t i = 0; i < set.size() && i <= BENCH_COMPARE_ROWS; i++)
        qwMax = std::max(qwMax, set[i].m_qwHardwareIndex);
    AppLogNotice(L"  Max value is %I64d...", qwMax);
    m_barThisRun.SetRange32(0, BENCH_COMPARE_RANGE);
    m_barThisRun.SetBarColor(kThisRunColor);
    ShowSample(m_barThisRun, set.empty() ? NULL : &set[0], NULL, qwMax);
    for (int k = 1; k <= BENCH_COMPARE_ROWS; k++) {
        CTextProgressCtrl& bar = m_barSamples[k - 1];
        CComboBox& cmb = m_cmbSamples[k - 1];
        bar.SetRange32(0, BENCH_COMPARE_RANGE);
        BOOL bShown = (size_t)k < set.size();
        if (bShown)
            bar.SetBarColor(kSampleColor);
        ShowSample(bar, bShown ? &set[k] : NULL, &cmb, qwMax);
        cmb.EnableWindow(bShown);
    }
}

void CDlg_CardBenchmark_Compare::ShowSample(CTextProgressCtrl& bar, const BENCHSAMPLE* pSample, CComboBox* pCombo,
                                            ULONGLONG qwMax)
{
    if (!pSample) {
        bar.SetPos(0);
        bar.SetWindowText(LoadResString(IDS_BENCH_NA));
        return;
    }
    bar.SetPos(BarPosition(pSample->m_qwHardwareIndex, qwMax));
    bar.SetWindowText(
        LoadResString(IDS_BENCH_INDEX_TEXT, (double)((float)pSample->m_qwHardwareIndex * (1.0f / 10240.0f))));
    if (pCombo)
        pCombo->SetCurSel(pCombo->FindString(-1, pSample->m_strName));
}

void CDlg_CardBenchmark_Compare::OnSelChange(int nRow)
{
    UpdateData(TRUE);
    CComboBox& cmb = m_cmbSamples[nRow - 1];
    int nSel = cmb.GetCurSel();
    std::vector<BENCHSAMPLE>& set = m_bench.m_arrComparisonSamples;
    if (nSel < 0 || (size_t)nRow >= set.size())
        return;
    DWORD dwSample = (DWORD)cmb.GetItemData(nSel);
    if (dwSample < m_bench.m_arrAllSamples.size())
        set[nRow] = m_bench.m_arrAllSamples[dwSample];
    UpdateBars();
}

void CDlg_CardBenchmark_Compare::OnSelChange1() { OnSelChange(1); }
void CDlg_CardBenchmark_Compare::OnSelChange2() { OnSelChange(2); }
void CDlg_CardBenchmark_Compare::OnSelChange3() { OnSelChange(3); }
void CDlg_CardBenchmark_Compare::OnSelChange4() { OnSelChange(4); }

void CDlg_CardBenchmark_Compare::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_COMPARE_TITLE),
                          LoadResString(IDS_BENCH_COMPARE_SUBTITLE), FALSE);
}

void CDlg_CardBenchmark_Compare::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_Compare::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_Compare::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_CardBenchmark_Compare::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_Compare::OnCancelButton() { EndDialog(IDCANCEL); }
