#include "Dlg_Notify_Queue.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "DataLocation.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"
#include "TextFormats.h"

#include "ce/notify.h"

#include <algorithm>

namespace {

// Row images, in the order they are added to the list.
enum {
    eImgOther = 0,
    eImgTime = 1,
    eImgClassicTime = 2,
    eImgPeriod = 3,
    eImgEvent = 4,
    eImgTimeIssue = 5,
    eImgPeriodIssue = 6,
    eImgUnused = 7,
    eImgEventIssue = 8,
};

const ModuleDlg::ListIcon kIcons[] = {
    {918, 917, L"other"},          {962, 958, L"time"},     {963, 959, L"classic"},
    {965, 961, L"period"},         {964, 960, L"event"},    {1109, 1108, L"time issue"},
    {1110, 1111, L"period issue"}, {1113, 1112, L"unused"}, {1114, 1115, L"event issue"},
};

enum { eColApp, eColParams, eColWhen, eColType, eColVibrate, eColLed, eColSound, eColDialog, eColCount };
// Columns 0 to 6 decide whether two notifications are the same.
const int kComparedColumns = eColDialog;

struct TYPEINFO {
    DWORD dwType;
    LPCWSTR pszName;
    UINT nDescription;
    int nImage;
    int nIssueImage;
} const kTypes[] = {
    {CNT_EVENT, L"CNT_EVENT", IDS_NQ_TYPE_EVENT, eImgEvent, eImgEventIssue},
    {CNT_TIME, L"CNT_TIME", IDS_NQ_TYPE_TIME, eImgTime, eImgTimeIssue},
    {CNT_PERIOD, L"CNT_PERIOD", IDS_NQ_TYPE_PERIOD, eImgPeriod, eImgPeriodIssue},
    {CNT_CLASSICTIME, L"CNT_CLASSICTIME", IDS_NQ_TYPE_CLASSIC_TIME, eImgClassicTime, eImgPeriodIssue},
};

const TYPEINFO* FindType(DWORD dwType)
{
    for (const TYPEINFO& t : kTypes)
        if (t.dwType == dwType)
            return &t;
    return NULL;
}

struct EVENTINFO {
    DWORD dwEvent;
    LPCWSTR pszName;
    UINT nDescription;
} const kEvents[] = {
    {NOTIFICATION_EVENT_TIME_CHANGE, L"NOTIFICATION_EVENT_TIME_CHANGE", IDS_NQ_EVENT_TIME_CHANGE},
    {NOTIFICATION_EVENT_SYNC_END, L"NOTIFICATION_EVENT_SYNC_END", IDS_NQ_EVENT_SYNC_END},
    {NOTIFICATION_EVENT_ON_AC_POWER, L"NOTIFICATION_EVENT_ON_AC_POWER", IDS_NQ_EVENT_ON_AC_POWER},
    {NOTIFICATION_EVENT_OFF_AC_POWER, L"NOTIFICATION_EVENT_OFF_AC_POWER", IDS_NQ_EVENT_OFF_AC_POWER},
    {NOTIFICATION_EVENT_NET_CONNECT, L"NOTIFICATION_EVENT_NET_CONNECT", IDS_NQ_EVENT_NET_CONNECT},
    {NOTIFICATION_EVENT_NET_DISCONNECT, L"NOTIFICATION_EVENT_NET_DISCONNECT", IDS_NQ_EVENT_NET_DISCONNECT},
    {NOTIFICATION_EVENT_DEVICE_CHANGE, L"NOTIFICATION_EVENT_DEVICE_CHANGE", IDS_NQ_EVENT_DEVICE_CHANGE},
    {NOTIFICATION_EVENT_IR_DISCOVERED, L"NOTIFICATION_EVENT_IR_DISCOVERED", IDS_NQ_EVENT_IR_DISCOVERED},
    {NOTIFICATION_EVENT_RS232_DETECTED, L"NOTIFICATION_EVENT_RS232_DETECTED", IDS_NQ_EVENT_RS232_DETECTED},
    {NOTIFICATION_EVENT_RESTORE_END, L"NOTIFICATION_EVENT_RESTORE_END", IDS_NQ_EVENT_RESTORE_END},
    {NOTIFICATION_EVENT_WAKEUP, L"NOTIFICATION_EVENT_WAKEUP", IDS_NQ_EVENT_WAKEUP},
    {NOTIFICATION_EVENT_TZ_CHANGE, L"NOTIFICATION_EVENT_TZ_CHANGE", IDS_NQ_EVENT_TZ_CHANGE},
    {NOTIFICATION_EVENT_MACHINE_NAME_CHANGE, L"NOTIFICATION_EVENT_MACHINE_NAME_CHANGE",
     IDS_NQ_EVENT_MACHINE_NAME_CHANGE},
    {NOTIFICATION_EVENT_RNDIS_FN_DETECTED, L"NOTIFICATION_EVENT_RNDIS_FN_DETECTED", IDS_NQ_EVENT_RNDIS_FN_DETECTED},
    {NOTIFICATION_EVENT_INTERNET_PROXY_CHANGE, L"NOTIFICATION_EVENT_INTERNET_PROXY_CHANGE", IDS_NQ_EVENT_PROXY_CHANGE},
};

void GetEventTexts(DWORD dwEvent, CString& strName, CString& strDescription)
{
    for (const EVENTINFO& e : kEvents)
        if (e.dwEvent == dwEvent) {
            strName = e.pszName;
            strDescription = LoadResString(e.nDescription);
            return;
        }
    strName = L"N/A";
    strDescription = L"N/A";
}

CString DateTimeText(const SYSTEMTIME& st)
{
    CString str;
    FormatDateTime(st, FALSE, str);
    return str;
}

// Seconds of a calendar date and time, both sides converted alike; 0 for a
// year before 1900 or a time that is no date at all.
ULONGLONG CalendarSeconds(const SYSTEMTIME& st)
{
    if (st.wYear < 1900)
        return 0;
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return 0;
    return (((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 10000000ULL;
}

CString Noun(int n) { return LoadResString(n == 1 ? IDS_NQ_NOTIFICATION : IDS_NQ_NOTIFICATIONS); }
CString Verb(int n) { return LoadResString(n == 1 ? IDS_NQ_WAS : IDS_NQ_WERE); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Notify_Queue, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnBtnCancel)
    ON_COMMAND(ID_NQ_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_NQ_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_NQ_INVERT, OnInvertSelection)
    ON_COMMAND(ID_NQ_SELECT_DUPLICATES, OnSelectDuplicates)
    ON_COMMAND(ID_NQ_SELECT_DANGLING, OnSelectDangling)
    ON_COMMAND(ID_NQ_SELECT_EXPIRED, OnSelectExpired)
    ON_COMMAND(ID_NQ_DELETE, OnDelete)
    ON_COMMAND(ID_NQ_DELETE_SELECTED, OnDeleteSelected)
    ON_COMMAND(ID_NQ_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CDlg_Notify_Queue::CDlg_Notify_Queue()
    : CDialog(IDD_NQ, NULL),
      m_Options(),
      m_nTimer(0),
      m_dwLastProgress(0),
      m_bEnumerating(FALSE),
      m_bCancel(FALSE),
      m_bPainted(FALSE),
      m_nScanned(0),
      m_nDuplicates(0),
      m_nDangling(0),
      m_nExpired(0),
      m_nDuplicateGroups(0),
      m_nDeleted(0),
      m_dwBytesReclaimed(0),
      m_pfnWaitPopup(NULL),
      m_dwQueueError(0)
{
}

void CDlg_Notify_Queue::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NQ_PROGRESS, m_wndProgress);
    DDX_Control(pDX, IDC_NQ_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_NQ_STATUS, m_strStatus);
}

BOOL CDlg_Notify_Queue::OnInitDialog()
{
    AppLogTrace(L"CDlg_Notify_Queue::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_NQ_HEADER_LO, IDI_NQ_HEADER_HI,
                          {
                              {IDC_NQ_STATUS, 3, 21, 155, 10, 0, NULL, 0},
                              {IDC_NQ_PROGRESS, 3, 32, 155, 9, 0, NULL, 0},
                              {IDC_NQ_LIST, 3, 44, 155, 111, 0, NULL, 0},
                          },
                          {
                              {IDC_NQ_STATUS, 3, 21, 208, 10, 0, NULL, 0},
                              {IDC_NQ_PROGRESS, 3, 32, 208, 9, 0, NULL, 0},
                              {IDC_NQ_LIST, 3, 44, 208, 57, 0, NULL, 0},
                          },
                          {
                              {IDC_NQ_STATUS, 3, 21, 155, 10, 0, NULL, 0},
                              {IDC_NQ_PROGRESS, 3, 32, 155, 9, 0, NULL, 0},
                              {IDC_NQ_LIST, 3, 44, 155, 57, 0, NULL, 0},
                          },
                          &header);
    SetWindowText(LoadResString(IDS_NQ_TITLE));
    m_btnBack.EnableWindow(FALSE);

    BOOL bHiRes = IsHiResScreen();
    const struct {
        UINT nText;
        int nWidthHi, nWidthLo;
    } columns[eColCount] = {{IDS_NQ_COL_APPLICATION, 120, 60}, {IDS_NQ_COL_PARAMETERS, 120, 60},
                            {IDS_NQ_COL_WHEN, 120, 60},        {IDS_NQ_COL_TYPE, 120, 60},
                            {IDS_NQ_COL_VIBRATE, 50, 25},      {IDS_NQ_COL_LED, 50, 25},
                            {IDS_NQ_COL_SOUND, 50, 25},        {IDS_NQ_COL_DIALOG, 50, 25}};
    for (int c = 0; c < eColCount; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), LVCFMT_LEFT,
                               bHiRes ? columns[c].nWidthHi : columns[c].nWidthLo);
    ModuleDlg::AddListIcons(m_wndList, kIcons, sizeof(kIcons) / sizeof(kIcons[0]));
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_NQ_ROW, IDM_NQ_EMPTY);
    m_wndList.SetNotifyWnd(this);
    ClearRows();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Notify_Queue::OnInitDialog()");
    return FALSE;
}

void CDlg_Notify_Queue::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_NQ_LIST, 100, NULL);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_NQ_TITLE), LoadResString(IDS_NQ_SUBTITLE), FALSE);
}

