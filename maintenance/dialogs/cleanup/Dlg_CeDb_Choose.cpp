#include "Dlg_CeDb_Choose.h"

#include "AppLog.h"
#include "CeDatabase.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

namespace {

enum { eColDatabase, eColRecords, eColSize, eColFile };

const ModuleDlg::ListIcon kIcons[] = {
    {IDI_CEDB_DB_LO, IDI_CEDB_DB_HI, L"database"},
    {IDI_CEDB_DB2_LO, IDI_CEDB_DB2_HI, L"database"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CeDb_Choose, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_COMMAND(ID_CEDB_DELETE_DB, OnDeleteDatabase)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_CEDB_LIST, OnListChanged)
    ON_NOTIFY(NM_CLICK, IDC_CEDB_LIST, OnListClick)
    ON_NOTIFY(NM_SETFOCUS, IDC_CEDB_LIST, OnListFocus)
END_MESSAGE_MAP()

CDlg_CeDb_Choose::CDlg_CeDb_Choose() : CDialog(IDD_CEDB_CHOOSE, NULL), m_bFilled(FALSE) {}

void CDlg_CeDb_Choose::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CEDB_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_CeDb_Choose::OnInitDialog()
{
    AppLogTrace(L"CDlg_CeDb_Choose::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_CEDB_DB_LO, IDI_CEDB_DB_HI,
                          {{IDC_CEDB_LIST, 3, 21, 155, 134, 0, NULL, 0}}, {{IDC_CEDB_LIST, 3, 21, 208, 84, 0, NULL, 0}},
                          {{IDC_CEDB_LIST, 3, 21, 155, 84, 0, NULL, 0}}, &header);
    SetWindowText(LoadResString(IDS_CEDB_TITLE));
    BOOL bHiRes = IsHiResScreen();
    const struct {
        UINT nText;
        int nWidthLo, nWidthHi, nFormat;
    } columns[] = {{IDS_CEDB_COL_DATABASE, 110, 220, LVCFMT_LEFT},
                   {IDS_CEDB_COL_RECORDS, 50, 100, LVCFMT_RIGHT},
                   {IDS_CEDB_COL_SIZE, 70, 140, LVCFMT_RIGHT},
                   {IDS_CEDB_COL_FILE, 100, 200, LVCFMT_LEFT}};
    for (int c = 0; c < 4; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), columns[c].nFormat,
                               bHiRes ? columns[c].nWidthHi : columns[c].nWidthLo);
    m_wndList.SetColumnType(eColRecords, eColInteger);
    m_wndList.SetColumnType(eColSize, eColInteger);
    ModuleDlg::AddListIcons(m_wndList, kIcons, 2);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_CEDB_CHOOSE, 0);
    m_wndList.SetNotifyWnd(this);
    m_btnNext.EnableWindow(FALSE);
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_CeDb_Choose::OnInitDialog()");
    return FALSE;
}

void CDlg_CeDb_Choose::OnPaint()
{
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_CEDB_TITLE), LoadResString(IDS_CEDB_CHOOSE_SUBTITLE),
                          FALSE);
    if (!m_bFilled) {
        m_bFilled = TRUE;
        FillList();
    }
}

void CDlg_CeDb_Choose::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CeDb_Choose::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

// Volume files of the root folder only; a folder named "*.vol" is no volume.
void CDlg_CeDb_Choose::FillList()
{
    AppLogTrace(L"CDlg_CeDb_Choose::FillList()...");
    BeginWaitCursor();
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(L"\\*.vol", &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            CString strVolume = CString(L"\\") + fd.cFileName;
            AddVolume(strVolume);
        } while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    EndWaitCursor();
    TakeSelection();
    AppLogTrace(L"CDlg_CeDb_Choose::FillList()");
}

