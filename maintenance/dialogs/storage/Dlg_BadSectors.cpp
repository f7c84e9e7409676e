#include "Dlg_BadSectors.h"

#include "AppLog.h"
#include "WriteProtect.h"
#include "Cfg.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"

namespace {

// Map bits of a sector's cluster while it is checked, after it passed, after it failed.
const BYTE kCellVerifying = 0x80, kCellVerified = 0x20, kCellFailed = 0x40;

// Don't-show-again ids of the result boxes.
const DWORD kMsgErrorsFound = 28, kMsgNoErrors = 29;

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_BadSectors, CDlg_VolumePage)
    ON_BN_CLICKED(IDC_BS_START, OnStartStop)
END_MESSAGE_MAP()

CDlg_BadSectors::CDlg_BadSectors()
    : CDlg_VolumePage(IDD_BADSECT, IDT_BADSECT_PREPARE, 500, IDS_BS_TITLE, IDS_DF_SUBTITLE),
      m_bUnattended(FALSE),
      m_bRunning(FALSE),
      m_dwLastPos(0),
      m_dwBarTick(0),
      m_dwTextTick(0),
      m_dwDataSectors((DWORD)-1),
      m_dwSectorsVerified((DWORD)-1),
      m_bRunFailed(FALSE),
      m_bRunStarted(FALSE)
{
}

CDlg_BadSectors::~CDlg_BadSectors() { m_DskTools.SetNotify(NULL); }

void CDlg_BadSectors::DoDataExchange(CDataExchange* pDX)
{
    CDlg_VolumePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BS_START, m_btnStart);
    DDX_Control(pDX, IDC_BS_PROGRESS, m_barProgress);
    DDX_Control(pDX, IDC_BS_MAP, m_ctlMap);
    DDX_Text(pDX, IDC_BS_STATUS, m_strStatus);
}

BOOL CDlg_BadSectors::OnInitDialog()
{
    AppLogTrace(L"CDlg_BadSectors::OnInitDialog()...");
    CDialog::OnInitDialog();
    ModuleDlg::InitLayout(this, m_layout, 1069, 1068,
                          {
                              {IDC_BS_PROGRESS, 3, 33, 155, 11, 0, NULL, 0},
                              {IDC_BS_MAP, 3, 47, 155, 89, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 159, 51, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 55, 159, 51, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 107, 159, 51, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_BS_START, 3, 139, 155, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_BS_PROGRESS, 3, 33, 208, 9, 0, NULL, 0},
                              {IDC_BS_MAP, 3, 45, 208, 57, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 45, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 49, 105, 45, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 166, 105, 45, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_BS_START, 95, 105, 70, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_BS_PROGRESS, 3, 33, 155, 9, 0, NULL, 0},
                              {IDC_BS_MAP, 3, 45, 155, 57, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 37, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 41, 105, 37, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 120, 105, 37, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_BS_START, 80, 105, 39, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          NULL);
    SetWindowText(LoadResString(IDS_BS_TITLE));
    m_nScreenMode = GetScreenMode();
    m_dwBarTick = m_dwTextTick = 0;
    m_bVolumeOpened = FALSE;
    EnableButtons(FALSE);
    m_btnStart.EnableWindow(FALSE);
    m_arrFailures.RemoveAll();
    m_arrFailedSectors.RemoveAll();
    m_barProgress.SetRange32(0, 100);
    SetReady();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_BadSectors::OnInitDialog()");
    return FALSE;
}

void CDlg_BadSectors::EnableButtons(BOOL bEnable) { ModuleDlg::EnableHeaderButtons(this, bEnable); }

void CDlg_BadSectors::SetReady()
{
    m_btnStart.SetWindowText(LoadResString(IDS_BS_START_CAPTION, (LPCWSTR)m_strVolume));
    m_barProgress.SetPos(0);
    m_strStatus = LoadResString(IDS_BS_READY);
    if (m_hWnd)
        UpdateData(FALSE);
    m_bRunning = FALSE;
    EnableButtons(TRUE);
    m_btnStart.EnableWindow(TRUE);
    m_barProgress.Invalidate();
    Repaint();
}

void CDlg_BadSectors::Prepare()
{
    AppLogTrace(L"CDlg_BadSectors::Prepare()...");
    BeginWaitCursor();
    EnableButtons(FALSE);
    m_btnStart.EnableWindow(FALSE);
    OpenVolume(static_cast<IFSNotify*>(this));
    DrawMap(static_cast<IFSNotify*>(this));
    EndWaitCursor();
    if (m_bVolumeOpened) {
        m_ctlMap.InvalidateMap();
        SetReady();
    } else {
        EnableButtons(TRUE);
        m_btnStart.EnableWindow(FALSE);
        if (m_bUnattended) {
            EndDialog(IDCANCEL);
            AppLogTrace(L"CDlg_BadSectors::Prepare()");
            return;
        }
        Repaint();
    }
    AppLogTrace(L"CDlg_BadSectors::Prepare()");
}

void CDlg_BadSectors::OnStartStop()
{
    if (m_bRunning)
        StopRecovery();
    else
        StartRecovery();
}

void CDlg_BadSectors::StartRecovery()
{
    AppLogTrace(L"CDlg_BadSectors::StartRecovery()...");
    // The read test only reads; the write test writes every sector.
    if (CCfg::DSKTOOLS_CFG_WriteTest && StopIfWriteProtected(m_strVolume, NULL, FALSE)) {
        Repaint();
        AppLogTrace(L"CDlg_BadSectors::StartRecovery()");
        return;
    }
    int nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_BS_CONFIRM, (LPCWSTR)GetProductName(), (LPCWSTR)m_strVolume),
                                       LoadResString(IDS_BS_CONFIRM_TITLE), LoadResString(IDS_BS_CONFIRM_SUBTITLE), 0);
    Repaint();
    if (nAnswer != IDYES) {
        AppLogTrace(L"CDlg_BadSectors::StartRecovery()");
        return;
    }
    EnableButtons(FALSE);
    m_btnStart.SetWindowText(LoadResString(IDS_BS_STOP_CAPTION));
    m_btnStart.EnableWindow(FALSE);
    BeginWaitCursor();
    if (m_bVolumeOpened) {
        m_FATGfx.ClearFileBits();
        m_FATGfx.RebuildFileMap();
        // The checker binds the card itself: one bound device at a time.
        CFATHelper::FATClose(&m_vol);
        m_bVolumeOpened = FALSE;
    }
    m_ctlMap.Refresh(TRUE);
    EndWaitCursor();
    // Each run lists its own failures, so that they match its totals.
    m_arrFailures.RemoveAll();
    m_arrFailedSectors.RemoveAll();
    m_bRunStarted = FALSE;
    m_bRunFailed = FALSE;
    m_btnStart.EnableWindow(TRUE);
    m_bRunning = TRUE;
    m_DskTools.SetNotify(static_cast<IFSNotify*>(this));
    m_DskTools.SetAbort(FALSE);
    m_DskTools.RecoverBadSectors(m_strVolume);
    m_DskTools.SetNotify(NULL);
    RelayoutAfterWork();
    AppLogTrace(L"CDlg_BadSectors::StartRecovery()");
}