void CDlg_Notify_Queue::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_NQ_LIST) {
        if (m_nTimer != 0) {
            KillTimer(IDT_NQ_LIST);
            m_nTimer = 0;
            EnumerateNotifications();
        }
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_Notify_Queue::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Notify_Queue::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_NQ_LIST);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Notify_Queue::ShowListingLayout()
{
    const DLGLAYOUTITEM portrait[] = {{IDC_NQ_STATUS, 3, 21, 155, 10, 0, NULL, 0},
                                      {IDC_NQ_PROGRESS, 3, 32, 155, 9, 0, NULL, 0},
                                      {IDC_NQ_LIST, 3, 44, 155, 111, 0, NULL, 0},
                                      {0}};
    const DLGLAYOUTITEM wide[] = {{IDC_NQ_STATUS, 3, 21, 208, 10, 0, NULL, 0},
                                  {IDC_NQ_PROGRESS, 3, 32, 208, 9, 0, NULL, 0},
                                  {IDC_NQ_LIST, 3, 44, 208, 57, 0, NULL, 0},
                                  {0}};
    const DLGLAYOUTITEM square[] = {{IDC_NQ_STATUS, 3, 21, 155, 10, 0, NULL, 0},
                                    {IDC_NQ_PROGRESS, 3, 32, 155, 9, 0, NULL, 0},
                                    {IDC_NQ_LIST, 3, 44, 155, 57, 0, NULL, 0},
                                    {0}};
    m_layout.AddControls(portrait, wide, NULL, NULL, square);
    GetDlgItem(IDC_NQ_STATUS)->ShowWindow(SW_SHOW);
    m_wndProgress.ShowWindow(SW_SHOW);
    ModuleDlg::Repaint(this);
}

