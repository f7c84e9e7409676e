#include "Dlg_CeDb_Records.h"

#include "AppLog.h"
#include "CleanupDlgsRes.h"
#include "ModuleDlgFrame.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "SystemError.h"

#include "ce/shell.h"

namespace {

enum { eColId, eColDescription, eColType, eColValue };

const ModuleDlg::ListIcon kIcons[] = {{IDI_CEDB_PROP_LO, IDI_CEDB_PROP_HI, L"property"}};

// The navigation buttons with their icons (low, high resolution).
struct NAVBUTTON {
    int nId;
    WORD wIconLo, wIconHi;
} const kNavButtons[] = {
    {IDC_CEDB_FIRST, IDI_CEDB_FIRST_LO, IDI_CEDB_FIRST_HI}, {IDC_CEDB_PREV, IDI_CEDB_PREV_LO, IDI_CEDB_PREV_HI},
    {IDC_CEDB_GOTO, IDI_CEDB_GOTO_LO, IDI_CEDB_GOTO_HI},    {IDC_CEDB_NEXT, IDI_CEDB_NEXT_LO, IDI_CEDB_NEXT_HI},
    {IDC_CEDB_LAST, IDI_CEDB_LAST_LO, IDI_CEDB_LAST_HI},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CeDb_Records, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_CEDB_FIRST, OnFirst)
    ON_BN_CLICKED(IDC_CEDB_PREV, OnPrevious)
    ON_BN_CLICKED(IDC_CEDB_NEXT, OnNextRecord)
    ON_BN_CLICKED(IDC_CEDB_LAST, OnLast)
    ON_BN_CLICKED(IDC_CEDB_GOTO, OnGoTo)
    ON_COMMAND(ID_CEDB_VIEW_FIRST, OnFirst)
    ON_COMMAND(ID_CEDB_VIEW_PREV, OnPrevious)
    ON_COMMAND(ID_CEDB_VIEW_NEXT, OnNextRecord)
    ON_COMMAND(ID_CEDB_VIEW_LAST, OnLast)
    ON_COMMAND(ID_CEDB_DELETE_RECORD, OnDeleteRecord)
    ON_EN_SETFOCUS(IDC_CEDB_RECNO, OnRecordNumberFocus)
END_MESSAGE_MAP()

CDlg_CeDb_Records::CDlg_CeDb_Records()
    : CDialog(IDD_CEDB_RECORDS, NULL),
      m_bOpen(FALSE),
      m_bPainted(FALSE),
      m_nCurrent(0),
      m_nRecords(0),
      m_nProps(0)
{
}

void CDlg_CeDb_Records::SetDatabase(LPCWSTR pszDatabase, LPCWSTR pszVolume)
{
    m_strDatabase = pszDatabase ? pszDatabase : L"";
    m_strVolume = pszVolume ? pszVolume : L"";
}

void CDlg_CeDb_Records::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CEDB_LIST, m_wndList);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
    DDX_Control(pDX, IDC_CEDB_FIRST, m_btnFirst);
    DDX_Control(pDX, IDC_CEDB_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_CEDB_GOTO, m_btnGoTo);
    DDX_Control(pDX, IDC_CEDB_NEXT, m_btnNextRecord);
    DDX_Control(pDX, IDC_CEDB_LAST, m_btnLast);
}

