#include "Dlg_CardBenchmark_FileSystem.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "Cfg.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark_FileSystem, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_BENCH_FS_BUFFERED_READ, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_FS_UNBUFFERED_READ, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_FS_BUFFERED_WRITE, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_FS_UNBUFFERED_WRITE, UpdateControls)
    ON_BN_CLICKED(IDC_BENCH_FS_GENERAL, UpdateControls)
END_MESSAGE_MAP()

CDlg_CardBenchmark_FileSystem::CDlg_CardBenchmark_FileSystem()
    : CDialog(IDD_BENCH_FILESYSTEM, NULL),
      m_bBufferedRead(0),
      m_bUnbufferedRead(0),
      m_bBufferedWrite(0),
      m_bUnbufferedWrite(0),
      m_bGeneral(0)
{
}

CDlg_CardBenchmark_FileSystem::~CDlg_CardBenchmark_FileSystem() {}

void CDlg_CardBenchmark_FileSystem::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_FS_UNBUFFERED_READ, m_chkUnbufferedRead);
    DDX_Control(pDX, IDC_BENCH_FS_UNBUFFERED_WRITE, m_chkUnbufferedWrite);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Check(pDX, IDC_BENCH_FS_BUFFERED_READ, m_bBufferedRead);
    DDX_Check(pDX, IDC_BENCH_FS_UNBUFFERED_READ, m_bUnbufferedRead);
    DDX_Check(pDX, IDC_BENCH_FS_BUFFERED_WRITE, m_bBufferedWrite);
    DDX_Check(pDX, IDC_BENCH_FS_UNBUFFERED_WRITE, m_bUnbufferedWrite);
    DDX_Check(pDX, IDC_BENCH_FS_GENERAL, m_bGeneral);
}

BOOL CDlg_CardBenchmark_FileSystem::OnInitDialog()
{
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    const DLGLAYOUTITEM boxes[] = {
        {IDC_BENCH_FS_BUFFERED_READ, 4, 21, 154, 10, 0, NULL, 0},
        {IDC_BENCH_FS_UNBUFFERED_READ, 4, 31, 154, 10, 0, NULL, 0},
        {IDC_BENCH_FS_BUFFERED_WRITE, 4, 41, 154, 10, 0, NULL, 0},
        {IDC_BENCH_FS_UNBUFFERED_WRITE, 4, 51, 154, 10, 0, NULL, 0},
        {IDC_BENCH_FS_GENERAL, 4, 61, 154, 10, 0, NULL, 0},
    };
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047, {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]},
                          {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]},
                          {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, &header);
    SetWindowText(LoadResString(IDS_BENCH_FS_TITLE));
    m_bBufferedRead = CCfg::BENCH_TestFSBufferedRead ? 1 : 0;
    m_bUnbufferedRead = CCfg::BENCH_TestFSUnbufferedRead ? 1 : 0;
    m_bBufferedWrite = CCfg::BENCH_TestFSBufferedWrite ? 1 : 0;
    m_bUnbufferedWrite = CCfg::BENCH_TestFSUnbufferedWrite ? 1 : 0;
    m_bGeneral = CCfg::BENCH_TestFSGeneral ? 1 : 0;
    UpdateData(FALSE);
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_CardBenchmark_FileSystem::UpdateControls()
{
    UpdateData(TRUE);
    BENCHVOLUME v = GetBenchVolume(m_strVolume);
    BOOL bUnbuffered = !v.bRoot && !v.bNetwork;
    m_chkUnbufferedRead.EnableWindow(bUnbuffered);
    m_chkUnbufferedWrite.EnableWindow(bUnbuffered);
}

void CDlg_CardBenchmark_FileSystem::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_FS_TITLE),
                          LoadResString(IDS_BENCH_FS_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark_FileSystem::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark_FileSystem::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark_FileSystem::OnNext()
{
    UpdateData(TRUE);
    CCfg::BENCH_TestFSBufferedRead = m_bBufferedRead;
    CCfg::BENCH_TestFSUnbufferedRead = m_bUnbufferedRead;
    CCfg::BENCH_TestFSBufferedWrite = m_bBufferedWrite;
    CCfg::BENCH_TestFSUnbufferedWrite = m_bUnbufferedWrite;
    CCfg::BENCH_TestFSGeneral = m_bGeneral;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_CardBenchmark_FileSystem::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardBenchmark_FileSystem::OnCancelButton() { EndDialog(IDCANCEL); }
