#include "Dlg_Pim_Cleanup.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "Cfg.h"
#include "DataLocation.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProductName.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

namespace {

enum { eImageMailRecord = 0, eImageMailFile = 1, eImageAttachment = 2, eImageAppointment = 3, eImageContact = 4,
       eImageTask = 5 };

const ModuleDlg::ListIcon kIcons[] = {
    {IDI_PIM_MAIL_RECORD_LO, IDI_PIM_MAIL_RECORD_HI, IDI_APPLICATION},
    {IDI_PIM_MAIL_FILE_LO, IDI_PIM_MAIL_FILE_HI, IDI_APPLICATION},
    {IDI_PIM_ATTACHMENT_LO, IDI_PIM_ATTACHMENT_HI, IDI_APPLICATION},
    {IDI_PIM_APPOINTMENT_LO, IDI_PIM_APPOINTMENT_HI, IDI_APPLICATION},
    {IDI_PIM_CONTACT_LO, IDI_PIM_CONTACT_HI, IDI_APPLICATION},
    {IDI_PIM_TASK_LO, IDI_PIM_TASK_HI, IDI_APPLICATION},
};

const wchar_t kMailVolume[] = L"\\cemail.vol";
const wchar_t kMessagesDb[] = L"pmailMsgs";
const wchar_t kAttachmentsDb[] = L"pmailAttachs";

// Check boxes, full-row selection and header drag-and-drop.
const DWORD kListExStyles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
const DWORD kRowDeleted = (DWORD)-1;

CString RowSize(DWORD dwSize) { return FormatByteSize(dwSize, TRUE, FALSE, FALSE); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_Pim_Cleanup, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_PIM_REFRESH, OnRefresh)
    ON_COMMAND(ID_PIM_DELETE, OnDelete)
    ON_COMMAND(ID_PIM_DELETE_SELECTED, OnDeleteSelected)
    ON_COMMAND(ID_PIM_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_PIM_UNSELECT_ALL, OnUnselectAll)
    ON_COMMAND(ID_PIM_INVERT, OnInvertSelection)
END_MESSAGE_MAP()

CDlg_Pim_Cleanup::CDlg_Pim_Cleanup()
    : CDialog(IDD_PIM_CLEANUP, NULL), m_nTimer(0), m_bPainted(FALSE), m_pfnWaitPopup(NULL)
{
}

void CDlg_Pim_Cleanup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PIM_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_Pim_Cleanup::OnInitDialog()
{
    AppLogTrace(L"CDlg_Pim_Cleanup::OnInitDialog()...");
    CDialog::OnInitDialog();
    m_nTimer = 0;
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_PIM_HEADER_LO, IDI_PIM_HEADER_HI,
                          {{IDC_PIM_LIST, 3, 21, 155, 134, 0, NULL, 0}}, {{IDC_PIM_LIST, 3, 21, 208, 84, 0, NULL, 0}},
                          {{IDC_PIM_LIST, 3, 21, 155, 84, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_PIM_TITLE));
    BOOL bHiRes = IsHiResScreen();
    const struct {
        UINT nText;
        int nFormat, nWidthLo;
    } columns[] = {{IDS_PIM_COL_ITEM, LVCFMT_LEFT, 150}, {IDS_PIM_COL_DESCRIPTION, LVCFMT_LEFT, 100},
                   {IDS_PIM_COL_SIZE, LVCFMT_RIGHT, 50}};
    for (int c = 0; c < 3; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), columns[c].nFormat,
                               bHiRes ? 2 * columns[c].nWidthLo : columns[c].nWidthLo);
    m_wndList.SetColumnType(2, eColByteSize);
    ModuleDlg::AddListIcons(m_wndList, kIcons, sizeof(kIcons) / sizeof(kIcons[0]));
    m_wndList.EnableColumnSort(TRUE);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | kListExStyles);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_PIM_ROW, IDM_PIM_EMPTY);
    m_wndList.SetNotifyWnd(this);
    EnableButtons(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_Pim_Cleanup::OnInitDialog()");
    return FALSE;
}

void CDlg_Pim_Cleanup::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        m_nTimer = SetTimer(IDT_PIM_SCAN, 100, NULL);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_PIM_TITLE),
                          m_strStatus.IsEmpty() ? LoadResString(IDS_PIM_SUBTITLE) : m_strStatus, FALSE);
}

