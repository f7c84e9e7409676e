#include "Dlg_ScanDisk.h"

#include "AppLog.h"
#include "WriteProtect.h"
#include "Cfg.h"
#include "CheckerTexts.h"
#include "FSUtil.h"
#include "Dsk.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "StorageDlgsRes.h"

namespace {

CString Unit(DWORD n) { return LoadResString(n == 1 ? IDS_SD_UNIT_CLUSTER : IDS_SD_UNIT_CLUSTERS); }
CString Kind(DWORD n) { return LoadResString(n == 1 ? IDS_SD_KIND_FOLDER : IDS_SD_KIND_FILE); }
CString Entries(DWORD n) { return LoadResString(n == 1 ? IDS_SD_UNIT_ENTRY : IDS_SD_UNIT_ENTRIES); }
LPCWSTR Dot(DWORD dwIndex) { return dwIndex ? L".." : L"."; }

// Strings of the "one item handled" events: status singular, status plural,
// verbose success row, verbose failure row; 0 for none.
struct ItemTexts {
    DWORD dwCode;
    UINT nStatusOne, nStatusMany, nRowOk, nRowFailed;
};
const ItemTexts kItemTexts[] = {
    {SCANDISK_EVENT_LOST_DISCARDED, IDS_SD_LOST_DISCARDED_ONE, IDS_SD_LOST_DISCARDED_MANY, IDS_SD_ROW_LOST_DISCARDED,
     IDS_SD_ROW_LOST_DISCARD_FAILED},
    {SCANDISK_EVENT_INVALID_DISCARDED, IDS_SD_INVALID_DISCARDED_ONE, IDS_SD_INVALID_DISCARDED_MANY,
     IDS_SD_ROW_INVALID_DISCARDED, IDS_SD_ROW_INVALID_DISCARD_FAILED},
    {SCANDISK_EVENT_LOST_CHAIN_SAVED, IDS_SD_LOST_CHAIN_DONE_ONE, IDS_SD_LOST_CHAIN_DONE_MANY,
     IDS_SD_ROW_CHAIN_RECOVERED, IDS_SD_ROW_CHAIN_RECOVER_FAILED},
    {SCANDISK_EVENT_LOST_FOLDER_DISCARDED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY, IDS_SD_ROW_CHAIN_DISCARDED,
     IDS_SD_ROW_CHAIN_DISCARD_FAILED},
    {SCANDISK_EVENT_CROSS_LINKED_FIXED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY, IDS_SD_ROW_CROSS_FIXED,
     IDS_SD_ROW_CROSS_FIX_FAILED},
    {SCANDISK_EVENT_CORRUPTED_FIXED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY, IDS_SD_ROW_CORRUPT_FIXED,
     IDS_SD_ROW_CORRUPT_FIX_FAILED},
    {SCANDISK_EVENT_CYCLED_FIXED, 0, 0, IDS_SD_ROW_DEADLOCK_FIXED, IDS_SD_ROW_DEADLOCK_FIX_FAILED},
    {SCANDISK_EVENT_DOT_ENTRY_FIXED, IDS_SD_ENTRY_DONE_ONE, IDS_SD_ENTRY_DONE_MANY, IDS_SD_ROW_DOT_FIXED,
     IDS_SD_ROW_DOT_FIX_FAILED},
    {SCANDISK_EVENT_ORPHANED_LFN_FIXED, IDS_SD_ENTRY_DONE_ONE, IDS_SD_ENTRY_DONE_MANY, IDS_SD_ROW_LFN_DELETED,
     IDS_SD_ROW_LFN_DELETE_FAILED},
};

// The row each phase of the check starts with (the first names the volume,
// the discard of cross-linked originals has none).
UINT PhaseRow(DWORD dwCode)
{
    static const struct {
        DWORD dwCode;
        UINT nRow;
    } kRows[] = {
        {SCANDISK_EVENT_CHECK_FATS, IDS_SD_ROW_CHECK_FATS},
        {SCANDISK_EVENT_ENUM_CHAINS, IDS_SD_ROW_ENUMERATING},
        {SCANDISK_EVENT_SEARCH_LOST, IDS_SD_ROW_SEARCH_LOST},
        {SCANDISK_EVENT_BUILD_LOST_CHAINS, IDS_SD_ROW_BUILD_CHAINS},
        {SCANDISK_EVENT_DISCARD_LOST, IDS_SD_ROW_DISCARD_LOST},
        {SCANDISK_EVENT_DISCARD_INVALID, IDS_SD_ROW_DISCARD_INVALID},
        {SCANDISK_EVENT_SAVE_LOST_CHAINS, IDS_SD_ROW_CONVERT_CHAINS},
        {SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS, IDS_SD_ROW_FIX_CROSS},
        {SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, IDS_SD_ROW_FIX_CORRUPT},
        {SCANDISK_EVENT_FIX_CYCLED_CHAINS, IDS_SD_ROW_FIX_DEADLOCK},
    };
    for (const auto& r : kRows)
        if (r.dwCode == dwCode)
            return r.nRow;
    return 0;
}

// Phase summaries: "... %d of %d, failed: %d".
struct SummaryText {
    DWORD dwCode;
    UINT nText;
};
const SummaryText kSummaries[] = {
    {SCANDISK_EVENT_LOST_DISCARD_END, IDS_SD_SUM_LOST},    {SCANDISK_EVENT_INVALID_DISCARD_END, IDS_SD_SUM_INVALID},
    {SCANDISK_EVENT_LOST_CHAINS_SAVED, IDS_SD_SUM_CHAINS}, {SCANDISK_EVENT_CROSS_LINKED_END, IDS_SD_SUM_CROSS},
    {SCANDISK_EVENT_CORRUPTED_END, IDS_SD_SUM_CORRUPT},    {SCANDISK_EVENT_CYCLED_END, IDS_SD_SUM_DEADLOCK},
};

// Questions: event, whole text, title, subtitle.
struct Question {
    DWORD dwCode;
    UINT nText, nTitle, nSubtitle;
};
const Question kQuestions[] = {
    {SCANDISK_EVENT_FIX_DISCARD_LOST, IDS_SD_Q1, IDS_SD_Q1_TITLE, IDS_SD_Q1_SUBTITLE},
    {SCANDISK_EVENT_FIX_DISCARD_INVALID, IDS_SD_Q2, IDS_SD_Q2_TITLE, IDS_SD_Q2_SUBTITLE},
    {SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER, IDS_SD_Q3, IDS_SD_Q3_TITLE, IDS_SD_Q3_SUBTITLE},
    {SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN, IDS_SD_Q4, IDS_SD_Q4_TITLE, IDS_SD_Q4_SUBTITLE},
    {SCANDISK_EVENT_FIX_DISCARD_CROSS_LINKED, IDS_SD_Q5, IDS_SD_Q5_TITLE, IDS_SD_Q5_SUBTITLE},
    {SCANDISK_EVENT_FIX_CROSS_LINKED, IDS_SD_Q6, IDS_SD_Q6_TITLE, IDS_SD_Q6_SUBTITLE},
    {SCANDISK_EVENT_FIX_CORRUPTED, IDS_SD_Q7, IDS_SD_Q7_TITLE, IDS_SD_Q7_SUBTITLE},
    {SCANDISK_EVENT_FIX_CYCLED, IDS_SD_Q8, IDS_SD_Q8_TITLE, IDS_SD_Q8_SUBTITLE},
    {SCANDISK_EVENT_FIX_FATS, IDS_SD_Q9, IDS_SD_Q9_TITLE, IDS_SD_Q9_SUBTITLE},
    {SCANDISK_EVENT_FIX_DOT_ENTRY, IDS_SD_Q10, IDS_SD_Q10_TITLE, IDS_SD_Q10_SUBTITLE},
    {SCANDISK_EVENT_FIX_ORPHANED_LFN, IDS_SD_Q11, IDS_SD_Q11_TITLE, IDS_SD_Q11_SUBTITLE},
};

// Events that add one fixed row.
struct PlainRow {
    DWORD dwCode;
    int nKind;
    UINT nText;
};
const PlainRow kPlainRows[] = {
    {SCANDISK_EVENT_END, eScanRow_Info, IDS_SD_ROW_FINISHED},
    {SCANDISK_EVENT_ABORTED, eScanRow_Info, IDS_SD_ROW_ABORTED},
    {SCANDISK_EVENT_FATS_SKIPPED, eScanRow_Info, IDS_SD_ROW_NO_BACKUP_FAT},
    {SCANDISK_EVENT_FATS_MATCH, eScanRow_Success, IDS_SD_ROW_FATS_MATCH},
    {SCANDISK_EVENT_FATS_DIFFER, eScanRow_Error, IDS_SD_ROW_FATS_DIFFER},
};

template <class T, size_t N>
const T* FindEvent(const T (&table)[N], DWORD dwCode)
{
    for (const T& t : table)
        if (t.dwCode == dwCode)
            return &t;
    return NULL;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_ScanDisk, CDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SD_START, OnStartStop)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
END_MESSAGE_MAP()

CDlg_ScanDisk::CDlg_ScanDisk()
    : CDialog(IDD_SCANDISK, NULL),
      m_nTimer(0),
      m_bFirstPaint(FALSE),
      m_bVolumeOpened(FALSE),
      m_bInCallback(FALSE),
      m_dwLastProgressTick(0),
      m_dwLastStatusTick(0),
      m_dwLastPos(0),
      m_bRunning(FALSE)
{
}

CDlg_ScanDisk::~CDlg_ScanDisk() { m_ScanDisk.SetSink(NULL); }

void CDlg_ScanDisk::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SD_START, m_btnStart);
    DDX_Control(pDX, IDC_SD_PROGRESS, m_barProgress);
    DDX_Control(pDX, IDC_SD_EVENTS, m_lstEvents);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_SD_STATUS, m_strStatus);
}

