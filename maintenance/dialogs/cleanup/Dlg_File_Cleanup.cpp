#include "Dlg_File_Cleanup.h"

#include "AppLog.h"
#include "CardsLeftOut.h"
#include "Dlg_FSCollect_Filter.h"
#include "Dlg_FSCollect_Rules.h"
#include "Dlg_FSCollect_RuleSet.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "System.h"
#include "SystemError.h"
#include "WriteProtect.h"

namespace {

enum { eImageRuleset = 0, eImageFile = 1, eImageFolder = 2 };

const ModuleDlg::ListIcon kIcons[] = {
    {996, 997, IDI_APPLICATION},
    {802, 804, IDI_APPLICATION},
    {803, 805, IDI_APPLICATION},
};

// An idle worker looks for newly checked rule sets this often.
const DWORD kIdleWaitMs = 200;

// Check-mark commands.
enum { eCheckAll, eUncheckAll, eInvert };

CString SizeText(ULONGLONG qw) { return FormatByteSize(qw, FALSE, TRUE, FALSE); }

UINT Plural(int n, UINT nOne, UINT nMany) { return n == 1 ? nOne : nMany; }

ULONGLONG FileTimeValue(const FILETIME& ft) { return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

// The age of a last access: whole days past a week, days and hours up to a
// week, hours and minutes within a day, minutes and seconds below an hour.
// A time later than the device's clock (a file from a clock set ahead, or a
// file system that dates it wrongly) has no age to tell: "N/A", as for any
// negative time span, never a negative count.
CString AgeText(LONGLONG llSeconds)
{
    if (llSeconds < 0)
        return LoadResString(IDS_FSC_WIZ_NA);
    LONGLONG d = llSeconds / 86400, h = llSeconds / 3600;
    CString str;
    if (d > 7)
        str.Format(L"%I64d days", d);
    else if (d >= 1)
        str.Format(L"%I64d days, %I64d hours", d, (llSeconds % 86400) / 3600);
    else if (h >= 1)
        str.Format(L"%I64d hours, %I64d minutes", h, (llSeconds % 3600) / 60);
    else
        str.Format(L"%I64d minutes, %I64d seconds", llSeconds / 60, llSeconds % 60);
    return str;
}

CString LocalTimeText(const FILETIME& ftUtc)
{
    FILETIME ftLocal;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&ftUtc, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
        return LoadResString(IDS_FSC_WIZ_NA);
    CString str;
    str.Format(L"%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return str;
}

// The three editor pages, each on the collector, as a step machine; TRUE
// when the last page ended with Next.
BOOL RunEditor(CFSCollect& c)
{
    int nPage = 0;
    for (;;) {
        INT_PTR nResult;
        if (nPage == 0) {
            CDlg_FSCollect_RuleSet page;
            page.m_pFSCollect = &c;
            nResult = page.DoModal();
        } else if (nPage == 1) {
            CDlg_FSCollect_Filter page;
            page.m_pFSCollect = &c;
            nResult = page.DoModal();
        } else {
            CDlg_FSCollect_Rules page;
            page.m_pFSCollect = &c;
            nResult = page.DoModal();
        }
        if (nResult == MODULE_END_NEXT) {
            if (++nPage == 3)
                return TRUE;
        } else if (nResult == MODULE_END_BACK && nPage > 0) {
            --nPage;
        } else {
            return FALSE;
        }
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_File_Cleanup, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_FSC_WIZ_ADD_SET, OnAddRuleset)
    ON_COMMAND(ID_FSC_WIZ_EDIT_SET, OnEditRuleset)
    ON_COMMAND(ID_FSC_WIZ_DELETE_SET, OnDeleteRuleset)
    ON_COMMAND(ID_FSC_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_FSC_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_FSC_INVERT, OnInvertSelection)
    ON_COMMAND(ID_FSC_WIZ_OPEN_FOLDER, OnOpenFolder)
    ON_NOTIFY(NM_CLICK, IDC_FSC_WIZ_LIST, OnListClick)
    ON_MESSAGE(WM_FSC_WIZ_SIZED, OnRulesetSized)
    ON_MESSAGE(WM_FSC_WIZ_COLLECTED, OnCollected)
END_MESSAGE_MAP()

CDlg_File_Cleanup::CDlg_File_Cleanup()
    : CDialog(IDD_FILE_CLEANUP, NULL),
      m_nMatchedFiles(0),
      m_nMatchedFolders(0),
      m_qwMatchedBytes(0),
      m_nDeletedFiles(0),
      m_nDeletedFolders(0),
      m_qwReclaimed(0),
      m_nStep(0),
      m_hWorker(NULL),
      m_hWake(::CreateEventW(NULL, FALSE, FALSE, NULL)),
      m_dwStop(0),
      m_dwRun(0),
      m_nTimer(0),
      m_bPainted(FALSE)
{
}

CDlg_File_Cleanup::~CDlg_File_Cleanup()
{
    StopWorker();
    if (m_hWake)
        ::CloseHandle(m_hWake);
}

void CDlg_File_Cleanup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FSC_WIZ_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
}

BOOL CDlg_File_Cleanup::OnInitDialog()
{
    AppLogTrace(L"CDlg_File_Cleanup::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(
        this, m_layout, IDI_FSC_WIZ_LO, IDI_FSC_WIZ_HI, {{IDC_FSC_WIZ_LIST, 3, 21, 155, 134, 0, NULL, 0}},
        {{IDC_FSC_WIZ_LIST, 3, 21, 208, 84, 0, NULL, 0}}, {{IDC_FSC_WIZ_LIST, 3, 21, 155, 84, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_FSC_WIZ_TITLE1));
    ModuleDlg::AddListIcons(m_wndList, kIcons, 3);
    m_wndList.SetNotifyWnd(this);
    SetupRulesetList();
    // Nothing to act on until the rule sets are loaded.
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_matches.RemoveAll();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_File_Cleanup::OnInitDialog()");
    return FALSE;
}

void CDlg_File_Cleanup::SetNextLook(BOOL bDelete)
{
    BOOL bHiRes = IsHiResScreen();
    DWORD dwSize = bHiRes ? 32 : 16;
    WORD wIcon = bDelete ? (bHiRes ? IDI_FSC_WIZ_DELETE_HI : IDI_FSC_WIZ_DELETE_LO)
                         : (bHiRes ? IDI_FSC_WIZ_NEXT_HI : IDI_FSC_WIZ_NEXT_LO);
    m_btnNext.SetIcons(wIcon, dwSize, dwSize, wIcon, dwSize, dwSize, wIcon, dwSize, dwSize);
    m_btnNext.SetWindowText(LoadResString(bDelete ? IDS_FSC_WIZ_DELETE : IDS_FSC_WIZ_NEXT));
}

void CDlg_File_Cleanup::SetupRulesetList()
{
    m_wndList.DeleteAllItems();
    while (m_wndList.GetColumnCount() > 0)
        m_wndList.DeleteColumn(0);
    int nWidth = IsHiResScreen() ? 120 : 60;
    m_wndList.InsertColumn(0, LoadResString(IDS_FSC_WIZ_COL_NAME), LVCFMT_LEFT, nWidth);
    m_wndList.InsertColumn(1, LoadResString(IDS_FSC_WIZ_COL_SIZE), LVCFMT_LEFT, nWidth);
    m_wndList.SetColumnType(1, eColByteSize);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_wndList.EnableColumnSort(TRUE);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_FSC_WIZ_SET_ROW, IDM_FSC_WIZ_SET_EMPTY);
    SetNextLook(FALSE);
}

void CDlg_File_Cleanup::OnPaint()
{
    static const UINT kTitles[3][2] = {{IDS_FSC_WIZ_TITLE1, IDS_FSC_WIZ_SUBTITLE1},
                                       {IDS_FSC_WIZ_TITLE2, IDS_FSC_WIZ_SUBTITLE2},
                                       {IDS_FSC_WIZ_TITLE3, IDS_FSC_WIZ_SUBTITLE3}};
    if (!m_bPainted) {
        m_bPainted = TRUE;
        ArmTimer(IDT_FSC_WIZ_LOAD, 100);
    }
    int nStep = m_nStep < 0 || m_nStep > 2 ? 0 : m_nStep;
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(kTitles[nStep][0]),
                          m_strStatus.IsEmpty() ? LoadResString(kTitles[nStep][1]) : m_strStatus, FALSE);
}

void CDlg_File_Cleanup::ArmTimer(UINT nID, UINT nMs)
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(nID, nMs, NULL);
}

void CDlg_File_Cleanup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_FSC_WIZ_LOAD && nIDEvent != IDT_FSC_WIZ_FILLED && nIDEvent != IDT_FSC_WIZ_NEXT_RULE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_nTimer == 0)
        return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
    if (nIDEvent == IDT_FSC_WIZ_LOAD) {
        LoadRulesets();
        m_btnCancel.EnableWindow(TRUE);
    } else if (nIDEvent == IDT_FSC_WIZ_NEXT_RULE) {
        SyncChecks();
        UpdateNextButton();
    } else {
        UpdateNextButton();
        ModuleDlg::Repaint(this);
        TellCardsLeftOut();
        CString strFile = LoadResString(Plural(m_nMatchedFiles, IDS_COUNT_FILE, IDS_COUNT_FILES));
        CString strFolder = LoadResString(Plural(m_nMatchedFolders, IDS_COUNT_FOLDER, IDS_COUNT_FOLDERS));
        MsgBoxNotice(LoadResString(IDS_FSC_WIZ_MATCHES, m_nMatchedFiles, (LPCWSTR)strFile, m_nMatchedFolders,
                                   (LPCWSTR)strFolder, m_qwMatchedBytes, (LPCWSTR)SizeText(m_qwMatchedBytes)),
                     LoadResString(IDS_FSC_WIZ_MATCHES_TITLE), LoadResString(IDS_FSC_WIZ_MATCHES_SUBTITLE),
                     MSGID_FSC_WIZ_MATCHES);
    }
}

