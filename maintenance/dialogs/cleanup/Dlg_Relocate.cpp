#include "Dlg_Relocate.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "DataLocation.h"
#include "Dlg_Relloc_Request.h"
#include "FSMoveStrings.h"
#include "IniFile.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "WriteProtect.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "RelocEvents.h"
#include "RelocPath.h"
#include "RelocateData.h"
#include "ScreenMetrics.h"
#include "System.h"
#include "SystemError.h"

namespace {

const ModuleDlg::ListIcon kStateIcons[] = {
    {IDI_RELOC_SCHEDULED, IDI_RELOC_SCHEDULED_HI, IDI_INFORMATION},
    {IDI_RELOC_RUNNING, IDI_RELOC_RUNNING_HI, IDI_ASTERISK},
    {IDI_RELOC_DONE, IDI_RELOC_DONE_HI, IDI_INFORMATION},
    {IDI_RELOC_FAILED, IDI_RELOC_FAILED_HI, IDI_ERROR},
};
const UINT kStateTexts[] = {IDS_RELOC_STATE_SCHEDULED, IDS_RELOC_STATE_RUNNING, IDS_RELOC_STATE_DONE,
                            IDS_RELOC_STATE_FAILED};

// Minimum time between two updates of a bar or of the extended status.
const DWORD kUpdateIntervalMs = 100;

// The mail Today item and the mail settings.
const wchar_t kTodayMessagingKey[] = L"Software\\Microsoft\\Today\\Items\\\"Messaging\"";
const wchar_t kInboxSettingsKey[] = L"Software\\Microsoft\\Inbox\\Settings";
const wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

DWORD CDlg_Relocate::s_dwCloseWaitMs = 5000;

BEGIN_MESSAGE_MAP(CDlg_Relocate, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_Relocate::CDlg_Relocate()
    : CDialog(IDD_RELOC_RUN, NULL),
      m_nTimer(0),
      m_dwMainBarTick(0),
      m_dwExtBarTick(0),
      m_dwExtStatusTick(0),
      m_pStats(NULL),
      m_bFirstPaint(FALSE),
      m_dwRegistryUpdated(0),
      m_dwShortcutsUpdated(0),
      m_bRan(FALSE),
      m_bSucceeded(FALSE),
      m_ownStats()
{
}

CDlg_Relocate::~CDlg_Relocate() {}

void CDlg_Relocate::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELOC_MAIN_BAR, m_barMain);
    DDX_Control(pDX, IDC_RELOC_EXT_BAR, m_barExt);
    DDX_Control(pDX, IDC_RELOC_STEPS, m_lstSteps);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_RELOC_MAIN_STATUS, m_strMainStatus);
    DDX_Text(pDX, IDC_RELOC_EXT_STATUS, m_strExtStatus);
}