// The list takes the place of the status line and the progress bar.
void CDlg_Notify_Queue::ShowListLayout()
{
    const DLGLAYOUTITEM portrait[] = {{IDC_NQ_LIST, 3, 21, 155, 134, 0, NULL, 0},
                                      {IDC_NQ_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                      {IDC_NQ_PROGRESS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                      {0}};
    const DLGLAYOUTITEM wide[] = {{IDC_NQ_LIST, 3, 21, 208, 80, 0, NULL, 0},
                                  {IDC_NQ_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                  {IDC_NQ_PROGRESS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                  {0}};
    const DLGLAYOUTITEM square[] = {{IDC_NQ_LIST, 3, 21, 155, 80, 0, NULL, 0},
                                    {IDC_NQ_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                    {IDC_NQ_PROGRESS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
                                    {0}};
    m_layout.AddControls(portrait, wide, NULL, NULL, square);
    ModuleDlg::Repaint(this);
}

void CDlg_Notify_Queue::ClearRows()
{
    m_arrEntries.clear();
    m_wndList.DeleteAllItems();
}

void CDlg_Notify_Queue::SetStatus(LPCWSTR pszText)
{
    m_strStatus = pszText;
    SetDlgItemText(IDC_NQ_STATUS, m_strStatus);
    GetDlgItem(IDC_NQ_STATUS)->UpdateWindow();
}

void CDlg_Notify_Queue::WaitPopup(LPCWSTR pszTitle, LPCWSTR pszDetails)
{
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(pszTitle, pszDetails);
}

void CDlg_Notify_Queue::UpdateProgress(int nPos, int nTotal)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastProgress <= 100 && nPos != nTotal)
        return;
    if (m_wndProgress.GetPos() != nPos || nPos == nTotal) {
        m_wndProgress.SetPos(nPos);
        m_wndProgress.Invalidate(FALSE);
    }
    m_dwLastProgress = GetTickCount();
    PumpMessages();
}

void CDlg_Notify_Queue::EnumerateNotifications()
{
    AppLogTrace(L"CDlg_Notify_Queue::EnumerateNotifications()...");
    m_nScanned = 0;
    m_bEnumerating = TRUE;
    m_bCancel = FALSE;
    m_btnBack.EnableWindow(FALSE);
    m_btnNext.EnableWindow(FALSE);
    m_btnCancel.EnableWindow(TRUE);
    int nListed = 0;
    HANDLE* pHandles = NULL;

    DWORD dwCount = 0;
    m_dwQueueError = 0;
    if (!CeGetUserNotificationHandles(NULL, 0, &dwCount)) {
        m_dwQueueError = GetLastError();
        LogSystemError(m_dwQueueError);
        AppLogErr(L"  Unable to get the notification queue count, aborting...");
        nListed = -1;
    } else {
        AppLogInfo(L"  %d notification%s found, allocating %d bytes to store them...", (int)dwCount,
                   dwCount == 1 ? L"" : L"s", (int)(4 * dwCount));
        pHandles = new (std::nothrow) HANDLE[dwCount ? dwCount : 1]();
        if (!pHandles) {
            m_dwQueueError = ERROR_NOT_ENOUGH_MEMORY;
            AppLogErr(L"  Failed to allocate %d bytes, aborting...", (int)(4 * dwCount));
            nListed = -1;
        }
    }
    if (nListed == 0) {
        m_wndProgress.SetRange32(0, (int)dwCount);
        m_wndProgress.SetPos(0);
        m_wndProgress.RestartTimer();
        DWORD dwGot = 0;
        if (dwCount > 0 && !CeGetUserNotificationHandles(pHandles, dwCount, &dwGot)) {
            m_dwQueueError = GetLastError();
            LogSystemError(m_dwQueueError);
            AppLogErr(L"  Unable to enumerate the notification queue count, aborting...");
            nListed = -1;
            dwCount = 0;
        }
        // The queue may have shrunk between the two calls.
        if (dwGot < dwCount)
            dwCount = dwGot;
    }

    for (DWORD k = 0; nListed >= 0 && k < dwCount && !m_bCancel; ++k) {
        SetStatus(LoadResString(IDS_NQ_PROCESSING, (int)k + 1, (int)dwCount));
        PumpMessages();
        if (m_bCancel)
            break;
        HANDLE hNotification = pHandles[k];
        DWORD dwNeeded = 0;
        CeGetUserNotification(hNotification, 0, &dwNeeded, NULL);
        AppLogInfo(L"  Handle: 0x%x, bytes needed = %d", (unsigned)(UINT_PTR)hNotification, (int)dwNeeded);
        if (dwNeeded == 0) {
            AppLogWarn(L"  Skipping handle 0x%x, buffer size is invalid (%d bytes)", (unsigned)(UINT_PTR)hNotification,
                       0);
            UpdateProgress((int)k + 1, (int)dwCount);
            continue;
        }
        std::vector<BYTE> buffer;
        try {
            buffer.assign(dwNeeded, 0);
        } catch (...) {
            AppLogWarn(L"  Unable to allocate memory for handle 0x%x, skipping handle...",
                       (unsigned)(UINT_PTR)hNotification);
            UpdateProgress((int)k + 1, (int)dwCount);
            continue;
        }
        DWORD dwSize = dwNeeded;
        if (!CeGetUserNotification(hNotification, dwSize, &dwNeeded, buffer.data())) {
            LogSystemError(GetLastError());
            AppLogWarn(L"  Unable to get the data for handle 0x%x, skipping...", (unsigned)(UINT_PTR)hNotification);
            UpdateProgress((int)k + 1, (int)dwCount);
            continue;
        }
        PumpMessages();
        const CE_NOTIFICATION_INFO_HEADER* pHeader = (const CE_NOTIFICATION_INFO_HEADER*)buffer.data();
        const CE_NOTIFICATION_TRIGGER* pTrigger = pHeader->pcent;
        if (!pTrigger) {
            AppLogWarn(L"  CE_NOTIFICATION_TRIGGER is NULL for handle 0x%x", (unsigned)(UINT_PTR)hNotification);
            UpdateProgress((int)k + 1, (int)dwCount);
            continue;
        }
        const TYPEINFO* pType = FindType(pTrigger->dwType);
        BOOL bListed = FALSE;
        switch (pTrigger->dwType) {
        case CNT_EVENT:
            bListed = m_Options.NQ_Event != 0;
            break;
        case CNT_TIME:
            bListed = m_Options.NQ_Time != 0;
            break;
        case CNT_PERIOD:
            bListed = m_Options.NQ_Period != 0;
            break;
        case CNT_CLASSICTIME:
            bListed = m_Options.NQ_ClassicTime != 0;
            break;
        }
        if (!bListed || !pType) {
            UpdateProgress((int)k + 1, (int)dwCount);
            continue;
        }

        BOOL bEvent = pTrigger->dwType == CNT_EVENT;
        CString strStart = bEvent ? CString(L"N/A") : DateTimeText(pTrigger->stStartTime);
        CString strEnd = bEvent ? CString(L"N/A") : DateTimeText(pTrigger->stEndTime);
        CString strTypeDesc = LoadResString(pType->nDescription);
        CString strApp = pTrigger->lpszApplication ? pTrigger->lpszApplication : L"";
        CString strArgs = pTrigger->lpszArguments ? pTrigger->lpszArguments : L"";
        CString strEventName, strEventDesc;
        GetEventTexts(pTrigger->dwEvent, strEventName, strEventDesc);
        CString strWhen = bEvent ? strEventDesc : strStart;
        if (pTrigger->dwType == CNT_PERIOD)
            strWhen = strStart + L" - " + strEnd;

        const CE_USER_NOTIFICATION* pUser = pHeader->pceun;
        CString strVibrate, strLed, strSound, strDialog;
        if (pUser) {
            DWORD dwFlags = pUser->ActionFlags;
            CString strYes = LoadResString(IDS_NQ_YES), strNo = LoadResString(IDS_NQ_NO);
            LPCWSTR pszSound = pUser->pwszSound ? pUser->pwszSound : L"";
            LPCWSTR pszTitle = pUser->pwszDialogTitle ? pUser->pwszDialogTitle : L"";
            LPCWSTR pszText = pUser->pwszDialogText ? pUser->pwszDialogText : L"";
            strVibrate = (dwFlags & PUN_VIBRATE) ? strYes : strNo;
            strLed = (dwFlags & PUN_LED) ? strYes : strNo;
            if (dwFlags & PUN_SOUND) {
                strSound.Format(L"%s, \"%s\"", (LPCWSTR)strYes, pszSound);
                if (dwFlags & PUN_REPEAT)
                    strSound += LoadResString(IDS_NQ_REPEAT);
            } else {
                strSound = strNo;
            }
            strDialog =
                (dwFlags & PUN_DIALOG) ? LoadResString(IDS_NQ_DIALOG_TEXT, (LPCWSTR)strYes, pszTitle, pszText) : strNo;
        } else {
            strVibrate = strLed = strSound = strDialog = LoadResString(IDS_NQ_NA);
        }
        AppLogNotice(L"    Type: %s (%s)", pType->pszName, (LPCWSTR)strTypeDesc);
        if (bEvent)
            AppLogNotice(L"    Event: %s (%s)", (LPCWSTR)strEventName, (LPCWSTR)strEventDesc);
        else
            AppLogNotice(L"    Start time: %s", (LPCWSTR)strStart);
        if (pTrigger->dwType == CNT_PERIOD)
            AppLogNotice(L"    End time: %s", (LPCWSTR)strEnd);
        AppLogNotice(L"    Execute: %s", (LPCWSTR)strApp);
        AppLogNotice(L"    Arguments: %s", (LPCWSTR)strArgs);
        if (pUser) {
            DWORD dwFlags = pUser->ActionFlags;
            AppLogNotice(L"    Flash Led: %s", (dwFlags & PUN_LED) ? L"YES" : L"NO");
            AppLogNotice(L"    Vibrate: %s", (dwFlags & PUN_VIBRATE) ? L"YES" : L"NO");
            if (dwFlags & PUN_SOUND)
                AppLogNotice(L"    Play sound: YES (File='%s', Repeat: '%s')",
                             pUser->pwszSound ? pUser->pwszSound : L"", (dwFlags & PUN_REPEAT) ? L"YES" : L"NO");
            else
                AppLogNotice(L"    Play sound: NO");
            if (dwFlags & PUN_DIALOG)
                AppLogNotice(L"    Show dialog: YES (Title='%s', Text='%s')",
                             pUser->pwszDialogTitle ? pUser->pwszDialogTitle : L"",
                             pUser->pwszDialogText ? pUser->pwszDialogText : L"");
            else
                AppLogNotice(L"    Show dialog: NO");
        }

        int nKey = nListed;
        int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), strApp, pType->nImage);
        m_wndList.SetItemData(nRow, (DWORD)nKey);
        m_wndList.SetItemText(nRow, eColParams, strArgs);
        m_wndList.SetItemText(nRow, eColWhen, strWhen);
        m_wndList.SetItemText(nRow, eColType, strTypeDesc);
        m_wndList.SetItemText(nRow, eColVibrate, strVibrate);
        m_wndList.SetItemText(nRow, eColLed, strLed);
        m_wndList.SetItemText(nRow, eColSound, strSound);
        m_wndList.SetItemText(nRow, eColDialog, strDialog);

        NQENTRY entry = {};
        entry.hNotification = hNotification;
        entry.nRowKey = nKey;
        entry.dwSize = dwSize;
        entry.dwType = pTrigger->dwType;
        entry.bHasStartTime = !bEvent;
        if (!bEvent) {
            entry.stStartTime = pTrigger->stStartTime;
            entry.stEndTime = pTrigger->stEndTime;
        }
        m_arrEntries.push_back(entry);
        ++nListed;
        UpdateProgress((int)k + 1, (int)dwCount);
    }
    delete[] pHandles;

    if (nListed != -1)
        m_wndList.AutoSizeColumns();
    m_bEnumerating = FALSE;
    m_btnBack.EnableWindow(TRUE);
    m_btnNext.EnableWindow(TRUE);
    m_btnCancel.EnableWindow(TRUE);
    ShowListLayout();
    m_nDuplicates = m_nDangling = m_nExpired = -1;
    m_nDuplicateGroups = 0;
    CheckIssues();
    AskAboutIssues(nListed);
    m_nScanned = nListed;
    AppLogTrace(L"CDlg_Notify_Queue::EnumerateNotifications()");
}

void CDlg_Notify_Queue::AskAboutIssues(int nListed)
{
    if (m_Options.NQ_CheckDuplicates) {
        m_nDuplicates = CountFlagged(NQ_ISSUE_DUPLICATE, FALSE);
        if (m_nDuplicates > 0) {
            // Yes deletes the extra copies only: one of each group stays.
            int nExtra = m_nDuplicates - m_nDuplicateGroups;
            if (MsgBoxConfirmWarning(
                    LoadResString(IDS_NQ_DUPLICATES_FOUND, nExtra, (LPCWSTR)Noun(nExtra), (LPCWSTR)Verb(nExtra)),
                    LoadResString(IDS_NQ_DUPLICATES_FOUND_TITLE), LoadResString(IDS_NQ_DUPLICATES_FOUND_SUBTITLE),
                    0) == IDYES) {
                TickExtraCopies();
                DeleteSelection();
            }
        }
    }
    if (m_Options.NQ_CheckDangling) {
        m_nDangling = CountFlagged(NQ_ISSUE_DANGLING, FALSE);
        if (m_nDangling > 0 &&
            MsgBoxConfirmWarning(LoadResString(IDS_NQ_DANGLING_FOUND, m_nDangling, (LPCWSTR)Noun(m_nDangling),
                                               (LPCWSTR)Verb(m_nDangling)),
                                 LoadResString(IDS_NQ_DANGLING_FOUND_TITLE),
                                 LoadResString(IDS_NQ_DANGLING_FOUND_SUBTITLE), 0) == IDYES) {
            CountFlagged(NQ_ISSUE_DANGLING, TRUE);
            DeleteSelection();
        }
    }
    if (m_Options.NQ_CheckOutdated) {
        m_nExpired = CountFlagged(NQ_ISSUE_EXPIRED, FALSE);
        if (m_nExpired > 0) {
            if (MsgBoxConfirmWarning(LoadResString(IDS_NQ_EXPIRED_FOUND, m_nExpired, (LPCWSTR)Noun(m_nExpired),
                                                   (LPCWSTR)Verb(m_nExpired)),
                                     LoadResString(IDS_NQ_EXPIRED_FOUND_TITLE),
                                     LoadResString(IDS_NQ_EXPIRED_FOUND_SUBTITLE), 0) != IDYES)
                return;
            CountFlagged(NQ_ISSUE_EXPIRED, TRUE);
            DeleteSelection();
        }
    }
    if (m_nDuplicates > 0 || m_nDangling > 0 || m_nExpired > 0)
        return;
    if (!m_Options.NQ_CheckDangling && !m_Options.NQ_CheckOutdated)
        return;
    // A queue that could not be read has nothing "scanned" to report.
    if (nListed < 0) {
        MsgBoxWarning(LoadResString(IDS_NQ_UNREADABLE, (LPCWSTR)GetSystemErrorText(m_dwQueueError)),
                      LoadResString(IDS_NQ_UNREADABLE_TITLE), LoadResString(IDS_NQ_UNREADABLE_SUBTITLE));
        return;
    }
    MsgBoxInfo(LoadResString(IDS_NQ_NO_ISSUES, nListed, (LPCWSTR)Noun(nListed), (LPCWSTR)Verb(nListed)),
               LoadResString(IDS_NQ_NO_ISSUES_TITLE), LoadResString(IDS_NQ_NO_ISSUES_SUBTITLE), MSGID_NQ_NO_ISSUES);
}

const NQENTRY* CDlg_Notify_Queue::EntryOfRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_wndList.GetItemCount())
        return NULL;
    int nKey = (int)m_wndList.GetItemData(nRow);
    for (const NQENTRY& e : m_arrEntries)
        if (e.nRowKey == nKey)
            return &e;
    return NULL;
}