void CDlg_BadSectors::StopRecovery()
{
    if (!m_bRunning)
        return;
    if (MsgBoxConfirmWarning(LoadResString(IDS_BS_STOP_Q, (LPCWSTR)m_strVolume), LoadResString(IDS_BS_STOP_Q_TITLE),
                             LoadResString(IDS_BS_STOP_Q_SUBTITLE), 0) == IDYES) {
        m_DskTools.SetAbort(TRUE);
        m_btnStart.EnableWindow(FALSE);
    }
    Repaint();
}

void CDlg_BadSectors::ShowResult()
{
    if (!m_bRunStarted) {
        // The checker could not open or bind the card: nothing was checked,
        // which is no "No errors found".
        m_bRunFailed = TRUE;
        m_dwDataSectors = m_dwSectorsVerified = (DWORD)-1;
        AppLogErr(L"  Bad sector verification of '%s' could not start", (LPCWSTR)m_strVolume);
        MsgBoxError(LoadResString(IDS_BS_NOT_STARTED, (LPCWSTR)m_strVolume), LoadResString(IDS_BS_NOT_STARTED_TITLE),
                    LoadResString(IDS_BS_NOT_STARTED_SUBTITLE), 0);
        return;
    }
    m_dwDataSectors = m_DskTools.GetSectorsToCheck();
    m_dwSectorsVerified = m_DskTools.GetSectorsProcessed();
    INT_PTR n = m_arrFailures.GetSize();
    if (n > 0)
        MsgBoxWarning(LoadResString(IDS_BS_ERRORS, (LPCWSTR)m_strVolume, (int)n,
                                    (LPCWSTR)LoadResString(n == 1 ? IDS_BS_ISSUE : IDS_BS_ISSUES),
                                    (LPCWSTR)LoadResString(n == 1 ? IDS_BS_WAS : IDS_BS_WERE)),
                      LoadResString(IDS_BS_ERRORS_TITLE), LoadResString(IDS_BS_ERRORS_SUBTITLE), kMsgErrorsFound);
    else
        MsgBoxInfo(LoadResString(IDS_BS_NO_ERRORS, (LPCWSTR)m_strVolume), LoadResString(IDS_BS_NO_ERRORS_TITLE),
                   LoadResString(IDS_BS_NO_ERRORS_SUBTITLE), kMsgNoErrors);
}

