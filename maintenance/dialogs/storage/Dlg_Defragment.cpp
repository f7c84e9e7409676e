#include "Dlg_Defragment.h"

#include "AppLog.h"
#include "WriteProtect.h"
#include "Cfg.h"
#include "CheckerTexts.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"

namespace {

DWORD Percent(DWORD dwPos, DWORD dwTotal)
{
    if (dwTotal == 0)
        return 0;
    ULONGLONG q = (ULONGLONG)dwPos * 100 / dwTotal;
    return q > 100 ? 100 : (DWORD)q;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Defragment, CDlg_VolumePage)
    ON_BN_CLICKED(IDC_DEFRAG_START, OnStartStop)
END_MESSAGE_MAP()

void CDlg_Defragment::ClearStats(DEFRAGSTATS& st)
{
    DWORD* p = reinterpret_cast<DWORD*>(&st);
    for (size_t i = 0; i < sizeof st / sizeof(DWORD); ++i)
        p[i] = (DWORD)-1;
    st.m_fTotalFragmentation = st.m_fFileFragmentation = st.m_fFolderFragmentation = -1.0f;
}

void CDlg_Defragment::SetVerifyOnly(CScanDisk& check)
{
    // The check before moving anything never repairs: every question is answered No.
    check.m_bVerifyOnly = TRUE;
    check.m_bAbortOnFirstError = TRUE;
    check.m_bAutoFix = FALSE;
    check.m_bDiscardLostClusters = TRUE;
    check.m_bVerboseErrors = FALSE;
    check.m_bDumpLostInvalid = FALSE;
    check.m_bVerboseUI = FALSE;
}

CDlg_Defragment::CDlg_Defragment()
    : CDlg_VolumePage(IDD_DEFRAGMENT, IDT_DEFRAG_PREPARE, 100, IDS_DF_TITLE, IDS_DF_SUBTITLE),
      m_bUnattended(FALSE),
      m_bInSafeMode(FALSE),
      m_pfnSafeModeRestart(NULL),
      m_bClearingDirtyFlag(FALSE),
      m_bDefragmenting(FALSE),
      m_bChecking(FALSE),
      m_bRunFinished(FALSE),
      m_bStopTapped(FALSE),
      m_dwMainBarTick(0),
      m_dwExtBarTick(0),
      m_dwExtTextTick(0),
      m_dwMainTextTick(0),
      m_dwLastPos(0),
      m_bVolumeModified(FALSE),
      m_bUnattendedJobDone(FALSE)
{
    ClearStats(m_statsBefore);
    ClearStats(m_statsAfter);
}

CDlg_Defragment::~CDlg_Defragment()
{
    m_ScanDisk.SetSink(NULL);
    m_FATDefrag.SetNotify(NULL);
}

void CDlg_Defragment::DoDataExchange(CDataExchange* pDX)
{
    CDlg_VolumePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEFRAG_START, m_btnStart);
    DDX_Control(pDX, IDC_DEFRAG_MAP, m_ctlMap);
    DDX_Control(pDX, IDC_DEFRAG_EXT_BAR, m_barExtended);
    DDX_Control(pDX, IDC_DEFRAG_MAIN_BAR, m_barMain);
    DDX_Text(pDX, IDC_DEFRAG_MAIN_STATUS, m_strMainStatus);
    DDX_Text(pDX, IDC_DEFRAG_EXT_STATUS, m_strExtStatus);
}