HANDLE CDlg_Notify_Queue::FindHandleByKey(int nRowKey) const
{
    for (const NQENTRY& e : m_arrEntries)
        if (e.nRowKey == nRowKey)
            return e.hNotification;
    return 0;
}

BOOL CDlg_Notify_Queue::SameTexts(int nRowA, int nRowB) const
{
    for (int c = 0; c < kComparedColumns; ++c)
        if (m_wndList.GetItemText(nRowA, c).CompareNoCase(m_wndList.GetItemText(nRowB, c)) != 0)
            return FALSE;
    return TRUE;
}

BOOL CDlg_Notify_Queue::IsDuplicate(int nRow) const
{
    int nCount = m_wndList.GetItemCount();
    if (nRow < 0 || nRow >= nCount)
        return FALSE;
    for (int other = 0; other < nCount; ++other)
        if (other != nRow && SameTexts(nRow, other))
            return TRUE;
    return FALSE;
}

BOOL CDlg_Notify_Queue::IsExtraCopy(int nRow) const
{
    const NQENTRY* pEntry = EntryOfRow(nRow);
    if (!pEntry || !(pEntry->dwIssues & NQ_ISSUE_DUPLICATE))
        return FALSE;
    int nCount = m_wndList.GetItemCount();
    for (int other = 0; other < nCount; ++other) {
        const NQENTRY* pOther = EntryOfRow(other);
        if (other != nRow && pOther && pOther->nRowKey < pEntry->nRowKey && SameTexts(nRow, other))
            return TRUE;
    }
    return FALSE;
}