BOOL CDlg_Relocate::OnInitDialog()
{
    AppLogTrace(L"CDlg_Relocate::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_RELOC_HEADER_LO, IDI_RELOC_HEADER_HI,
                          {{IDC_RELOC_MAIN_STATUS, 3, 24, 155, 10, 0, NULL, 0},
                           {IDC_RELOC_MAIN_BAR, 3, 35, 155, 11, 0, NULL, 0},
                           {IDC_RELOC_EXT_STATUS, 3, 49, 155, 10, 0, NULL, 0},
                           {IDC_RELOC_EXT_BAR, 3, 60, 155, 11, 0, NULL, 0},
                           {IDC_RELOC_STEPS, 3, 75, 155, 80, 0, NULL, 0}},
                          {{IDC_RELOC_MAIN_STATUS, 3, 22, 208, 9, 0, NULL, 0},
                           {IDC_RELOC_MAIN_BAR, 3, 31, 208, 9, 0, NULL, 0},
                           {IDC_RELOC_EXT_STATUS, 3, 42, 208, 9, 0, NULL, 0},
                           {IDC_RELOC_EXT_BAR, 3, 51, 208, 9, 0, NULL, 0},
                           {IDC_RELOC_STEPS, 3, 62, 208, 40, 0, NULL, 0}},
                          {{IDC_RELOC_MAIN_STATUS, 3, 22, 155, 9, 0, NULL, 0},
                           {IDC_RELOC_MAIN_BAR, 3, 31, 155, 9, 0, NULL, 0},
                           {IDC_RELOC_EXT_STATUS, 3, 42, 155, 9, 0, NULL, 0},
                           {IDC_RELOC_EXT_BAR, 3, 51, 155, 9, 0, NULL, 0},
                           {IDC_RELOC_STEPS, 3, 62, 155, 40, 0, NULL, 0}},
                          &header);
    SetWindowText(LoadResString(IDS_RELOC_RUN_TITLE));
    int nScale = IsHiResScreen() ? 2 : 1;
    m_lstSteps.InsertColumn(0, LoadResString(IDS_RELOC_COL_ACTION), LVCFMT_LEFT, 160 * nScale);
    m_lstSteps.InsertColumn(1, LoadResString(IDS_RELOC_COL_STATUS), LVCFMT_LEFT, 80 * nScale);
    ModuleDlg::AddListIcons(m_lstSteps, kStateIcons, 4);
    m_lstSteps.SetRowColors(TRUE);
    m_lstSteps.EnableColumnSort(TRUE);
    m_lstSteps.SetAutoSizeColumns(FALSE);
    m_lstSteps.SetNotifyWnd(this);
    m_lstSteps.SetExtendedStyle(m_lstSteps.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_barMain.SetRange32(0, 100);
    m_barExt.SetRange32(0, 100);
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    AppLogTrace(L"CDlg_Relocate::OnInitDialog()");
    return TRUE;
}

void CDlg_Relocate::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_RELOC_START, 100, NULL);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_RELOC_RUN_TITLE), LoadResString(IDS_RELOC_RUN_SUBTITLE),
                          FALSE);
}

void CDlg_Relocate::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_RELOC_START && m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
        PumpMessages();
        InitStepList();
        PumpMessages();
        Relocate();
        PumpMessages();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_Relocate::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Relocate::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Relocate::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Relocate::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_Relocate::InitStepList()
{
    const RELOCREQUEST& req = RelocRequest();
    const struct {
        int nStep;
        UINT nLabel;
        BOOL bPresent;
    } steps[] = {{eRelocStep_Move, IDS_RELOC_STEP_MOVE, req.bRelocateFiles != 0},
                 {eRelocStep_Registry, IDS_RELOC_STEP_REGISTRY, req.bUpdateRegistry != 0},
                 {eRelocStep_Shortcuts, IDS_RELOC_STEP_SHORTCUTS, req.bUpdateShortcuts != 0},
                 {eRelocStep_Finalize, IDS_RELOC_STEP_FINALIZE, TRUE}};
    m_lstSteps.DeleteAllItems();
    for (const auto& s : steps) {
        if (!s.bPresent)
            continue;
        int nRow = m_lstSteps.InsertItem(m_lstSteps.GetItemCount(), LoadResString(s.nLabel), 0);
        m_lstSteps.SetItemData(nRow, (DWORD)s.nStep);
    }
    for (const auto& s : steps)
        if (s.bPresent)
            SetStepState(s.nStep, eRelocState_Scheduled);
}

void CDlg_Relocate::SetStepState(int nStep, int nState, LPCWSTR pszText)
{
    int nRow = -1;
    for (int i = 0; i < m_lstSteps.GetItemCount() && nRow < 0; ++i)
        if ((int)m_lstSteps.GetItemData(i) == nStep)
            nRow = i;
    if (nRow < 0)
        return;
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    item.iImage = nState;
    m_lstSteps.SetItem(&item);
    if (pszText && *pszText)
        m_lstSteps.SetItemText(nRow, 1, pszText);
    else if (nState >= eRelocState_Scheduled && nState <= eRelocState_Failed)
        m_lstSteps.SetItemText(nRow, 1, LoadResString(kStateTexts[nState]));
    if (nState == eRelocState_Running) {
        m_lstSteps.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_lstSteps.EnsureVisible(nRow, FALSE);
    }
    m_lstSteps.UpdateWindow();
    PumpMessages();
}