void CDlg_Pim_Cleanup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_PIM_SCAN) {
        if (m_nTimer) {
            KillTimer(m_nTimer);
            m_nTimer = 0;
            OnRefresh();
        }
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlg_Pim_Cleanup::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_Pim_Cleanup::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_Pim_Cleanup::EnableButtons(BOOL bEnable)
{
    m_btnBack.EnableWindow(bEnable);
    m_btnCancel.EnableWindow(bEnable);
    m_btnNext.EnableWindow(bEnable);
}

void CDlg_Pim_Cleanup::OnRefresh()
{
    EnableButtons(FALSE);
    ScanPim();
    EnableButtons(TRUE);
}

BOOL CDlg_Pim_Cleanup::GetRowTexts(const PIMCLEANUPITEM& item, CString& strItem, CString& strDescription,
                                   int& nImage)
{
    switch (item.dwType) {
    case ePIM_DupContact:
    case ePIM_DupTask:
    case ePIM_DupAppointment: {
        const UINT nText = item.dwType == ePIM_DupContact ? IDS_PIM_DUP_CONTACT
                           : item.dwType == ePIM_DupTask  ? IDS_PIM_DUP_TASK
                                                          : IDS_PIM_DUP_APPOINTMENT;
        strItem = item.strDescription;
        strDescription = LoadResString(nText);
        nImage = item.dwType == ePIM_DupContact ? eImageContact
                 : item.dwType == ePIM_DupTask  ? eImageTask
                                                : eImageAppointment;
        return TRUE;
    }
    case ePIM_DanglingMessage:
        strItem = LoadResString(IDS_PIM_ITEM_MESSAGE, (unsigned)item.oid);
        strDescription = LoadResString(IDS_PIM_DANGLING_MESSAGE, (unsigned)item.dwExtra1, (unsigned)item.dwExtra2);
        nImage = eImageMailRecord;
        return TRUE;
    case ePIM_DanglingHeader:
        strItem = LoadResString(IDS_PIM_ITEM_HEADER, (unsigned)item.oid, (LPCWSTR)item.strLocation);
        strDescription = LoadResString(IDS_PIM_DANGLING_HEADER, (unsigned)item.dwExtra1, (unsigned)item.dwExtra2);
        nImage = eImageMailRecord;
        return TRUE;
    case ePIM_DanglingAttachment:
        strItem = LoadResString(IDS_PIM_ITEM_ATTACHMENT, (unsigned)item.oid, (LPCWSTR)item.strLocation);
        strDescription =
            LoadResString(IDS_PIM_DANGLING_ATTACHMENT, (unsigned)item.dwExtra1, (unsigned)item.dwExtra2);
        nImage = eImageMailRecord;
        return TRUE;
    case ePIM_OrphanedMessageFile:
        strItem = item.strLocation;
        strDescription = LoadResString(IDS_PIM_ORPHANED_MAIL_FILE);
        nImage = eImageMailFile;
        return TRUE;
    case ePIM_OrphanedAttachmentFile:
        strItem = item.strLocation;
        strDescription = LoadResString(IDS_PIM_ORPHANED_ATTACHMENT_FILE);
        nImage = eImageAttachment;
        return TRUE;
    }
    return FALSE;
}

void CDlg_Pim_Cleanup::ScanPim()
{
    AppLogTrace(L"CDlg_Pim_Cleanup::ScanPim()...");
    BeginWaitCursor();
    m_wndList.DeleteAllItems();
    PumpMessages(m_wndList.m_hWnd);
    // What this page deleted before stays counted for the report.
    const DWORD dwItemsDeleted = m_pimDupEnum.m_dwItemsDeleted;
    const ULONGLONG ullBytesReclaimed = m_pimDupEnum.m_ullBytesReclaimed;
    m_pimDupEnum.EnumAll();
    m_pimDupEnum.m_dwItemsDeleted = dwItemsDeleted;
    m_pimDupEnum.m_ullBytesReclaimed = ullBytesReclaimed;
    m_wndList.SetRedraw(FALSE);
    for (size_t i = 0; i < m_pimDupEnum.m_arrItems.size(); ++i) {
        const PIMCLEANUPITEM& item = m_pimDupEnum.m_arrItems[i];
        CString strItem, strDescription;
        int nImage = 0;
        if (!GetRowTexts(item, strItem, strDescription, nImage))
            continue;
        int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), strItem, nImage);
        m_wndList.SetItemData(nRow, (DWORD)i);
        m_wndList.SetItemText(nRow, 1, strDescription);
        m_wndList.SetItemText(nRow, 2, RowSize(item.dwSize));
    }
    m_wndList.SetRedraw(TRUE);
    EndWaitCursor();
    const DWORD dwIssues = m_pimDupEnum.m_dwIssues;
    if (dwIssues > 0)
        MsgBoxWarning(LoadResString(IDS_PIM_FOUND, (LPCWSTR)GetProductName(), (int)dwIssues,
                                    (LPCWSTR)LoadResString(dwIssues == 1 ? IDS_PIM_ISSUE : IDS_PIM_ISSUES),
                                    (LPCWSTR)FormatByteSize(m_pimDupEnum.m_ullIssuesBytes, TRUE, TRUE, FALSE)),
                      LoadResString(IDS_PIM_FOUND_TITLE), LoadResString(IDS_PIM_FOUND_SUBTITLE));
    else
        MsgBoxInfo(LoadResString(IDS_PIM_NONE_FOUND), LoadResString(IDS_PIM_NONE_FOUND_TITLE),
                   LoadResString(IDS_PIM_NONE_FOUND_SUBTITLE), MSGID_PIM_NONE_FOUND);
    AppLogTrace(L"CDlg_Pim_Cleanup::ScanPim()");
}