BOOL CDlg_ScanDisk::OnInitDialog()
{
    AppLogTrace(L"CDlg_ScanDisk::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1089, 1090,
                          {
                              {IDC_SD_STATUS, 3, 107, 155, 11, 0, NULL, 0},
                              {IDC_SD_PROGRESS, 3, 121, 155, 12, 0, NULL, 0},
                              {IDC_SD_EVENTS, 3, 21, 155, 83, 0, NULL, 0},
                              {IDC_SD_START, 3, 137, 155, 17, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          // On a low screen Start stands beside status and bar, so that
                          // the list keeps several lines of the run.
                          {
                              {IDC_SD_STATUS, 3, 86, 100, 10, 0, NULL, 0},
                              {IDC_SD_PROGRESS, 3, 97, 100, 7, 0, NULL, 0},
                              {IDC_SD_EVENTS, 3, 21, 208, 63, 0, NULL, 0},
                              {IDC_SD_START, 106, 86, 105, 18, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          {
                              {IDC_SD_STATUS, 3, 86, 75, 10, 0, NULL, 0},
                              {IDC_SD_PROGRESS, 3, 97, 75, 7, 0, NULL, 0},
                              {IDC_SD_EVENTS, 3, 21, 155, 63, 0, NULL, 0},
                              {IDC_SD_START, 81, 86, 77, 18, SB_ICON_ONLY, &m_btnStart, DLF_KEEPCAPTION},
                          },
                          &header);
    SetWindowText(LoadResString(IDS_SD_TITLE));

    m_lstEvents.InsertColumn(0, LoadResString(IDS_SD_COL_EVENT), LVCFMT_LEFT, IsHiResScreen() ? 400 : 200);
    // Information, success, error, warning: a row's image tells its kind.
    static const ModuleDlg::ListIcon kIcons[4] = {
        {907, 906, IDI_INFORMATION}, {909, 910, IDI_APPLICATION}, {918, 917, IDI_ERROR}, {1037, 1036, IDI_WARNING}};
    ModuleDlg::AddListIcons(m_lstEvents, kIcons, 4);
    m_lstEvents.SetExtendedStyle(m_lstEvents.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_lstEvents.SetRowColors(TRUE);
    // A finding wider than the column widens it instead of being cut.
    m_lstEvents.SetAutoSizeColumns(TRUE);
    m_lstEvents.EnableColumnSort(FALSE);
    m_lstEvents.SetContextMenus(0, 0);
    m_lstEvents.SetNotifyWnd(this);

    m_btnCancel.SetFocus();
    SetReady();
    // Nothing reacts before the dialog has been painted once.
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_btnStart.EnableWindow(FALSE);
    AppLogTrace(L"CDlg_ScanDisk::OnInitDialog()");
    return FALSE;
}

void CDlg_ScanDisk::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_SCANDISK_START, 100);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_SD_TITLE),
                          LoadResString(IDS_SD_SUBTITLE, (LPCWSTR)m_strVolume), m_bInCallback);
}

void CDlg_ScanDisk::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_SCANDISK_START && m_nTimer != 0) {
        KillTimer(IDT_SCANDISK_START);
        m_nTimer = 0;
        PumpMessages();
        if (!m_bRunning) {
            ModuleDlg::EnableHeaderButtons(this, TRUE);
            m_btnStart.EnableWindow(TRUE);
        }
        PumpMessages();
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_ScanDisk::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_ScanDisk::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_SCANDISK_START);
        m_nTimer = 0;
    }
    CloseVolume();
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_ScanDisk::OnStartStop()
{
    if (m_bRunning)
        StopScan();
    else
        StartScan();
}

