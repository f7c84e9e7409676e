#include "Dlg_File_Enumerator.h"

#include "AppLog.h"
#include "CardsLeftOut.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "System.h"
#include "WriteProtect.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

#include <commctrl.h>
#include <string.h>

#include <cstddef>

namespace {

const DWORD kThrottleMs = 100;
const wchar_t kRootFolder[] = L"\\";

struct Column {
    UINT nText;
    int nWidthHi, nWidthLo;
};

struct ModeInfo {
    int nMode;
    UINT nTitle, nSubtitle, nIconLo, nIconHi;
    Column arrColumns[5];
    int nColumns;
    ModuleDlg::ListIcon arrIcons[3];
    int nIcons;
    BOOL bCheckBoxes;
    int nSizeColumn;  // -1: none
    WORD wRowMenu, wEmptyMenu;
};

const ModeInfo kModes[] = {
    {1,
     IDS_FE_DUP_TITLE,
     IDS_FE_DUP_SUBTITLE,
     920,
     921,
     {{IDS_FE_COL_FILE, 100, 50},
      {IDS_FE_COL_FOLDER, 100, 50},
      {IDS_FE_COL_SIZE, 60, 30},
      {IDS_FE_COL_DUP_OF, 120, 60}},
     4,
     {{923, 922, IDI_INFORMATION}, {924, 925, IDI_APPLICATION}},
     2,
     TRUE,
     2,
     IDM_FE_DUP_ROW,
     IDM_FE_DUP_EMPTY},
    {2,
     IDS_FE_LNK_TITLE,
     IDS_FE_LNK_SUBTITLE,
     931,
     932,
     {{IDS_FE_COL_LINK, 60, 30},
      {IDS_FE_COL_LINK_PATH, 60, 30},
      {IDS_FE_COL_TARGET, 60, 30},
      {IDS_FE_COL_ISSUE, 60, 30},
      {IDS_FE_COL_FIX, 60, 30}},
     5,
     {{930, 931, IDI_INFORMATION}, {935, 934, IDI_APPLICATION}, {936, 933, IDI_ERROR}},
     3,
     TRUE,
     -1,
     IDM_FE_LNK_ROW,
     IDM_FE_LNK_EMPTY},
    {3,
     IDS_FE_FILES_TITLE,
     IDS_FE_FILES_SUBTITLE,
     900,
     899,
     {{IDS_FE_COL_FILE, 100, 50}, {IDS_FE_COL_SIZE, 60, 30}, {IDS_FE_COL_USES, 100, 50}, {IDS_FE_COL_FOLDER, 100, 50}},
     4,
     {{802, 804, IDI_APPLICATION}},
     1,
     FALSE,
     1,
     IDM_FE_FILE_ROW,
     IDM_FE_FILE_EMPTY},
    {4,
     IDS_FE_FOLDERS_TITLE,
     IDS_FE_FOLDERS_SUBTITLE,
     951,
     950,
     {{IDS_FE_COL_FOLDER, 100, 50},
      {IDS_FE_COL_SIZE, 60, 30},
      {IDS_FE_COL_USES, 60, 30},
      {IDS_FE_COL_FILES, 60, 30},
      {IDS_FE_COL_SUBFOLDERS, 60, 30}},
     5,
     {{803, 805, IDI_APPLICATION}},
     1,
     FALSE,
     1,
     IDM_FE_FOLDER_ROW,
     IDM_FE_FOLDER_EMPTY},
};

const ModeInfo* FindMode(int nMode)
{
    for (const ModeInfo& m : kModes)
        if (m.nMode == nMode)
            return &m;
    return NULL;
}

CString ByteText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

CString NameAfterLastBackslash(LPCWSTR pszPath)
{
    CString str(pszPath);
    CFSUtil::RemoveTrailingBackslash(str);
    int n = str.ReverseFind(L'\\');
    return n < 0 ? str : str.Mid(n + 1);
}

UINT IssueText(DWORD dwIssue)
{
    switch (dwIssue) {
    case BADLNK_TOO_SMALL:
        return IDS_FE_ISSUE_TOO_SMALL;
    case BADLNK_TOO_LARGE:
        return IDS_FE_ISSUE_TOO_LARGE;
    case BADLNK_BAD_SYNTAX:
        return IDS_FE_ISSUE_SYNTAX;
    case BADLNK_TARGET_MISSING:
        return IDS_FE_ISSUE_TARGET;
    case BADLNK_ACCESS_DENIED:
        return IDS_FE_ISSUE_ACCESS;
    default:
        return IDS_FE_NA;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_File_Enumerator, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_FE_OPEN_FOLDER, OnOpenFolder)
    ON_COMMAND(ID_FE_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_FE_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_FE_INVERT, OnInvertSelection)
    ON_COMMAND(ID_FE_SELECT_DUPLICATES, OnSelectDuplicates)
    ON_COMMAND(ID_FE_SELECT_FIXABLE, OnSelectFixable)
    ON_COMMAND(ID_FE_SELECT_NOT_FIXABLE, OnSelectNotFixable)
    ON_COMMAND(ID_FE_DELETE_FILE, OnDeleteFile)
    ON_COMMAND(ID_FE_DELETE_SELECTED, OnDeleteSelected)
    ON_COMMAND(ID_FE_FIX_LINK, OnFixInvalidLnk)
    ON_COMMAND(ID_FE_FIX_SELECTED, OnFixSelectedLnks)
END_MESSAGE_MAP()

CDlg_File_Enumerator::CDlg_File_Enumerator()
    : CDialog(IDD_FILE_ENUMERATOR, NULL),
      m_nTimer(0),
      m_bFirstPaint(FALSE),
      m_nMode(0),
      m_bBusy(FALSE),
      m_nScanned(0),
      m_qwReclaimed(0),
      m_nExcessDups(0),
      m_qwExcessDupBytes(0),
      m_nInvalidLinks(0),
      m_nFixableLinks(0),
      m_dwMainBarTick(0),
      m_dwExtBarTick(0),
      m_dwMainStatusTick(0),
      m_dwExtStatusTick(0)
{
    memset(m_dwOptions, 0, sizeof(m_dwOptions));
}

CDlg_File_Enumerator::~CDlg_File_Enumerator()
{
    m_DupEnum.SetNotify(NULL);
    m_LnkEnum.SetNotify(NULL);
    m_FileEnum.ClearNotify();
    m_FolderEnum.SetNotify(NULL);
}

void CDlg_File_Enumerator::SetOptions(const DWORD* pdwBlock, int nCount)
{
    memset(m_dwOptions, 0, sizeof(m_dwOptions));
    memcpy(m_dwOptions, pdwBlock, sizeof(DWORD) * (nCount < FINDER_BLOCK_MAX ? nCount : FINDER_BLOCK_MAX));
}

void CDlg_File_Enumerator::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FE_MAIN_BAR, m_barMain);
    DDX_Control(pDX, IDC_FE_EXT_BAR, m_barExt);
    DDX_Control(pDX, IDC_FE_LIST, m_lstResults);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Text(pDX, IDC_FE_MAIN_STATUS, m_strMainStatus);
    DDX_Text(pDX, IDC_FE_EXT_STATUS, m_strExtStatus);
}

