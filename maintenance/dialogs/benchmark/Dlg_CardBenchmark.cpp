#include "Dlg_CardBenchmark.h"

#include "AppLog.h"
#include "BenchmarkTexts.h"
#include "ModuleDlgFrame.h"
#include "MessagePump.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "SystemError.h"

namespace {

// Only one bar position and one status text per this many ms.
const DWORD kUpdateMs = 100;

enum eListedWhen { eAlways, eLocalVolume, eRawDevice };

// The tests in list and run order.
const struct {
    DWORD dwTest;
    UINT nText;
    eListedWhen when;
} kTests[] = {
    {BENCH_FS_READ_UNBUFFERED, IDS_BENCH_TEST_FS_READ_UNBUFFERED, eLocalVolume},
    {BENCH_FS_READ_BUFFERED, IDS_BENCH_TEST_FS_READ_BUFFERED, eAlways},
    {BENCH_FS_WRITE_UNBUFFERED, IDS_BENCH_TEST_FS_WRITE_UNBUFFERED, eLocalVolume},
    {BENCH_FS_WRITE_BUFFERED, IDS_BENCH_TEST_FS_WRITE_BUFFERED, eAlways},
    {BENCH_FS_GENERAL, IDS_BENCH_TEST_FS_GENERAL, eAlways},
    {BENCH_RAW_READ_UNBUFFERED, IDS_BENCH_TEST_RAW_READ_UNBUFFERED, eRawDevice},
    {BENCH_RAW_READ_BUFFERED, IDS_BENCH_TEST_RAW_READ, eRawDevice},
    {BENCH_RAW_WRITE_UNBUFFERED, IDS_BENCH_TEST_RAW_WRITE_UNBUFFERED, eRawDevice},
    {BENCH_RAW_WRITE_BUFFERED, IDS_BENCH_TEST_RAW_WRITE, eRawDevice},
};

DWORD SwitchOf(const BENCHSWITCHES& s, DWORD dwTest)
{
    switch (dwTest) {
    case BENCH_FS_READ_UNBUFFERED:
        return s.TestFSUnbufferedRead;
    case BENCH_FS_READ_BUFFERED:
        return s.TestFSBufferedRead;
    case BENCH_FS_WRITE_UNBUFFERED:
        return s.TestFSUnbufferedWrite;
    case BENCH_FS_WRITE_BUFFERED:
        return s.TestFSBufferedWrite;
    case BENCH_FS_GENERAL:
        return s.TestFSGeneral;
    case BENCH_RAW_READ_UNBUFFERED:
        return s.TestRawBurstReadUnbuffered;
    case BENCH_RAW_READ_BUFFERED:
        return s.TestRawBurstRead;
    case BENCH_RAW_WRITE_UNBUFFERED:
        return s.TestRawBurstWriteUnbuffered;
    case BENCH_RAW_WRITE_BUFFERED:
        return s.TestRawBurstWrite;
    }
    return 0;
}

BOOL IsFileTest(DWORD dwTest) { return dwTest <= BENCH_FS_WRITE_BUFFERED; }
BOOL IsRawTest(DWORD dwTest) { return dwTest >= BENCH_RAW_READ_BUFFERED && dwTest <= BENCH_RAW_WRITE_UNBUFFERED; }

const ModuleDlg::ListIcon kStateIcons[] = {
    {IDI_BENCH_SCHEDULED, IDI_BENCH_SCHEDULED_HI, IDI_INFORMATION},
    {IDI_BENCH_RUNNING, IDI_BENCH_RUNNING_HI, IDI_ASTERISK},
    {IDI_BENCH_DONE, IDI_BENCH_DONE_HI, IDI_INFORMATION},
    {IDI_BENCH_FAILED, IDI_BENCH_FAILED_HI, IDI_ERROR},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardBenchmark, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_MESSAGE(WM_BENCH_EVENTS, OnBenchEvents)
    ON_MESSAGE(WM_BENCH_WORKER_DONE, OnWorkerDone)
END_MESSAGE_MAP()

CDlg_CardBenchmark::CDlg_CardBenchmark()
    : CDialog(IDD_BENCH_RUN, NULL),
      m_nTimer(0),
      m_dwExtBarTick(0),
      m_dwMainBarTick(0),
      m_dwStatusTick(0),
      m_hWorker(NULL),
      m_bStopped(FALSE),
      m_bAskingStop(FALSE),
      m_bDonePending(FALSE),
      m_wDonePending(0),
      m_bFirstPaint(FALSE),
      m_pStats(NULL),
      m_lStop(0),
      m_bWaitCursor(FALSE)
{
    InitializeCriticalSection(&m_csEvents);
}

CDlg_CardBenchmark::~CDlg_CardBenchmark()
{
    // A dialog that never got a window still has to join its worker.
    if (m_hWorker)
        StopWorkerThread();
    DeleteCriticalSection(&m_csEvents);
}

void CDlg_CardBenchmark::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BENCH_TESTS, m_lstTests);
    DDX_Control(pDX, IDC_BENCH_EXT_BAR, m_barExt);
    DDX_Control(pDX, IDC_BENCH_MAIN_BAR, m_barMain);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_BENCH_EXT_STATUS, m_strExtStatus);
    DDX_Text(pDX, IDC_BENCH_MAIN_STATUS, m_strMainStatus);
}