void CDlg_File_Cleanup::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_File_Cleanup::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    StopWorker();
    CDialog::OnDestroy();
    m_layout.Destroy();
}

std::vector<FSCRULESETITEM> CDlg_File_Cleanup::GetRulesets()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_arrRulesets;
}

int CDlg_File_Cleanup::FindItemOfId(int nId) const
{
    for (int i = 0; i < m_wndList.GetItemCount(); ++i)
        if ((int)m_wndList.GetItemData(i) == nId)
            return i;
    return -1;
}

FSCRULESETITEM* CDlg_File_Cleanup::FindRecord(int nId)
{
    for (FSCRULESETITEM& r : m_arrRulesets)
        if (r.nId == nId)
            return &r;
    return NULL;
}

// ---------------------------------------------------------------- rule sets

void CDlg_File_Cleanup::LoadRulesets()
{
    AppLogTrace(L"CDlg_File_Cleanup::LoadRulesets()...");
    StopWorker();
    BeginWaitCursor();
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_wndList.DeleteAllItems();
    std::vector<FSCRULESETITEM> arrLoaded;
    CString strSearch = CFSCollect::GetRulesFolder() + L"*.fsc";
    AppLogNotice(L"  Enumerating '%s'...", (LPCWSTR)strSearch);
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(strSearch, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        CFSCollect c;
        do {
            CString strName(fd.cFileName);
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strName.GetLength() <= 4 ||
                strName.Right(4).CompareNoCase(L".fsc") != 0)
                continue;
            CString strBase = strName.Left(strName.GetLength() - 4);
            c.Reset();
            if (!c.LoadCfgFromFile(strBase))
                continue;
            int nId = (int)arrLoaded.size();
            int nItem = m_wndList.InsertItem(nId, c.Name, eImageRuleset);
            m_wndList.SetItemData(nItem, (DWORD)nId);
            m_wndList.SetItemText(nItem, 1, LoadResString(IDS_FSC_WIZ_NA));
            m_wndList.SetCheck(nItem, c.RuleSetEnabled != 0);
            arrLoaded.push_back(
                {nId, c.Name, strBase, FSC_SIZE_UNKNOWN, (BOOL)(c.RuleSetEnabled != 0), (BOOL)(c.RuleSetEnabled != 0)});
        } while (::FindNextFileW(hFind, &fd));
        ::FindClose(hFind);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_arrRulesets.swap(arrLoaded);
    }
    m_wndList.AutoSizeColumns();
    EndWaitCursor();
    m_btnBack.EnableWindow(m_nStep != 0);
    UpdateNextButton();
    StartWorkerThread();
    AppLogTrace(L"CDlg_File_Cleanup::LoadRulesets()");
}