BOOL CDlg_File_Enumerator::OnInitDialog()
{
    AppLogTrace(L"CDlg_File_Enumerator::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModeInfo* pMode = FindMode(m_nMode);
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, pMode ? pMode->nIconLo : 800, pMode ? pMode->nIconHi : 800,
                          {
                              {IDC_FE_LIST, 3, 21, 155, 84, 0, NULL, 0},
                              {IDC_FE_MAIN_STATUS, 3, 108, 155, 10, 0, NULL, 0},
                              {IDC_FE_MAIN_BAR, 3, 119, 155, 9, 0, NULL, 0},
                              {IDC_FE_EXT_STATUS, 3, 131, 155, 10, 0, NULL, 0},
                              {IDC_FE_EXT_BAR, 3, 142, 155, 9, 0, NULL, 0},
                          },
                          {
                              {IDC_FE_LIST, 3, 21, 208, 34, 0, NULL, 0},
                              {IDC_FE_MAIN_STATUS, 3, 57, 208, 10, 0, NULL, 0},
                              {IDC_FE_MAIN_BAR, 3, 68, 208, 8, 0, NULL, 0},
                              {IDC_FE_EXT_STATUS, 3, 79, 208, 10, 0, NULL, 0},
                              {IDC_FE_EXT_BAR, 3, 90, 208, 8, 0, NULL, 0},
                          },
                          {
                              {IDC_FE_LIST, 3, 21, 155, 34, 0, NULL, 0},
                              {IDC_FE_MAIN_STATUS, 3, 57, 155, 10, 0, NULL, 0},
                              {IDC_FE_MAIN_BAR, 3, 68, 155, 8, 0, NULL, 0},
                              {IDC_FE_EXT_STATUS, 3, 79, 155, 10, 0, NULL, 0},
                              {IDC_FE_EXT_BAR, 3, 90, 155, 8, 0, NULL, 0},
                          },
                          &header);
    if (pMode)
        SetWindowText(LoadResString(pMode->nTitle));
    InitColumns();
    m_lstResults.EnableColumnSort(TRUE);
    m_lstResults.SetAutoSizeColumns(FALSE);
    DWORD dwEx = m_lstResults.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    if (pMode && pMode->bCheckBoxes)
        dwEx |= LVS_EX_CHECKBOXES;
    m_lstResults.SetExtendedStyle(dwEx);
    m_lstResults.SetRowColors(TRUE);
    m_lstResults.SetNotifyWnd(this);
    // Nothing to go on with before the search has run.
    m_btnNext.EnableWindow(FALSE);
    m_btnBack.EnableWindow(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_File_Enumerator::OnInitDialog()");
    return FALSE;
}

void CDlg_File_Enumerator::InitColumns()
{
    const ModeInfo* pMode = FindMode(m_nMode);
    if (!pMode)
        return;
    BOOL bHiRes = IsHiResScreen();
    for (int c = 0; c < pMode->nColumns; c++) {
        const Column& col = pMode->arrColumns[c];
        m_lstResults.InsertColumn(c, LoadResString(col.nText), LVCFMT_LEFT, bHiRes ? col.nWidthHi : col.nWidthLo);
    }
    if (pMode->nSizeColumn >= 0)
        m_lstResults.SetColumnType(pMode->nSizeColumn, eColByteSize);
    ModuleDlg::AddListIcons(m_lstResults, pMode->arrIcons, pMode->nIcons);
    m_lstResults.SetContextMenus(pMode->wRowMenu, pMode->wEmptyMenu);
}

void CDlg_File_Enumerator::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_FE_START, 100);
    }
    const ModeInfo* pMode = FindMode(m_nMode);
    ModuleDlg::PaintTitle(this, m_layout, pMode ? (LPCWSTR)LoadResString(pMode->nTitle) : L"",
                          pMode ? (LPCWSTR)LoadResString(pMode->nSubtitle) : L"", FALSE);
}

