#include "Dlg_FragStatus.h"

#include "AppLog.h"
#include "WriteProtect.h"
#include "CheckerTexts.h"
#include "Dlg_Defragment.h"
#include "Dsk.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScanDisk.h"
#include "ScreenMetrics.h"

namespace {

// An item at this share of fragmented clusters or more gets the warning image.
const float kFragmentationThreshold = 30.0f;

// List columns.
enum { eColFile, eColFragmentation, eColStart, eColSize, eColFragmented, eColPath };

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_FragStatus, CDlg_VolumePage)
    ON_COMMAND(IDM_FS_DEFRAGMENT, OnDefragmentItem)
    ON_COMMAND(IDM_FS_REFRESH, OnRefresh)
    ON_NOTIFY(NM_CLICK, IDC_FS_LIST, OnListClick)
END_MESSAGE_MAP()

CDlg_FragStatus::CDlg_FragStatus()
    : CDlg_VolumePage(IDD_FRAG_STATUS, IDT_FS_PREPARE, 100, IDS_FS_TITLE, IDS_FS_SUBTITLE),
      m_pfnWaitPopup(NULL),
      m_bAnalysisStarted(FALSE),
      m_bVolumeModified(FALSE),
      m_dwCheckResult(0),
      m_bBusy(FALSE)
{
    CDlg_Defragment::ClearStats(m_stats);
}

CDlg_FragStatus::~CDlg_FragStatus() {}

int CDlg_FragStatus::RowImage(BOOL bFolder, float fFragmentation)
{
    return (bFolder ? 2 : 0) + (fFragmentation >= kFragmentationThreshold ? 1 : 0);
}

void CDlg_FragStatus::DoDataExchange(CDataExchange* pDX)
{
    CDlg_VolumePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FS_LIST, m_lstItems);
    DDX_Control(pDX, IDC_FS_MAP, m_ctlMap);
}

BOOL CDlg_FragStatus::OnInitDialog()
{
    AppLogTrace(L"CDlg_FragStatus::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 894, 893,
                          {
                              {IDC_FS_MAP, 3, 21, 155, 52, 0, NULL, 0},
                              {IDC_FS_LIST, 3, 76, 155, 80, 0, NULL, 0},
                          },
                          {
                              {IDC_FS_MAP, 3, 21, 90, 81, 0, NULL, 0},
                              {IDC_FS_LIST, 96, 21, 115, 81, 0, NULL, 0},
                          },
                          {
                              {IDC_FS_MAP, 3, 21, 155, 30, 0, NULL, 0},
                              {IDC_FS_LIST, 3, 53, 155, 49, 0, NULL, 0},
                          },
                          &header);
    SetWindowText(LoadResString(IDS_FS_TITLE));
    m_bAnalysisStarted = FALSE;
    m_nScreenMode = GetScreenMode();
    m_bVolumeOpened = FALSE;
    EnableButtons(FALSE);

    static const struct {
        UINT nHeading;
        int nFormat, nWidth, nType;
    } kColumns[] = {
        {IDS_FS_COL_FILE, LVCFMT_LEFT, 80, eColText},
        {IDS_FS_COL_FRAGMENTATION, LVCFMT_RIGHT, 25, eColDecimal},
        {IDS_FS_COL_START, LVCFMT_RIGHT, 25, eColInteger},
        {IDS_FS_COL_SIZE, LVCFMT_RIGHT, 25, eColInteger},
        {IDS_FS_COL_FRAGMENTED, LVCFMT_RIGHT, 25, eColInteger},
        {IDS_FS_COL_PATH, LVCFMT_LEFT, 40, eColText},
    };
    int nScale = IsHiResScreen() ? 2 : 1;
    for (int i = 0; i < (int)(sizeof kColumns / sizeof kColumns[0]); ++i) {
        m_lstItems.InsertColumn(i, LoadResString(kColumns[i].nHeading), kColumns[i].nFormat,
                                kColumns[i].nWidth * nScale);
        m_lstItems.SetColumnType(i, kColumns[i].nType);
    }
    m_lstItems.EnableColumnSort(TRUE);
    m_lstItems.SetContextMenus(IDR_FS_ITEM_MENU, IDR_FS_EMPTY_MENU);
    m_lstItems.SetNotifyWnd(this);
    m_lstItems.SetExtendedStyle(m_lstItems.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_lstItems.SetRowColors(TRUE);
    // File, fragmented file, folder, fragmented folder.
    static const ModuleDlg::ListIcon kIcons[4] = {{802, 804, IDI_APPLICATION},
                                                  {810, 811, IDI_EXCLAMATION},
                                                  {803, 805, IDI_APPLICATION},
                                                  {809, 812, IDI_EXCLAMATION}};
    ModuleDlg::AddListIcons(m_lstItems, kIcons, 4);
    m_arrErrors.RemoveAll();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_FragStatus::OnInitDialog()");
    return FALSE;
}

void CDlg_FragStatus::EnableButtons(BOOL bEnable) { ModuleDlg::EnableHeaderButtons(this, bEnable); }

BOOL CDlg_FragStatus::IsPageTimer(UINT_PTR nIDEvent) const
{
    return nIDEvent == IDT_FS_PREPARE || nIDEvent == IDT_FS_ANALYZE;
}

void CDlg_FragStatus::OnPageTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_FS_PREPARE) {
        Prepare();
    } else if (!m_bAnalysisStarted) {
        m_bAnalysisStarted = TRUE;
        Analyze();
    }
}