// Next: in steps 1 and 3 exactly when something is checked.
void CDlg_File_Cleanup::UpdateNextButton()
{
    if (m_nStep == 1)
        return;
    m_btnNext.EnableWindow(m_wndList.GetCheckedCount() > 0);
}

// The worker reads check marks from the records, never from the list. In
// step 1 a changed mark is the rule set's enabled flag, kept in its file.
void CDlg_File_Cleanup::SyncChecks()
{
    if (m_nStep > 1)
        return;
    std::vector<int> arrChanged;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (FSCRULESETITEM& r : m_arrRulesets) {
            int nItem = FindItemOfId(r.nId);
            BOOL bChecked = nItem >= 0 && m_wndList.GetCheck(nItem);
            if (bChecked != r.bChecked)
                arrChanged.push_back(r.nId);
            r.bChecked = bChecked;
        }
    }
    if (m_nStep != 0 || arrChanged.empty())
        return;
    // The worker may hold a rule-set file open: the flags are written while it rests.
    BOOL bRunning = m_hWorker != NULL;
    StopWorker();
    for (int nId : arrChanged) {
        int nItem = FindItemOfId(nId);
        SetRulesetEnabled(nId, nItem >= 0 && m_wndList.GetCheck(nItem));
    }
    if (bRunning)
        StartWorkerThread();
}

void CDlg_File_Cleanup::ResetSizes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (FSCRULESETITEM& r : m_arrRulesets) {
        r.llSize = FSC_SIZE_UNKNOWN;
        int nItem = FindItemOfId(r.nId);
        if (nItem >= 0)
            m_wndList.SetItemText(nItem, 1, LoadResString(IDS_FSC_WIZ_NA));
    }
}