void CDlg_File_Enumerator::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_FE_START && m_nTimer != 0) {
        KillTimer(IDT_FE_START);
        m_nTimer = 0;
        Enumerate();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_File_Enumerator::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_File_Enumerator::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_FE_START);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_File_Enumerator::OnNext()
{
    if (!m_bBusy)
        EndDialog(MODULE_END_NEXT);
}

void CDlg_File_Enumerator::OnBack()
{
    if (!m_bBusy)
        EndDialog(MODULE_END_BACK);
}

void CDlg_File_Enumerator::OnCancelButton()
{
    if (m_bBusy)
        StopEnumeration();
    else
        EndDialog(IDCANCEL);
}

void CDlg_File_Enumerator::StopEnumeration()
{
    AppLogNotice(L"  Stop requested by the user");
    m_btnCancel.EnableWindow(FALSE);
    switch (m_nMode) {
    case eFinderDupFiles:
        m_DupEnum.Abort();
        break;
    case eFinderBadLinks:
        m_LnkEnum.Abort();
        break;
    case eFinderLargeFiles:
        m_FileEnum.Stop();
        break;
    case eFinderLargeFolders:
        m_FolderEnum.Abort();
        break;
    }
}

// ------------------------------------------------------------------ progress

BOOL CDlg_File_Enumerator::Due(DWORD& dwStamp)
{
    DWORD dwNow = ::GetTickCount();
    if (dwNow - dwStamp <= kThrottleMs)
        return FALSE;
    dwStamp = dwNow;
    return TRUE;
}

void CDlg_File_Enumerator::ResetBar(CProgressCtrl& bar, DWORD dwTotal)
{
    // The 32-bit range: counts above 65,535 would wrap in the 16-bit one.
    bar.SendMessage(PBM_SETRANGE32, 0, (LPARAM)dwTotal);
    bar.SetPos(0);
}

BOOL CDlg_File_Enumerator::UpdateBar(CProgressCtrl& bar, DWORD& dwLastTick, DWORD dwPos, DWORD dwTotal)
{
    DWORD dwNow = ::GetTickCount();
    if (dwNow - dwLastTick <= kThrottleMs && dwPos != dwTotal)
        return FALSE;
    if ((DWORD)bar.GetPos() != dwPos || dwPos == dwTotal) {
        bar.SetPos((int)dwPos);
        bar.UpdateWindow();
    }
    dwLastTick = dwNow;
    PumpMessages();
    return TRUE;
}

