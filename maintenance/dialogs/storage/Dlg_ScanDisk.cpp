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
#include "VolumeMap.h"

namespace {

CString Unit(DWORD n) { return LoadResString(n == 1 ? IDS_SD_UNIT_CLUSTER : IDS_SD_UNIT_CLUSTERS); }
CString Kind(DWORD n) { return LoadResString(n == 1 ? IDS_SD_KIND_FOLDER : IDS_SD_KIND_FILE); }
CString Entries(DWORD n) { return LoadResString(n == 1 ? IDS_SD_UNIT_ENTRY : IDS_SD_UNIT_ENTRIES); }
LPCWSTR Dot(DWORD dwIndex) { return dwIndex ? L".." : L"."; }

// What the page does with an event.
enum eEventRole {
    // A phase begins: its row (if it has one), the bar from 0, its status.
    eRole_Phase,
    // One row.
    eRole_Row,
    // Damage found: its row; a verbose one only with "Verbose user interface".
    eRole_Finding,
    // A box asking the question; the button tapped is the answer.
    eRole_Question,
    // One item repaired or not: a count in the status, a verbose row.
    eRole_Item,
    // A phase ended with "%d of %d, failed: %d": a row, the bar full.
    eRole_Summary,
    // A phase ended: its verdict row (if any), the bar full.
    eRole_End,
    // The bar and the status only.
    eRole_Progress,
    // Nothing: another event tells it.
    eRole_None,
};

// An event's arguments, texts never null.
struct EventArgs {
    LPCWSTR t1, t2;
    DWORD dwPos, dwTotal, dwValue1, dwValue2;
    LPCWSTR pszVolume;
};

struct EventRow;
// The text of the event's row or question from its texts and arguments; it
// may change the row's kind. Empty: no row.
typedef CString (*EventText)(const EventRow& e, const EventArgs& a, int& nKind);

// The texts an event uses, by role: a phase its row; a row or finding its
// row and its alternatives; a question its text, title and subtitle; an item
// its success row, failure row and status for one and for many; a summary
// or end its rows.
struct EventRow {
    DWORD dwCode;
    eEventRole role;
    int nKind;
    BOOL bVerbose;
    UINT nTexts[4];
    EventText pfnText;
};

CString Plain(const EventRow& e, const EventArgs&, int&) { return e.nTexts[0] ? LoadResString(e.nTexts[0]) : L""; }
CString OfVolume(const EventRow& e, const EventArgs& a, int&) { return LoadResString(e.nTexts[0], a.pszVolume); }
CString OfTotal(const EventRow& e, const EventArgs& a, int&) { return LoadResString(e.nTexts[0], a.dwTotal); }
CString NoText(const EventRow&, const EventArgs&, int&) { return CString(); }

CString FatsVerified(const EventRow& e, const EventArgs& a, int&)
{
    return a.dwValue1 ? CString() : LoadResString(e.nTexts[0]);
}

CString BadChain(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(IDS_SD_ROW_BAD_CHAIN, (LPCWSTR)LoadResString(e.nTexts[0]),
                         (LPCWSTR)LoadResString(a.dwValue1 ? IDS_SD_KIND_FOLDER : IDS_SD_KIND_FILE), a.t2, a.dwValue2);
}

CString ChainsEnumerated(const EventRow& e, const EventArgs& a, int& nKind)
{
    if (a.dwPos == 0) {
        nKind = eScanRow_Success;
        return LoadResString(e.nTexts[0], a.dwValue1, a.dwValue2);
    }
    return LoadResString(e.nTexts[1], a.dwPos, a.dwValue1, a.dwValue2);
}

CString LostSearched(const EventRow& e, const EventArgs& a, int& nKind)
{
    if (a.dwValue1 == 0) {
        nKind = eScanRow_Success;
        return LoadResString(e.nTexts[1]);
    }
    return LoadResString(e.nTexts[0], a.dwValue1);
}

CString LostChain(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(a.dwValue1 == 1 ? e.nTexts[0] : e.nTexts[1], a.t1, a.dwValue1);
}

CString LostChainsBuilt(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(a.dwValue1 == 1 ? e.nTexts[0] : e.nTexts[1], a.dwValue1);
}

// An item's row: success or failure by value 2.
UINT ItemRow(const EventRow& e, const EventArgs& a, int& nKind)
{
    nKind = a.dwValue2 ? eScanRow_Success : eScanRow_Error;
    return a.dwValue2 ? e.nTexts[0] : e.nTexts[1];
}

CString ClusterItem(const EventRow& e, const EventArgs& a, int& nKind)
{
    return LoadResString(ItemRow(e, a, nKind), a.dwValue1);
}

CString ChainItem(const EventRow& e, const EventArgs& a, int& nKind)
{
    return LoadResString(ItemRow(e, a, nKind), a.t1, a.dwValue1, (LPCWSTR)Unit(a.dwValue1));
}

CString DotItem(const EventRow& e, const EventArgs& a, int& nKind)
{
    return LoadResString(ItemRow(e, a, nKind), a.t2, a.t1);
}

CString LfnItem(const EventRow& e, const EventArgs& a, int& nKind)
{
    return LoadResString(ItemRow(e, a, nKind), a.dwValue1, (LPCWSTR)Entries(a.dwValue1), a.t1);
}

// The FAT copy counted from 1.
CString MediaItem(const EventRow& e, const EventArgs& a, int& nKind)
{
    return LoadResString(ItemRow(e, a, nKind), a.dwPos + 1);
}

CString PlainItem(const EventRow& e, const EventArgs& a, int& nKind) { return LoadResString(ItemRow(e, a, nKind)); }

CString FatsFixed(const EventRow& e, const EventArgs& a, int& nKind)
{
    return a.dwValue2 ? ClusterItem(e, a, nKind) : PlainItem(e, a, nKind);
}

CString Summary(const EventRow& e, const EventArgs& a, int& nKind)
{
    nKind = a.dwValue1 == a.dwTotal ? eScanRow_Success : eScanRow_Warning;
    return LoadResString(e.nTexts[0], a.dwValue1, a.dwTotal, a.dwValue2);
}

CString BadDot(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.t2, a.t1, a.dwPos, a.dwTotal);
}