int CDlg_Notify_Queue::TickExtraCopies()
{
    int n = 0;
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow)
        if (IsExtraCopy(nRow)) {
            m_wndList.SetCheck(nRow, TRUE);
            ++n;
        }
    return n;
}

CString CDlg_Notify_Queue::GetProgramPath(LPCWSTR pszText)
{
    CString strText = pszText ? pszText : L"";
    int nFirstQuote = strText.Find(L'"');
    if (nFirstQuote >= 0) {
        int nLastQuote = strText.ReverseFind(L'"');
        if (nLastQuote <= nFirstQuote)
            return CString();
        return strText.Mid(nFirstQuote + 1, nLastQuote - nFirstQuote - 1);
    }
    int nEnd = strText.Find(L'?');
    if (nEnd < 0)
        nEnd = strText.Find(L',');
    return nEnd < 0 ? strText : strText.Left(nEnd);
}

BOOL CDlg_Notify_Queue::IsDangling(int nRow) const
{
    if (nRow < 0 || nRow >= m_wndList.GetItemCount())
        return FALSE;
    CString strProgram = GetProgramPath(m_wndList.GetItemText(nRow, eColApp));
    if (strProgram.IsEmpty())
        return FALSE;
    if (strProgram[0] == L'\\') {
        if (strProgram.GetLength() >= 5 && strProgram.Left(4) == L"\\\\.\\")
            return FALSE;
        return !CFSUtil::FileExists(strProgram);
    }
    CString strPath;
    strPath.Format(L"%s\\%s", (LPCWSTR)GetDataLocation(eDataLoc_Windows), (LPCWSTR)strProgram);
    return !CFSUtil::FileExists(strPath);
}