void CDlg_ScanDisk::OnNext()
{
    if (!m_bRunning)
        EndDialog(MODULE_END_NEXT);
}

void CDlg_ScanDisk::OnBack()
{
    if (!m_bRunning)
        EndDialog(MODULE_END_BACK);
}

void CDlg_ScanDisk::OnCancelButton()
{
    if (!m_bRunning)
        EndDialog(IDCANCEL);
}

void CDlg_ScanDisk::Repaint()
{
    m_bInCallback = FALSE;
    ModuleDlg::Repaint(this);
}

void CDlg_ScanDisk::SetReady()
{
    // A finished check leaves a full bar: "0%" would read as nothing done.
    m_barProgress.SetRange32(0, 100);
    m_barProgress.SetPos(m_bRunFinished ? 100 : 0);
    m_strStatus = LoadResString(IDS_SD_READY);
    m_btnStart.SetWindowText(LoadResString(IDS_SD_START_CAPTION, (LPCWSTR)m_strVolume));
    UpdateData(FALSE);
    m_bRunning = FALSE;
    ModuleDlg::EnableHeaderButtons(this, TRUE);
    m_btnStart.EnableWindow(TRUE);
    m_barProgress.Invalidate();
    Repaint();
}

BOOL CDlg_ScanDisk::OpenVolume()
{
    if (m_bVolumeOpened)
        return TRUE;
    CFATHelper::SetNotify(static_cast<IFSNotify*>(this));
    // The engine binds the raw device behind the mounted volume.
    DSKINFO* pDI = CFSUtil::GetVolumeDI(m_strVolume);
    if (pDI == NULL || pDI->m_pszDeviceName == NULL) {
        AppLogWarn(L"  No raw device for volume '%s'", (LPCWSTR)m_strVolume);
        CFATHelper::SetNotify(NULL);
        return FALSE;
    }
    m_bVolumeOpened = CFATHelper::FATInit(&m_vol, pDI->m_pszDeviceName);
    if (!m_bVolumeOpened)
        CFATHelper::SetNotify(NULL);
    return m_bVolumeOpened;
}