BOOL CDlg_Defragment::OnInitDialog()
{
    AppLogTrace(L"CDlg_Defragment::OnInitDialog()...");
    CDialog::OnInitDialog();
    ModuleDlg::InitLayout(this, m_layout, 897, 898,
                          {
                              {IDC_DEFRAG_MAIN_BAR, 3, 33, 155, 11, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_STATUS, 3, 47, 155, 11, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_BAR, 3, 59, 155, 11, 0, NULL, 0},
                              {IDC_DEFRAG_MAP, 3, 72, 155, 64, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 159, 51, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 55, 159, 51, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 107, 159, 51, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_DEFRAG_START, 3, 139, 155, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_DEFRAG_MAIN_BAR, 3, 33, 208, 9, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_STATUS, 3, 44, 208, 11, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_BAR, 3, 56, 208, 9, 0, NULL, 0},
                              {IDC_DEFRAG_MAP, 3, 68, 208, 35, 0, NULL, 0},
                              // The start button's "Stop Defragmentation" needs the widest cell.
                              {IDC_HDR_CANCEL, 3, 105, 45, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 49, 105, 45, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 166, 105, 45, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_DEFRAG_START, 95, 105, 70, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_DEFRAG_MAIN_BAR, 3, 33, 155, 9, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_STATUS, 3, 44, 155, 11, 0, NULL, 0},
                              {IDC_DEFRAG_EXT_BAR, 3, 56, 155, 9, 0, NULL, 0},
                              // Too narrow for the start button's caption beside the header
                              // buttons: it takes a row of its own above them.
                              {IDC_DEFRAG_MAP, 3, 68, 155, 17, 0, NULL, 0},
                              {IDC_HDR_CANCEL, 3, 105, 51, 17, SB_CANCEL, &m_btnCancel, 0},
                              {IDC_HDR_BACK, 55, 105, 51, 17, SB_BACK, &m_btnBack, 0},
                              {IDC_HDR_NEXT, 107, 105, 51, 17, SB_NEXT, &m_btnNext, 0},
                              {IDC_DEFRAG_START, 3, 87, 155, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          NULL);
    SetWindowText(LoadResString(IDS_DF_TITLE));
    m_nScreenMode = GetScreenMode();
    m_dwMainBarTick = m_dwExtBarTick = m_dwExtTextTick = m_dwMainTextTick = 0;
    m_bVolumeOpened = FALSE;
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_btnStart.EnableWindow(FALSE);
    m_arrErrors.RemoveAll();
    m_barMain.SetRange32(0, 100);
    m_barExtended.SetRange32(0, 100);
    SetReady();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Defragment::OnInitDialog()");
    return FALSE;
}

void CDlg_Defragment::SetReady()
{
    // A finished run leaves full bars: "0%" would read as nothing done.
    int nDone = m_bRunFinished ? 100 : 0;
    m_barMain.SetRange32(0, 100);
    m_barExtended.SetRange32(0, 100);
    m_barMain.SetPos(nDone);
    m_barExtended.SetPos(nDone);
    m_strMainStatus = LoadResString(IDS_DF_READY);
    m_strExtStatus.Empty();
    m_btnStart.SetWindowText(LoadResString(IDS_DF_START_CAPTION, (LPCWSTR)m_strVolume));
    TransferTexts();
    m_bDefragmenting = FALSE;
    m_bChecking = FALSE;
    ModuleDlg::EnableHeaderButtons(this, TRUE);
    m_btnStart.EnableWindow(TRUE);
    m_barMain.Invalidate();
    m_barExtended.Invalidate();
    Repaint();
}

void CDlg_Defragment::TransferTexts()
{
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDlg_Defragment::OnPageTimer(UINT_PTR)
{
    Prepare();
    if (m_bUnattended && !m_bUnattendedJobDone && m_bVolumeOpened && m_hWnd) {
        m_bUnattendedJobDone = TRUE;
        RunJob();
    }
}

void CDlg_Defragment::Prepare()
{
    AppLogTrace(L"CDlg_Defragment::Prepare()...");
    BeginWaitCursor();
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_btnStart.EnableWindow(FALSE);
    OpenVolume(static_cast<IFSNotify*>(this));
    DrawMap(static_cast<IFSNotify*>(this));
    EndWaitCursor();
    if (m_bVolumeOpened) {
        m_FATDefrag.CheckFragmentation(&m_vol, NULL);
        // After a defragmentation the before figures are the run's own; a
        // later preparation (a screen turn) only redraws the map.
        if (m_statsAfter.m_dwFiles == (DWORD)-1)
            m_statsBefore = m_FATDefrag.m_stats;
        SetReady();
    } else {
        ModuleDlg::EnableHeaderButtons(this, TRUE);
        if (m_bUnattended) {
            AppLogWarn(L"  Volume '%s' cannot be opened, unattended run ends", (LPCWSTR)m_strVolume);
            AppLogTrace(L"CDlg_Defragment::Prepare()");
            EndDialog(IDCANCEL);
            return;
        }
        // A card is told that its file system does not read rather than
        // about file stores.
        if (IsUnreadableCard())
            MsgBoxWarning(LoadResString(IDS_DF_UNREADABLE, (LPCWSTR)m_strVolume), L"",
                          LoadResString(IDS_DF_UNREADABLE_SUBTITLE));
        else
            MsgBoxWarning(LoadResString(IDS_DF_NO_RAW, (LPCWSTR)m_strVolume), L"",
                          LoadResString(IDS_DF_NO_RAW_SUBTITLE), 3);
        m_strMainStatus = LoadResString(IDS_DF_READY);
        m_btnStart.SetWindowText(LoadResString(IDS_DF_START_CAPTION, (LPCWSTR)m_strVolume));
        TransferTexts();
        m_btnStart.EnableWindow(FALSE);
        Repaint();
    }
    PumpMessages();
    AppLogTrace(L"CDlg_Defragment::Prepare()");
}

void CDlg_Defragment::OnStartStop()
{
    if (IsJobRunning())
        StopJob();
    else
        RunJob();
}

void CDlg_Defragment::RunJob()
{
    AppLogTrace(L"CDlg_Defragment::RunJob()...");
    if (!m_bVolumeOpened) {
        AppLogTrace(L"CDlg_Defragment::RunJob()");
        return;
    }
    if (StopIfWriteProtected(m_strVolume, NULL, m_bUnattended)) {
        Repaint();
        if (m_bUnattended)
            EndDialog(IDCANCEL);
        AppLogTrace(L"CDlg_Defragment::RunJob()");
        return;
    }
    int nAnswer = IDYES;
    if (!m_bUnattended) {
        if (CCfg::UseSafeMode && !m_bInSafeMode && m_pfnSafeModeRestart) {
            if (MsgBoxConfirmWarning(LoadResString(IDS_DF_SAFEMODE_Q), LoadResString(IDS_DF_SAFEMODE_TITLE),
                                     LoadResString(IDS_DF_SAFEMODE_SUBTITLE), 0) == IDYES)
                m_pfnSafeModeRestart();
        }
        nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_DF_CONFIRM, (LPCWSTR)GetProductName(), (LPCWSTR)m_strVolume),
                                       LoadResString(IDS_DF_CONFIRM_TITLE), LoadResString(IDS_DF_CONFIRM_SUBTITLE), 0);
    }
    Repaint();
    if (nAnswer != IDYES) {
        AppLogTrace(L"CDlg_Defragment::RunJob()");
        return;
    }
    m_btnStart.SetWindowText(LoadResString(IDS_DF_STOP_CAPTION));
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_bStopTapped = FALSE;
    m_bRunFinished = FALSE;
    m_bChecking = TRUE;
    SetMainText(LoadResString(IDS_DF_CHECKING, (LPCWSTR)m_strVolume));

    SetVerifyOnly(m_ScanDisk);
    m_ScanDisk.SetSink(static_cast<IScanDiskEvents*>(this));
    m_ScanDisk.ScanVolume(&m_vol);
    m_ScanDisk.SetSink(NULL);
    m_bChecking = FALSE;

    DWORD dwResult = m_ScanDisk.GetResult();
    if ((dwResult & SCANDISK_VOLUME_DIRTY) && !(dwResult & SCANDISK_USER_ABORT) && !m_bUnattended && ClearDirtyFlag())
        dwResult = m_ScanDisk.GetResult();
    BOOL bEnd = FALSE;
    if (dwResult & (SCANDISK_ERROR | SCANDISK_USER_ABORT | SCANDISK_SYSTEM_ABORT)) {
        // The check stops itself at the first error (system abort): that is
        // still a volume with errors, so only the user's stop goes unreported.
        BOOL bStopped = (dwResult & SCANDISK_USER_ABORT) != 0;
        SetReady();
        if (bStopped)
            AppLogNotice(L"  Check of '%s' stopped, nothing defragmented", (LPCWSTR)m_strVolume);
        else
            AppLogWarn(L"  Errors found on '%s', nothing defragmented", (LPCWSTR)m_strVolume);
        if (m_bUnattended) {
            // Nobody is there to leave the dialog: end it, so a run over
            // several volumes goes on.
            AppLogNotice(L"  Unattended run ends without defragmentation");
            bEnd = TRUE;
        } else if (!bStopped) {
            MsgBoxError(LoadResString(IDS_DF_ERRORS, (LPCWSTR)m_strVolume), LoadResString(IDS_DF_ERRORS_TITLE),
                        LoadResString(IDS_DF_ERRORS_SUBTITLE), 0);
        }
        Repaint();
    } else {
        m_bDefragmenting = TRUE;
        m_bRunFinished = FALSE;
        m_FATDefrag.SetNotify(static_cast<IFSNotify*>(this));
        m_FATDefrag.DefragmentVolume(&m_vol);
        m_FATDefrag.SetNotify(NULL);
        m_statsBefore = m_FATDefrag.m_statsBefore;
        m_statsAfter = m_FATDefrag.m_statsAfter;
        m_bDefragmenting = FALSE;
        m_bRunFinished = !m_bStopTapped;
        SetReady();
        if (!m_bUnattended && m_statsAfter.m_dwClustersMoved == 0 && m_arrErrors.GetSize() > 0)
            // Nothing moved for a reason: say the first one, the report lists them all.
            MsgBoxWarning(LoadResString(IDS_DF_NOTHING_MOVED, (LPCWSTR)m_strVolume, (LPCWSTR)m_arrErrors[0]),
                          LoadResString(IDS_DF_FINISHED_TITLE), LoadResString(IDS_DF_NOTHING_MOVED_SUBTITLE));
        else if (!m_bUnattended)
            MsgBoxNotice(LoadResString(IDS_DF_FINISHED, (LPCWSTR)m_strVolume), LoadResString(IDS_DF_FINISHED_TITLE),
                         LoadResString(IDS_DF_FINISHED_SUBTITLE), 2);
        Repaint();
        m_bVolumeModified = m_FATDefrag.IsRestartNeeded();
        if (m_bUnattended) {
            AppLogTrace(L"CDlg_Defragment::RunJob()");
            EndDialog(IDOK);
            return;
        }
    }
    if (bEnd) {
        AppLogTrace(L"CDlg_Defragment::RunJob()");
        EndDialog(IDCANCEL);
        return;
    }
    RelayoutAfterWork();
    AppLogTrace(L"CDlg_Defragment::RunJob()");
}

// The check counts the clean-shutdown bit as an error, and only a repair run
// sets it again: a card once pulled out could otherwise never be defragmented.
// The bit alone is repaired here, after a full check found nothing else; any
// other damage stays for Scan Disk. TRUE when the check was run again.
BOOL CDlg_Defragment::ClearDirtyFlag()
{
    CScanDisk full;
    SetVerifyOnly(full);
    full.m_bAbortOnFirstError = FALSE;
    full.SetSink(static_cast<IScanDiskEvents*>(this));
    full.ScanVolume(&m_vol);
    full.SetSink(NULL);
    DWORD dwOther = full.GetResult() & ~(DWORD)(SCANDISK_ERROR | SCANDISK_VOLUME_DIRTY);
    if (dwOther) {
        AppLogWarn(L"  '%s' has more damage than the dirty flag (0x%x)", (LPCWSTR)m_strVolume, dwOther);
        return FALSE;
    }
    if (MsgBoxConfirmWarning(LoadResString(IDS_DF_DIRTY_Q, (LPCWSTR)m_strVolume), LoadResString(IDS_DF_DIRTY_TITLE),
                             LoadResString(IDS_DF_DIRTY_SUBTITLE), MSGID_NONE) != IDYES)
        return FALSE;
    Repaint();
    SetMainText(LoadResString(IDS_DF_CLEARING_DIRTY, (LPCWSTR)m_strVolume));
    // A repair run on a volume with nothing else to repair: it asks for the
    // bit alone (answered Yes in OnEvent) and sets it after its own re-check.
    CScanDisk repair;
    SetVerifyOnly(repair);
    repair.m_bVerifyOnly = FALSE;
    repair.m_bAbortOnFirstError = FALSE;
    repair.m_bDiscardLostClusters = FALSE;
    m_bClearingDirtyFlag = TRUE;
    repair.SetSink(static_cast<IScanDiskEvents*>(this));
    repair.ScanVolume(&m_vol);
    repair.SetSink(NULL);
    m_bClearingDirtyFlag = FALSE;
    SetMainText(LoadResString(IDS_DF_CHECKING, (LPCWSTR)m_strVolume));
    SetVerifyOnly(m_ScanDisk);
    m_ScanDisk.SetSink(static_cast<IScanDiskEvents*>(this));
    m_ScanDisk.ScanVolume(&m_vol);
    m_ScanDisk.SetSink(NULL);
    return TRUE;
}

void CDlg_Defragment::StopJob()
{
    AppLogTrace(L"CDlg_Defragment::StopJob()...");
    m_bStopTapped = TRUE;
    if (m_bDefragmenting)
        m_FATDefrag.SetAbort();
    if (m_bChecking)
        m_ScanDisk.UserAbort();
    if (!m_bUnattended)
        MsgBoxWarning(LoadResString(IDS_DF_STOP_WARNING), LoadResString(IDS_DF_STOP_WARNING_TITLE),
                      LoadResString(IDS_DF_STOP_WARNING_SUBTITLE), 1);
    m_btnStart.EnableWindow(FALSE);
    Repaint();
    AppLogTrace(L"CDlg_Defragment::StopJob()");
}

void CDlg_Defragment::UpdateMainBar(DWORD dwPos, DWORD dwTotal, DWORD dwCode, DWORD dwForceCode, BOOL* pbUpdated)
{
    if (pbUpdated)
        *pbUpdated = FALSE;
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwMainBarTick < 100 && dwCode != dwForceCode)
        return;
    DWORD dwPercent = Percent(dwPos, dwTotal);
    if ((int)dwPercent != m_barMain.GetPos() || dwCode == dwForceCode) {
        m_barMain.SetPos((int)dwPercent);
        m_barMain.UpdateWindow();
    }
    if (pbUpdated)
        *pbUpdated = TRUE;
    m_dwMainBarTick = dwNow;
    PumpMessages();
}