int CDlg_Relocate::Percent(ULONGLONG qwNum, ULONGLONG qwDen)
{
    if (qwDen == 0)
        return 0;
    if (qwNum >= qwDen)
        return 100;
    // Sizes past 4 GB: whole 64-bit values, divided first where times 100 could overflow.
    if (qwNum <= ~0ull / 100)
        return (int)(qwNum * 100 / qwDen);
    return (int)(qwNum / (qwDen / 100));
}

BOOL CDlg_Relocate::UpdateBar(CTextProgressCtrl& bar, DWORD& dwTick, DWORD dwCur, DWORD dwTotal, ULONGLONG qwNum,
                              ULONGLONG qwDen)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - dwTick <= kUpdateIntervalMs && dwCur != dwTotal)
        return FALSE;
    int nPercent = Percent(qwNum, qwDen);
    if (nPercent != bar.GetPos() || dwCur == dwTotal) {
        bar.SetPos(nPercent);
        bar.Invalidate();
        bar.UpdateWindow();
    }
    dwTick = dwNow;
    PumpMessages();
    return TRUE;
}

BOOL CDlg_Relocate::UpdateMainBar(DWORD dwCur, DWORD dwTotal, DWORD dwNum, DWORD dwDen)
{
    return UpdateBar(m_barMain, m_dwMainBarTick, dwCur, dwTotal, dwNum, dwDen);
}

BOOL CDlg_Relocate::UpdateExtBar(DWORD dwCur, DWORD dwTotal, DWORD dwNum, DWORD dwDen)
{
    BOOL bUpdated = UpdateBar(m_barExt, m_dwExtBarTick, dwCur, dwTotal, dwNum, dwDen);
    if (bUpdated)
        m_barMain.UpdateWindow();
    return bUpdated;
}

void CDlg_Relocate::ResetMainBar()
{
    m_barMain.SetRange32(0, 100);
    m_barMain.SetPos(0);
    m_barMain.RestartTimer();
    m_dwMainBarTick = 0;
    m_barMain.Invalidate();
}

void CDlg_Relocate::ResetExtBar()
{
    m_barExt.SetRange32(0, 100);
    m_barExt.SetPos(0);
    m_barExt.RestartTimer();
    m_dwExtBarTick = 0;
    m_barExt.Invalidate();
}