void CDlg_FragStatus::Prepare()
{
    AppLogTrace(L"CDlg_FragStatus::Prepare()...");
    BeginWaitCursor();
    EnableButtons(FALSE);
    // The page hears only the failures of a single item's defragmentation.
    OpenVolume(NULL);
    m_ctlMap.SetBlinkEnabled(TRUE);
    DrawMap(static_cast<IFSNotify*>(this));
    EndWaitCursor();
    EnableButtons(TRUE);
    if (!m_bVolumeOpened) {
        // A card is told that its file system does not read rather than
        // about file stores.
        if (IsUnreadableCard())
            MsgBoxWarning(LoadResString(IDS_DF_UNREADABLE, (LPCWSTR)m_strVolume), L"",
                          LoadResString(IDS_DF_UNREADABLE_SUBTITLE));
        else
            MsgBoxWarning(LoadResString(IDS_FS_NO_RAW, (LPCWSTR)m_strVolume), LoadResString(IDS_FS_NO_RAW_TITLE), L"");
        ModuleDlg::Repaint(this);
    }
    if (m_bVolumeOpened)
        ArmTimer(IDT_FS_ANALYZE, 100);
    AppLogTrace(L"CDlg_FragStatus::Prepare()");
}

void CDlg_FragStatus::Analyze()
{
    AppLogTrace(L"CDlg_FragStatus::Analyze()...");
    m_bBusy = TRUE;
    EnableButtons(FALSE);
    BeginWaitCursor();
    CFATDefrag defrag;
    m_lstItems.DeleteAllItems();
    if (!defrag.CheckFragmentation(&m_vol, this))
        AppLogWarn(L"  The fragmentation of '%s' could not be measured completely", (LPCWSTR)m_strVolume);
    m_stats = defrag.m_stats;
    m_lstItems.AutoSizeColumns();
    EndWaitCursor();
    EnableButtons(TRUE);
    // The notice leaves the buttons to the user: the page is no longer busy.
    EndBusy();
    int nCount = m_lstItems.GetItemCount();
    if (nCount > 0)
        MsgBoxNotice(LoadResString(IDS_FS_FOUND, nCount, (LPCWSTR)m_strVolume), LoadResString(IDS_FS_FOUND_TITLE),
                     LoadResString(IDS_FS_FOUND_SUBTITLE), 5);
    else
        MsgBoxNotice(LoadResString(IDS_FS_NONE, (LPCWSTR)m_strVolume), LoadResString(IDS_FS_NONE_TITLE),
                     LoadResString(IDS_FS_NONE_SUBTITLE), 4);
    AppLogTrace(L"CDlg_FragStatus::Analyze()");
}

void CDlg_FragStatus::EndBusy()
{
    m_bBusy = FALSE;
    RelayoutAfterWork();
}

void CDlg_FragStatus::OnFragItem(LPCWSTR pszFolder, FATFINDDATA* pFind, DWORD dwFragmented, DWORD dwClusters)
{
    const std::wstring& strName = pFind->m_strName;
    if (strName == L"." || strName == L"..")
        return;
    float fFragmentation = dwClusters ? (float)((double)dwFragmented * 100.0 / (double)dwClusters) : 0.0f;
    BOOL bFolder = (pFind->m_dwAttributes & FAT_ATTR_DIRECTORY) != 0;
    int n = m_lstItems.InsertItem(m_lstItems.GetItemCount(), strName.c_str(), RowImage(bFolder, fFragmentation));
    if (n < 0)
        return;
    CString str;
    str.Format(L"%.2f%%", (double)fFragmentation);
    m_lstItems.SetItemText(n, eColFragmentation, str);
    str.Format(L"%d", pFind->m_dwFirstCluster);
    m_lstItems.SetItemText(n, eColStart, str);
    str.Format(L"%d", dwClusters);
    m_lstItems.SetItemText(n, eColSize, str);
    str.Format(L"%d", dwFragmented);
    m_lstItems.SetItemText(n, eColFragmented, str);
    m_lstItems.SetItemText(n, eColPath, pszFolder ? pszFolder : L"");
    PumpMessages(m_lstItems.m_hWnd);
    PumpMessages(m_lstItems.m_hWnd);
}