void CDlg_Defragment::UpdateExtBar(DWORD dwPos, DWORD dwTotal, DWORD dwCode, DWORD dwForceCode, BOOL* pbUpdated)
{
    if (pbUpdated)
        *pbUpdated = FALSE;
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwExtBarTick < 100 && dwCode != dwForceCode)
        return;
    DWORD dwPercent = Percent(dwPos, dwTotal);
    if ((int)dwPercent != m_barExtended.GetPos() || dwCode == dwForceCode) {
        m_barExtended.SetPos((int)dwPercent);
        m_barExtended.UpdateWindow();
    }
    m_barMain.UpdateWindow();
    if (pbUpdated)
        *pbUpdated = TRUE;
    m_dwExtBarTick = dwNow;
    PumpMessages();
}

void CDlg_Defragment::SetMainText(LPCWSTR pszText)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwMainTextTick <= 50)
        return;
    m_dwMainTextTick = dwNow;
    m_strMainStatus = pszText;
    TransferTexts();
    PumpMessages();
}

void CDlg_Defragment::SetExtText(LPCWSTR pszText)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwExtTextTick <= 50)
        return;
    m_dwExtTextTick = dwNow;
    m_strExtStatus = pszText;
    TransferTexts();
    PumpMessages();
}

void CDlg_Defragment::ResetBar(CTextProgressCtrl& bar, DWORD& dwTick)
{
    bar.SetRange32(0, 100);
    bar.SetPos(0);
    dwTick = 0;
    bar.Invalidate();
}