void CDlg_File_Enumerator::FillBar(CProgressCtrl& bar, CString& strStatus)
{
    bar.SendMessage(PBM_SETPOS, (WPARAM)bar.SendMessage(PBM_GETRANGE, FALSE, 0), 0);
    strStatus.Empty();
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_File_Enumerator::SetMainStatus(LPCWSTR pszText)
{
    m_strMainStatus = pszText;
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_File_Enumerator::SetExtStatus(LPCWSTR pszText)
{
    m_strExtStatus = pszText;
    UpdateData(FALSE);
    PumpMessages();
}

void CDlg_File_Enumerator::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent,
                                  DWORD dwValue1, DWORD dwValue2)
{
    (void)pszText2;
    (void)dwValue1;
    (void)dwValue2;
    LPCWSTR pszText = pszText1 ? pszText1 : L"";
    switch (dwEvent) {
    case FSN_DUP_WALK_START:
        m_strExtStatus.Empty();
        SetMainStatus(LoadResString(IDS_FE_ENUMERATING_FS));
        break;
    case FSN_FILE_EXAMINED:
    case FSN_LARGEFILE_ENTRY:
        if (Due(m_dwExtStatusTick))
            SetExtStatus(pszText);
        break;
    case FSN_DUP_COMPARE_PAIR:
        if (Due(m_dwExtStatusTick))
            SetExtStatus(pszText);
        UpdateBar(m_barExt, m_dwExtBarTick, dwPos, dwTotal);
        break;
    case FSN_DUP_COMPARE_START:
        ResetBar(m_barMain, dwTotal);
        break;
    case FSN_DUP_COMPARE_FILE:
        ResetBar(m_barExt, dwTotal);
        if (Due(m_dwMainStatusTick))
            SetMainStatus(pszText);
        UpdateBar(m_barMain, m_dwMainBarTick, dwPos, dwTotal);
        break;
    case FSN_DUP_END:
        FillBar(m_barMain, m_strMainStatus);
        FillBar(m_barExt, m_strExtStatus);
        m_strExtStatus.Empty();
        SetMainStatus(LoadResString(IDS_FE_READY));
        break;
    case FSN_LARGEFILE_START:
        m_strExtStatus.Empty();
        SetMainStatus(LoadResString(IDS_FE_ENUMERATING_FILES));
        break;
    case FSN_LARGEFOLDER_ENTRY:
        if (Due(m_dwExtStatusTick))
            SetExtStatus(NameAfterLastBackslash(pszText));
        break;
    case FSN_LARGEFOLDER_MEASURE:
        SetMainStatus(LoadResString(IDS_FE_FOLDER_STATUS, dwPos, (LPCWSTR)NameAfterLastBackslash(pszText)));
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ the searches

void CDlg_File_Enumerator::Enumerate()
{
    AppLogTrace(L"CDlg_File_Enumerator::Enumerate(mode = %d)...", m_nMode);
    m_arrDeleted.RemoveAll();
    m_arrDeletedSizes.clear();
    if (m_nMode != eFinderDupFiles)
        m_arrFixed.RemoveAll();
    m_btnNext.EnableWindow(FALSE);
    m_btnBack.EnableWindow(FALSE);
    m_bBusy = TRUE;
    switch (m_nMode) {
    case eFinderDupFiles:
        EnumerateDuplicateFiles();
        break;
    case eFinderBadLinks:
        EnumerateBadLinks();
        break;
    case eFinderLargeFiles:
        EnumerateLargeFiles();
        break;
    case eFinderLargeFolders:
        EnumerateLargeFolders();
        break;
    }
    AppLogTrace(L"CDlg_File_Enumerator::Enumerate()");
}

// Between the list and the mode's notice: the busy state ends, the list is
// sized and the results layout shown.
void CDlg_File_Enumerator::EndJob()
{
    EndWaitCursor();
    m_strMainStatus = LoadResString(IDS_FE_READY);
    if (m_nMode != eFinderDupFiles)
        m_strExtStatus.Empty();
    UpdateData(FALSE);
    // Cards skipped by choice are not news; a card the search could not reach is.
    int nSkipStorage = m_nMode == eFinderDupFiles ? offsetof(DUPFILEOPTIONS, bSkipStorage) / sizeof(DWORD) : 1;
    if (!m_dwOptions[nSkipStorage])
        TellCardsLeftOut();
    m_bBusy = FALSE;
    m_lstResults.AutoSizeColumns();
    m_btnCancel.EnableWindow(TRUE);
    m_btnNext.EnableWindow(TRUE);
    m_btnBack.EnableWindow(TRUE);
    ShowResultsLayout();
}

void CDlg_File_Enumerator::EnumerateDuplicateFiles()
{
    DUPFILEOPTIONS o;
    memcpy(&o, m_dwOptions, sizeof(o));
    m_DupEnum.SetOptions(o);
    m_DupEnum.SetNotify(this);
    BeginWaitCursor();
    m_DupEnum.EnumDuplicateFiles(kRootFolder);
    EndWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_POPULATING));
    BeginWaitCursor();
    m_nExcessDups = 0;
    int nRows = 0;
    CString strMaster = LoadResString(IDS_FE_MASTER);
    for (int k = 0; k < m_DupEnum.GetCount(); k++) {
        const DUPFILEITEM& item = m_DupEnum.GetItem(k);
        if (!item.bDuplicate)
            continue;
        const DUPFILEITEM& master = m_DupEnum.GetItem(item.nGroupMaster);
        BOOL bMaster = item.nGroupMaster == k;
        int nRow = m_lstResults.InsertItem(m_lstResults.GetItemCount(), item.strName, bMaster ? 0 : 1);
        m_lstResults.SetItemData(nRow, (DWORD)k);
        m_lstResults.SetItemText(nRow, 1, item.strFolder);
        m_lstResults.SetItemText(nRow, 2, ByteText(item.dwSize));
        CString strOf;
        strOf.Format(L"%s\\%s%s", (LPCWSTR)master.strFolder, (LPCWSTR)master.strName,
                     bMaster ? (LPCWSTR)strMaster : L"");
        m_lstResults.SetItemText(nRow, 3, strOf);
        nRows++;
    }
    m_nScanned = (int)m_DupEnum.dwFilesSeen;
    m_nExcessDups = (int)m_DupEnum.dwDuplicates;
    m_qwExcessDupBytes = m_DupEnum.qwWastedBytes;
    EndJob();
    m_lstResults.SortByColumn(3);
    // Files scanned are the files the walk met, as the report counts them, not
    // only those the options let into the comparison.
    MsgBoxNotice(LoadResString(IDS_FE_DUP_NOTICE, m_nScanned, nRows, m_nExcessDups, m_qwExcessDupBytes,
                               (LPCWSTR)ByteText(m_qwExcessDupBytes)),
                 LoadResString(IDS_FE_DUP_NOTICE_TITLE), LoadResString(IDS_FE_DUP_NOTICE_SUBTITLE), MSGID_FE_DUP_DONE);
}

void CDlg_File_Enumerator::EnumerateBadLinks()
{
    BADLNKOPTIONS o = {m_dwOptions[0], m_dwOptions[1]};
    m_LnkEnum.SetOptions(o);
    m_LnkEnum.SetNotify(this);
    BeginWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_ENUMERATING_LINKS));
    m_LnkEnum.EnumBadLnkFiles(kRootFolder);
    EndWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_POPULATING));
    BeginWaitCursor();
    m_barMain.SetPos(100);
    m_barExt.SetPos(100);
    m_nInvalidLinks = 0;
    m_nFixableLinks = 0;
    for (int k = 0; k < m_LnkEnum.GetCount(); k++) {
        const BADLNKITEM& item = m_LnkEnum.GetItem(k);
        BOOL bFixable = item.dwIssue == BADLNK_TARGET_MISSING && item.bCanBeFixed;
        int nRow = m_lstResults.InsertItem(m_lstResults.GetItemCount(), item.strName, bFixable ? 1 : 2);
        m_lstResults.SetItemData(nRow, (DWORD)k);
        m_lstResults.SetItemText(nRow, 1, item.strFolder);
        m_lstResults.SetItemText(nRow, 2, item.strTarget);
        m_lstResults.SetItemText(nRow, 3, LoadResString(IssueText(item.dwIssue)));
        m_lstResults.SetItemText(nRow, 4,
                                 bFixable ? LoadResString(IDS_FE_FIX_YES, (LPCWSTR)item.strFixedLnkData)
                                          : LoadResString(IDS_FE_FIX_NO));
        m_nInvalidLinks++;
        if (bFixable)
            m_nFixableLinks++;
    }
    m_nScanned = m_LnkEnum.GetExaminedCount();
    EndJob();
    CString strText = m_nInvalidLinks > 0 ? LoadResString(IDS_FE_LNK_NOTICE, m_nScanned, m_nInvalidLinks,
                                                          m_nFixableLinks, (LPCWSTR)GetProductName())
                                          : LoadResString(IDS_FE_LNK_NONE, m_nScanned);
    MsgBoxNotice(strText, LoadResString(IDS_FE_LNK_NOTICE_TITLE), LoadResString(IDS_FE_LNK_NOTICE_SUBTITLE),
                 MSGID_FE_LNK_DONE);
}