int CDlg_Pim_Cleanup::FindingOfRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_wndList.GetItemCount())
        return -1;
    DWORD dwFinding = m_wndList.GetItemData(nRow);
    if (dwFinding == kRowDeleted || dwFinding >= m_pimDupEnum.m_arrItems.size())
        return -1;
    return (int)dwFinding;
}

void CDlg_Pim_Cleanup::CountDeletion(DWORD dwSize)
{
    ++m_pimDupEnum.m_dwItemsDeleted;
    m_pimDupEnum.m_ullBytesReclaimed += dwSize;
}

void CDlg_Pim_Cleanup::OnDelete()
{
    EnableButtons(FALSE);
    int nRow = m_wndList.GetContextItem();
    // A row without a finding of its own is never taken for another one.
    int nFinding = FindingOfRow(nRow);
    if (nFinding >= 0) {
        const PIMCLEANUPITEM& item = m_pimDupEnum.m_arrItems[nFinding];
        if (MsgBoxConfirmWarning(LoadResString(IDS_PIM_CONFIRM_ONE, (LPCWSTR)item.strDescription),
                                 LoadResString(IDS_PIM_CONFIRM_ONE_TITLE),
                                 LoadResString(IDS_PIM_CONFIRM_ONE_SUBTITLE)) == IDYES) {
            DWORD dwSize = 0;
            if (DeleteItem(nFinding, dwSize)) {
                CountDeletion(dwSize);
                m_wndList.DeleteItem(nRow);
            }
        }
    }
    EnableButtons(TRUE);
}

void CDlg_Pim_Cleanup::ShowProgress(int nDone, int nTotal)
{
    CString strDetails = LoadResString(IDS_PIM_WAIT_DELETING, nDone, nTotal);
    if (m_pfnWaitPopup) {
        m_pfnWaitPopup(LoadResString(IDS_PIM_WAIT_TITLE), strDetails);
    } else {
        m_strStatus = strDetails;
        InvalidateRect(NULL, FALSE);
        UpdateWindow();
    }
}

void CDlg_Pim_Cleanup::OnDeleteSelected()
{
    EnableButtons(FALSE);
    const int nChecked = m_wndList.GetCheckedCount();
    if (nChecked > 0 &&
        MsgBoxConfirmWarning(nChecked == 1 ? LoadResString(IDS_PIM_CONFIRM_SINGLE)
                                           : LoadResString(IDS_PIM_CONFIRM_MANY, nChecked),
                             LoadResString(IDS_PIM_CONFIRM_TITLE), LoadResString(IDS_PIM_CONFIRM_SUBTITLE)) == IDYES) {
        ShowProgress(1, nChecked);
        int nDone = 0;
        for (int nRow = 0; nRow < m_wndList.GetItemCount(); ++nRow) {
            if (!m_wndList.GetCheck(nRow))
                continue;
            ShowProgress(++nDone, nChecked);
            PumpMessages(m_hWnd);
            int nFinding = FindingOfRow(nRow);
            DWORD dwSize = 0;
            if (nFinding >= 0 && DeleteItem(nFinding, dwSize)) {
                CountDeletion(dwSize);
                m_wndList.SetItemData(nRow, kRowDeleted);
            }
        }
        for (int nRow = 0; nRow < m_wndList.GetItemCount();) {
            if (m_wndList.GetItemData(nRow) == kRowDeleted)
                m_wndList.DeleteItem(nRow);
            else
                ++nRow;
        }
        if (m_pfnWaitPopup)
            m_pfnWaitPopup(NULL, NULL);
        m_strStatus.Empty();
        InvalidateRect(NULL, FALSE);
        SetForegroundWindow();
    }
    EnableButtons(TRUE);
}