void CDlg_Relocate::TransferStatus()
{
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDlg_Relocate::FillMainBar()
{
    m_barMain.SetPos(100);
    m_barMain.SetWindowText(L"");
    TransferStatus();
    m_barMain.UpdateWindow();
    PumpMessages();
}

void CDlg_Relocate::FillExtBar()
{
    m_barExt.SetPos(100);
    m_barExt.SetWindowText(L"");
    TransferStatus();
    m_barExt.UpdateWindow();
    PumpMessages();
}

void CDlg_Relocate::SetMainStatus(LPCWSTR pszText)
{
    m_strMainStatus = pszText;
    TransferStatus();
    PumpMessages();
}

void CDlg_Relocate::SetExtStatus(LPCWSTR pszText)
{
    m_strExtStatus = pszText;
    TransferStatus();
    PumpMessages();
}

void CDlg_Relocate::ThrottledExtStatus(LPCWSTR pszText)
{
    DWORD dwNow = GetTickCount();
    if (dwNow - m_dwExtStatusTick <= kUpdateIntervalMs)
        return;
    m_dwExtStatusTick = dwNow;
    SetExtStatus(pszText ? pszText : L"");
}

void CDlg_Relocate::Notify(LPCWSTR pszText1, LPCWSTR, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD, DWORD)
{
    LPCWSTR pszText = pszText1 ? pszText1 : L"";
    CString str;
    switch (dwEvent) {
    case RELOC_EVENT_FILE:
    case RELOC_EVENT_REG_VALUE:
        ThrottledExtStatus(pszText);
        break;
    case FSN_FSMOVE_START:
        ResetMainBar();
        SetMainStatus(LoadResString(IDS_RELOC_MOVING, (int)dwPos, (int)dwTotal));
        break;
    case FSN_FSMOVE_END:
        m_strMainStatus.Empty();
        FillMainBar();
        SetMainStatus(LoadResString(IDS_RELOC_DONE_WORD));
        break;
    case FSN_FSMOVE_FOLDER_START:
        ResetExtBar();
        str.Format(L"<%s>", pszText);
        SetExtStatus(str);
        SetMainStatus(LoadResString(IDS_RELOC_MOVING, (int)dwPos, (int)dwTotal));
        break;
    case FSN_FSMOVE_FOLDER_END:
    case FSN_FSMOVE_FILE_END:
        m_strExtStatus.Empty();
        FillExtBar();
        SetMainStatus(LoadResString(IDS_RELOC_MOVING, (int)dwPos, (int)dwTotal));
        break;
    case FSN_FSMOVE_FILE_START:
        ResetExtBar();
        SetExtStatus(pszText);
        SetMainStatus(LoadResString(IDS_RELOC_MOVING, (int)dwPos, (int)dwTotal));
        break;
    case FSN_FSMOVE_FILE_CHUNK: {
        // The whole move's bytes from the 64-bit record, not the event's low word.
        const FSMOVESTATS* pStats = m_pStats ? m_pStats : &m_ownStats;
        BOOL bAllCopied = pStats->qwCopiedSize >= pStats->qwTotalSize;
        UpdateBar(m_barMain, m_dwMainBarTick, bAllCopied, 1, pStats->qwCopiedSize, pStats->qwTotalSize);
        if (UpdateExtBar(dwPos, dwTotal, dwPos, dwTotal)) {
            str = LoadResString(IDS_RELOC_FILE_PROGRESS, pszText, (int)dwPos, (int)dwTotal,
                                (LPCWSTR)LoadResString(dwTotal == 1 ? IDS_RELOC_BYTE : IDS_RELOC_BYTES));
            SetExtStatus(str);
        }
        break;
    }
    case FSN_FILELIST_DELETE_START:
        ResetMainBar();
        ResetExtBar();
        m_strExtStatus.Empty();
        FillExtBar();
        SetMainStatus(LoadResString(IDS_RELOC_DELETING, (int)dwPos, (int)dwTotal));
        break;
    case FSN_FILELIST_DELETE_END:
    case RELOC_EVENT_REG_END:
    case RELOC_EVENT_LNK_END:
        m_strMainStatus.Empty();
        m_strExtStatus.Empty();
        FillMainBar();
        FillExtBar();
        SetMainStatus(LoadResString(IDS_RELOC_DONE_WORD));
        break;
    case FSN_FILELIST_FILE_DELETED:
    case FSN_FILELIST_FOLDER_DELETED:
        UpdateMainBar(dwPos, dwTotal, dwPos, dwTotal);
        if (dwEvent == FSN_FILELIST_FOLDER_DELETED) {
            str.Format(L"<%s>", pszText);
            SetExtStatus(str);
        } else {
            SetExtStatus(pszText);
        }
        SetMainStatus(LoadResString(IDS_RELOC_DELETING, (int)dwPos, (int)dwTotal));
        break;
    case RELOC_EVENT_REG_START:
    case RELOC_EVENT_REG_UPDATED:
        SetMainStatus(LoadResString(IDS_RELOC_UPDATING_REGISTRY, (int)dwPos));
        break;
    case RELOC_EVENT_LNK_START:
    case RELOC_EVENT_LNK_UPDATED:
        SetMainStatus(LoadResString(IDS_RELOC_UPDATING_SHORTCUTS, (int)dwPos));
        break;
    default:
        break;
    }
}

BOOL CDlg_Relocate::StopProgram(LPCWSTR pszProgram)
{
    RUNAPPINFO info;
    if (!CSystem::FindRunningApp(pszProgram, &info))
        return TRUE;
    AppLogNotice(L"  Stopping '%s'...", pszProgram);
    HWND hWnd = (HWND)(ULONG_PTR)info.dwValue3;
    // A close request lets the program save its data; it gets time to end.
    if (hWnd)
        ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    DWORD dwStart = GetTickCount();
    BOOL bRunning = TRUE;
    while (bRunning && GetTickCount() - dwStart < s_dwCloseWaitMs) {
        PumpMessages();
        ::Sleep(50);
        bRunning = CSystem::FindRunningApp(pszProgram, NULL);
    }
    if (!bRunning) {
        AppLogNotice(L"  '%s' stopped...", pszProgram);
        return TRUE;
    }
    AppLogWarn(L"  WM_CLOSE did not work...");
    // Ending a program loses its unsaved work: only when the user says so.
    if (MsgBoxConfirmWarning(LoadResString(IDS_RELOC_KILL_ASK, pszProgram), LoadResString(IDS_RELOC_KILL_ASK_TITLE),
                             LoadResString(IDS_RELOC_KILL_ASK_SUBTITLE), MSGID_NONE) != IDYES) {
        AppLogErr(L"  Could not stop '%s'...", pszProgram);
        return FALSE;
    }
    if (!CSystem::FindRunningApp(pszProgram, &info))
        return TRUE;
    // Ending a process is checked against the device's own, so the handle
    // must name it too.
    HANDLE hProcess =
        ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, info.dwValue2);
    if (!hProcess) {
        AppLogErr(L"  Could not open process...");
        return FALSE;
    }
    BOOL bKilled = ::TerminateProcess(hProcess, 0);
    if (bKilled) {
        ::WaitForSingleObject(hProcess, s_dwCloseWaitMs);
        AppLogNotice(L"  '%s' killed...", pszProgram);
    } else {
        AppLogErr(L"  Could not stop '%s'...", pszProgram);
    }
    ::CloseHandle(hProcess);
    return bKilled;
}