BOOL CDlg_CardBenchmark::OnInitDialog()
{
    AppLogTrace(L"CDlg_CardBenchmark::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1048, 1047,
                          {{IDC_BENCH_TESTS, 2, 21, 156, 84, 0, NULL, 0},
                           {IDC_BENCH_EXT_STATUS, 2, 107, 156, 9, 0, NULL, 0},
                           {IDC_BENCH_EXT_BAR, 2, 116, 156, 10, 0, NULL, 0},
                           {IDC_BENCH_MAIN_STATUS, 2, 128, 156, 9, 0, NULL, 0},
                           {IDC_BENCH_MAIN_BAR, 2, 137, 156, 10, 0, NULL, 0}},
                          // Landscape and square: the list takes the page's width and the
                          // room down to the bars, which sit just above the header row.
                          {{IDC_BENCH_TESTS, 2, 21, 209, 44, 0, NULL, 0},
                           {IDC_BENCH_EXT_STATUS, 2, 67, 209, 8, 0, NULL, 0},
                           {IDC_BENCH_EXT_BAR, 2, 75, 209, 9, 0, NULL, 0},
                           {IDC_BENCH_MAIN_STATUS, 2, 86, 209, 8, 0, NULL, 0},
                           {IDC_BENCH_MAIN_BAR, 2, 94, 209, 9, 0, NULL, 0}},
                          {{IDC_BENCH_TESTS, 2, 21, 156, 44, 0, NULL, 0},
                           {IDC_BENCH_EXT_STATUS, 2, 67, 156, 8, 0, NULL, 0},
                           {IDC_BENCH_EXT_BAR, 2, 75, 156, 9, 0, NULL, 0},
                           {IDC_BENCH_MAIN_STATUS, 2, 86, 156, 8, 0, NULL, 0},
                           {IDC_BENCH_MAIN_BAR, 2, 94, 156, 9, 0, NULL, 0}},
                          &header);
    SetWindowText(LoadResString(IDS_BENCH_RUN_TITLE));
    if (!m_pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    InitBenchList(m_lstTests, kStateIcons, 4);
    m_btnCancel.SetFocus();
    m_btnBack.EnableWindow(FALSE);
    m_btnNext.EnableWindow(FALSE);
    // Cancel stays available: it stops the run at the engine's next step.
    AppLogTrace(L"CDlg_CardBenchmark::OnInitDialog()");
    return FALSE;
}

void CDlg_CardBenchmark::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_BENCH_START, 100);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_BENCH_RUN_TITLE),
                          LoadResString(IDS_BENCH_RUN_SUBTITLE, (LPCWSTR)GetBenchVolumeName(m_strVolume)), FALSE);
}

void CDlg_CardBenchmark::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_BENCH_START) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_nTimer == 0)
        return;
    KillTimer(IDT_BENCH_START);
    m_nTimer = 0;
    InitTestList();
    ::BeginWaitCursor();
    m_bWaitCursor = TRUE;
    if (!StartWorkerThread())
        EndRun();
}

void CDlg_CardBenchmark::InitTestList()
{
    BENCHVOLUME v = GetBenchVolume(m_strVolume);
    BENCHSWITCHES s = GetBenchSwitches();
    for (const auto& t : kTests) {
        BOOL bListed = SwitchOf(s, t.dwTest) != 0;
        if (t.when == eLocalVolume)
            bListed = bListed && !v.bRoot && !v.bNetwork;
        else if (t.when == eRawDevice)
            bListed = bListed && v.bRaw;
        if (!bListed)
            continue;
        int n = m_lstTests.InsertItem(m_lstTests.GetItemCount(), LoadResString(t.nText), eBenchScheduled);
        m_lstTests.SetItemData(n, t.dwTest);
        SetTestState(t.dwTest, eBenchScheduled, L"");
    }
}