void CDlg_CeDb_Choose::AddVolume(LPCWSTR pszVolume)
{
    CCeDatabase db;
    // Browsing opens existing volumes only; a file that is not one is named in the log.
    if (!db.MountVolume(pszVolume)) {
        DWORD dwError = GetLastError();
        AppLogWarn(L"  Volume %s cannot be mounted: %s", pszVolume, (LPCWSTR)FormatSystemError(dwError));
        return;
    }
    if (db.FindFirstDatabase(0)) {
        while (db.FindNextDatabaseName()) {
            if (db.m_strFoundName.IsEmpty())
                continue;
            int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), db.m_strFoundName, 0);
            CEOIDINFO info = {};
            DWORD dwSize = 0;
            // A database whose information cannot be read ends this volume's listing.
            if (!db.GetDatabaseInfo(info, dwSize))
                break;
            m_wndList.SetItemData(nRow, db.m_oid);
            CString str;
            str.Format(L"%d", (int)info.infDatabase.wNumRecords);
            m_wndList.SetItemText(nRow, eColRecords, str);
            str.Format(L"%d %s", (int)dwSize, (LPCWSTR)LoadResString(dwSize == 1 ? IDS_CEDB_BYTE : IDS_CEDB_BYTES));
            m_wndList.SetItemText(nRow, eColSize, str);
            m_wndList.SetItemText(nRow, eColFile, pszVolume);
        }
    }
    db.Close();
    db.UnmountVolume();
}

void CDlg_CeDb_Choose::TakeSelection()
{
    int nRow = m_wndList.GetSelectedItem();
    if (nRow >= 0) {
        m_strDatabase = m_wndList.GetItemText(nRow, eColDatabase);
        m_strVolume = m_wndList.GetItemText(nRow, eColFile);
    } else {
        m_strDatabase.Empty();
        m_strVolume.Empty();
    }
    // A row listed by name only has no volume to open it in.
    m_btnNext.EnableWindow(!m_strDatabase.IsEmpty() && !m_strVolume.IsEmpty());
}

void CDlg_CeDb_Choose::GetSelection(CString& strDatabase, CString& strVolume) const
{
    strDatabase = m_strDatabase;
    strVolume = m_strVolume;
}

void CDlg_CeDb_Choose::OnListChanged(NMHDR*, LRESULT* pResult)
{
    TakeSelection();
    *pResult = 0;
}

void CDlg_CeDb_Choose::OnListClick(NMHDR*, LRESULT* pResult)
{
    TakeSelection();
    *pResult = 0;
}

void CDlg_CeDb_Choose::OnListFocus(NMHDR*, LRESULT* pResult)
{
    TakeSelection();
    *pResult = 0;
}

void CDlg_CeDb_Choose::OnDeleteDatabase()
{
    int nRow = m_wndList.GetSelectedItem();
    if (nRow < 0 || m_wndList.GetItemCount() == 0)
        return;
    CString strName = m_wndList.GetItemText(nRow, eColDatabase);
    CString strVolume = m_wndList.GetItemText(nRow, eColFile);
    CEOID oid = (CEOID)m_wndList.GetItemData(nRow);
    CCeDatabase db;
    if (!strVolume.IsEmpty())
        db.MountVolume(strVolume);
    if (MsgBoxConfirmWarning(LoadResString(IDS_CEDB_DELETE_DB, (LPCWSTR)strName, (unsigned)oid),
                             LoadResString(IDS_CEDB_DELETE_DB_TITLE), LoadResString(IDS_CEDB_DELETE_DB_SUBTITLE),
                             0) == IDYES) {
        db.m_oid = oid;
        if (db.DeleteDatabase()) {
            MsgBoxInfo(LoadResString(IDS_CEDB_DB_DELETED, (LPCWSTR)strName, (unsigned)oid),
                       LoadResString(IDS_CEDB_DB_DELETED_TITLE), LoadResString(IDS_CEDB_DB_DELETED_SUBTITLE));
            m_wndList.DeleteItem(nRow);
            TakeSelection();
        } else {
            DWORD dwError = GetLastError();
            MsgBoxWarning(LoadResString(IDS_CEDB_DB_FAILED, (LPCWSTR)strName, (unsigned)oid,
                                        (LPCWSTR)GetSystemErrorText(dwError)),
                          LoadResString(IDS_CEDB_DB_FAILED_TITLE), LoadResString(IDS_CEDB_DB_FAILED_SUBTITLE));
        }
        db.m_oid = 0;
    }
    if (!strVolume.IsEmpty())
        db.UnmountVolume();
}

void CDlg_CeDb_Choose::OnNext()
{
    TakeSelection();
    if (m_strDatabase.IsEmpty())
        return;
    EndDialog(MODULE_END_NEXT);
}

void CDlg_CeDb_Choose::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CeDb_Choose::OnCancelButton() { EndDialog(IDCANCEL); }