void CDlg_File_Cleanup::SetRulesetEnabled(int nId, BOOL bEnabled)
{
    CString strFile;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        FSCRULESETITEM* pRec = FindRecord(nId);
        if (pRec == NULL)
            return;
        strFile = pRec->strFile;
    }
    CFSCollect c;
    if (!c.LoadCfgFromFile(strFile))
        return;
    c.RuleSetEnabled = bEnabled ? 1 : 0;
    c.SaveCfgToFile(strFile);
}

BOOL CDlg_File_Cleanup::CreateNewRuleset()
{
    AppLogTrace(L"CDlg_File_Cleanup::CreateNewRuleset()...");
    CFSCollect c;
    c.Reset();
    BOOL bSaved = FALSE;
    if (RunEditor(c)) {
        CString strFile = CFSCollect::GetFreeRuleSetFileName(c.Name);
        if (strFile.IsEmpty()) {
            AppLogErr(L"  No file name can be made of rule set name '%s'...", (LPCWSTR)c.Name);
        } else {
            AppLogNotice(L"  Saving to file '%s'...", (LPCWSTR)strFile);
            bSaved = c.SaveCfgToFile(strFile);
        }
    }
    AppLogTrace(L"CDlg_File_Cleanup::CreateNewRuleset()");
    return bSaved;
}

BOOL CDlg_File_Cleanup::EditRuleset(const CString& strFile, CString& strNewFile)
{
    AppLogTrace(L"CDlg_File_Cleanup::EditRuleset(strFile = '%s')...", (LPCWSTR)strFile);
    CFSCollect c;
    c.Reset();
    if (!c.LoadCfgFromFile(strFile)) {
        AppLogErr(L"CDlg_File_Cleanup::EditRuleset() Could not load ruleset from file %s...", (LPCWSTR)strFile);
        return FALSE;
    }
    if (!RunEditor(c)) {
        AppLogTrace(L"CDlg_File_Cleanup::EditRuleset()");
        return FALSE;
    }
    // The set's own file counts as free, also when only the letter case of
    // its name changed: it is saved over, never deleted.
    CString strName = CFSCollect::GetFreeRuleSetFileName(c.Name, strFile);
    if (strName.IsEmpty()) {
        AppLogErr(L"  No file name can be made of rule set name '%s'...", (LPCWSTR)c.Name);
        return FALSE;
    }
    if (strName.CompareNoCase(strFile) != 0) {
        AppLogNotice(L"  File name changed from '%s' to '%s', deleting old file...", (LPCWSTR)strFile,
                     (LPCWSTR)strName);
        CString strOld = CFSCollect::GetRulesFolder() + strFile + L".fsc";
        if (!::DeleteFileW(strOld))
            AppLogErr(L"  Could not delete file '%s'...", (LPCWSTR)strOld);
    }
    AppLogNotice(L"  Saving to file '%s'...", (LPCWSTR)strName);
    BOOL bSaved = c.SaveCfgToFile(strName);
    strNewFile = strName;
    AppLogTrace(L"CDlg_File_Cleanup::EditRuleset()");
    return bSaved;
}

void CDlg_File_Cleanup::OnAddRuleset()
{
    if (m_nStep != 0)
        return;
    StopWorker();
    if (CreateNewRuleset()) {
        LoadRulesets();
        m_btnCancel.EnableWindow(TRUE);
        m_btnCancel.SetFocus();
    } else {
        StartWorkerThread();
    }
    ModuleDlg::Repaint(this);
}

void CDlg_File_Cleanup::OnEditRuleset()
{
    int nItem = m_wndList.GetContextItem();
    if (m_nStep != 0 || nItem < 0)
        return;
    int nId = (int)m_wndList.GetItemData(nItem);
    StopWorker();
    CString strFile, strNewFile;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        FSCRULESETITEM* pRec = FindRecord(nId);
        if (pRec)
            strFile = pRec->strFile;
    }
    CFSCollect c;
    if (!strFile.IsEmpty() && EditRuleset(strFile, strNewFile) && c.LoadCfgFromFile(strNewFile)) {
        m_wndList.SetItemText(nItem, 0, c.Name);
        m_wndList.SetItemText(nItem, 1, LoadResString(IDS_FSC_WIZ_NA));
        m_wndList.SetCheck(nItem, c.RuleSetEnabled != 0);
        std::lock_guard<std::mutex> guard(m_lock);
        if (FSCRULESETITEM* pRec = FindRecord(nId))
            *pRec = {nId,
                     c.Name,
                     strNewFile,
                     FSC_SIZE_UNKNOWN,
                     (BOOL)(c.RuleSetEnabled != 0),
                     (BOOL)(c.RuleSetEnabled != 0)};
    }
    ModuleDlg::Repaint(this);
    UpdateNextButton();
    StartWorkerThread();
}