void CDlg_ScanDisk::CloseVolume()
{
    if (m_bVolumeOpened) {
        // The written flag is the caller's result: keep it across the close.
        BOOL bWritten = m_vol.m_bVolumeWritten;
        CFATHelper::FATClose(&m_vol);
        m_vol.m_bVolumeWritten = m_vol.m_bVolumeWritten || bWritten;
    }
    CFATHelper::SetNotify(NULL);
    m_bVolumeOpened = FALSE;
}

void CDlg_ScanDisk::StartScan()
{
    AppLogTrace(L"CDlg_ScanDisk::StartScan()...");
    // A check alone only reads; repairs would write.
    if (!CCfg::m_recScanDisk.ScanDisk_VerifyOnly && StopIfWriteProtected(m_strVolume, NULL, FALSE)) {
        Repaint();
        AppLogTrace(L"CDlg_ScanDisk::StartScan()");
        return;
    }
    int nAnswer = MsgBoxConfirmWarning(
        LoadResString(IDS_SD_START_WARNING, (LPCWSTR)GetProductName(), (LPCWSTR)m_strVolume),
        LoadResString(IDS_SD_START_WARNING_TITLE), LoadResString(IDS_SD_START_WARNING_SUBTITLE), 34);
    Repaint();
    if (nAnswer != IDYES) {
        AppLogTrace(L"CDlg_ScanDisk::StartScan()");
        return;
    }
    m_lstEvents.DeleteAllItems();
    m_ScanDisk.SetSink(static_cast<IScanDiskEvents*>(this));
    const CFG_SCANDISK& cfg = CCfg::m_recScanDisk;
    m_ScanDisk.m_bVerifyOnly = cfg.ScanDisk_VerifyOnly;
    m_ScanDisk.m_bAbortOnFirstError = cfg.ScanDisk_AFE;
    m_ScanDisk.m_bAutoFix = cfg.ScanDisk_AutoFix;
    m_ScanDisk.m_bDiscardLostClusters = cfg.ScanDisk_DiscardLostClusters;
    m_ScanDisk.m_bVerboseErrors = cfg.ScanDisk_VerboseErrorReporting;
    m_ScanDisk.m_bDumpLostInvalid = cfg.ScanDisk_DumpLostInvalidClusters;
    m_ScanDisk.m_bVerboseUI = cfg.ScanDisk_VerboseUI;
    m_bRunning = TRUE;
    m_bRunFinished = FALSE;
    // Stopping at the first finding would skip the searches after it and
    // every repair, and the report would count what was never looked for.
    m_ScanDisk.m_bAbortOnFirstError = FALSE;
    BeginWaitCursor();
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_btnStart.EnableWindow(FALSE);
    if (OpenVolume()) {
        m_btnStart.EnableWindow(TRUE);
        m_btnStart.SetWindowText(LoadResString(IDS_SD_STOP_CAPTION));
        m_ScanDisk.ScanVolume(&m_vol);
        CloseVolume();
        m_bRunFinished = (m_ScanDisk.GetResult() & (SCANDISK_USER_ABORT | SCANDISK_SYSTEM_ABORT)) == 0;
    }
    EndWaitCursor();
    m_ScanDisk.SetSink(NULL);
    SetReady();
    AppLogTrace(L"CDlg_ScanDisk::StartScan()");
}

