#include "Dlg_CardBenchmark_LowLevel.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "Cfg.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_LowLevel, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_BENCH_RAW_READ, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_RAW_WRITE, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_RAW_READ_UNBUFFERED, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_RAW_WRITE_UNBUFFERED, UpdateControls)
END_MESSAGE_MAP()

CDlg_CardBenchmark_LowLevel::CDlg_CardBenchmark_LowLevel()
    : CDialog(IDD_BENCH_LOWLEVEL, NULL),
      m_bRead(0),
      m_bWrite(0),
      m_bReadUnbuffered(0),
      m_bWriteUnbuffered(0)
{
}

CDlg_CardBenchmark_LowLevel::~CDlg_CardBenchmark_LowLevel() {}

void CDlg_CardBenchmark_LowLevel::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_RAW_READ, m_chkRead);
    DDX_Control(pDX, IDC_BENCH_RAW_WRITE, m_chkWrite);
    DDX_Control(pDX, IDC_BENCH_RAW_READ_UNBUFFERED, m_chkReadUnbuffered);
    DDX_Control(pDX, IDC_BENCH_RAW_WRITE_UNBUFFERED, m_chkWriteUnbuffered);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Check(pDX, IDC_BENCH_RAW_READ, m_bRead);
    DDX_Check(pDX, IDC_BENCH_RAW_WRITE, m_bWrite);
    DDX_Check(pDX, IDC_BENCH_RAW_READ_UNBUFFERED, m_bReadUnbuffered);
    DDX_Check(pDX, IDC_BENCH_RAW_WRITE_UNBUFFERED, m_bWriteUnbuffered);
}

BOOL CDlg_CardBenchmark_LowLevel::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    const DLGLAYOUTITEM boxes[] = {
        {IDC_BENCH_RAW_READ, 4, 21, 154, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_WRITE, 4, 31, 154, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_READ_UNBUFFERED, 4, 41, 154, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_WRITE_UNBUFFERED, 4, 51, 154, 10, 0, NULL, 0},
    };
    // Square screens are narrower.
    const DLGLAYOUTITEM square[] = {
        {IDC_BENCH_RAW_READ, 4, 21, 130, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_WRITE, 4, 31, 130, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_READ_UNBUFFERED, 4, 41, 130, 10, 0, NULL, 0},
        {IDC_BENCH_RAW_WRITE_UNBUFFERED, 4, 51, 130, 10, 0, NULL, 0},
    };
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047, {boxes[0], boxes[1], boxes[2], boxes[3]},
                          {boxes[0], boxes[1], boxes[2], boxes[3]}, {square[0], square[1], square[2], square[3]},
                          &header);
    SetWindowText(LoadResString(IDS_BENCH_LL_TITLE));
    m_bRead = CCfg::BENCH_TestRawBurstRead ? 1 : 0;
    m_bWrite = CCfg::BENCH_TestRawBurstWrite ? 1 : 0;
    m_bReadUnbuffered = CCfg::BENCH_TestRawBurstReadUnbuffered ? 1 : 0;
    m_bWriteUnbuffered = CCfg::BENCH_TestRawBurstWriteUnbuffered ? 1 : 0;
    UpdateData(FALSE);
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_CardBenchmark_LowLevel::UpdateControls()
{
    UpdateData(TRUE);
    BENCHVOLUME v = GetBenchVolume(m_strVolume);
    BOOL bPossible = v.bRaw && !v.bRoot;
    for (CButton* p : {&m_chkRead, &m_chkWrite, &m_chkReadUnbuffered, &m_chkWriteUnbuffered})
        p->EnableWindow(bPossible);
    BOOL bAny = CCfg::BENCH_TestFSBufferedRead || CCfg::BENCH_TestFSBufferedWrite || CCfg::BENCH_TestFSGeneral;
    if (!v.bRoot && !v.bNetwork && (CCfg::BENCH_TestFSUnbufferedRead || CCfg::BENCH_TestFSUnbufferedWrite))
        bAny = TRUE;
    if (bPossible && (m_bRead || m_bWrite || m_bReadUnbuffered || m_bWriteUnbuffered))
        bAny = TRUE;
    m_btnNext.EnableWindow(bAny);
}

void CDlg_CardBenchmark_LowLevel::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_LL_TITLE),
                          LoadResString(IDS_BENCH_LL_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark_LowLevel::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_LowLevel::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_LowLevel::OnNext()
{
    UpdateData(TRUE);
    CCfg::BENCH_TestRawBurstRead = m_bRead;
    CCfg::BENCH_TestRawBurstWrite = m_bWrite;
    CCfg::BENCH_TestRawBurstReadUnbuffered = m_bReadUnbuffered;
    CCfg::BENCH_TestRawBurstWriteUnbuffered = m_bWriteUnbuffered;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_CardBenchmark_LowLevel::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_LowLevel::OnCancelButton() { EndDialog(IDCANCEL); }