void CDlg_File_Cleanup::OnDeleteRuleset()
{
    int nItem = m_wndList.GetContextItem();
    if (m_nStep != 0 || nItem < 0)
        return;
    int nId = (int)m_wndList.GetItemData(nItem);
    CString strName, strPath;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        FSCRULESETITEM* pRec = FindRecord(nId);
        if (pRec == NULL)
            return;
        strName = pRec->strName;
        strPath = CFSCollect::GetRulesFolder() + pRec->strFile + L".fsc";
    }
    // A rule set may hold much work: its file goes only when the user says so.
    if (MsgBoxConfirm(LoadResString(IDS_FSC_WIZ_DELETE_SET, (LPCWSTR)strName),
                      LoadResString(IDS_FSC_WIZ_DELETE_SET_TITLE), LoadResString(IDS_FSC_WIZ_DELETE_SET_SUBTITLE),
                      0) != IDYES)
        return;
    StopWorker();
    AppLogNotice(L"  Deleting rule '%s', file '%s'...", (LPCWSTR)strName, (LPCWSTR)strPath);
    if (!::DeleteFileW(strPath))
        AppLogErr(L"  Could not delete file '%s'...", (LPCWSTR)strPath);
    m_wndList.DeleteItem(nItem);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < m_arrRulesets.size();) {
            FSCRULESETITEM& r = m_arrRulesets[i];
            if (r.nId == nId) {
                m_arrRulesets.erase(m_arrRulesets.begin() + i);
                continue;
            }
            if (r.nId > nId) {
                int nOther = FindItemOfId(r.nId);
                --r.nId;
                if (nOther >= 0)
                    m_wndList.SetItemData(nOther, (DWORD)r.nId);
            }
            ++i;
        }
    }
    UpdateNextButton();
    StartWorkerThread();
}

void CDlg_File_Cleanup::ChangeChecks(int nHow)
{
    for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
        BOOL bChecked = m_wndList.GetCheck(i);
        m_wndList.SetCheck(i, nHow == eCheckAll ? TRUE : nHow == eUncheckAll ? FALSE : !bChecked);
    }
    SyncChecks();
    UpdateNextButton();
}

void CDlg_File_Cleanup::OnSelectAll() { ChangeChecks(eCheckAll); }

void CDlg_File_Cleanup::OnUnselectAll() { ChangeChecks(eUncheckAll); }

void CDlg_File_Cleanup::OnInvertSelection() { ChangeChecks(eInvert); }

// The list toggles the box after this notification: look at the marks once
// it has.
void CDlg_File_Cleanup::OnListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ArmTimer(IDT_FSC_WIZ_NEXT_RULE, 10);
}

// ---------------------------------------------------------------- steps

void CDlg_File_Cleanup::OnNext()
{
    if (m_nStep == 2) {
        std::vector<CString> arrTicked;
        for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
            int j = (int)m_wndList.GetItemData(i);
            if (j >= 0 && j < m_matches.GetCount() && m_wndList.GetCheck(i))
                arrTicked.push_back(m_matches.GetAt(j).strPath);
        }
        if (StopIfAnyWriteProtected(arrTicked))
            return;
        int n = m_wndList.GetCheckedCount();
        CString strUnit = LoadResString(Plural(n, IDS_FSC_WIZ_ITEM, IDS_FSC_WIZ_ITEMS));
        if (MsgBoxConfirmWarning(LoadResString(IDS_FSC_WIZ_CONFIRM, n, (LPCWSTR)strUnit, (LPCWSTR)strUnit),
                                 LoadResString(IDS_FSC_WIZ_CONFIRM_TITLE), LoadResString(IDS_FSC_WIZ_CONFIRM_SUBTITLE),
                                 0) != IDYES)
            return;
        AppLogNotice(L"  Moving to delete phase...");
        DeleteSelectedFiles();
        EndDialog(MODULE_END_NEXT);
        return;
    }
    if (m_nStep != 0)
        return;
    AppLogNotice(L"  Moving to step 2/3...");
    m_btnBack.EnableWindow(TRUE);
    m_btnNext.EnableWindow(FALSE);
    StopWorker();
    m_wndList.SetContextMenus(0, 0);
    SyncChecks();
    m_nStep = 1;
    ResetSizes();
    m_matches.RemoveAll();
    ModuleDlg::Repaint(this);
    StartWorkerThread();
}

void CDlg_File_Cleanup::OnBack()
{
    if (m_nStep == 1) {
        AppLogNotice(L"  Moving to step 1/3...");
        StopWorker();
        m_nStep = 0;
        m_btnBack.EnableWindow(FALSE);
        m_wndList.SetContextMenus(IDM_FSC_WIZ_SET_ROW, IDM_FSC_WIZ_SET_EMPTY);
        ResetSizes();
        UpdateNextButton();
        ModuleDlg::Repaint(this);
        StartWorkerThread();
    } else if (m_nStep == 2) {
        StopWorker();
        m_nStep = 1;
        m_matches.RemoveAll();
        SetupRulesetList();
        m_wndList.SetContextMenus(0, 0);
        LoadRulesets();
        m_btnCancel.EnableWindow(TRUE);
        m_btnBack.EnableWindow(TRUE);
        m_btnNext.EnableWindow(FALSE);
        ModuleDlg::Repaint(this);
    }
}