void CDlg_Defragment::BarDone(CTextProgressCtrl& bar, CString& strText)
{
    int nLower = 0, nUpper = 100;
    bar.GetRange(nLower, nUpper);
    bar.SetPos(nUpper);
    strText.Empty();
    TransferTexts();
    bar.UpdateWindow();
    PumpMessages();
}

void CDlg_Defragment::RefreshMap(BOOL bNow)
{
    if (!CCfg::FATBmp_Enabled || !m_bVolumeOpened)
        return;
    m_ctlMap.Refresh(bNow);
}

void CDlg_Defragment::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent,
                             DWORD dwValue1, DWORD dwValue2)
{
    m_bInCallback = TRUE;
    LPCWSTR pszName = pszText1 ? pszText1 : L"";
    LPCWSTR pszFolder = pszText2 ? pszText2 : L"";
    BOOL bUpdated = FALSE;
    CString strText;
    if (CheckerTexts::DefragFailure(dwEvent, pszName, pszFolder, dwTotal, dwValue1, dwValue2, strText)) {
        m_arrErrors.Add(strText);
        m_bInCallback = FALSE;
        return;
    }
    switch (dwEvent) {
    case FSN_FAT_READ_START:
        ResetBar(m_barMain, m_dwMainBarTick);
        m_dwLastPos = 0;
        break;
    case FSN_FAT_READ_PROGRESS:
    case FSN_FAT_READ_END:
        UpdateMainBar(dwPos, dwTotal, dwEvent, FSN_FAT_READ_END, &bUpdated);
        if (bUpdated) {
            if (m_dwLastPos > dwPos)
                m_dwLastPos = dwPos;
            SetMainText(LoadResString(IDS_READING_FAT, m_dwLastPos, dwPos));
            m_dwLastPos = dwPos;
        }
        break;
    case FSN_FAT_FLUSH:
        SetExtText(LoadResString(IDS_FLUSHING_FAT));
        break;
    case FSN_FREE_SEARCH_START:
        ResetBar(m_barExtended, m_dwExtBarTick);
        m_dwLastPos = dwValue1;
        break;
    case FSN_FREE_SEARCH_PROGRESS:
    case FSN_FREE_SEARCH_END:
        UpdateExtBar(dwPos, dwTotal, dwEvent, FSN_FREE_SEARCH_END, &bUpdated);
        if (bUpdated) {
            if (dwValue1 != 0) {
                SetExtText(LoadResString(IDS_DF_SEARCH_FREE, dwValue1, m_dwLastPos));
                m_dwLastPos = dwValue1;
            } else {
                SetExtText(LoadResString(IDS_DF_SEARCH_FREE, m_dwLastPos, dwPos));
                m_dwLastPos = dwPos;
            }
        }
        break;
    case FSN_MOVE_COPY_START:
    case FSN_MOVE_LINK_START:
        ResetBar(m_barExtended, m_dwExtBarTick);
        break;
    case FSN_MOVE_CLUSTER_COPIED:
        // The two cells are marked even when the bar is not redrawn.
        m_FATGfx.SetCell(dwValue1, 0x20);
        m_FATGfx.SetCell(dwValue2, 0x40);
        RefreshMap(FALSE);
        UpdateExtBar(dwPos, dwTotal, dwEvent, FSN_MOVE_COPY_END, &bUpdated);
        if (bUpdated)
            SetExtText(LoadResString(IDS_DF_MOVING, dwValue1, dwValue2));
        break;
    case FSN_MOVE_COPY_END:
        RefreshMap(FALSE);
        UpdateExtBar(dwPos, dwTotal, dwEvent, FSN_MOVE_COPY_END);
        break;
    case FSN_MOVE_CLUSTER_LINKED:
        UpdateExtBar(dwPos, dwTotal, dwEvent, (DWORD)-1, &bUpdated);
        if (bUpdated)
            SetExtText(LoadResString(IDS_DF_UPDATING_FAT, dwValue1, dwValue2));
        break;
    case FSN_DEFRAG_START:
        ResetBar(m_barMain, m_dwMainBarTick);
        m_ctlMap.InvalidateMap();
        break;
    case FSN_DEFRAG_END:
        BarDone(m_barMain, m_strMainStatus);
        BarDone(m_barExtended, m_strExtStatus);
        RefreshMap(TRUE);
        break;
    case FSN_DEFRAG_FILE_START:
    case FSN_DEFRAG_FOLDER_START:
        m_FATGfx.HighlightPath(pszFolder, pszName);
        RefreshMap(TRUE);
        if (dwEvent == FSN_DEFRAG_FOLDER_START)
            strText.Format(L"<%s>", pszName);
        else
            strText = pszName;
        SetMainText(strText);
        UpdateMainBar(dwPos, dwTotal, dwEvent, dwEvent);
        break;
    case FSN_DEFRAG_FILE_END:
    case FSN_DEFRAG_FOLDER_END:
        m_FATGfx.ClearFileBits();
        m_FATGfx.RebuildFileMap();
        RefreshMap(FALSE);
        if (dwEvent == FSN_DEFRAG_FOLDER_END)
            strText.Format(L"<%s>", pszName);
        else
            strText = pszName;
        SetMainText(strText);
        UpdateMainBar(dwPos, dwTotal, dwEvent, dwEvent);
        break;
    case FSN_DEFRAG_UPDATE_DOT:
        SetExtText(LoadResString(IDS_DF_UPDATING_DOT));
        break;
    case FSN_DEFRAG_UPDATE_DOTDOT:
        SetExtText(LoadResString(IDS_DF_UPDATING_DOTDOT));
        break;
    case FATMAP_EVENT_SCAN_START:
        ResetBar(m_barExtended, m_dwExtBarTick);
        m_dwLastPos = 2;
        break;
    case FATMAP_EVENT_SCAN_CLUSTER:
        UpdateMainBar(dwPos, dwTotal, dwEvent, (DWORD)-1, &bUpdated);
        if (bUpdated) {
            SetMainText(LoadResString(IDS_DF_CHECKING_CLUSTERS, m_dwLastPos, dwPos));
            m_dwLastPos = dwPos;
        }
        break;
    case FATMAP_EVENT_ITEM:
        SetMainText(pszName);
        break;
    case FATMAP_EVENT_SCAN_END:
        BarDone(m_barMain, m_strMainStatus);
        BarDone(m_barExtended, m_strExtStatus);
        break;
    case FATMAP_EVENT_REDRAW:
        SetExtText(LoadResString(IDS_DF_UPDATING_MAP));
        break;
    default:
        break;
    }
    m_bInCallback = FALSE;
}