void CDlg_ScanDisk::StopScan()
{
    AppLogTrace(L"CDlg_ScanDisk::StopScan()...");
    int nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_SD_STOP_QUESTION, (LPCWSTR)m_strVolume),
                                       LoadResString(IDS_SD_STOP_QUESTION_TITLE),
                                       LoadResString(IDS_SD_STOP_QUESTION_SUBTITLE), 0);
    Repaint();
    if (nAnswer == IDYES && m_bRunning) {
        m_btnStart.EnableWindow(FALSE);
        m_ScanDisk.UserAbort();
        MsgBoxWarning(LoadResString(IDS_SD_STOP_NOTICE), LoadResString(IDS_SD_STOP_NOTICE_TITLE),
                      LoadResString(IDS_SD_STOP_NOTICE_SUBTITLE), 0);
        Repaint();
    }
    AppLogTrace(L"CDlg_ScanDisk::StopScan()");
}

BOOL CDlg_ScanDisk::UpdateMainProgress(DWORD dwCode, DWORD dwLastCode, DWORD dwPos, DWORD dwTotal)
{
    if (dwTotal == 0) {
        AppLogWarn(L"CDlg_ScanDisk::UpdateMainProgress() dwEvents is NULL...");
        return FALSE;
    }
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastProgressTick <= 100 && dwCode != dwLastCode)
        return FALSE;
    // 64-bit product: large positions must not wrap the percentage.
    DWORD dwPercent = (DWORD)((ULONGLONG)dwPos * 100 / dwTotal);
    if (dwPercent > 100)
        dwPercent = 100;
    if ((int)dwPercent != m_barProgress.GetPos() || dwCode == dwLastCode) {
        m_barProgress.SetPos((int)dwPercent);
        m_barProgress.UpdateWindow();
    }
    m_dwLastProgressTick = dwNow;
    PumpMessages();
    return TRUE;
}