// Trigger times are the device's local time: compare with the local clock. A
// period stays alive until its end.
BOOL CDlg_Notify_Queue::IsExpired(int nRow) const
{
    const NQENTRY* pEntry = EntryOfRow(nRow);
    if (!pEntry || !pEntry->bHasStartTime)
        return FALSE;
    if (pEntry->dwType != CNT_TIME && pEntry->dwType != CNT_PERIOD && pEntry->dwType != CNT_CLASSICTIME)
        return FALSE;
    SYSTEMTIME stNow;
    GetLocalTime(&stNow);
    const SYSTEMTIME& stDue = pEntry->dwType == CNT_PERIOD ? pEntry->stEndTime : pEntry->stStartTime;
    return CalendarSeconds(stDue) < CalendarSeconds(stNow);
}

DWORD CDlg_Notify_Queue::IssuesOfRow(int nRow) const
{
    DWORD dwIssues = 0;
    if (IsDangling(nRow))
        dwIssues |= NQ_ISSUE_DANGLING;
    if (IsExpired(nRow))
        dwIssues |= NQ_ISSUE_EXPIRED;
    if (IsDuplicate(nRow))
        dwIssues |= NQ_ISSUE_DUPLICATE;
    return dwIssues;
}

void CDlg_Notify_Queue::CheckIssues()
{
    WaitPopup(LoadResString(IDS_NQ_CHECKING_TITLE), LoadResString(IDS_NQ_CHECKING));
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        DWORD dwIssues = IssuesOfRow(nRow);
        NQENTRY* pEntry = const_cast<NQENTRY*>(EntryOfRow(nRow));
        if (!dwIssues || !pEntry)
            continue;
        const TYPEINFO* pType = FindType(pEntry->dwType);
        LVITEMW item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        item.iImage = pType ? pType->nIssueImage : eImgOther;
        m_wndList.SetItem(&item);
        pEntry->dwIssues = dwIssues;
    }
    m_nDuplicateGroups = 0;
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        const NQENTRY* pEntry = EntryOfRow(nRow);
        if (pEntry && (pEntry->dwIssues & NQ_ISSUE_DUPLICATE) && !IsExtraCopy(nRow))
            ++m_nDuplicateGroups;
    }
    WaitPopup(NULL, NULL);
    SetForegroundWindow();
}