CString OrphanedLfn(const EventRow& e, const EventArgs& a, int&) { return LoadResString(e.nTexts[0], a.t1, a.dwPos); }

CString BadMedia(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.dwPos + 1, a.dwTotal, a.dwValue1);
}

// Not shut down cleanly (position 1), a disk error met (total 1), or both.
CString VolumeDirty(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(a.dwPos && a.dwTotal ? e.nTexts[2] : a.dwTotal ? e.nTexts[1] : e.nTexts[0]);
}

CString AskCluster(const EventRow& e, const EventArgs& a, int&) { return LoadResString(e.nTexts[0], a.dwValue1); }

CString AskLostFolder(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.dwValue2, (LPCWSTR)Unit(a.dwValue2));
}

CString AskLostChain(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.t1, a.dwValue2, (LPCWSTR)Unit(a.dwValue2));
}

CString AskChain(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], (LPCWSTR)Kind(a.dwValue2), a.t1, a.dwValue1, (LPCWSTR)Unit(a.dwValue1));
}

CString AskDot(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], Dot(a.dwValue1), a.t1, a.dwValue2);
}

CString AskLfn(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.dwValue1, (LPCWSTR)Entries(a.dwValue1), a.t1);
}

// Copies without the media byte (total), the byte (value 1).
CString AskMedia(const EventRow& e, const EventArgs& a, int&)
{
    return LoadResString(e.nTexts[0], a.dwTotal, a.dwValue1);
}

const int kInfo = eScanRow_Info, kSuccess = eScanRow_Success, kError = eScanRow_Error, kWarning = eScanRow_Warning;