void CDlg_FragStatus::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMITEMACTIVATE* pItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    LVHITTESTINFO hit = {};
    hit.pt = pItem->ptAction;
    int nRow = m_lstItems.HitTest(&hit);
    // A tap on empty space keeps the highlight as it is.
    if (nRow < 0 || !(hit.flags & LVHT_ONITEM) || !m_bVolumeOpened || m_bBusy)
        return;
    m_FATGfx.HighlightPath(m_lstItems.GetItemText(nRow, eColPath), m_lstItems.GetItemText(nRow, eColFile));
    m_ctlMap.DrawCells();
    m_ctlMap.InvalidateMap();
}

void CDlg_FragStatus::OnRefresh()
{
    if (m_bBusy || !m_bVolumeOpened)
        return;
    m_bAnalysisStarted = FALSE;
    m_bBusy = TRUE;
    Refresh();
    EndBusy();
}

void CDlg_FragStatus::Refresh()
{
    AppLogTrace(L"CDlg_FragStatus::Refresh()...");
    BeginWaitCursor();
    m_lstItems.DeleteAllItems();
    m_lstItems.EnableWindow(FALSE);
    EnableButtons(FALSE);
    m_ctlMap.InvalidateMap();
    PumpMessages();
    m_FATGfx.InitMap();
    m_ctlMap.InvalidateMap();
    PumpMessages();
    m_FATGfx.RebuildFileMap();
    m_ctlMap.RedrawMap();
    m_ctlMap.InvalidateMap();
    PumpMessages();
    EndWaitCursor();
    EnableButtons(TRUE);
    ArmTimer(IDT_FS_ANALYZE, 100);
    m_lstItems.EnableWindow(TRUE);
    AppLogTrace(L"CDlg_FragStatus::Refresh()");
}

BOOL CDlg_FragStatus::CheckVolume()
{
    CScanDisk check;
    CDlg_Defragment::SetVerifyOnly(check);
    check.ScanVolume(&m_vol);
    m_dwCheckResult = check.GetResult();
    return (m_dwCheckResult & (SCANDISK_ERROR | SCANDISK_USER_ABORT | SCANDISK_SYSTEM_ABORT)) == 0;
}

void CDlg_FragStatus::OnDefragmentItem()
{
    AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()...");
    int nRow = ListView_GetSelectionMark(m_lstItems.m_hWnd);
    if (m_bBusy || !m_bVolumeOpened || nRow < 0 || nRow >= m_lstItems.GetItemCount()) {
        AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()");
        return;
    }
    CString strFolder = m_lstItems.GetItemText(nRow, eColPath);
    CString strName = m_lstItems.GetItemText(nRow, eColFile);
    ModuleDlg::Repaint(this);
    if (StopIfWriteProtected(m_strVolume, NULL, FALSE)) {
        ModuleDlg::Repaint(this);
        AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()");
        return;
    }
    // A single item is a raw write like a full run: asked for, and only on a
    // volume the verify-only check finds clean.
    if (MsgBoxConfirmWarning(LoadResString(IDS_FS_CONFIRM, (LPCWSTR)strName, (LPCWSTR)m_strVolume),
                             LoadResString(IDS_FS_CONFIRM_TITLE), LoadResString(IDS_FS_CONFIRM_SUBTITLE), 0) != IDYES) {
        ModuleDlg::Repaint(this);
        AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()");
        return;
    }
    m_bBusy = TRUE;
    EnableButtons(FALSE);
    BeginWaitCursor();
    BOOL bClean = CheckVolume();
    EndWaitCursor();
    if (!bClean) {
        AppLogWarn(L"  Errors found on '%s', '%s' not defragmented", (LPCWSTR)m_strVolume, (LPCWSTR)strName);
        EndBusy();
        EnableButtons(TRUE);
        MsgBoxError(LoadResString(IDS_DF_ERRORS, (LPCWSTR)m_strVolume), LoadResString(IDS_DF_ERRORS_TITLE),
                    LoadResString(IDS_DF_ERRORS_SUBTITLE), 0);
        ModuleDlg::Repaint(this);
        AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()");
        return;
    }
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(LoadResString(IDS_FS_WAIT_TITLE), LoadResString(IDS_FS_WAIT_DETAILS, (LPCWSTR)strName));
    CFATDefrag defrag;
    defrag.SetNotify(static_cast<IFSNotify*>(this));
    defrag.DefragmentFile(&m_vol, strFolder, strName);
    defrag.SetNotify(NULL);
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(NULL, NULL);
    SetForegroundWindow();
    if (defrag.IsRestartNeeded())
        m_bVolumeModified = TRUE;
    m_bAnalysisStarted = FALSE;
    Refresh();
    EndBusy();
    AppLogTrace(L"CDlg_FragStatus::OnDefragmentItem()");
}

void CDlg_FragStatus::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                             DWORD dwValue2)
{
    CString strText;
    if (CheckerTexts::DefragFailure(dwEvent, pszText1, pszText2, dwTotal, dwValue1, dwValue2, strText))
        m_arrErrors.Add(strText);
}
