#include "Dlg_VolumePage.h"

#include "FSUtil.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "VolumeMap.h"

BEGIN_MESSAGE_MAP(CDlg_VolumePage, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_VolumePage::CDlg_VolumePage(UINT nIDTemplate, UINT nPrepareTimer, UINT nFirstDelay, UINT nTitle, UINT nSubtitle)
    : CDialog(nIDTemplate, NULL),
      m_nScreenMode(0),
      m_nTimer(0),
      m_bFirstPaint(FALSE),
      m_bVolumeOpened(FALSE),
      m_bRelayoutPending(FALSE),
      m_bInCallback(FALSE),
      m_nPrepareTimer(nPrepareTimer),
      m_nFirstDelay(nFirstDelay),
      m_nTitle(nTitle),
      m_nSubtitle(nSubtitle)
{
    m_cache = FATCACHESTATS();
}

void CDlg_VolumePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

void CDlg_VolumePage::ArmTimer(UINT nIDEvent, UINT nElapse)
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(nIDEvent, nElapse);
}

void CDlg_VolumePage::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        ArmTimer(m_nPrepareTimer, m_nFirstDelay);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(m_nTitle), LoadResString(m_nSubtitle, (LPCWSTR)m_strVolume),
                          m_bInCallback);
}

void CDlg_VolumePage::OnTimer(UINT_PTR nIDEvent)
{
    if (m_nTimer != 0 && IsPageTimer(nIDEvent)) {
        KillTimer(nIDEvent);
        m_nTimer = 0;
        if (IsBusy())
            // Measuring or redrawing now would pull the volume out from under
            // the running work: the map is prepared when it has returned.
            m_bRelayoutPending = TRUE;
        else
            OnPageTimer(nIDEvent);
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_VolumePage::OnPageTimer(UINT_PTR) { Prepare(); }

void CDlg_VolumePage::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
    if (!m_layout.m_dwApplied)
        return;
    int nMode = GetScreenMode();
    if (nMode == m_nScreenMode)
        return;
    m_nScreenMode = nMode;
    // The layout's first placement, inside the page's initialisation: the
    // first paint prepares the page. Preparing now would run the page's work
    // before it shows, as soon as the initialisation outlasts the delay.
    if (!m_bFirstPaint)
        return;
    if (IsBusy()) {
        m_bRelayoutPending = TRUE;
        return;
    }
    m_ctlMap.ReleaseBuffers();
    ArmTimer(m_nPrepareTimer, 500);
}

void CDlg_VolumePage::RelayoutAfterWork()
{
    if (m_bRelayoutPending && m_hWnd) {
        m_bRelayoutPending = FALSE;
        m_ctlMap.ReleaseBuffers();
        ArmTimer(m_nPrepareTimer, 500);
    }
}

void CDlg_VolumePage::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    if (m_bVolumeOpened) {
        m_cache = CFATHelper::GetCacheStats(&m_vol);
        CFATHelper::FATClose(&m_vol);
    }
    // The engine must not report to a page that is gone.
    CFATHelper::SetNotify(NULL);
    m_bVolumeOpened = FALSE;
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_VolumePage::OnNext()
{
    if (!IsBusy())
        EndDialog(MODULE_END_NEXT);
}

void CDlg_VolumePage::OnBack()
{
    if (!IsBusy())
        EndDialog(MODULE_END_BACK);
}

void CDlg_VolumePage::OnCancelButton()
{
    if (!IsBusy())
        EndDialog(IDCANCEL);
}

BOOL CDlg_VolumePage::OpenVolume(IFSNotify* pNotify)
{
    if (m_bVolumeOpened)
        return TRUE;
    if (pNotify)
        CFATHelper::SetNotify(pNotify);
    m_bVolumeOpened = VolumeMap::Open(m_vol, m_strVolume);
    if (!m_bVolumeOpened && pNotify)
        CFATHelper::SetNotify(NULL);
    return m_bVolumeOpened;
}

void CDlg_VolumePage::DrawMap(IFSNotify* pOwner)
{
    m_ctlMap.InitGrid();
    if (m_bVolumeOpened) {
        VolumeMap::Draw(m_ctlMap, m_FATGfx, m_vol, pOwner);
    } else {
        m_ctlMap.SetUnavailable(TRUE);
        m_ctlMap.InvalidateMap();
    }
}

BOOL CDlg_VolumePage::IsUnreadableCard() const
{
    FATINFO* pFI = CFSUtil::GetVolumeFIByName(m_strVolume);
    return pFI && !pFI->m_bFileStore && !pFI->m_bNetwork;
}

void CDlg_VolumePage::Repaint()
{
    m_bInCallback = FALSE;
    ModuleDlg::Repaint(this);
}