void CDlg_File_Enumerator::EnumerateLargeFiles()
{
    LARGEFILEOPTIONS o;
    memcpy(&o, m_dwOptions, sizeof(o));
    m_FileEnum.SetOptions(o);
    m_FileEnum.SetNotify(this);
    BeginWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_ENUMERATING_FILES));
    m_FileEnum.EnumLargeFiles(kRootFolder);
    EndWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_POPULATING));
    BeginWaitCursor();
    m_barMain.SetPos(100);
    m_barExt.SetPos(100);
    m_arrListed.RemoveAll();
    m_arrListedSizes.clear();
    for (int k = 0; k < m_FileEnum.GetCount(); k++) {
        const LARGEFILEITEM& item = m_FileEnum.GetItem(k);
        m_arrListed.Add(item.strPath);
        int nRow = m_lstResults.InsertItem(m_lstResults.GetItemCount(), CFSUtil::GetFileNameFromPath(item.strPath), 0);
        m_lstResults.SetItemData(nRow, (DWORD)k);
        m_lstResults.SetItemText(nRow, 1, ByteText(item.dwSize));
        float fShare = CFSUtil::GetFilePercentOfVolume(item.strPath, TRUE, o.bSkipROM);
        CString strShare;
        if (fShare < 0.0f)
            strShare = LoadResString(IDS_FE_NA);
        else
            strShare.Format(L"%.2f%%", fShare);
        m_lstResults.SetItemText(nRow, 2, strShare);
        m_lstResults.SetItemText(nRow, 3, CFSUtil::GetParentFolder(item.strPath));
        m_arrListedSizes.push_back(item.dwSize);
    }
    EndJob();
    MsgBoxNotice(LoadResString(IDS_FE_FILES_NOTICE), LoadResString(IDS_FE_FILES_NOTICE_TITLE),
                 LoadResString(IDS_FE_FILES_NOTICE_SUBTITLE), MSGID_FE_FILES_DONE);
}

void CDlg_File_Enumerator::EnumerateLargeFolders()
{
    LARGEFOLDEROPTIONS o;
    memcpy(&o, m_dwOptions, sizeof(o));
    m_FolderEnum.SetOptions(o);
    m_FolderEnum.SetNotify(this);
    BeginWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_ENUMERATING_FOLDERS));
    m_FolderEnum.ClearAbort();
    m_FolderEnum.EnumLargeFolders(kRootFolder);
    EndWaitCursor();
    SetMainStatus(LoadResString(IDS_FE_POPULATING));
    BeginWaitCursor();
    m_barMain.SetPos(100);
    m_barExt.SetPos(100);
    m_arrListed.RemoveAll();
    m_arrListedSizes.clear();
    for (int k = 0; k < m_FolderEnum.GetCount(); k++) {
        const LARGEFOLDERITEM& item = m_FolderEnum.GetItem(k);
        int nRow = m_lstResults.InsertItem(m_lstResults.GetItemCount(), item.strPath, 0);
        m_lstResults.SetItemData(nRow, (DWORD)k);
        m_lstResults.SetItemText(nRow, 1, ByteText(item.qwSize));
        m_arrListed.Add(item.strPath);
        CString str;
        str.Format(L"%.2f%%", CFSUtil::GetPercentOfVolume(item.strPath, item.qwSize, o.bSkipROM));
        m_lstResults.SetItemText(nRow, 2, str);
        str.Format(L"%u", item.dwFiles);
        m_lstResults.SetItemText(nRow, 3, str);
        str.Format(L"%u", item.dwSubFolders);
        m_lstResults.SetItemText(nRow, 4, str);
        m_arrListedSizes.push_back(item.qwSize);
    }
    EndJob();
    MsgBoxNotice(LoadResString(IDS_FE_FOLDERS_NOTICE, m_FolderEnum.GetFoldersMeasured()),
                 LoadResString(IDS_FE_FOLDERS_NOTICE_TITLE), LoadResString(IDS_FE_FOLDERS_NOTICE_SUBTITLE),
                 MSGID_FE_FOLDERS_DONE);
}

