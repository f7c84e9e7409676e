#include "Dlg_Registry_Cleanup.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

namespace {

enum { eImageFile = 0, eImageValue = 1, eImageKey = 2 };

const ModuleDlg::ListIcon kIcons[] = {
    {802, 804, L"file"},
    {1007, 1005, L"value"},
    {1009, 1006, L"key"},
};

struct PHASETEXT {
    DWORD dwEvent;
    UINT nText;
} const kPhases[] = {
    {RCN_SCAN_CLSIDS, IDS_RC_SCAN_CLSIDS},
    {RCN_SCAN_APPS, IDS_RC_SCAN_APPS},
    {RCN_SCAN_FILE_TYPES, IDS_RC_SCAN_FILE_TYPES},
    {RCN_SCAN_EMPTY_KEYS, IDS_RC_SCAN_EMPTY_KEYS},
};

CString ErrorText(LONG lError)
{
    CString str;
    str.Format(L"Error code: 0x%x, description: %s", (unsigned)lError, (LPCWSTR)GetSystemErrorText((DWORD)lError));
    return str;
}

UINT Plural(int n, UINT nOne, UINT nMany) { return n == 1 ? nOne : nMany; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Registry_Cleanup, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnDelete)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_FSC_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_FSC_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_FSC_INVERT, OnInvertSelection)
    ON_NOTIFY(NM_CLICK, IDC_RC_LIST, OnListClick)
END_MESSAGE_MAP()

CDlg_Registry_Cleanup::CDlg_Registry_Cleanup()
    : CDialog(IDD_REGCLEANUP, NULL),
      m_Options(),
      m_nTimer(0),
      m_bPainted(FALSE),
      m_nKeysFound(0),
      m_nValuesFound(0),
      m_nFilesFound(0),
      m_nKeysDeleted(0),
      m_nValuesDeleted(0),
      m_nFilesDeleted(0),
      m_nKeysFailed(0),
      m_nValuesFailed(0),
      m_nFilesFailed(0),
      m_pfnWaitPopup(NULL)
{
}

void CDlg_Registry_Cleanup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RC_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_Registry_Cleanup::OnInitDialog()
{
    AppLogTrace(L"CDlg_Registry_Cleanup::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_arrFindings.clear();
    m_nTimer = 0;
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_RC_HEADER_LO, IDI_RC_HEADER_HI,
                          {{IDC_RC_LIST, 3, 21, 155, 134, 0, NULL, 0}}, {{IDC_RC_LIST, 3, 21, 208, 84, 0, NULL, 0}},
                          {{IDC_RC_LIST, 3, 21, 155, 84, 0, NULL, 0}}, &header);
    m_btnNext.SetWindowText(LoadResString(IDS_RC_DELETE));
    SetWindowText(LoadResString(IDS_RC_TITLE));
    BOOL bHiRes = IsHiResScreen();
    const struct {
        UINT nText;
        int nWidthHi, nWidthLo;
    } columns[] = {{IDS_RC_COL_NAME, 300, 150}, {IDS_RC_COL_TYPE, 160, 80}, {IDS_RC_COL_REASON, 500, 250}};
    for (int c = 0; c < 3; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), LVCFMT_LEFT,
                               bHiRes ? columns[c].nWidthHi : columns[c].nWidthLo);
    ModuleDlg::AddListIcons(m_wndList, kIcons, 3);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_wndList.EnableColumnSort(TRUE);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_RC_ROW, IDM_RC_EMPTY);
    m_wndList.SetNotifyWnd(this);
    m_btnCancel.SetFocus();
    ApplyDeleteRule();
    AppLogTrace(L"CDlg_Registry_Cleanup::OnInitDialog()");
    return FALSE;
}

void CDlg_Registry_Cleanup::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_RC_SCAN, 100, NULL);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_RC_TITLE),
                          m_strStatus.IsEmpty() ? LoadResString(IDS_RC_SUBTITLE) : m_strStatus, FALSE);
}