void CDlg_CardBenchmark::SetTestState(DWORD dwTest, int nState, LPCWSTR pszText)
{
    int nItem = -1;
    for (int i = 0; i < m_lstTests.GetItemCount() && nItem < 0; i++)
        if (m_lstTests.GetItemData(i) == dwTest)
            nItem = i;
    if (nItem < 0)
        return;
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nState;
    m_lstTests.SetItem(&item);
    switch (nState) {
    case eBenchRunning:
        m_lstTests.SetItemText(nItem, 1, LoadResString(IDS_BENCH_STATE_RUNNING));
        m_lstTests.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_lstTests.EnsureVisible(nItem, FALSE);
        break;
    case eBenchScheduled:
        m_lstTests.SetItemText(nItem, 1, LoadResString(IDS_BENCH_STATE_SCHEDULED));
        break;
    case eBenchFailed:
        m_lstTests.SetItemText(nItem, 1, LoadResString(IDS_BENCH_STATE_FAILED));
        break;
    default:
        if (pszText && *pszText)
            m_lstTests.SetItemText(nItem, 1, pszText);
    }
    // Whole texts in both columns as results come in; the list scrolls
    // sideways to a result the screen has no room for.
    m_lstTests.AutoSizeColumns();
}

BOOL CDlg_CardBenchmark::StartWorkerThread()
{
    AppLogTrace(L"CDlg_CardBenchmark::StartWorkerThread()...");
    if (m_hWorker) {
        AppLogWarn(L"  Thread already created, aborting...");
        return FALSE;
    }
    InterlockedExchange(&m_lStop, 0);
    m_hWorker = ::CreateThread(NULL, 0, TestWorkerProc, this, 0, NULL);
    if (!m_hWorker) {
        AppLogErr(L"  Could not create the worker thread (%s)", (LPCWSTR)GetSystemErrorText(GetLastError()));
        return FALSE;
    }
    ::SetThreadPriority(m_hWorker, THREAD_PRIORITY_BELOW_NORMAL);
    AppLogTrace(L"CDlg_CardBenchmark::StartWorkerThread()");
    return TRUE;
}

BOOL CDlg_CardBenchmark::StopWorkerThread()
{
    AppLogTrace(L"CDlg_CardBenchmark::StopWorkerThread()...");
    if (!m_hWorker) {
        AppLogWarn(L"  Thread not running, aborting...");
        return FALSE;
    }
    // The engine sees the stop at its next burst or file operation, removes
    // its temporary files and returns; the worker then ends by itself.
    InterlockedExchange(&m_lStop, 1);
    m_bench.RequestStop();
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = NULL;
    AppLogTrace(L"CDlg_CardBenchmark::StopWorkerThread()");
    return TRUE;
}

DWORD WINAPI CDlg_CardBenchmark::TestWorkerProc(LPVOID pParam)
{
    CDlg_CardBenchmark* pDlg = static_cast<CDlg_CardBenchmark*>(pParam);
    if (!pDlg->m_pStats) {
        AppLogErr(L"  m_pStats is NULL, aborting...");
        return 0;
    }
    CFlshBench& bench = pDlg->m_bench;
    bench.m_pStats = pDlg->m_pStats;
    bench.m_Switches = GetBenchSwitches();
    bench.SetMount(pDlg->m_strVolume);
    bench.m_pObserver = pDlg;
    BOOL bComplete = bench.RunBenchmark();
    bench.m_pObserver = NULL;
    AppLogNotice(L"TestWorkerProc() exiting...");
    ::PostMessageW(pDlg->m_hWnd, WM_BENCH_WORKER_DONE, bComplete, 0);
    return 0;
}

void CDlg_CardBenchmark::Notify(LPCWSTR, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwTest,
                                DWORD dwValue)
{
    // The engine clears its stop flag when its run begins; a stop asked
    // before that is passed on here.
    if (m_lStop)
        m_bench.RequestStop();
    EnterCriticalSection(&m_csEvents);
    BOOL bWake = m_arrEvents.empty();
    m_arrEvents.push_back({dwPos, dwTotal, dwEvent, dwTest, dwValue});
    LeaveCriticalSection(&m_csEvents);
    if (bWake)
        ::PostMessageW(m_hWnd, WM_BENCH_EVENTS, 0, 0);
}

LRESULT CDlg_CardBenchmark::OnBenchEvents(WPARAM, LPARAM)
{
    std::vector<BENCHEVENT> arrEvents;
    EnterCriticalSection(&m_csEvents);
    arrEvents.swap(m_arrEvents);
    LeaveCriticalSection(&m_csEvents);
    for (const BENCHEVENT& e : arrEvents)
        HandleEvent(e);
    return 0;
}