void CDlg_File_Enumerator::ShowResultsLayout()
{
    DWORD dwFont = IsHiResScreen() ? 6 : 7;
    const DLGLAYOUTITEM portrait[] = {
        {IDC_FE_LIST, 3, 21, 155, 134, 0, NULL, dwFont},  {IDC_FE_MAIN_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_MAIN_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE}, {IDC_FE_EXT_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_EXT_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE},  {0}};
    const DLGLAYOUTITEM wide[] = {
        {IDC_FE_LIST, 3, 21, 208, 80, 0, NULL, dwFont},   {IDC_FE_MAIN_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_MAIN_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE}, {IDC_FE_EXT_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_EXT_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE},  {0}};
    const DLGLAYOUTITEM square[] = {
        {IDC_FE_LIST, 3, 21, 155, 80, 0, NULL, dwFont},   {IDC_FE_MAIN_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_MAIN_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE}, {IDC_FE_EXT_STATUS, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_FE_EXT_BAR, 0, 0, 0, 0, 0, NULL, DLF_HIDE},  {0}};
    m_layout.AddControls(portrait, wide, NULL, NULL, square);
    ModuleDlg::Repaint(this);
}

// ------------------------------------------------------------------ entries

CString CDlg_File_Enumerator::EntryPath(int nEntry) const
{
    CString str;
    if (m_nMode == eFinderDupFiles) {
        const DUPFILEITEM& item = m_DupEnum.GetItem(nEntry);
        str.Format(L"%s\\%s", (LPCWSTR)item.strFolder, (LPCWSTR)item.strName);
    } else if (m_nMode == eFinderBadLinks) {
        const BADLNKITEM& item = m_LnkEnum.GetItem(nEntry);
        str.Format(L"%s\\%s", (LPCWSTR)item.strFolder, (LPCWSTR)item.strName);
    }
    return str;
}

DWORD CDlg_File_Enumerator::EntrySize(int nEntry) const
{
    if (m_nMode == eFinderDupFiles)
        return m_DupEnum.GetItem(nEntry).dwSize;
    if (m_nMode == eFinderBadLinks)
        return m_LnkEnum.GetItem(nEntry).dwFileSize;
    return 0;
}

// The folder comes from the engine's record, never from a row's text.
CString CDlg_File_Enumerator::EntryFolder(int nEntry) const
{
    switch (m_nMode) {
    case eFinderDupFiles:
        return m_DupEnum.GetItem(nEntry).strFolder;
    case eFinderBadLinks:
        return m_LnkEnum.GetItem(nEntry).strFolder;
    case eFinderLargeFiles:
        return CFSUtil::GetParentFolder(m_FileEnum.GetItem(nEntry).strPath);
    case eFinderLargeFolders:
        return m_FolderEnum.GetItem(nEntry).strPath;
    default:
        return CString();
    }
}

BOOL CDlg_File_Enumerator::CanBeFixed(int nEntry) const
{
    if (m_nMode != eFinderBadLinks)
        return FALSE;
    const BADLNKITEM& item = m_LnkEnum.GetItem(nEntry);
    return item.dwIssue == BADLNK_TARGET_MISSING && item.bCanBeFixed;
}

BOOL CDlg_File_Enumerator::IsCopy(int nEntry) const
{
    return m_nMode == eFinderDupFiles && m_DupEnum.GetItem(nEntry).nGroupMaster != nEntry;
}

// ------------------------------------------------------------------ actions

void CDlg_File_Enumerator::OnOpenFolder()
{
    int nRow = m_lstResults.GetContextItem();
    int nEntry = nRow >= 0 ? EntryOfRow(nRow) : 0;
    int nCount = m_nMode == eFinderDupFiles       ? m_DupEnum.GetCount()
                 : m_nMode == eFinderBadLinks     ? m_LnkEnum.GetCount()
                 : m_nMode == eFinderLargeFiles   ? m_FileEnum.GetCount()
                 : m_nMode == eFinderLargeFolders ? m_FolderEnum.GetCount()
                                                  : 0;
    // From empty space the first entry is meant; without entries nothing is.
    if (nEntry < 0 || nEntry >= nCount)
        return;
    CTarnwellSystem::ExploreFolder(EntryFolder(nEntry));
}

void CDlg_File_Enumerator::OnSelectAll() { m_lstResults.CheckAll(); }

void CDlg_File_Enumerator::OnUnselectAll() { m_lstResults.UncheckAll(); }

void CDlg_File_Enumerator::OnInvertSelection() { m_lstResults.InvertChecks(); }

void CDlg_File_Enumerator::CheckRowsWhere(BOOL (CDlg_File_Enumerator::*pTest)(int) const)
{
    for (int nRow = 0; nRow < m_lstResults.GetItemCount(); nRow++)
        m_lstResults.SetCheck(nRow, (this->*pTest)(EntryOfRow(nRow)));
}

void CDlg_File_Enumerator::OnSelectDuplicates()
{
    if (m_nMode == eFinderDupFiles)
        CheckRowsWhere(&CDlg_File_Enumerator::IsCopy);
}

void CDlg_File_Enumerator::OnSelectFixable()
{
    if (m_nMode == eFinderBadLinks)
        CheckRowsWhere(&CDlg_File_Enumerator::CanBeFixed);
}

void CDlg_File_Enumerator::OnSelectNotFixable()
{
    if (m_nMode == eFinderBadLinks)
        CheckRowsWhere(&CDlg_File_Enumerator::IsNotFixable);
}

BOOL CDlg_File_Enumerator::HasIdenticalCopyLeft(int nEntry, BOOL& bAnyLeft) const
{
    bAnyLeft = FALSE;
    const DUPFILEITEM& item = m_DupEnum.GetItem(nEntry);
    CString strPath = EntryPath(nEntry);
    for (int k = 0; k < m_DupEnum.GetCount(); k++) {
        const DUPFILEITEM& other = m_DupEnum.GetItem(k);
        if (k == nEntry || !other.bDuplicate || other.nGroupMaster != item.nGroupMaster || m_setDeleted.count(k))
            continue;
        bAnyLeft = TRUE;
        if (CFSDupFileEnumerator::SameContents(strPath, EntryPath(k)))
            return TRUE;
    }
    return FALSE;
}