BOOL CDlg_Pim_Cleanup::DeleteMailRecord(LPCWSTR pszDatabase, CEOID oid)
{
    CCeDatabase db;
    if (!db.MountVolume(kMailVolume)) {
        AppLogErr(L"  Could not mount volume '%s', %s", kMailVolume, (LPCWSTR)GetSystemErrorText(GetLastError()));
        return FALSE;
    }
    BOOL bDeleted = FALSE;
    if (!db.Open(pszDatabase)) {
        AppLogErr(L"  Could not open database '%s', %s", pszDatabase, (LPCWSTR)GetSystemErrorText(GetLastError()));
    } else {
        bDeleted = db.DeleteRecord(oid);
        db.Close();
    }
    db.UnmountVolume();
    return bDeleted;
}

BOOL CDlg_Pim_Cleanup::DeleteItem(int nIndex, DWORD& dwSize)
{
    AppLogTrace(L"CDlg_Pim_Cleanup::DeleteItem(nIndex = %d)...", nIndex);
    dwSize = 0;
    if (nIndex < 0 || nIndex >= (int)m_pimDupEnum.m_arrItems.size()) {
        AppLogTrace(L"CDlg_Pim_Cleanup::DeleteItem");
        return FALSE;
    }
    const PIMCLEANUPITEM item = m_pimDupEnum.m_arrItems[nIndex];
    BOOL bResult = FALSE;
    ePDE_Database eDatabase = ePDE_Contacts;
    if (CPimDupEnum::DatabaseOfDupType(item.dwType, eDatabase)) {
        CCeDatabase db;
        if (!db.OpenPimDatabase(eDatabase)) {
            AppLogWarn(L"  Could not open database (id=0x%x), %s", (unsigned)eDatabase,
                       (LPCWSTR)GetSystemErrorText(GetLastError()));
        } else if (db.DeleteRecord(item.oid)) {
            AppLogNotice(L"  Deleted database (id=0x%x) record with oid=0x%x, size=%d, description='%s'...",
                         (unsigned)eDatabase, (unsigned)item.oid, (int)item.dwSize, (LPCWSTR)item.strDescription);
            dwSize = item.dwSize;
            bResult = TRUE;
        } else {
            AppLogWarn(L"  Error deleting database (id=0x%x) record with oid=0x%x, size=%d, description='%s', %s...",
                       (unsigned)eDatabase, (unsigned)item.oid, (int)item.dwSize, (LPCWSTR)item.strDescription,
                       (LPCWSTR)GetSystemErrorText(GetLastError()));
        }
        db.Close();
        db.UnmountVolume();
    } else if (item.dwType >= ePIM_DanglingMessage && item.dwType <= ePIM_DanglingAttachment) {
        CString strDatabase = item.dwType == ePIM_DanglingMessage  ? CString(kMessagesDb)
                              : item.dwType == ePIM_DanglingHeader ? item.strLocation
                                                                   : CString(kAttachmentsDb);
        bResult = DeleteMailRecord(strDatabase, item.oid);
        if (bResult)
            dwSize = item.dwSize;
        else
            AppLogErr(L"  Could not delete record with oid=0x%08x from database '%s'", (unsigned)item.oid,
                      (LPCWSTR)strDatabase);
    } else if (item.dwType == ePIM_OrphanedMessageFile || item.dwType == ePIM_OrphanedAttachmentFile) {
        CString strFolder =
            GetDataLocation(item.dwType == ePIM_OrphanedMessageFile ? eDataLoc_Mail : eDataLoc_MailAttachments);
        CString strPath = strFolder + L"\\" + item.strLocation;
        if (CFSUtil::ShredDeleteFile(strPath, CCfg::ShredFilesOnDelete)) {
            dwSize = item.dwSize;
            bResult = TRUE;
        } else {
            AppLogWarn(L"  Could not delete file '%s', %s", (LPCWSTR)strPath,
                       (LPCWSTR)GetSystemErrorText(GetLastError()));
        }
    }
    AppLogTrace(L"CDlg_Pim_Cleanup::DeleteItem");
    return bResult;
}

void CDlg_Pim_Cleanup::OnSelectAll() { m_wndList.CheckAll(); }

void CDlg_Pim_Cleanup::OnUnselectAll() { m_wndList.UncheckAll(); }

void CDlg_Pim_Cleanup::OnInvertSelection() { m_wndList.InvertChecks(); }

void CDlg_Pim_Cleanup::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_Pim_Cleanup::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_Pim_Cleanup::OnCancelButton() { EndDialog(IDCANCEL); }