void CDlg_CardBenchmark::HandleEvent(const BENCHEVENT& e)
{
    CString strText;
    DWORD dwNow = GetTickCount();
    switch (e.dwEvent) {
    case BENCH_EVT_RUNS:
        ResetBar(m_barMain, (int)e.dwTotal);
        break;
    case BENCH_EVT_DONE:
        ResetBar(m_barMain, 100);
        ResetBar(m_barExt, 100);
        FillBar(m_barMain, m_strMainStatus);
        FillBar(m_barExt, m_strExtStatus);
        break;
    case BENCH_EVT_TEST_START:
        SetTestState(e.dwTest, eBenchRunning, L"");
        if (e.dwTest == BENCH_FS_GENERAL) {
            SetStatus(m_strExtStatus, L"");
            ResetBar(m_barExt, 100);
            FillBar(m_barExt, m_strExtStatus);
        }
        break;
    case BENCH_EVT_TEST_END:
        if (e.dwTest == BENCH_FS_GENERAL)
            SetTestState(e.dwTest, eBenchDone, FormatBenchOperations(e.dwValue));
        else if (IsFileTest(e.dwTest) || IsRawTest(e.dwTest))
            SetTestState(e.dwTest, eBenchDone,
                         LoadResString(IDS_BENCH_PER_SEC, (LPCWSTR)FormatByteSize(e.dwValue, FALSE, TRUE, FALSE)));
        ResetBar(m_barMain, (int)e.dwTotal);
        break;
    case BENCH_EVT_TEST_FAILED:
        SetTestState(e.dwTest, eBenchFailed, L"");
        break;
    case BENCH_EVT_ITEM:
        if (IsFileTest(e.dwTest)) {
            strText = LoadResString(IDS_BENCH_FILE_OF, (int)e.dwPos, (int)e.dwTotal,
                                    (LPCWSTR)FormatByteSize(e.dwValue, FALSE, TRUE, FALSE));
        } else if (IsRawTest(e.dwTest)) {
            if (e.dwPos == 1)
                ResetBar(m_barExt, (int)e.dwTotal);
            strText = LoadResString(IDS_BENCH_BATCH_OF, (int)e.dwPos, (int)e.dwTotal,
                                    (LPCWSTR)FormatByteSize(e.dwValue, FALSE, TRUE, FALSE));
        } else {
            strText = L"???";
        }
        if (dwNow - m_dwStatusTick > kUpdateMs) {
            m_dwStatusTick = dwNow;
            SetStatus(m_strExtStatus, strText);
        }
        UpdateBar(m_barExt, m_dwExtBarTick, (int)e.dwPos, (int)e.dwTotal);
        break;
    case BENCH_EVT_RUN:
        strText = LoadResString(IDS_BENCH_LOOP_OF, (int)e.dwPos + 1, (int)e.dwTotal);
        if (e.dwTest != BENCH_FS_GENERAL && e.dwTest != BENCH_RAW_READ_BUFFERED &&
            e.dwTest != BENCH_RAW_READ_UNBUFFERED && e.dwTest != BENCH_RAW_WRITE_UNBUFFERED)
            ResetBar(m_barExt, (int)e.dwValue);
        if (dwNow - m_dwStatusTick > kUpdateMs) {
            m_dwStatusTick = dwNow;
            SetStatus(m_strMainStatus, strText);
        }
        UpdateBar(m_barMain, m_dwMainBarTick, (int)e.dwPos, (int)e.dwTotal);
        break;
    case BENCH_EVT_CREATE:
        SetStatus(m_strMainStatus, LoadResString(IDS_BENCH_PREPARING));
        break;
    case BENCH_EVT_DELETE:
        SetStatus(m_strMainStatus, LoadResString(IDS_BENCH_CLEANING));
        UpdateBar(m_barMain, m_dwMainBarTick, (int)e.dwPos, (int)e.dwTotal);
        break;
    }
}

void CDlg_CardBenchmark::ResetBar(CTextProgressCtrl& bar, int nRange)
{
    bar.SetRange32(0, nRange);
    bar.SetPos(0);
    bar.RestartTimer();
}

void CDlg_CardBenchmark::UpdateBar(CTextProgressCtrl& bar, DWORD& dwTick, int nPos, int nTotal)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - dwTick <= kUpdateMs && nPos != nTotal)
        return;
    if (bar.GetPos() != nPos || nPos == nTotal) {
        bar.SetPos(nPos);
        bar.Invalidate(FALSE);
        if (&bar == &m_barExt)
            m_barMain.Invalidate(FALSE);
        UpdateWindow();
    }
    dwTick = dwNow;
}