void CDlg_ScanDisk::SetStatusText(LPCWSTR pszText)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastStatusTick <= 50)
        return;
    m_dwLastStatusTick = dwNow;
    m_strStatus = pszText;
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_ScanDisk::RestartProgress(LPCWSTR pszCaption)
{
    m_barProgress.SetRange32(0, 100);
    m_barProgress.SetPos(0);
    if (pszCaption && *pszCaption)
        m_barProgress.SetWindowText(pszCaption);
    m_barProgress.Invalidate();
    PumpMessages();
}

void CDlg_ScanDisk::CompleteProgress()
{
    int nLower = 0, nUpper = 100;
    m_barProgress.GetRange(nLower, nUpper);
    m_barProgress.SetPos(nUpper);
    m_strStatus.Empty();
    UpdateData(FALSE);
    PumpMessages();
}

// A phase of the check ended: full bar, "Done".
void CDlg_ScanDisk::EndPhase()
{
    CompleteProgress();
    SetStatusText(LoadResString(IDS_DONE));
}

void CDlg_ScanDisk::AddEventRow(int nKind, LPCWSTR pszText)
{
    int nImage = (nKind == eScanRow_Success || nKind == eScanRow_Error || nKind == eScanRow_Warning) ? nKind : 0;
    int n = m_lstEvents.InsertItem(m_lstEvents.GetItemCount(), pszText, nImage);
    m_lstEvents.EnsureVisible(n, TRUE);
    m_lstEvents.UpdateWindow();
    PumpMessages();
}

void CDlg_ScanDisk::Notify(LPCWSTR, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD, DWORD)
{
    m_bInCallback = TRUE;
    switch (dwEvent) {
    case FSN_FAT_READ_START:
        m_dwLastPos = 0;
        RestartProgress(L"");
        break;
    case FSN_FAT_READ_PROGRESS:
    case FSN_FAT_READ_END:
        if (UpdateMainProgress(dwEvent, FSN_FAT_READ_END, dwPos, dwTotal)) {
            if (m_dwLastPos > dwPos)
                m_dwLastPos = dwPos;
            SetStatusText(LoadResString(IDS_READING_FAT, m_dwLastPos, dwPos));
            m_dwLastPos = dwPos;
        }
        break;
    case FSN_FAT_FLUSH:
        SetStatusText(LoadResString(IDS_FLUSHING_FAT));
        break;
    default:
        break;
    }
    m_bInCallback = FALSE;
}

LONG CDlg_ScanDisk::AskQuestion(DWORD dwCode, LPCWSTR pszText1, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2)
{
    for (const Question& q : kQuestions) {
        if (q.dwCode != dwCode)
            continue;
        CString strText;
        LPCWSTR pszName = pszText1 ? pszText1 : L"";
        switch (dwCode) {
        case SCANDISK_EVENT_FIX_DISCARD_LOST:
        case SCANDISK_EVENT_FIX_DISCARD_INVALID:
            strText = LoadResString(q.nText, dwValue1);
            break;
        case SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER:
            strText = LoadResString(q.nText, dwValue2, (LPCWSTR)Unit(dwValue2));
            break;
        case SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN:
            strText = LoadResString(q.nText, pszName, dwValue2, (LPCWSTR)Unit(dwValue2));
            break;
        case SCANDISK_EVENT_FIX_FATS:
            strText = LoadResString(q.nText, dwTotal);
            break;
        case SCANDISK_EVENT_FIX_DOT_ENTRY:
            strText = LoadResString(q.nText, Dot(dwValue1), pszName, dwValue2);
            break;
        case SCANDISK_EVENT_FIX_ORPHANED_LFN:
            strText = LoadResString(q.nText, dwValue1, (LPCWSTR)Entries(dwValue1), pszName);
            break;
        default:
            strText = LoadResString(q.nText, (LPCWSTR)Kind(dwValue2), pszName, dwValue1, (LPCWSTR)Unit(dwValue1));
            break;
        }
        int nAnswer = MsgBoxYesNoAll(strText, LoadResString(q.nTitle), LoadResString(q.nSubtitle));
        Repaint();
        return nAnswer;
    }
    return IDNO;
}