BOOL CDlg_CeDb_Records::OnInitDialog()
{
    AppLogTrace(L"CDlg_CeDb_Records::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, IDI_CEDB_DB_LO, IDI_CEDB_DB_HI,
                          {
                              {IDC_CEDB_LIST, 3, 21, 155, 116, 0, NULL, 0},
                              {IDC_CEDB_FIRST, 3, 140, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_PREV, 25, 140, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_RECNO, 48, 141, 42, 13, 0, NULL, 0},
                              {IDC_CEDB_GOTO, 93, 140, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_NEXT, 116, 140, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_LAST, 138, 140, 20, 15, 0, NULL, 0},
                          },
                          {
                              {IDC_CEDB_LIST, 3, 21, 208, 66, 0, NULL, 0},
                              {IDC_CEDB_FIRST, 3, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_PREV, 25, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_RECNO, 48, 91, 42, 13, 0, NULL, 0},
                              {IDC_CEDB_GOTO, 93, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_NEXT, 116, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_LAST, 138, 90, 20, 15, 0, NULL, 0},
                          },
                          {
                              {IDC_CEDB_LIST, 3, 21, 155, 66, 0, NULL, 0},
                              {IDC_CEDB_FIRST, 3, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_PREV, 25, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_RECNO, 48, 91, 42, 13, 0, NULL, 0},
                              {IDC_CEDB_GOTO, 93, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_NEXT, 116, 90, 20, 15, 0, NULL, 0},
                              {IDC_CEDB_LAST, 138, 90, 20, 15, 0, NULL, 0},
                          },
                          &header);
    BOOL bHiRes = IsHiResScreen();
    const struct {
        UINT nText;
        int nWidthLo, nWidthHi, nFormat;
    } columns[] = {{IDS_CEDB_COL_ID, 60, 120, LVCFMT_LEFT},
                   {IDS_CEDB_COL_DESCRIPTION, 60, 120, LVCFMT_LEFT},
                   {IDS_CEDB_COL_TYPE, 40, 80, LVCFMT_RIGHT},
                   {IDS_CEDB_COL_VALUE, 70, 140, LVCFMT_RIGHT}};
    for (int c = 0; c < 4; ++c)
        m_wndList.InsertColumn(c, LoadResString(columns[c].nText), columns[c].nFormat,
                               bHiRes ? columns[c].nWidthHi : columns[c].nWidthLo);
    ModuleDlg::AddListIcons(m_wndList, kIcons, 1);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_wndList.SetAutoSizeColumns(FALSE);
    m_wndList.SetRowColors(TRUE);
    m_wndList.SetContextMenus(IDM_CEDB_RECORDS, IDM_CEDB_RECORDS);
    m_wndList.SetNotifyWnd(this);
    // The buttons show their icons where the program has them, beside their captions.
    CFlatButton* const buttons[] = {&m_btnFirst, &m_btnPrev, &m_btnGoTo, &m_btnNextRecord, &m_btnLast};
    for (size_t k = 0; k < sizeof(kNavButtons) / sizeof(kNavButtons[0]); ++k) {
        const NAVBUTTON& b = kNavButtons[k];
        WORD wIcon = bHiRes ? b.wIconHi : b.wIconLo;
        if (!FindResourceW(AfxGetResourceHandle(), MAKEINTRESOURCEW(wIcon), (LPCWSTR)RT_GROUP_ICON))
            continue;
        CFlatButton* pButton = buttons[k];
        DWORD dwSide = bHiRes ? 32 : 16;
        pButton->SetIcons(wIcon, dwSide, dwSide, wIcon, dwSide, dwSide, wIcon, dwSide, dwSide);
    }
    SetWindowText(LoadResString(IDS_CEDB_RECORDS_TITLE, (LPCWSTR)m_strDatabase));
    EnableNavigation();
    m_btnCancel.SetFocus();
    AppLogTrace(L"CDlg_CeDb_Records::OnInitDialog()");
    return FALSE;
}

void CDlg_CeDb_Records::OnPaint()
{
    if (!m_bPainted) {
        m_bPainted = TRUE;
        OpenDatabase();
        ShowRecord(0);
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_CEDB_RECORDS_TITLE, (LPCWSTR)m_strDatabase),
                          LoadResString(IDS_CEDB_RECORDS_SUBTITLE, m_nCurrent + 1, m_nRecords), FALSE);
}