void CDlg_Registry_Cleanup::OnTimer(UINT_PTR nIDEvent)
{
    if ((nIDEvent == IDT_RC_SCAN || nIDEvent == IDT_RC_DELETE_RULE) && m_nTimer != 0) {
        KillTimer(nIDEvent);
        m_nTimer = 0;
        if (nIDEvent == IDT_RC_SCAN)
            Scan();
        else
            ApplyDeleteRule();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_Registry_Cleanup::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Registry_Cleanup::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Registry_Cleanup::ApplyDeleteRule() { m_btnNext.EnableWindow(m_wndList.GetCheckedCount() > 0); }

void CDlg_Registry_Cleanup::EnableButtons(BOOL bEnable)
{
    m_btnCancel.EnableWindow(bEnable);
    m_btnBack.EnableWindow(bEnable);
    if (!bEnable)
        m_btnNext.EnableWindow(FALSE);
}

// The dialog layer has no popup of its own: the progress goes in the title
// band, and in the program's popup when it lent one.
void CDlg_Registry_Cleanup::SetStatus(LPCWSTR pszText, LPCWSTR pszTitle)
{
    m_strStatus = pszText ? pszText : L"";
    if (m_pfnWaitPopup)
        m_pfnWaitPopup(pszTitle, pszTitle ? (LPCWSTR)m_strStatus : NULL);
    InvalidateRect(NULL, FALSE);
    UpdateWindow();
    PumpMessages();
}

void CDlg_Registry_Cleanup::Notify(LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD dwEvent, DWORD, DWORD)
{
    for (const PHASETEXT& p : kPhases)
        if (p.dwEvent == dwEvent)
            SetStatus(LoadResString(p.nText), LoadResString(IDS_RC_WAIT_TITLE));
}

CString CDlg_Registry_Cleanup::ItemName(const REGCLEANUPITEM& item)
{
    if (item.bFile)
        return item.strPath;
    CString str;
    if (item.bValue)
        str.Format(L"[%s]:%s", (LPCWSTR)RegHelper::KeyPathText(item.hRoot, item.strPath), (LPCWSTR)item.strValue);
    else
        str.Format(L"[%s]", (LPCWSTR)RegHelper::KeyPathText(item.hRoot, item.strPath));
    return str;
}

void CDlg_Registry_Cleanup::Scan()
{
    AppLogTrace(L"CDlg_Registry_Cleanup::Scan()...");
    EnableButtons(FALSE);
    SetStatus(LoadResString(IDS_RC_SCANNING), LoadResString(IDS_RC_SCAN_WAIT_TITLE));
    BeginWaitCursor();
    CRegCleanup scanner;
    scanner.m_switches = m_Options;
    scanner.m_pItems = &m_arrFindings;
    scanner.SetNotify(this);
    scanner.Enumerate();

    m_wndList.SetRedraw(FALSE);
    for (size_t i = 0; i < m_arrFindings.size(); ++i) {
        const REGCLEANUPITEM& item = m_arrFindings[i];
        int nImage = item.bFile ? eImageFile : item.bValue ? eImageValue : eImageKey;
        UINT nKind = item.bFile ? IDS_RC_KIND_FILE : item.bValue ? IDS_RC_KIND_VALUE : IDS_RC_KIND_KEY;
        int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), ItemName(item), nImage);
        m_wndList.SetItemData(nRow, (DWORD_PTR)i);
        m_wndList.SetItemText(nRow, 1, LoadResString(nKind));
        m_wndList.SetItemText(nRow, 2, CRegCleanup::GetIssueText(item.dwIssue, item.strText));
    }
    m_wndList.SetRedraw(TRUE);
    EndWaitCursor();
    SetStatus(L"");
    SetForegroundWindow();
    EnableButtons(TRUE);
    m_nKeysFound = scanner.m_nKeyItems;
    m_nValuesFound = scanner.m_nValueItems;
    m_nFilesFound = scanner.m_nFileItems;
    ApplyDeleteRule();
    if (m_nKeysFound + m_nValuesFound + m_nFilesFound > 0)
        MsgBoxNotice(
            LoadResString(IDS_RC_FOUND, m_nKeysFound,
                          (LPCWSTR)LoadResString(Plural(m_nKeysFound, IDS_RC_KEY, IDS_RC_KEYS)), m_nValuesFound,
                          (LPCWSTR)LoadResString(Plural(m_nValuesFound, IDS_RC_VALUE, IDS_RC_VALUES)), m_nFilesFound,
                          (LPCWSTR)LoadResString(Plural(m_nFilesFound, IDS_COUNT_FILE, IDS_COUNT_FILES))),
            LoadResString(IDS_RC_FOUND_TITLE), LoadResString(IDS_RC_FOUND_SUBTITLE), MSGID_RC_FOUND);
    else
        MsgBoxNotice(LoadResString(IDS_RC_NONE_FOUND), LoadResString(IDS_RC_NONE_FOUND_TITLE),
                     LoadResString(IDS_RC_NONE_FOUND_SUBTITLE), MSGID_RC_NONE_FOUND);
    AppLogTrace(L"CDlg_Registry_Cleanup::Scan()");
}