void CDlg_ScanDisk::OnItemHandled(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal,
                                  DWORD dwValue1, DWORD dwValue2)
{
    for (const ItemTexts& t : kItemTexts) {
        if (t.dwCode != dwCode)
            continue;
        if (t.nStatusOne && UpdateMainProgress(dwCode, 0, dwPos, dwTotal)) {
            if (dwPos == 1)
                SetStatusText(LoadResString(t.nStatusOne, 1));
            else
                SetStatusText(LoadResString(t.nStatusMany, dwPos));
        }
        if (!m_ScanDisk.m_bVerboseUI)
            return;
        UINT nRow = dwValue2 ? t.nRowOk : t.nRowFailed;
        int nKind = dwValue2 ? eScanRow_Success : eScanRow_Error;
        if (dwCode == SCANDISK_EVENT_LOST_DISCARDED || dwCode == SCANDISK_EVENT_INVALID_DISCARDED)
            AddEventRow(nKind, LoadResString(nRow, dwValue1));
        else if (dwCode == SCANDISK_EVENT_DOT_ENTRY_FIXED)
            AddEventRow(nKind, LoadResString(nRow, pszText2 ? pszText2 : L"", pszText1 ? pszText1 : L""));
        else if (dwCode == SCANDISK_EVENT_ORPHANED_LFN_FIXED)
            AddEventRow(nKind, LoadResString(nRow, dwValue1, (LPCWSTR)Entries(dwValue1), pszText1 ? pszText1 : L""));
        else
            AddEventRow(nKind, LoadResString(nRow, pszText1 ? pszText1 : L"", dwValue1, (LPCWSTR)Unit(dwValue1)));
        return;
    }
}

void CDlg_ScanDisk::OnPhaseSummary(DWORD dwCode, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2)
{
    for (const SummaryText& s : kSummaries) {
        if (s.dwCode != dwCode)
            continue;
        AddEventRow(dwValue1 == dwTotal ? eScanRow_Success : eScanRow_Warning,
                    LoadResString(s.nText, dwValue1, dwTotal, dwValue2));
        EndPhase();
        return;
    }
}