void CDlg_File_Cleanup::OnCancelButton()
{
    StopWorker();
    EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------- worker

BOOL CDlg_File_Cleanup::StartWorkerThread()
{
    if (m_hWorker) {
        AppLogWarn(L"  Thread already created, aborting...");
        return FALSE;
    }
    m_dwStop = 0;
    ::ResetEvent(m_hWake);
    ++m_dwRun;
    DWORD dwId = 0;
    m_hWorker = ::CreateThread(NULL, 0, WorkerProc, this, 0, &dwId);
    if (m_hWorker == NULL) {
        AppLogErr(L"  Could not start the worker thread (%s)...", (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    ::SetThreadPriority(m_hWorker, THREAD_PRIORITY_BELOW_NORMAL);
    return TRUE;
}

void CDlg_File_Cleanup::StopWorker()
{
    if (m_hWorker)
        StopWorkerThread();
}

// A cooperative stop: the walk returns at its next entry and the worker by
// itself; nothing is ended by force.
BOOL CDlg_File_Cleanup::StopWorkerThread()
{
    if (m_hWorker == NULL) {
        AppLogWarn(L"  Thread not running, aborting...");
        return FALSE;
    }
    m_dwStop = 1;
    m_collector.AbortFlag = 1;
    ::SetEvent(m_hWake);
    ::WaitForSingleObject(m_hWorker, INFINITE);
    ::CloseHandle(m_hWorker);
    m_hWorker = NULL;
    return TRUE;
}

DWORD WINAPI CDlg_File_Cleanup::WorkerProc(LPVOID pParam)
{
    CDlg_File_Cleanup* pDlg = (CDlg_File_Cleanup*)pParam;
    pDlg->RunWorker(pDlg->m_dwRun);
    return 0;
}

void CDlg_File_Cleanup::RunWorker(DWORD dwRun)
{
    AppLogTrace(L"CDlg_File_Cleanup::WorkerProc()...");
    int nStep = m_nStep;  // the dialog changes it only while no worker runs
    while (!m_dwStop && nStep < 2) {
        BOOL bDid = FALSE;
        for (size_t i = 0; !m_dwStop; ++i) {
            FSCRULESETITEM rec;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (i >= m_arrRulesets.size())
                    break;
                rec = m_arrRulesets[i];
            }
            if (rec.llSize != FSC_SIZE_UNKNOWN || !rec.bChecked || !WalkRuleset(rec))
                continue;
            if (m_dwStop)
                break;  // a stopped walk's total is partial: it is not kept
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (FSCRULESETITEM* pRec = FindRecord(rec.nId))
                    pRec->llSize = (LONGLONG)m_collector.TotalSize;
            }
            PostMessage(WM_FSC_WIZ_SIZED, dwRun, rec.nId);
            bDid = TRUE;
        }
        if (m_dwStop || bDid)
            continue;
        if (nStep == 1) {
            AppLogNotice(L"  Moving to step 3/3...");
            PostMessage(WM_FSC_WIZ_COLLECTED, dwRun, 0);
            break;
        }
        ::WaitForSingleObject(m_hWake, kIdleWaitMs);
    }
    AppLogNotice(L"CDlg_File_Cleanup::WorkerProc() ends%s", m_dwStop ? L", stopped" : L"");
}

BOOL CDlg_File_Cleanup::WalkRuleset(const FSCRULESETITEM& rec)
{
    m_collector.Reset();
    if (!m_collector.LoadCfgFromFile(rec.strFile) || !m_collector.RuleSetEnabled)
        return FALSE;
    if (m_dwStop)
        m_collector.AbortFlag = 1;  // the stop came during the load, which cleared the flag
    AppLogNotice(L"CDlg_File_Cleanup::WorkerProc() Calculating file size for rule '%s'...", (LPCWSTR)rec.strName);
    PostMessage(WM_FSC_WIZ_SIZED, m_dwRun, rec.nId);  // shows "Scanning..."
    m_collector.CollectFiles(m_nStep == 0, m_nStep == 0 ? NULL : &m_matches);
    AppLogNotice(L"  Total file size for rule '%s' is %I64d bytes...", (LPCWSTR)rec.strName, m_collector.TotalSize);
    return TRUE;
}

// A measured size, or the start of a walk while the size is unknown.
LRESULT CDlg_File_Cleanup::OnRulesetSized(WPARAM wParam, LPARAM lParam)
{
    if ((DWORD)wParam != m_dwRun || m_nStep > 1)
        return 0;
    int nId = (int)lParam;
    LONGLONG llSize = FSC_SIZE_UNKNOWN;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        FSCRULESETITEM* pRec = FindRecord(nId);
        if (pRec == NULL)
            return 0;
        llSize = pRec->llSize;
    }
    int nItem = FindItemOfId(nId);
    if (nItem >= 0)
        m_wndList.SetItemText(
            nItem, 1, llSize == FSC_SIZE_UNKNOWN ? LoadResString(IDS_FSC_WIZ_SCANNING) : SizeText((ULONGLONG)llSize));
    return 0;
}

// The collection of this run is complete: step 3 is filled here, on the
// dialog's own thread.
LRESULT CDlg_File_Cleanup::OnCollected(WPARAM wParam, LPARAM)
{
    if ((DWORD)wParam != m_dwRun || m_nStep != 1)
        return 0;
    StopWorkerThread();
    FillResultsList();
    m_nStep = 2;
    ArmTimer(IDT_FSC_WIZ_FILLED, 250);
    return 0;
}

// ---------------------------------------------------------------- step 3

void CDlg_File_Cleanup::SetStatus(LPCWSTR pszText)
{
    m_strStatus = pszText ? pszText : L"";
    InvalidateRect(NULL, FALSE);
    UpdateWindow();
    PumpMessages();
}

void CDlg_File_Cleanup::FillResultsList()
{
    AppLogTrace(L"CDlg_File_Cleanup::FillResultsList()...");
    m_wndList.DeleteAllItems();
    while (m_wndList.GetColumnCount() > 0)
        m_wndList.DeleteColumn(0);
    const struct {
        UINT nText;
        int nWidth;
    } kColumns[] = {{IDS_FSC_WIZ_COL_FILE, 180},   {IDS_FSC_WIZ_COL_SIZE, 100},  {IDS_FSC_WIZ_AGE, 100},
                    {IDS_FSC_WIZ_COL_FOLDER, 120}, {IDS_FSC_WIZ_COL_RULES, 120}, {IDS_FSC_WIZ_LAST_ACCESS, 120}};
    BOOL bHiRes = IsHiResScreen();
    for (int c = 0; c < 6; ++c)
        m_wndList.InsertColumn(c, LoadResString(kColumns[c].nText), LVCFMT_LEFT,
                               bHiRes ? kColumns[c].nWidth : kColumns[c].nWidth / 2);
    m_wndList.SetColumnType(1, eColByteSize);
    SetNextLook(TRUE);

    m_nMatchedFiles = m_nMatchedFolders = 0;
    m_qwMatchedBytes = 0;
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_wndList.SetRedraw(FALSE);
    SetStatus(LoadResString(IDS_FSC_WIZ_WAIT_DETAILS));
    BeginWaitCursor();
    FILETIME ftNow;
    ::GetSystemTimeAsFileTime(&ftNow);
    for (int j = 0; j < m_matches.GetCount(); ++j) {
        const FSCMATCH& m = m_matches.GetAt(j);
        ++(m.bFolder ? m_nMatchedFolders : m_nMatchedFiles);
        WIN32_FILE_ATTRIBUTE_DATA fad;
        BOOL bStatus = ::GetFileAttributesExW(m.strPath, GetFileExInfoStandard, &fad);
        ULONGLONG qwSize = 0;
        if (bStatus && !m.bFolder)
            qwSize = ((ULONGLONG)fad.nFileSizeHigh << 32) | fad.nFileSizeLow;
        m_qwMatchedBytes += qwSize;
        int nItem =
            m_wndList.InsertItem(j, CFSUtil::GetFileNameFromPath(m.strPath), m.bFolder ? eImageFolder : eImageFile);
        m_wndList.SetItemData(nItem, (DWORD)j);
        m_wndList.SetItemText(nItem, 1, SizeText(qwSize));
        if (bStatus) {
            FILETIME ftAccess = FileTimeValue(fad.ftLastAccessTime) ? fad.ftLastAccessTime : fad.ftLastWriteTime;
            LONGLONG llSeconds = ((LONGLONG)FileTimeValue(ftNow) - (LONGLONG)FileTimeValue(ftAccess)) / 10000000;
            m_wndList.SetItemText(nItem, 2, AgeText(llSeconds));
            m_wndList.SetItemText(nItem, 5, LocalTimeText(ftAccess));
        } else {
            // Gone since the walk: nothing to tell about it.
            m_wndList.SetItemText(nItem, 2, LoadResString(IDS_FSC_WIZ_NA));
            m_wndList.SetItemText(nItem, 5, LoadResString(IDS_FSC_WIZ_NA));
        }
        m_wndList.SetItemText(nItem, 3, CFSUtil::GetParentFolder(m.strPath));
        m_wndList.SetItemText(nItem, 4, m.strRules);
    }
    EndWaitCursor();
    SetStatus(NULL);
    SetForegroundWindow();
    m_btnBack.EnableWindow(TRUE);
    m_btnCancel.EnableWindow(TRUE);
    m_btnCancel.SetFocus();
    m_wndList.SetRedraw(TRUE);
    // The columns take their texts' width; the list scrolls sideways.
    m_wndList.AutoSizeColumns();
    m_wndList.SetContextMenus(IDM_FSC_WIZ_MATCH_ROW, IDM_FSC_WIZ_MATCH_EMPTY);
    AppLogTrace(L"CDlg_File_Cleanup::FillResultsList()");
}

void CDlg_File_Cleanup::DeleteSelectedFiles()
{
    AppLogTrace(L"CDlg_File_Cleanup::DeleteSelectedFiles()...");
    // Ticks by match, read once: the list is locked while the deletion runs.
    std::vector<char> arrChecked(m_matches.GetCount(), 0);
    for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
        int j = (int)m_wndList.GetItemData(i);
        if (j >= 0 && j < (int)arrChecked.size() && m_wndList.GetCheck(i))
            arrChecked[j] = 1;
    }
    if (m_nMatchedFiles + m_nMatchedFolders == 0 || m_wndList.GetCheckedCount() == 0) {
        AppLogNotice(L"  Nothing to delete...");
        AppLogTrace(L"CDlg_File_Cleanup::DeleteSelectedFiles()");
        return;
    }
    ModuleDlg::EnableHeaderButtons(this, FALSE);
    m_wndList.EnableWindow(FALSE);
    BeginWaitCursor();
    // A failed deletion leaves its code in g_dwLastSystemError: the engine
    // logs it before anything else can change the thread's last error.
    int k = 0;
    for (int j = 0; j < m_matches.GetCount(); ++j) {
        const FSCMATCH& m = m_matches.GetAt(j);
        if (m.bFolder || !arrChecked[j])
            continue;
        ++k;
        ULONGLONG qwSize = CFSUtil::GetFileSize(m.strPath);
        if (qwSize == ~0ull)
            qwSize = 0;
        CString strName = CFSUtil::GetFileNameFromPath(m.strPath);
        SetStatus(LoadResString(IDS_FSC_WIZ_DELETING_FILE, (LPCWSTR)strName) + L" " +
                  LoadResString(IDS_FSC_WIZ_FILE_PROGRESS, k, m_nMatchedFiles, (LPCWSTR)SizeText(qwSize),
                                (LPCWSTR)SizeText(m_qwReclaimed)));
        AppLogNotice(L"  Deleting file '%s' (%I64d bytes)...", (LPCWSTR)m.strPath, qwSize);
        // Shreds first when the settings say so, and shows the file in the wait popup.
        if (CFSUtil::DeleteFile(m.strPath, strName)) {
            ++m_nDeletedFiles;
            m_qwReclaimed += qwSize;
            m_arrDeleted.push_back({FALSE, m.strPath, qwSize});
        } else {
            CString strError = FormatSystemError(g_dwLastSystemError);
            AppLogErr(L"  Could not delete file '%s' (%s)", (LPCWSTR)m.strPath, (LPCWSTR)strError);
            m_arrFailed.push_back({FALSE, m.strPath, strError});
        }
    }
    // Deepest last match first: a folder's sub-folders go before it.
    int nFolder = 0;
    for (int j = m_matches.GetCount() - 1; j >= 0; --j) {
        const FSCMATCH& m = m_matches.GetAt(j);
        if (!m.bFolder || !arrChecked[j])
            continue;
        ++nFolder;
        SetStatus(LoadResString(IDS_FSC_WIZ_DELETING_FOLDER, (LPCWSTR)CFSUtil::GetFileNameFromPath(m.strPath)) + L" " +
                  LoadResString(IDS_FSC_WIZ_FOLDER_PROGRESS, nFolder, m_nMatchedFolders));
        AppLogNotice(L"  Deleting folder '%s'...", (LPCWSTR)m.strPath);
        if (CFSUtil::DeleteFolder(m.strPath)) {
            ++m_nDeletedFolders;
            m_arrDeleted.push_back({TRUE, m.strPath, 0});
        } else {
            CString strError = FormatSystemError(g_dwLastSystemError);
            AppLogErr(L"  Could not delete folder '%s' (%s)", (LPCWSTR)m.strPath, (LPCWSTR)strError);
            m_arrFailed.push_back({TRUE, m.strPath, strError});
        }
    }
    SetStatus(NULL);
    SetForegroundWindow();
    m_wndList.EnableWindow(TRUE);
    ModuleDlg::EnableHeaderButtons(this, TRUE);
    m_btnCancel.SetFocus();
    EndWaitCursor();
    AppLogTrace(L"CDlg_File_Cleanup::DeleteSelectedFiles()");
}

// The match's own folder from the collector's record, never a display text.
void CDlg_File_Cleanup::OnOpenFolder()
{
    int nItem = m_wndList.GetContextItem();
    if (m_nStep != 2 || nItem < 0)
        return;
    int j = (int)m_wndList.GetItemData(nItem);
    if (j < 0 || j >= m_matches.GetCount())
        return;
    CTarnwellSystem::ExploreFolder(CFSUtil::GetParentFolder(m_matches.GetAt(j).strPath));
}