int CDlg_Notify_Queue::CountFlagged(DWORD dwIssue, BOOL bCheck)
{
    int n = 0;
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        const NQENTRY* pEntry = EntryOfRow(nRow);
        if (!pEntry || !(pEntry->dwIssues & dwIssue))
            continue;
        ++n;
        if (bCheck)
            m_wndList.SetCheck(nRow, TRUE);
    }
    return n;
}

BOOL CDlg_Notify_Queue::RemoveEntry(int nRowKey, DWORD& dwSize)
{
    for (auto it = m_arrEntries.begin(); it != m_arrEntries.end(); ++it)
        if (it->nRowKey == nRowKey) {
            dwSize = it->dwSize;
            m_arrEntries.erase(it);
            return TRUE;
        }
    return FALSE;
}

void CDlg_Notify_Queue::DeleteSelection()
{
    AppLogTrace(L"CDlg_Notify_Queue::DeleteSelection()...");
    int n = m_wndList.GetCheckedCount();
    if (n < 1) {
        AppLogTrace(L"CDlg_Notify_Queue::DeleteSelection()");
        return;
    }
    WaitPopup(LoadResString(IDS_NQ_DELETING_TITLE), LoadResString(IDS_NQ_DELETING, 1, n));
    std::vector<int> deletedRows;
    int nOrdinal = 0;
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        if (!m_wndList.GetCheck(nRow))
            continue;
        ++nOrdinal;
        int nKey = (int)m_wndList.GetItemData(nRow);
        HANDLE hNotification = FindHandleByKey(nKey);
        if (!hNotification)
            continue;
        WaitPopup(LoadResString(IDS_NQ_DELETING_TITLE), LoadResString(IDS_NQ_DELETING, nOrdinal, n));
        PumpMessages();
        if (!CeClearUserNotification(hNotification)) {
            LogSystemError(GetLastError());
            AppLogWarn(L"  Could not delete notification with handle 0x%x...", (unsigned)(UINT_PTR)hNotification);
            continue;
        }
        ++m_nDeleted;
        deletedRows.push_back(nRow);
        DWORD dwSize = 0;
        RemoveEntry(nKey, dwSize);
        m_dwBytesReclaimed += dwSize;
        AppLogNotice(L"  Notification with handle 0x%x successfully deleted...", (unsigned)(UINT_PTR)hNotification);
    }
    for (auto it = deletedRows.rbegin(); it != deletedRows.rend(); ++it)
        m_wndList.DeleteItem(*it);
    WaitPopup(NULL, NULL);
    SetForegroundWindow();
    AppLogTrace(L"CDlg_Notify_Queue::DeleteSelection()");
}

void CDlg_Notify_Queue::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Notify_Queue::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_Notify_Queue::OnBtnCancel()
{
    if (m_bEnumerating) {
        AppLogTrace(L"CDlg_Notify_Queue::OnBtnCancel() Canceling enumeration...");
        m_bCancel = TRUE;
        m_btnCancel.EnableWindow(FALSE);
        return;
    }
    EndDialog(IDCANCEL);
}

// The list is still being built while a listing runs: its menus do nothing then.
void CDlg_Notify_Queue::OnSelectAll()
{
    if (!m_bEnumerating)
        m_wndList.CheckAll();
}

void CDlg_Notify_Queue::OnUnselectAll()
{
    if (!m_bEnumerating)
        m_wndList.UncheckAll();
}

void CDlg_Notify_Queue::OnInvertSelection()
{
    if (!m_bEnumerating)
        m_wndList.InvertChecks();
}

// Marks every copy but the first of each group, so that deleting the marked
// ones leaves each notification once.
void CDlg_Notify_Queue::OnSelectDuplicates()
{
    if (m_bEnumerating)
        return;
    int n = TickExtraCopies();
    if (n > 0)
        MsgBoxNotice(LoadResString(IDS_NQ_DUPLICATES_MARKED, n, (LPCWSTR)Noun(n), (LPCWSTR)Verb(n)),
                     LoadResString(IDS_NQ_DUPLICATES_MARKED_TITLE), LoadResString(IDS_NQ_DUPLICATES_MARKED_SUBTITLE),
                     MSGID_NQ_DUPLICATES_MARKED);
    else
        MsgBoxNotice(LoadResString(IDS_NQ_NO_DUPLICATES), LoadResString(IDS_NQ_NO_DUPLICATES_TITLE),
                     LoadResString(IDS_NQ_NO_DUPLICATES_SUBTITLE), MSGID_NQ_NO_DUPLICATES);
}