LONG CDlg_Defragment::OnEvent(DWORD dwCode, LPCWSTR pszText, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwValue1,
                              DWORD dwValue2)
{
    m_bInCallback = TRUE;
    BOOL bUpdated = FALSE;
    CString strFound;
    if (UINT nStatus = CheckerTexts::PhaseStatus(dwCode)) {
        ResetBar(m_barExtended, m_dwExtBarTick);
        SetExtText(LoadResString(nStatus));
        if (dwCode == SCANDISK_EVENT_CHECK_FATS)
            m_dwLastPos = 0;
    } else if (CheckerTexts::FoundStatus(dwCode, dwValue1, dwValue2, strFound)) {
        UpdateExtBar(dwPos, dwTotal, dwCode, (DWORD)-1, &bUpdated);
        if (bUpdated)
            SetExtText(strFound);
    } else {
        switch (dwCode) {
        case SCANDISK_EVENT_ENUM_ITEM:
            // The entry being walked; a folder in angle brackets.
            if (dwValue1) {
                CString strName;
                strName.Format(L"<%s>", pszText ? pszText : L"");
                SetExtText(strName);
            } else {
                SetExtText(pszText ? pszText : L"");
            }
            break;
        case SCANDISK_EVENT_CHAINS_ENUMERATED:
            ResetBar(m_barExtended, m_dwExtBarTick);
            // fall through
        case SCANDISK_EVENT_END:
        case SCANDISK_EVENT_FATS_CHECKED:
        case SCANDISK_EVENT_LOST_SEARCHED:
        case SCANDISK_EVENT_LOST_CHAINS_BUILT:
        case SCANDISK_EVENT_LOST_DISCARD_END:
        case SCANDISK_EVENT_INVALID_DISCARD_END:
            BarDone(m_barExtended, m_strExtStatus);
            SetExtText(LoadResString(IDS_DONE));
            break;
        case SCANDISK_EVENT_FAT_SECTOR:
            UpdateExtBar(dwPos, dwTotal, dwCode, (DWORD)-1, &bUpdated);
            if (bUpdated) {
                if (m_dwLastPos > dwValue1)
                    m_dwLastPos = dwValue1;
                SetExtText(LoadResString(IDS_SD_VERIFY_FAT, m_dwLastPos, dwValue1));
                m_dwLastPos = dwValue1;
            }
            break;
        case SCANDISK_EVENT_LOST_DISCARDED:
        case SCANDISK_EVENT_INVALID_DISCARDED:
            UpdateExtBar(dwPos, dwTotal, dwCode, (DWORD)-1, &bUpdated);
            if (bUpdated) {
                BOOL bLost = dwCode == SCANDISK_EVENT_LOST_DISCARDED;
                if (dwValue1 == 1)
                    SetExtText(LoadResString(bLost ? IDS_SD_LOST_DISCARDED_ONE : IDS_SD_INVALID_DISCARDED_ONE, 1));
                else
                    SetExtText(
                        LoadResString(bLost ? IDS_SD_LOST_DISCARDED_MANY : IDS_SD_INVALID_DISCARDED_MANY, dwValue1));
            }
            break;
        default:
            break;
        }
    }
    m_bInCallback = FALSE;
    // The check before a defragmentation repairs nothing but the dirty flag,
    // and that only when the user asked for it.
    return m_bClearingDirtyFlag && dwCode == SCANDISK_EVENT_FIX_VOLUME_DIRTY ? IDYES : IDNO;
}