void CDlg_Registry_Cleanup::OnDelete()
{
    int n = m_wndList.GetCheckedCount();
    if (n <= 0)
        return;
    CString strUnit = LoadResString(Plural(n, IDS_RC_ITEM, IDS_RC_ITEMS));
    if (MsgBoxConfirmWarning(LoadResString(IDS_RC_CONFIRM, n, (LPCWSTR)strUnit, (LPCWSTR)strUnit),
                             LoadResString(IDS_RC_CONFIRM_TITLE), LoadResString(IDS_RC_CONFIRM_SUBTITLE), 0) != IDYES)
        return;
    DeleteSelectedItems();
    EndDialog(MODULE_END_NEXT);
}

void CDlg_Registry_Cleanup::DeleteSelectedItems()
{
    AppLogTrace(L"CDlg_Registry_Cleanup::DeleteSelectedItems()...");
    if (m_wndList.GetItemCount() == 0) {
        AppLogTrace(L"CDlg_Registry_Cleanup::DeleteSelectedItems()");
        return;
    }
    EnableButtons(FALSE);
    BeginWaitCursor();
    SetStatus(L"", L"");
    // In the list's order: a key ticked before one of its values takes the value along.
    for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
        if (!m_wndList.GetCheck(nRow))
            continue;
        const REGCLEANUPITEM& item = m_arrFindings[m_wndList.GetItemData(nRow)];
        CString strName = ItemName(item), strStatus;
        ULONGLONG ullSize = 0;
        if (item.bFile) {
            AppLogNotice(L"  Deleting file: \"%s\"...", (LPCWSTR)item.strPath);
            strStatus = LoadResString(IDS_RC_DELETING_FILE, (LPCWSTR)item.strPath);
            ullSize = CFSUtil::GetFileSize(item.strPath);
        } else if (item.bValue) {
            AppLogNotice(L"  Deleting registry value: %s", (LPCWSTR)strName);
            strStatus = LoadResString(IDS_RC_DELETING_VALUE, (LPCWSTR)strName);
        } else {
            AppLogNotice(L"  Deleting registry key: %s", (LPCWSTR)strName);
            strStatus = LoadResString(IDS_RC_DELETING_KEY, (LPCWSTR)strName);
        }
        LONG lResult = CRegCleanup::DeleteItem(item);
        HKEY hRoot = item.bFile ? NULL : item.hRoot;
        if (lResult == ERROR_SUCCESS) {
            m_arrDeleted.push_back(
                {item.bFile, item.bValue, item.strPath, item.strValue, ullSize, item.dwIssue, item.strText, hRoot});
            ++(item.bFile ? m_nFilesDeleted : item.bValue ? m_nValuesDeleted : m_nKeysDeleted);
        } else {
            CString strError = ErrorText(lResult);
            AppLogWarn(L"  Could not delete %s (%s)", (LPCWSTR)strName, (LPCWSTR)strError);
            m_arrFailed.push_back({item.bFile, item.bValue, item.strPath, item.strValue, strError, hRoot});
            ++(item.bFile ? m_nFilesFailed : item.bValue ? m_nValuesFailed : m_nKeysFailed);
        }
        SetStatus(strStatus, LoadResString(IDS_RC_WAIT_TITLE));
    }
    SetStatus(L"");
    EndWaitCursor();
    EnableButtons(TRUE);
    ApplyDeleteRule();
    AppLogTrace(L"CDlg_Registry_Cleanup::DeleteSelectedItems()");
}

void CDlg_Registry_Cleanup::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_Registry_Cleanup::OnCancelButton() { EndDialog(IDCANCEL); }

void CDlg_Registry_Cleanup::OnSelectAll()
{
    m_wndList.CheckAll();
    ApplyDeleteRule();
}

void CDlg_Registry_Cleanup::OnUnselectAll()
{
    m_wndList.UncheckAll();
    ApplyDeleteRule();
}

void CDlg_Registry_Cleanup::OnInvertSelection()
{
    m_wndList.InvertChecks();
    ApplyDeleteRule();
}

// The list changes the tick after the click: look once it has.
void CDlg_Registry_Cleanup::OnListClick(NMHDR*, LRESULT* pResult)
{
    if (!m_nTimer)
        m_nTimer = SetTimer(IDT_RC_DELETE_RULE, 10, NULL);
    *pResult = 0;
}