void CDlg_Notify_Queue::OnSelectDangling()
{
    if (m_bEnumerating)
        return;
    int n = CountFlagged(NQ_ISSUE_DANGLING, TRUE);
    if (n > 0)
        MsgBoxNotice(LoadResString(IDS_NQ_DANGLING_MARKED, n, (LPCWSTR)Noun(n), (LPCWSTR)Verb(n)),
                     LoadResString(IDS_NQ_DANGLING_MARKED_TITLE), LoadResString(IDS_NQ_DANGLING_MARKED_SUBTITLE),
                     MSGID_NQ_DANGLING_MARKED);
    else
        MsgBoxNotice(LoadResString(IDS_NQ_NO_DANGLING), LoadResString(IDS_NQ_NO_DANGLING_TITLE),
                     LoadResString(IDS_NQ_NO_DANGLING_SUBTITLE), MSGID_NQ_NO_DANGLING);
}

void CDlg_Notify_Queue::OnSelectExpired()
{
    if (m_bEnumerating)
        return;
    int n = CountFlagged(NQ_ISSUE_EXPIRED, TRUE);
    if (n > 0)
        MsgBoxNotice(LoadResString(IDS_NQ_EXPIRED_MARKED, n, (LPCWSTR)Noun(n), (LPCWSTR)Verb(n)),
                     LoadResString(IDS_NQ_EXPIRED_MARKED_TITLE), LoadResString(IDS_NQ_EXPIRED_MARKED_SUBTITLE),
                     MSGID_NQ_EXPIRED_MARKED);
    else
        MsgBoxNotice(LoadResString(IDS_NQ_NO_EXPIRED), LoadResString(IDS_NQ_NO_EXPIRED_TITLE),
                     LoadResString(IDS_NQ_NO_EXPIRED_SUBTITLE), MSGID_NQ_NO_EXPIRED);
}

void CDlg_Notify_Queue::OnDeleteSelected()
{
    if (m_bEnumerating)
        return;
    int n = m_wndList.GetCheckedCount();
    if (n < 1)
        return;
    CString strNoun = Noun(n);
    if (MsgBoxConfirmWarning(
            LoadResString(IDS_NQ_DELETE_SELECTED, n, (LPCWSTR)strNoun, (LPCWSTR)strNoun, (LPCWSTR)strNoun),
            LoadResString(IDS_NQ_WARNING), LoadResString(IDS_NQ_DELETE_SELECTED_SUBTITLE), 0) != IDYES)
        return;
    BOOL bHealthyTicked = FALSE;
    for (int nRow = 0; nRow < m_wndList.GetItemCount() && !bHealthyTicked; ++nRow)
        if (m_wndList.GetCheck(nRow) && IssuesOfRow(nRow) == 0)
            bHealthyTicked = TRUE;
    if (bHealthyTicked &&
        MsgBoxConfirmWarning(LoadResString(IDS_NQ_DELETE_HEALTHY), LoadResString(IDS_NQ_DELETE_HEALTHY_TITLE),
                             LoadResString(IDS_NQ_DELETE_HEALTHY_SUBTITLE), 0) != IDYES)
        return;
    DeleteSelection();
}

void CDlg_Notify_Queue::OnDelete()
{
    if (m_bEnumerating)
        return;
    int nRow = m_wndList.GetContextItem();
    if (nRow < 0 || nRow >= m_wndList.GetItemCount())
        return;
    int nKey = (int)m_wndList.GetItemData(nRow);
    HANDLE hNotification = FindHandleByKey(nKey);
    if (!hNotification)
        return;
    if (MsgBoxConfirmWarning(LoadResString(IDS_NQ_DELETE_ONE), LoadResString(IDS_NQ_DELETE_ONE_TITLE),
                             LoadResString(IDS_NQ_DELETE_ONE_SUBTITLE), 0) != IDYES)
        return;
    if (IssuesOfRow(nRow) == 0 &&
        MsgBoxConfirmWarning(LoadResString(IDS_NQ_DELETE_HEALTHY_ONE), LoadResString(IDS_NQ_DELETE_HEALTHY_ONE_TITLE),
                             LoadResString(IDS_NQ_DELETE_HEALTHY_ONE_SUBTITLE), 0) != IDYES)
        return;
    if (!CeClearUserNotification(hNotification)) {
        LogSystemError(GetLastError());
        AppLogWarn(L"  Could not delete notification with handle 0x%x...", (unsigned)(UINT_PTR)hNotification);
        return;
    }
    ++m_nDeleted;
    m_wndList.DeleteItem(nRow);
    DWORD dwSize = 0;
    RemoveEntry(nKey, dwSize);
    m_dwBytesReclaimed += dwSize;
    AppLogNotice(L"  Notification with handle 0x%x successfully deleted...", (unsigned)(UINT_PTR)hNotification);
}

void CDlg_Notify_Queue::OnRefresh()
{
    if (m_nTimer != 0 || m_bEnumerating)
        return;
    ShowListingLayout();
    ClearRows();
    m_nTimer = SetTimer(IDT_NQ_LIST, 250, NULL);
}