CString CDlg_Relocate::MovedFolder(LPCWSTR pszSrc, LPCWSTR pszDest)
{
    RELOCBASES bases;
    bases.Set(pszSrc, pszDest);
    CString strDest(pszDest ? pszDest : L"");
    if (strDest == L"\\")
        strDest.Empty();
    return strDest + bases.strOldLeaf;
}

void CDlg_Relocate::FinishMail()
{
    RELOCREQUEST& req = RelocRequest();
    CCfg::m_bSoftResetPending = TRUE;
    req.bAttsOnCard = !req.strDest.IsEmpty() && (CFSUtil::IsOnStorageCard(req.strDest) ||
                                                 CFSUtil::IsOnStorageCard(CFSUtil::GetRootFolder(req.strDest)));
    if (req.bAttsOnCard) {
        AppLogNotice(L"  Relocating to storage card, removing Today messaging plugin...");
        DWORD dwEnabled = 0;
        if (RegHelper::GetDWORD(dwEnabled, kTodayMessagingKey, L"Enabled", HKEY_LOCAL_MACHINE) && dwEnabled) {
            RegHelper::SetDWORD(0, kTodayMessagingKey, L"Enabled", HKEY_LOCAL_MACHINE);
            CString strProduct = GetProductName();
            MsgBoxWarning(LoadResString(IDS_RELOC_TODAY_DISABLED, (LPCWSTR)strProduct),
                          LoadResString(IDS_RELOC_TODAY_DISABLED_TITLE),
                          LoadResString(IDS_RELOC_TODAY_DISABLED_SUBTITLE), MSGID_RELOC_TODAY_DISABLED);
        }
    }
    RegHelper::SetDWORD(req.bAttsOnCard ? 1 : 0, kInboxSettingsKey, L"AttsOnCard", HKEY_CURRENT_USER);
}

void CDlg_Relocate::FinishBrowserCache(BOOL bMoved)
{
    RELOCREQUEST& req = RelocRequest();
    CString strMoved = MovedFolder(req.strSrc, req.strDest);
    RegHelper::SetString(strMoved, kShellFoldersKey, L"Cache", HKEY_CURRENT_USER);
    RegHelper::SetGlobalString(L"RelocSrc", req.strSrc);
    RegHelper::SetGlobalString(L"RelocDst", strMoved);
    // Only a move that ran may have its leftovers deleted after the restart.
    RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, bMoved ? (LPCWSTR)req.strSrc : L"");
    EndWaitCursor();
    CString strProduct = GetProductName();
    MsgBoxWarning(LoadResString(IDS_RELOC_IE_REBOOT, (LPCWSTR)strProduct, (LPCWSTR)strProduct),
                  LoadResString(IDS_RELOC_IE_REBOOT_TITLE), LoadResString(IDS_RELOC_IE_REBOOT_SUBTITLE));
    CTarnwellSystem::RebootSpecial(eStartUpMode_RelocateIECache);
    // Still here: the restart was declined, and nothing may drive a deletion
    // at a later start.
    RegHelper::SetGlobalString(L"RelocSrc", L"");
    RegHelper::SetGlobalString(L"RelocDst", L"");
    RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, L"");
}