void CDlg_CardBenchmark::FillBar(CTextProgressCtrl& bar, CString& strStatus)
{
    int nLower = 0, nUpper = 100;
    bar.GetRange(nLower, nUpper);
    bar.SetPos(nUpper);
    strStatus.Empty();
    UpdateData(FALSE);
}

void CDlg_CardBenchmark::SetStatus(CString& strStatus, LPCWSTR pszText)
{
    strStatus = pszText;
    UpdateData(FALSE);
}

void CDlg_CardBenchmark::EndRun()
{
    if (m_bWaitCursor) {
        ::EndWaitCursor();
        m_bWaitCursor = FALSE;
    }
}

LRESULT CDlg_CardBenchmark::OnWorkerDone(WPARAM wParam, LPARAM)
{
    if (!m_hWorker)
        return 0;
    // A run that ends while the user is asked whether to stop it waits for
    // the answer: no closing message over the question.
    if (m_bAskingStop) {
        m_bDonePending = TRUE;
        m_wDonePending = wParam;
        return 0;
    }
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = NULL;
    // Events the worker queued before it returned come first.
    OnBenchEvents(0, 0);
    EndRun();
    BOOL bComplete = (BOOL)wParam;
    CString strDevice = GetBenchVolumeName(m_strVolume);
    if (m_bStopped)
        ;  // the user asked for the stop: nothing to report
    else if (m_bench.m_dwHeld == BENCH_HELD_WRITE_PROTECTED)
        MsgBoxWarning(LoadResString(IDS_BENCH_WRITE_PROTECTED, (LPCWSTR)strDevice), LoadResString(IDS_BENCH_FAILED_TITLE),
                      LoadResString(IDS_BENCH_WRITE_PROTECTED_SUBTITLE));
    else if (m_bench.m_dwHeld == BENCH_HELD_NO_FILE_SYSTEM || m_bench.m_dwHeld == BENCH_HELD_VIEW_AWAY)
        MsgBoxWarning(LoadResString(m_bench.m_dwHeld == BENCH_HELD_NO_FILE_SYSTEM ? IDS_BENCH_NO_FILE_SYSTEM
                                                                                  : IDS_BENCH_VIEW_AWAY,
                                    (LPCWSTR)strDevice),
                      LoadResString(IDS_BENCH_FAILED_TITLE), LoadResString(IDS_BENCH_NO_FILE_SYSTEM_SUBTITLE));
    else if (bComplete)
        MsgBoxInfo(LoadResString(IDS_BENCH_COMPLETE, (LPCWSTR)strDevice), LoadResString(IDS_BENCH_COMPLETE_TITLE),
                   LoadResString(IDS_BENCH_COMPLETE_SUBTITLE), MSGID_BENCH_COMPLETE);
    else
        MsgBoxWarning(LoadResString(IDS_BENCH_FAILED, (LPCWSTR)strDevice), LoadResString(IDS_BENCH_FAILED_TITLE),
                      LoadResString(IDS_BENCH_FAILED_SUBTITLE));
    m_btnNext.EnableWindow(bComplete);
    m_btnBack.EnableWindow(TRUE);
    m_btnCancel.EnableWindow(TRUE);
    ModuleDlg::Repaint(this);
    return 0;
}

void CDlg_CardBenchmark::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardBenchmark::OnDestroy()
{
    StopWorkerThread();
    EndRun();
    if (m_nTimer) {
        KillTimer(IDT_BENCH_START);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardBenchmark::OnNext()
{
    if (!m_hWorker)
        EndDialog(MODULE_END_NEXT);
}

void CDlg_CardBenchmark::OnBack()
{
    if (!m_hWorker)
        EndDialog(MODULE_END_BACK);
}

void CDlg_CardBenchmark::OnCancelButton()
{
    if (m_hWorker) {
        // A run is only stopped when the user says so; the engine then
        // removes its test files before the worker ends.
        m_bAskingStop = TRUE;
        int nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_BENCH_STOP_Q, (LPCWSTR)GetBenchVolumeName(m_strVolume)),
                                           LoadResString(IDS_BENCH_STOP_Q_TITLE),
                                           LoadResString(IDS_BENCH_STOP_Q_SUBTITLE));
        m_bAskingStop = FALSE;
        ModuleDlg::Repaint(this);
        if (nAnswer != IDYES) {
            if (m_bDonePending) {
                m_bDonePending = FALSE;
                OnWorkerDone(m_wDonePending, 0);
            }
            return;
        }
        m_bStopped = TRUE;
        if (m_hWorker)
            StopWorkerThread();
    }
    EndRun();
    EndDialog(IDCANCEL);
}