BOOL CDlg_File_Enumerator::DeleteEntry(int nEntry, BOOL bBulk)
{
    CString strPath = EntryPath(nEntry);
    if (m_nMode == eFinderDupFiles) {
        // A file goes only while a copy with the same bytes stays.
        BOOL bAnyLeft = FALSE;
        if (!HasIdenticalCopyLeft(nEntry, bAnyLeft)) {
            if (bAnyLeft) {
                AppLogWarn(L"  '%s' differs from the rest of its group, not deleted", (LPCWSTR)strPath);
                MsgBoxError(LoadResString(IDS_FE_NOT_SAME_CONTENT, (LPCWSTR)strPath,
                                          (LPCWSTR)EntryPath(m_DupEnum.GetItem(nEntry).nGroupMaster)),
                            LoadResString(IDS_FE_NOT_SAME_TITLE), LoadResString(IDS_FE_DELETE_SUBTITLE));
                return FALSE;
            }
            if (bBulk && MsgBoxConfirmWarning(LoadResString(IDS_FE_LAST_MEMBER, (LPCWSTR)strPath),
                                              LoadResString(IDS_FE_LAST_MEMBER_TITLE),
                                              LoadResString(IDS_FE_DELETE_SUBTITLE), MSGID_NONE) != IDYES)
                return FALSE;
        }
    }
    CString strName = CFSUtil::GetFileNameFromPath(strPath);
    if (!CFSUtil::DeleteFile(strPath, strName))
        return FALSE;
    DWORD dwSize = EntrySize(nEntry);
    m_qwReclaimed += dwSize;
    m_arrDeleted.Add(strPath);
    m_arrDeletedSizes.push_back(dwSize);
    m_setDeleted.insert(nEntry);
    return TRUE;
}

std::vector<CString> CDlg_File_Enumerator::CheckedPaths(BOOL bFixableOnly) const
{
    std::vector<CString> arrPaths;
    for (int nRow = 0; nRow < m_lstResults.GetItemCount(); nRow++) {
        if (!m_lstResults.GetCheck(nRow) || m_lstResults.GetItemData(nRow) == FE_ROW_DONE)
            continue;
        int nEntry = EntryOfRow(nRow);
        if (!bFixableOnly || CanBeFixed(nEntry))
            arrPaths.push_back(EntryPath(nEntry));
    }
    return arrPaths;
}

void CDlg_File_Enumerator::RemoveFinishedRows()
{
    for (int nRow = 0; nRow < m_lstResults.GetItemCount();) {
        if (m_lstResults.GetItemData(nRow) == FE_ROW_DONE)
            m_lstResults.DeleteItem(nRow);
        else
            nRow++;
    }
}

void CDlg_File_Enumerator::OnDeleteFile()
{
    if (m_nMode != eFinderDupFiles && m_nMode != eFinderBadLinks)
        return;
    int nRow = m_lstResults.GetContextItem();
    if (nRow < 0)
        return;
    int nEntry = EntryOfRow(nRow);
    if (StopIfAnyWriteProtected({EntryPath(nEntry)}))
        return;
    if (MsgBoxConfirmWarning(LoadResString(IDS_FE_DELETE_ONE, (LPCWSTR)EntryPath(nEntry)),
                             LoadResString(IDS_FE_DELETE_ONE_TITLE), LoadResString(IDS_FE_DELETE_ONE_SUBTITLE),
                             MSGID_NONE) != IDYES)
        return;
    if (DeleteEntry(nEntry, FALSE)) {
        m_lstResults.DeleteItem(nRow);
        SetForegroundWindow();
    }
}

void CDlg_File_Enumerator::OnDeleteSelected()
{
    if (m_nMode != eFinderDupFiles && m_nMode != eFinderBadLinks)
        return;
    if (StopIfAnyWriteProtected(CheckedPaths(FALSE)))
        return;
    int nLeft = GetCheckedCount();
    BOOL bYesToAll = FALSE;
    for (int nRow = 0; nRow < m_lstResults.GetItemCount(); nRow++) {
        if (!m_lstResults.GetCheck(nRow) || m_lstResults.GetItemData(nRow) == FE_ROW_DONE)
            continue;
        int nEntry = EntryOfRow(nRow);
        CString strPath = EntryPath(nEntry);
        int nAnswer = IDYES;
        if (!bYesToAll) {
            if (nLeft == 1)
                nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_FE_DELETE_ONE, (LPCWSTR)strPath),
                                               LoadResString(IDS_FE_DELETE_ONE_TITLE),
                                               LoadResString(IDS_FE_DELETE_ONE_SUBTITLE), MSGID_NONE);
            else
                nAnswer =
                    MsgBoxYesNoAll(LoadResString(IDS_FE_DELETE_MANY, (LPCWSTR)strPath, nLeft),
                                   LoadResString(IDS_FE_DELETE_MANY_TITLE), LoadResString(IDS_FE_DELETE_MANY_SUBTITLE));
        }
        if (nAnswer == IDNOTOALL || nAnswer == IDCANCEL)
            break;
        nLeft--;
        if (nAnswer == IDYESTOALL) {
            ModuleDlg::Repaint(this);
            bYesToAll = TRUE;
        } else if (nAnswer != IDYES) {
            continue;
        }
        if (DeleteEntry(nEntry, TRUE))
            m_lstResults.SetItemData(nRow, FE_ROW_DONE);
    }
    RemoveFinishedRows();
}