LONG CDlg_ScanDisk::OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal,
                            DWORD dwValue1, DWORD dwValue2)
{
    m_bInCallback = TRUE;
    LONG lAnswer = IDNO;
    LPCWSTR t1 = pszText1 ? pszText1 : L"", t2 = pszText2 ? pszText2 : L"";
    CString strFound;
    if (UINT nStatus = CheckerTexts::PhaseStatus(dwCode)) {
        UINT nRow = PhaseRow(dwCode);
        if (dwCode == SCANDISK_EVENT_START)
            AddEventRow(eScanRow_Info, LoadResString(IDS_SD_ROW_CHECKING, (LPCWSTR)m_strVolume));
        else if (nRow)
            AddEventRow(eScanRow_Info, LoadResString(nRow));
        RestartProgress(L"");
        SetStatusText(LoadResString(nStatus));
        if (dwCode == SCANDISK_EVENT_CHECK_FATS)
            m_dwLastPos = 0;
    } else if (const PlainRow* pRow = FindEvent(kPlainRows, dwCode)) {
        AddEventRow(pRow->nKind, LoadResString(pRow->nText));
    } else if (FindEvent(kQuestions, dwCode)) {
        lAnswer = AskQuestion(dwCode, pszText1, dwTotal, dwValue1, dwValue2);
    } else if (FindEvent(kItemTexts, dwCode)) {
        OnItemHandled(dwCode, pszText1, pszText2, dwPos, dwTotal, dwValue1, dwValue2);
    } else if (FindEvent(kSummaries, dwCode)) {
        OnPhaseSummary(dwCode, dwTotal, dwValue1, dwValue2);
    } else if (CheckerTexts::FoundStatus(dwCode, dwValue1, dwValue2, strFound)) {
        if (UpdateMainProgress(dwCode, 0, dwPos, dwTotal))
            SetStatusText(strFound);
        if (dwCode == SCANDISK_EVENT_LOST_CHAIN && m_ScanDisk.m_bVerboseUI)
            AddEventRow(
                eScanRow_Warning,
                LoadResString(dwValue1 == 1 ? IDS_SD_ROW_LOST_CHAIN_ONE : IDS_SD_ROW_LOST_CHAIN_MANY, t1, dwValue1));
    } else {
        switch (dwCode) {
        case SCANDISK_EVENT_FAT_SECTOR:
            if (UpdateMainProgress(dwCode, 0, dwPos, dwTotal)) {
                if (m_dwLastPos > dwValue1)
                    m_dwLastPos = dwValue1;
                SetStatusText(LoadResString(IDS_SD_VERIFY_FAT, m_dwLastPos, dwValue1));
                m_dwLastPos = dwValue1;
            }
            break;
        case SCANDISK_EVENT_FATS_CHECKED:
            EndPhase();
            if (dwValue1 == 0)
                AddEventRow(eScanRow_Error, LoadResString(IDS_SD_ROW_FAT_VERIFY_FAILED));
            break;
        case SCANDISK_EVENT_ENUM_ITEM:
            if (dwValue1) {
                CString strName;
                strName.Format(L"<%s>", t1);
                SetStatusText(strName);
            } else {
                SetStatusText(t1);
            }
            break;
        case SCANDISK_EVENT_CROSS_LINKED:
        case SCANDISK_EVENT_CYCLED:
        case SCANDISK_EVENT_CORRUPTED:
            if (m_ScanDisk.m_bVerboseUI) {
                UINT nLabel = dwCode == SCANDISK_EVENT_CROSS_LINKED ? IDS_SD_CROSS_LINKED
                              : dwCode == SCANDISK_EVENT_CYCLED     ? IDS_SD_SELF_CROSS_LINKED
                                                                    : IDS_SD_INVALID_EOC;
                AddEventRow(eScanRow_Warning,
                            LoadResString(IDS_SD_ROW_BAD_CHAIN, (LPCWSTR)LoadResString(nLabel),
                                          (LPCWSTR)LoadResString(dwValue1 ? IDS_SD_KIND_FOLDER : IDS_SD_KIND_FILE), t2,
                                          dwValue2));
            }
            break;
        case SCANDISK_EVENT_CHAINS_ENUMERATED:
            if (dwPos == 0)
                AddEventRow(eScanRow_Success, LoadResString(IDS_SD_ROW_NO_ERRORS, dwValue1, dwValue2));
            else
                AddEventRow(eScanRow_Warning, LoadResString(IDS_SD_ROW_ISSUES, dwPos, dwValue1, dwValue2));
            RestartProgress(L"");
            EndPhase();
            break;
        case SCANDISK_EVENT_BAD_DOT_ENTRY:
            if (m_ScanDisk.m_bVerboseUI)
                AddEventRow(eScanRow_Warning, LoadResString(IDS_SD_ROW_BAD_DOT, t2, t1, dwPos, dwTotal));
            break;
        case SCANDISK_EVENT_ORPHANED_LFN:
            if (m_ScanDisk.m_bVerboseUI)
                AddEventRow(eScanRow_Warning, LoadResString(IDS_SD_ROW_ORPHANED_LFN, t1, dwPos));
            break;
        case SCANDISK_EVENT_FATS_FIXED:
            // The checker walks the volume only when the copies were made equal.
            if (dwValue2)
                AddEventRow(eScanRow_Success, LoadResString(IDS_SD_ROW_FATS_FIXED, dwValue1));
            else
                AddEventRow(eScanRow_Error, LoadResString(IDS_SD_ROW_FATS_FIX_FAILED));
            EndPhase();
            break;
        case SCANDISK_EVENT_LOST_SEARCHED:
            if (dwValue1)
                AddEventRow(eScanRow_Warning, LoadResString(IDS_SD_ROW_LOST_FOUND, dwValue1));
            else
                AddEventRow(eScanRow_Success, LoadResString(IDS_SD_ROW_NO_LOST));
            EndPhase();
            break;
        case SCANDISK_EVENT_LOST_CHAINS_BUILT:
            AddEventRow(
                eScanRow_Warning,
                LoadResString(dwValue1 == 1 ? IDS_SD_ROW_LOST_CHAINS_ONE : IDS_SD_ROW_LOST_CHAINS_MANY, dwValue1));
            EndPhase();
            break;
        default:
            break;
        }
    }
    m_bInCallback = FALSE;
    return lAnswer;
}