// Every event of the checker, in the order of its codes.
const EventRow kEvents[] = {
    {SCANDISK_EVENT_START, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_CHECKING}, OfVolume},
    {SCANDISK_EVENT_END, eRole_Row, kInfo, FALSE, {IDS_SD_ROW_FINISHED}, Plain},
    {SCANDISK_EVENT_ABORTED, eRole_Row, kInfo, FALSE, {IDS_SD_ROW_ABORTED}, Plain},
    {SCANDISK_EVENT_CHECK_FATS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_CHECK_FATS}, Plain},
    {SCANDISK_EVENT_FAT_SECTOR, eRole_Progress, kInfo, FALSE, {IDS_SD_VERIFY_FAT}, NoText},
    {SCANDISK_EVENT_FATS_SKIPPED, eRole_Row, kInfo, FALSE, {IDS_SD_ROW_NO_BACKUP_FAT}, Plain},
    {SCANDISK_EVENT_FATS_MATCH, eRole_Row, kSuccess, FALSE, {IDS_SD_ROW_FATS_MATCH}, Plain},
    {SCANDISK_EVENT_FATS_DIFFER, eRole_Finding, kError, FALSE, {IDS_SD_ROW_FATS_DIFFER}, Plain},
    // The comparison's end tells it.
    {SCANDISK_EVENT_BAD_FAT_COUNT, eRole_None, kInfo, FALSE, {}, NoText},
    {SCANDISK_EVENT_FATS_CHECKED, eRole_End, kError, FALSE, {IDS_SD_ROW_FAT_VERIFY_FAILED}, FatsVerified},
    {SCANDISK_EVENT_ENUM_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_ENUMERATING}, Plain},
    {SCANDISK_EVENT_ENUM_ITEM, eRole_Progress, kInfo, FALSE, {}, NoText},
    {SCANDISK_EVENT_CROSS_LINKED, eRole_Finding, kWarning, TRUE, {IDS_SD_CROSS_LINKED}, BadChain},
    {SCANDISK_EVENT_CYCLED, eRole_Finding, kWarning, TRUE, {IDS_SD_SELF_CROSS_LINKED}, BadChain},
    {SCANDISK_EVENT_CORRUPTED, eRole_Finding, kWarning, TRUE, {IDS_SD_INVALID_EOC}, BadChain},
    {SCANDISK_EVENT_CHAINS_ENUMERATED, eRole_End, kWarning, FALSE, {IDS_SD_ROW_NO_ERRORS, IDS_SD_ROW_ISSUES},
     ChainsEnumerated},
    {SCANDISK_EVENT_SEARCH_LOST, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_SEARCH_LOST}, Plain},
    {SCANDISK_EVENT_LOST_CLUSTER, eRole_Progress, kInfo, FALSE, {}, NoText},
    {SCANDISK_EVENT_LOST_SEARCHED, eRole_End, kWarning, FALSE, {IDS_SD_ROW_LOST_FOUND, IDS_SD_ROW_NO_LOST},
     LostSearched},
    {SCANDISK_EVENT_BUILD_LOST_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_BUILD_CHAINS}, Plain},
    {SCANDISK_EVENT_LOST_CHAIN, eRole_Finding, kWarning, TRUE, {IDS_SD_ROW_LOST_CHAIN_ONE, IDS_SD_ROW_LOST_CHAIN_MANY},
     LostChain},
    {SCANDISK_EVENT_LOST_CHAINS_BUILT, eRole_End, kWarning, FALSE,
     {IDS_SD_ROW_LOST_CHAINS_ONE, IDS_SD_ROW_LOST_CHAINS_MANY}, LostChainsBuilt},
    {SCANDISK_EVENT_DISCARD_LOST, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_DISCARD_LOST}, Plain},
    {SCANDISK_EVENT_LOST_DISCARDED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_LOST_DISCARDED, IDS_SD_ROW_LOST_DISCARD_FAILED, IDS_SD_LOST_DISCARDED_ONE, IDS_SD_LOST_DISCARDED_MANY},
     ClusterItem},
    {SCANDISK_EVENT_FIX_DISCARD_LOST, eRole_Question, kInfo, FALSE, {IDS_SD_Q1, IDS_SD_Q1_TITLE, IDS_SD_Q1_SUBTITLE},
     AskCluster},
    {SCANDISK_EVENT_LOST_DISCARD_END, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_LOST}, Summary},
    {SCANDISK_EVENT_DISCARD_INVALID, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_DISCARD_INVALID}, Plain},
    {SCANDISK_EVENT_INVALID_DISCARDED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_INVALID_DISCARDED, IDS_SD_ROW_INVALID_DISCARD_FAILED, IDS_SD_INVALID_DISCARDED_ONE,
      IDS_SD_INVALID_DISCARDED_MANY},
     ClusterItem},
    {SCANDISK_EVENT_FIX_DISCARD_INVALID, eRole_Question, kInfo, FALSE, {IDS_SD_Q2, IDS_SD_Q2_TITLE, IDS_SD_Q2_SUBTITLE},
     AskCluster},
    {SCANDISK_EVENT_INVALID_DISCARD_END, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_INVALID}, Summary},
    {SCANDISK_EVENT_SAVE_LOST_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_CONVERT_CHAINS}, Plain},
    {SCANDISK_EVENT_LOST_CHAIN_SAVED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_CHAIN_RECOVERED, IDS_SD_ROW_CHAIN_RECOVER_FAILED, IDS_SD_LOST_CHAIN_DONE_ONE,
      IDS_SD_LOST_CHAIN_DONE_MANY},
     ChainItem},
    {SCANDISK_EVENT_LOST_FOLDER_DISCARDED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_CHAIN_DISCARDED, IDS_SD_ROW_CHAIN_DISCARD_FAILED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY},
     ChainItem},
    {SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER, eRole_Question, kInfo, FALSE,
     {IDS_SD_Q3, IDS_SD_Q3_TITLE, IDS_SD_Q3_SUBTITLE}, AskLostFolder},
    {SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN, eRole_Question, kInfo, FALSE, {IDS_SD_Q4, IDS_SD_Q4_TITLE, IDS_SD_Q4_SUBTITLE},
     AskLostChain},
    {SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_FIX_CROSS}, Plain},
    {SCANDISK_EVENT_CROSS_LINKED_FIXED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_CROSS_FIXED, IDS_SD_ROW_CROSS_FIX_FAILED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY}, ChainItem},
    {SCANDISK_EVENT_FIX_DISCARD_CROSS_LINKED, eRole_Question, kInfo, FALSE,
     {IDS_SD_Q5, IDS_SD_Q5_TITLE, IDS_SD_Q5_SUBTITLE}, AskChain},
    {SCANDISK_EVENT_FIX_CROSS_LINKED, eRole_Question, kInfo, FALSE, {IDS_SD_Q6, IDS_SD_Q6_TITLE, IDS_SD_Q6_SUBTITLE},
     AskChain},
    {SCANDISK_EVENT_LOST_CHAINS_SAVED, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_CHAINS}, Summary},
    {SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_FIX_CORRUPT}, Plain},
    {SCANDISK_EVENT_FIX_CORRUPTED, eRole_Question, kInfo, FALSE, {IDS_SD_Q7, IDS_SD_Q7_TITLE, IDS_SD_Q7_SUBTITLE},
     AskChain},
    {SCANDISK_EVENT_CORRUPTED_FIXED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_CORRUPT_FIXED, IDS_SD_ROW_CORRUPT_FIX_FAILED, IDS_SD_CHAIN_DONE_ONE, IDS_SD_CHAIN_DONE_MANY},
     ChainItem},
    {SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS, eRole_Phase, kInfo, FALSE, {}, Plain},
    {SCANDISK_EVENT_FIX_CYCLED_CHAINS, eRole_Phase, kInfo, FALSE, {IDS_SD_ROW_FIX_DEADLOCK}, Plain},
    {SCANDISK_EVENT_FIX_CYCLED, eRole_Question, kInfo, FALSE, {IDS_SD_Q8, IDS_SD_Q8_TITLE, IDS_SD_Q8_SUBTITLE},
     AskChain},
    {SCANDISK_EVENT_CYCLED_FIXED, eRole_Item, kSuccess, TRUE, {IDS_SD_ROW_DEADLOCK_FIXED, IDS_SD_ROW_DEADLOCK_FIX_FAILED},
     ChainItem},
    {SCANDISK_EVENT_CROSS_LINKED_END, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_CROSS}, Summary},
    {SCANDISK_EVENT_CORRUPTED_END, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_CORRUPT}, Summary},
    {SCANDISK_EVENT_CYCLED_END, eRole_Summary, kSuccess, FALSE, {IDS_SD_SUM_DEADLOCK}, Summary},
    {SCANDISK_EVENT_FIX_FATS, eRole_Question, kInfo, FALSE, {IDS_SD_Q9, IDS_SD_Q9_TITLE, IDS_SD_Q9_SUBTITLE}, OfTotal},
    // The checker walks the volume only when the copies were made equal.
    {SCANDISK_EVENT_FATS_FIXED, eRole_End, kSuccess, FALSE, {IDS_SD_ROW_FATS_FIXED, IDS_SD_ROW_FATS_FIX_FAILED},
     FatsFixed},
    {SCANDISK_EVENT_BAD_DOT_ENTRY, eRole_Finding, kWarning, TRUE, {IDS_SD_ROW_BAD_DOT}, BadDot},
    {SCANDISK_EVENT_FIX_DOT_ENTRY, eRole_Question, kInfo, FALSE, {IDS_SD_Q10, IDS_SD_Q10_TITLE, IDS_SD_Q10_SUBTITLE},
     AskDot},
    {SCANDISK_EVENT_DOT_ENTRY_FIXED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_DOT_FIXED, IDS_SD_ROW_DOT_FIX_FAILED, IDS_SD_ENTRY_DONE_ONE, IDS_SD_ENTRY_DONE_MANY}, DotItem},
    {SCANDISK_EVENT_ORPHANED_LFN, eRole_Finding, kWarning, TRUE, {IDS_SD_ROW_ORPHANED_LFN}, OrphanedLfn},
    {SCANDISK_EVENT_FIX_ORPHANED_LFN, eRole_Question, kInfo, FALSE, {IDS_SD_Q11, IDS_SD_Q11_TITLE, IDS_SD_Q11_SUBTITLE},
     AskLfn},
    {SCANDISK_EVENT_ORPHANED_LFN_FIXED, eRole_Item, kSuccess, TRUE,
     {IDS_SD_ROW_LFN_DELETED, IDS_SD_ROW_LFN_DELETE_FAILED, IDS_SD_ENTRY_DONE_ONE, IDS_SD_ENTRY_DONE_MANY}, LfnItem},
    // One row per FAT copy, and one volume-wide mark: shown whatever the
    // verbosity, as the report counts them.
    {SCANDISK_EVENT_BAD_MEDIA_ENTRY, eRole_Finding, kWarning, FALSE, {IDS_SD_ROW_BAD_MEDIA}, BadMedia},
    {SCANDISK_EVENT_FIX_MEDIA_ENTRY, eRole_Question, kInfo, FALSE, {IDS_SD_Q12, IDS_SD_Q12_TITLE, IDS_SD_Q12_SUBTITLE},
     AskMedia},
    {SCANDISK_EVENT_MEDIA_ENTRY_FIXED, eRole_Item, kSuccess, FALSE, {IDS_SD_ROW_MEDIA_FIXED, IDS_SD_ROW_MEDIA_FIX_FAILED},
     MediaItem},
    {SCANDISK_EVENT_VOLUME_DIRTY, eRole_Finding, kWarning, FALSE,
     {IDS_SD_ROW_DIRTY, IDS_SD_ROW_HARD_ERROR, IDS_SD_ROW_DIRTY_HARD_ERROR}, VolumeDirty},
    {SCANDISK_EVENT_FIX_VOLUME_DIRTY, eRole_Question, kInfo, FALSE, {IDS_SD_Q13, IDS_SD_Q13_TITLE, IDS_SD_Q13_SUBTITLE},
     OfVolume},
    {SCANDISK_EVENT_VOLUME_DIRTY_CLEARED, eRole_Item, kSuccess, FALSE,
     {IDS_SD_ROW_DIRTY_CLEARED, IDS_SD_ROW_DIRTY_CLEAR_FAILED}, PlainItem},
    {SCANDISK_EVENT_REPAIR_INCOMPLETE, eRole_Finding, kError, FALSE, {IDS_SD_ROW_REPAIR_INCOMPLETE}, Plain},
};

