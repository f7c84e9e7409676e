#include "DlgBenchProgress.h"

#include "AppServices.h"
#include "EngineUI.h"
#include "MessageLoop.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"
#include "StandardButton.h"

BEGIN_MESSAGE_MAP(CDlgBenchProgress, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgBenchProgress::CDlgBenchProgress(CWnd* pParent) : CDialog(IDD_BENCH_PROGRESS, pParent) {}

CDlgBenchProgress::~CDlgBenchProgress()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CDlgBenchProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_BENCH_SPEED, m_wndSpeed);
    DDX_Control(pDX, IDC_BENCH_STATUS, m_wndStatus);
    DDX_Control(pDX, IDC_BENCH_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_BENCH_SPEED, m_strSpeedShown);
    DDX_Text(pDX, IDC_BENCH_STATUS, m_strStatusShown);
}

BOOL CDlgBenchProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFullScreen = FALSE;
    const BOOL bHiRes = IsHiResScreen();
    // Loaded anew at each opening, released with the window.
    m_hTitleIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bHiRes ? IDI_TITLE_HIRES : IDI_TITLE),
                                       IMAGE_ICON, 0, 0, 0);
    const DWORD dwFont = bHiRes ? 134 : 7;
    FontCache::SetWindowFont(dwFont, m_wndSpeed.m_hWnd);
    FontCache::SetWindowFont(dwFont, m_wndStatus.m_hWnd);
    InitStandardButton(m_btnCancel.m_hWnd, FALSE, SB_CANCEL);
    return TRUE;
}

void CDlgBenchProgress::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, corvanta::LoadResString(IDS_BENCH_TITLE).c_str(),
                     corvanta::LoadResString(IDS_BENCH_SUBTITLE).c_str(), m_hTitleIcon, 3);
}

void CDlgBenchProgress::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hTitleIcon)
        ::DestroyIcon(m_hTitleIcon);
    m_hTitleIcon = NULL;
}

BOOL CDlgBenchProgress::UpdateStatus()
{
    m_strStatusShown = m_strStatus;
    m_strSpeedShown = m_strSpeed;
    UpdateData(FALSE);
    ::InvalidateRect(m_progress.m_hWnd, NULL, TRUE);
    PumpMessages(m_progress.m_hWnd, 1);
    PumpMessages(m_hWnd, 1);
    PumpMessages(m_hWnd, 1);
    return PumpMessages(m_hWnd, 1);
}