void CDlg_Relocate::FinishOperaCache()
{
    RELOCREQUEST& req = RelocRequest();
    CString strIni;
    strIni.Format(L"%s\\Opera\\opera.ini", (LPCWSTR)GetDataLocation(eDataLoc_AppData));
    CIniFile ini;
    if (!CFSUtil::FileExists(strIni) || !ini.Open(strIni) || !ini.Load()) {
        AppLogWarn(L"  Could not open ini file '%s'...", (LPCWSTR)strIni);
        return;
    }
    CString strMoved = MovedFolder(req.strSrc, req.strDest);
    CString strCache, strHome;
    strCache.Format(L"%s\\cache4", (LPCWSTR)strMoved);
    strHome.Format(L"%s\\startpage\\home.ht", (LPCWSTR)strMoved);
    const struct {
        LPCWSTR pszKey;
        LPCWSTR pszValue;
    } values[] = {{L"Cache Directory4", strCache}, {L"Opera Directory", strMoved}, {L"Home URL", strHome}};
    for (const auto& v : values)
        if (ini.SetValue(v.pszKey, L"User Prefs", v.pszValue) == eIniSet_Failed)
            AppLogWarn(L"  Could not change .ini setting '%s' to '%s'...", v.pszKey, v.pszValue);
}

CString CDlg_Relocate::StayedText(DWORD dwTotalFiles) const
{
    // The box stays readable on the smallest screen; the log has them all.
    const size_t kMaxListed = 6;
    CString strList;
    for (size_t i = 0; i < m_arrStayed.size() && i < kMaxListed; ++i) {
        const RELOCSTAYED& stayed = m_arrStayed[i];
        UINT nText = stayed.dwReason == FSMOVE_LEFT_IN_USE      ? IDS_RELOC_STAYED_IN_USE
                     : stayed.dwReason == FSMOVE_LEFT_UNDELETED ? IDS_RELOC_STAYED_UNDELETED
                                                                : IDS_RELOC_STAYED_SKIPPED;
        strList += LoadResString(nText, (LPCWSTR)stayed.strPath) + L"\r\n";
    }
    if (m_arrStayed.size() > kMaxListed)
        strList += LoadResString(IDS_RELOC_STAYED_MORE, (int)(m_arrStayed.size() - kMaxListed)) + L"\r\n";
    return LoadResString(IDS_RELOC_PARTIAL, (int)m_arrStayed.size(), (int)dwTotalFiles, (LPCWSTR)strList);
}