static_assert(sizeof(kEvents) / sizeof(kEvents[0]) == SCANDISK_EVENT_LAST, "a row for every event of the checker");

const EventRow* FindEvent(DWORD dwCode)
{
    for (const EventRow& e : kEvents)
        if (e.dwCode == dwCode)
            return &e;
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
    m_bVolumeOpened = VolumeMap::Open(m_vol, m_strVolume);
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
    const SCANDISKSETTINGS& opt = StorageSettings().ScanDisk;
    if (!opt.ScanDisk_VerifyOnly && StopIfWriteProtected(m_strVolume, NULL, FALSE)) {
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
    m_ScanDisk.SetOptions(opt);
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

LONG CDlg_ScanDisk::OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal,
                            DWORD dwValue1, DWORD dwValue2)
{
    const EventRow* e = FindEvent(dwCode);
    if (!e)
        return IDNO;
    m_bInCallback = TRUE;
    LONG lAnswer = IDNO;
    const EventArgs a = {pszText1 ? pszText1 : L"", pszText2 ? pszText2 : L"", dwPos, dwTotal, dwValue1, dwValue2,
                         m_strVolume};
    int nKind = e->nKind;
    BOOL bShown = !e->bVerbose || m_ScanDisk.m_bVerboseUI;
    switch (e->role) {
    case eRole_Phase: {
        CString strRow = e->pfnText(*e, a, nKind);
        if (!strRow.IsEmpty())
            AddEventRow(nKind, strRow);
        RestartProgress(L"");
        if (UINT nStatus = CheckerTexts::PhaseStatus(dwCode))
            SetStatusText(LoadResString(nStatus));
        m_dwLastPos = 0;
        break;
    }
    case eRole_Row:
        AddEventRow(nKind, e->pfnText(*e, a, nKind));
        break;
    case eRole_Finding: {
        CString strFound;
        if (CheckerTexts::FoundStatus(dwCode, dwValue1, dwValue2, strFound) &&
            UpdateMainProgress(dwCode, 0, dwPos, dwTotal))
            SetStatusText(strFound);
        if (bShown) {
            CString strRow = e->pfnText(*e, a, nKind);
            AddEventRow(nKind, strRow);
        }
        break;
    }
    case eRole_Question: {
        CString strText = e->pfnText(*e, a, nKind);
        lAnswer = MsgBoxYesNoAll(strText, LoadResString(e->nTexts[1]), LoadResString(e->nTexts[2]));
        Repaint();
        break;
    }
    case eRole_Item:
        if (e->nTexts[2] && UpdateMainProgress(dwCode, 0, dwPos, dwTotal))
            SetStatusText(dwPos == 1 ? LoadResString(e->nTexts[2], 1) : LoadResString(e->nTexts[3], dwPos));
        if (bShown) {
            CString strRow = e->pfnText(*e, a, nKind);
            AddEventRow(nKind, strRow);
        }
        break;
    case eRole_Summary:
    case eRole_End: {
        CString strRow = e->pfnText(*e, a, nKind);
        if (!strRow.IsEmpty())
            AddEventRow(nKind, strRow);
        if (dwCode == SCANDISK_EVENT_CHAINS_ENUMERATED)
            RestartProgress(L"");
        EndPhase();
        break;
    }
    case eRole_Progress:
        OnProgress(dwCode, pszText1 ? pszText1 : L"", dwPos, dwTotal, dwValue1, dwValue2);
        break;
    case eRole_None:
        break;
    }
    m_bInCallback = FALSE;
    return lAnswer;
}

void CDlg_ScanDisk::OnProgress(DWORD dwCode, LPCWSTR pszText1, DWORD dwPos, DWORD dwTotal, DWORD dwValue1,
                               DWORD dwValue2)
{
    CString strText;
    switch (dwCode) {
    case SCANDISK_EVENT_FAT_SECTOR:
        if (UpdateMainProgress(dwCode, 0, dwPos, dwTotal)) {
            if (m_dwLastPos > dwValue1)
                m_dwLastPos = dwValue1;
            SetStatusText(LoadResString(IDS_SD_VERIFY_FAT, m_dwLastPos, dwValue1));
            m_dwLastPos = dwValue1;
        }
        break;
    case SCANDISK_EVENT_ENUM_ITEM:
        if (dwValue1)
            strText.Format(L"<%s>", pszText1);
        SetStatusText(dwValue1 ? (LPCWSTR)strText : pszText1);
        break;
    default:
        if (CheckerTexts::FoundStatus(dwCode, dwValue1, dwValue2, strText) &&
            UpdateMainProgress(dwCode, 0, dwPos, dwTotal))
            SetStatusText(strText);
        break;
    }
}