BOOL CDlg_BadSectors::UpdateBar(DWORD dwPos, DWORD dwTotal, BOOL bForce)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwBarTick < 100 && !bForce)
        return FALSE;
    int nPercent = dwTotal ? (int)((ULONGLONG)dwPos * 100 / dwTotal) : 0;
    if (nPercent > 100)
        nPercent = 100;
    if (nPercent != m_barProgress.GetPos()) {
        m_barProgress.SetPos(nPercent);
        m_barProgress.UpdateWindow();
    }
    m_dwBarTick = dwNow;
    PumpMessages();
    return TRUE;
}

void CDlg_BadSectors::SetStatus(LPCWSTR pszText)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwTextTick <= 50)
        return;
    m_dwTextTick = dwNow;
    m_strStatus = pszText;
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_BadSectors::RestartBar()
{
    m_barProgress.SetRange32(0, 100);
    m_barProgress.SetPos(0);
    m_dwBarTick = 0;
    m_barProgress.Invalidate();
}

void CDlg_BadSectors::CompleteBar()
{
    m_barProgress.SetPos(100);
    m_strStatus.Empty();
    UpdateData(FALSE);
    m_barProgress.UpdateWindow();
    PumpMessages();
}

void CDlg_BadSectors::Notify(LPCWSTR pszText1, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                             DWORD dwValue2)
{
    m_bInCallback = TRUE;
    switch (dwEvent) {
    case FSN_FAT_READ_START:
        m_dwLastPos = 0;
        RestartBar();
        break;
    case FSN_FAT_READ_PROGRESS:
    case FSN_FAT_READ_END:
        if (UpdateBar(dwPos, dwTotal, dwEvent == FSN_FAT_READ_END)) {
            if (m_dwLastPos > dwPos)
                m_dwLastPos = dwPos;
            SetStatus(LoadResString(IDS_READING_FAT, m_dwLastPos, dwPos));
            m_dwLastPos = dwPos;
        }
        break;
    case FSN_FAT_FLUSH:
        SetStatus(LoadResString(IDS_FLUSHING_FAT));
        break;
    case FATMAP_EVENT_SCAN_START:
        m_dwLastPos = 2;
        break;
    case FATMAP_EVENT_SCAN_CLUSTER:
        if (UpdateBar(dwPos, dwTotal, FALSE)) {
            SetStatus(LoadResString(IDS_DF_CHECKING_CLUSTERS, m_dwLastPos, dwPos));
            m_dwLastPos = dwPos;
        }
        break;
    case FATMAP_EVENT_ITEM:
        SetStatus(pszText1 ? pszText1 : L"");
        break;
    case FATMAP_EVENT_SCAN_END:
        CompleteBar();
        break;
    case DSKTOOLS_EVENT_START:
        m_bRunStarted = TRUE;
        m_dwLastPos = 0;
        RestartBar();
        break;
    case DSKTOOLS_EVENT_SECTOR:
        if (UpdateBar(dwPos, dwTotal, FALSE)) {
            SetStatus(LoadResString(IDS_BS_VERIFYING, m_dwLastPos, dwValue2));
            m_dwLastPos = dwValue2;
        }
        if (dwValue1 != 0) {
            m_FATGfx.SetCell(dwValue1, kCellVerifying);
            m_ctlMap.Refresh(FALSE);
        }
        break;
    case DSKTOOLS_EVENT_PASSED:
        if (dwValue1 != 0) {
            m_FATGfx.SetCell(dwValue1, kCellVerified);
            m_ctlMap.Refresh(FALSE);
        }
        break;
    case DSKTOOLS_EVENT_FAILED:
        if (dwValue1 != 0) {
            m_FATGfx.SetCell(dwValue1, kCellFailed);
            m_ctlMap.Refresh(FALSE);
        }
        m_arrFailures.Add(LoadResString(IDS_BS_SECTOR_FAILED, dwValue2, dwValue1));
        m_arrFailedSectors.Add(dwValue2);
        break;
    case DSKTOOLS_EVENT_END:
        CompleteBar();
        m_ctlMap.Refresh(TRUE);
        SetReady();
        ShowResult();
        Repaint();
        break;
    default:
        break;
    }
    m_bInCallback = FALSE;
}