BOOL CDlg_File_Enumerator::FixInvalidLnk(LPCWSTR pszFileName, LPCWSTR pszLnkData)
{
    AppLogTrace(L"CDlg_File_Enumerator::FixInvalidLnk(strFileName='%s', strLnkData='%s')...", pszFileName, pszLnkData);
    AppLogNotice(L"  Fixing shortcut file '%s' with data = '%s'...", pszFileName, pszLnkData);
    BeginWaitCursor();
    BOOL bOK = CFSBadLnkEnumerator::WriteLinkFile(pszFileName, pszLnkData);
    EndWaitCursor();
    AppLogTrace(L"CDlg_File_Enumerator::FixInvalidLnk()");
    return bOK;
}

BOOL CDlg_File_Enumerator::FixEntry(int nEntry, BOOL bAskEach, BOOL bTellResult)
{
    const BADLNKITEM& item = m_LnkEnum.GetItem(nEntry);
    CString strPath = EntryPath(nEntry);
    if (bAskEach && MsgBoxConfirmWarning(LoadResString(IDS_FE_FIX_ASK, (LPCWSTR)strPath, (LPCWSTR)item.strFixedLnkData),
                                         LoadResString(IDS_FE_FIX_ASK_TITLE), LoadResString(IDS_FE_FIX_ASK_SUBTITLE),
                                         MSGID_NONE) != IDYES)
        return FALSE;
    BOOL bOK = FixInvalidLnk(strPath, item.strFixedLnkData);
    if (bOK)
        m_arrFixed.Add(strPath);
    if (bTellResult) {
        if (bOK)
            MsgBoxInfo(LoadResString(IDS_FE_FIXED, (LPCWSTR)strPath), LoadResString(IDS_FE_FIXED_TITLE),
                       LoadResString(IDS_FE_FIXED_SUBTITLE), MSGID_FE_LNK_FIXED);
        else  // a failure is always shown: no "Don't show again"
            MsgBoxWarning(LoadResString(IDS_FE_FIX_FAILED, (LPCWSTR)strPath), LoadResString(IDS_FE_FIX_FAILED_TITLE),
                          LoadResString(IDS_FE_FIX_FAILED_SUBTITLE), MSGID_NONE);
    }
    return bOK;
}

void CDlg_File_Enumerator::OnFixInvalidLnk()
{
    int nRow = m_lstResults.GetContextItem();
    if (m_nMode != eFinderBadLinks || nRow < 0)
        return;
    int nEntry = EntryOfRow(nRow);
    if (StopIfAnyWriteProtected({EntryPath(nEntry)}))
        return;
    if (!CanBeFixed(nEntry)) {
        MsgBoxWarning(LoadResString(IDS_FE_CANNOT_FIX, (LPCWSTR)EntryPath(nEntry)),
                      LoadResString(IDS_FE_CANNOT_FIX_TITLE), LoadResString(IDS_FE_CANNOT_FIX_SUBTITLE));
        return;
    }
    if (FixEntry(nEntry, TRUE, TRUE))
        m_lstResults.DeleteItem(nRow);
}

void CDlg_File_Enumerator::OnFixSelectedLnks()
{
    if (m_nMode != eFinderBadLinks)
        return;
    if (StopIfAnyWriteProtected(CheckedPaths(TRUE)))
        return;
    int nLeft = GetCheckedCount();
    BOOL bYesToAll = FALSE;
    for (int nRow = 0; nRow < m_lstResults.GetItemCount(); nRow++) {
        if (!m_lstResults.GetCheck(nRow) || m_lstResults.GetItemData(nRow) == FE_ROW_DONE)
            continue;
        int nEntry = EntryOfRow(nRow);
        CString strPath = EntryPath(nEntry);
        if (!CanBeFixed(nEntry)) {
            MsgBoxWarning(LoadResString(IDS_FE_CANNOT_FIX, (LPCWSTR)strPath), LoadResString(IDS_FE_CANNOT_FIX_TITLE),
                          LoadResString(IDS_FE_CANNOT_FIX_SUBTITLE));
            continue;
        }
        BOOL bFixed = FALSE;
        if (bYesToAll) {
            bFixed = FixEntry(nEntry, FALSE, FALSE);
        } else if (nLeft == 1) {
            bFixed = FixEntry(nEntry, TRUE, TRUE);
            nLeft--;
        } else {
            int nAnswer = MsgBoxYesNoAll(LoadResString(IDS_FE_FIX_MANY, (LPCWSTR)strPath,
                                                       (LPCWSTR)m_LnkEnum.GetItem(nEntry).strFixedLnkData, nLeft),
                                         LoadResString(IDS_FE_FIX_MANY_TITLE), LoadResString(IDS_FE_FIX_MANY_SUBTITLE));
            if (nAnswer == IDNOTOALL || nAnswer == IDCANCEL)
                break;
            nLeft--;
            if (nAnswer == IDYESTOALL) {
                ModuleDlg::Repaint(this);
                bYesToAll = TRUE;
                bFixed = FixEntry(nEntry, FALSE, FALSE);
            } else if (nAnswer == IDYES) {
                bFixed = FixEntry(nEntry, FALSE, TRUE);
            }
        }
        if (bFixed)
            m_lstResults.SetItemData(nRow, FE_ROW_DONE);
    }
    RemoveFinishedRows();
}