void CDlg_Relocate::Relocate()
{
    AppLogTrace(L"CDlg_Relocate::Relocate()...");
    RELOCREQUEST& req = RelocRequest();
    BeginWaitCursor();
    BOOL bWaitCursor = TRUE;
    FSMOVESTATS* pStats = m_pStats ? m_pStats : &m_ownStats;
    pStats->qwTotalSize = 0;
    CRelocateData reloc;
    reloc.m_pNotify = static_cast<IFSNotify*>(this);
    m_dwRegistryUpdated = m_dwShortcutsUpdated = 0;
    // Nothing is stopped or moved when either end is a write-protected card.
    if (StopIfAnyWriteProtected({req.strSrc, req.strDest})) {
        if (req.bRelocateFiles)
            SetStepState(eRelocStep_Move, eRelocState_Failed);
        EndWaitCursor();
        m_bSucceeded = FALSE;
        ModuleDlg::EnableHeaderButtons(this, TRUE);
        m_btnBack.EnableWindow(FALSE);
        m_bRan = TRUE;
        ModuleDlg::Repaint(this);
        AppLogTrace(L"CDlg_Relocate::Relocate()");
        return;
    }
    BOOL bProgramStopped = TRUE;
    if (!req.strStopProgram.IsEmpty()) {
        bProgramStopped = StopProgram(req.strStopProgram);
        if (req.nDataKind == eRelocData_Mail) {
            CString strSync;
            strSync.Format(L"%s\\repllog.exe", (LPCWSTR)GetDataLocation(eDataLoc_Windows));
            bProgramStopped = StopProgram(strSync) && bProgramStopped;
        }
    }
    BOOL bOk = TRUE, bMoved = FALSE;
    if (req.bRelocateFiles) {
        SetStepState(eRelocStep_Move, eRelocState_Running);
        if (!bProgramStopped) {
            // Its open files would be copied half-written and then deleted.
            MsgBoxError(LoadResString(IDS_FSMOVE_RUNNING_TEXT, (LPCWSTR)req.strStopProgram),
                        LoadResString(IDS_FSMOVE_RUNNING_TITLE), LoadResString(IDS_FSMOVE_RUNNING_HEADING));
            bOk = FALSE;
        } else {
            bOk = reloc.MoveFolder(req.strSrc, req.strDest, pStats,
                                   req.nDataKind == eRelocData_OperaCache ? RELOC_MODE_OPERA_CACHE : 0);
        }
        bMoved = bOk;
        if (bOk && !reloc.m_arrStayed.empty())
            SetStepState(eRelocStep_Move, eRelocState_Failed, LoadResString(IDS_RELOC_STATE_PARTIAL));
        else
            SetStepState(eRelocStep_Move, bOk ? eRelocState_Done : eRelocState_Failed);
    }
    if (bOk && req.bUpdateRegistry) {
        SetStepState(eRelocStep_Registry, eRelocState_Running);
        BOOL bUpdated = reloc.UpdateRegistry(req.strSrc, req.strDest);
        m_dwRegistryUpdated = reloc.m_dwRegistryUpdated;
        SetStepState(eRelocStep_Registry, bUpdated ? eRelocState_Done : eRelocState_Failed);
    }
    if (bOk && req.bUpdateShortcuts) {
        SetStepState(eRelocStep_Shortcuts, eRelocState_Running);
        bOk = reloc.UpdateShortcuts(req.strSrc, req.strDest);
        m_dwShortcutsUpdated = reloc.m_dwShortcutsUpdated;
        SetStepState(eRelocStep_Shortcuts, bOk ? eRelocState_Done : eRelocState_Failed);
    }
    if (bOk && (req.dwRelocateType == eRelocType_Application || req.dwRelocateType == eRelocType_Folder) &&
        req.bUpdateUnloadFiles) {
        reloc.UpdateUnloadFiles(req.strSrc, req.strDest);
        FillExtBar();
    }
    if (bOk) {
        SetStepState(eRelocStep_Finalize, eRelocState_Running);
        switch (req.nDataKind) {
        case eRelocData_Mail:
            FinishMail();
            break;
        case eRelocData_IECache:
            FinishBrowserCache(bMoved);
            bWaitCursor = FALSE;
            break;
        case eRelocData_OperaCache:
            FinishOperaCache();
            break;
        default:
            break;
        }
        if (req.bAlmanookCache)
            CCfg::m_bSoftResetPending = TRUE;
        SetStepState(eRelocStep_Finalize, eRelocState_Done);
    }
    if (bWaitCursor)
        EndWaitCursor();
    // Files left at the old place make no success, whatever else ran.
    m_arrStayed = reloc.m_arrStayed;
    m_bSucceeded = bOk && m_arrStayed.empty();
    ModuleDlg::EnableHeaderButtons(this, TRUE);
    m_btnBack.EnableWindow(FALSE);
    if (bOk && !m_arrStayed.empty())
        MsgBoxWarning(StayedText(pStats->dwTotalFiles), LoadResString(IDS_RELOC_PARTIAL_TITLE),
                      LoadResString(IDS_RELOC_PARTIAL_SUBTITLE));
    else if (bOk)
        MsgBoxInfo(LoadResString(IDS_RELOC_OK), LoadResString(IDS_RELOC_OK_TITLE),
                   LoadResString(IDS_RELOC_OK_SUBTITLE));
    else
        MsgBoxWarning(LoadResString(IDS_RELOC_FAILED), LoadResString(IDS_RELOC_FAILED_TITLE),
                      LoadResString(IDS_RELOC_FAILED_SUBTITLE));
    m_bRan = TRUE;
    ModuleDlg::Repaint(this);
    AppLogTrace(L"CDlg_Relocate::Relocate()");
}