void CDlg_CeDb_Records::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CeDb_Records::OnDestroy()
{
    if (m_bOpen) {
        m_db.Close();
        m_bOpen = FALSE;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

// A volume, database or count that cannot be had leaves the page empty.
void CDlg_CeDb_Records::OpenDatabase()
{
    m_bOpen = FALSE;
    m_nRecords = 0;
    if (!m_db.MountVolume(m_strVolume)) {
        AppLogWarn(L"  Volume %s cannot be mounted: %s", (LPCWSTR)m_strVolume,
                   (LPCWSTR)FormatSystemError(GetLastError()));
        return;
    }
    if (!m_db.Open(m_strDatabase)) {
        AppLogWarn(L"  Database %s cannot be opened: %s", (LPCWSTR)m_strDatabase,
                   (LPCWSTR)FormatSystemError(GetLastError()));
        return;
    }
    CEOIDINFO info = {};
    DWORD dwSize = 0;
    if (!m_db.GetDatabaseInfo(info, dwSize))
        return;
    m_nRecords = info.infDatabase.wNumRecords;
    m_bOpen = TRUE;
}

void CDlg_CeDb_Records::EnableNavigation()
{
    BOOL bEnable = CanNavigate();
    for (const NAVBUTTON& b : kNavButtons)
        GetDlgItem(b.nId)->EnableWindow(bEnable);
    GetDlgItem(IDC_CEDB_RECNO)->EnableWindow(bEnable);
}

void CDlg_CeDb_Records::ShowRecord(int nIndex)
{
    m_wndList.DeleteAllItems();
    m_nProps = 0;
    if (m_bOpen) {
        DWORD dwIndex = 0;
        if (m_db.Seek(CEDB_SEEK_BEGINNING, (DWORD)nIndex, &dwIndex) != 0) {
            m_nCurrent = (int)dwIndex;
            CString str;
            str.Format(L"%d", m_nCurrent + 1);
            SetDlgItemText(IDC_CEDB_RECNO, str);
            if (m_db.ReadRecord(m_props)) {
                const CEPROPVAL* pProps = m_props.GetProps();
                m_nProps = m_props.GetPropCount();
                for (int k = 0; k < m_nProps; ++k) {
                    str.Format(L"0x%04x", (unsigned)HIWORD(pProps[k].propid));
                    int nRow = m_wndList.InsertItem(m_wndList.GetItemCount(), str, 0);
                    m_wndList.SetItemText(nRow, eColDescription, L"???");
                    CString strType, strValue;
                    GetCeTypeName(TypeFromPropID(pProps[k].propid), strType);
                    m_wndList.SetItemText(nRow, eColType, strType);
                    if (m_props.GetPropText(k, strValue))
                        m_wndList.SetItemText(nRow, eColValue, strValue);
                }
            }
        }
    }
    EnableNavigation();
    CRect rc;
    GetClientRect(&rc);
    int nScale = IsHiResScreen() ? 2 : 1;
    CRect rcCounter(rc.right - 114 * nScale, rc.top + 18 * nScale, rc.right - 34 * nScale, rc.top + 29 * nScale);
    InvalidateRect(&rcCounter, FALSE);
}

void CDlg_CeDb_Records::OnFirst()
{
    if (CanNavigate())
        ShowRecord(0);
}

void CDlg_CeDb_Records::OnPrevious()
{
    if (CanNavigate() && m_nCurrent > 0)
        ShowRecord(m_nCurrent - 1);
}

void CDlg_CeDb_Records::OnNextRecord()
{
    if (CanNavigate() && m_nCurrent < m_nRecords - 1)
        ShowRecord(m_nCurrent + 1);
}

void CDlg_CeDb_Records::OnLast()
{
    if (CanNavigate() && m_nCurrent != m_nRecords - 1)
        ShowRecord(m_nRecords - 1);
}

void CDlg_CeDb_Records::OnGoTo()
{
    if (!CanNavigate())
        return;
    CString str;
    GetDlgItemText(IDC_CEDB_RECNO, str);
    int nNumber = _wtoi(str);
    int nIndex = nNumber == 0 ? 0 : nNumber - 1;
    if (nIndex < 0 || nIndex > m_nRecords - 1)
        nIndex = m_nRecords - 1;
    ShowRecord(nIndex);
}

void CDlg_CeDb_Records::OnRecordNumberFocus() { SHSipPreference(m_hWnd, SIP_UP); }

void CDlg_CeDb_Records::OnDeleteRecord()
{
    if (!m_bOpen)
        return;
    DWORD dwIndex = 0;
    CEOID oid = m_db.Seek(CEDB_SEEK_BEGINNING, (DWORD)m_nCurrent, &dwIndex);
    if (m_wndList.GetItemCount() == 0 || m_wndList.GetSelectedItem() < 0 || oid == 0)
        return;
    if (MsgBoxConfirmWarning(
            LoadResString(IDS_CEDB_DELETE_RECORD, m_nCurrent + 1, (unsigned)oid, (LPCWSTR)m_strDatabase),
            LoadResString(IDS_CEDB_DELETE_RECORD_TITLE), LoadResString(IDS_CEDB_DELETE_RECORD_SUBTITLE), 0) != IDYES)
        return;
    if (!m_db.DeleteRecord(oid)) {
        DWORD dwError = GetLastError();
        MsgBoxWarning(LoadResString(IDS_CEDB_RECORD_FAILED, m_nCurrent + 1, (unsigned)oid, (LPCWSTR)m_strDatabase,
                                    (LPCWSTR)GetSystemErrorText(dwError)),
                      LoadResString(IDS_CEDB_RECORD_FAILED_TITLE), LoadResString(IDS_CEDB_RECORD_FAILED_SUBTITLE));
        return;
    }
    MsgBoxInfo(LoadResString(IDS_CEDB_RECORD_DELETED, m_nCurrent + 1, (unsigned)oid, (LPCWSTR)m_strDatabase),
               LoadResString(IDS_CEDB_RECORD_DELETED_TITLE), LoadResString(IDS_CEDB_RECORD_DELETED_SUBTITLE));
    if (m_nRecords > 0)
        --m_nRecords;
    if (m_nCurrent > 0)
        --m_nCurrent;
    ShowRecord(m_nCurrent);
}

void CDlg_CeDb_Records::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_CeDb_Records::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CeDb_Records::OnCancelButton() { EndDialog(IDCANCEL); }
