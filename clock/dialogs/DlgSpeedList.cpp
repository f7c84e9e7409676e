#include "DlgSpeedList.h"

#include "AppLog.h"
#include "Benchmark.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "ce/shell.h"
#include "ui/ScreenModes.h"
#include "ui/StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_TICK_MS = 250;

// Icons of the row images in image order: low and high resolution.
const UINT kRowIcons[][2] = {
    {IDI_ROW_PASS, IDI_ROW_PASS_HIRES},
    {IDI_ROW_FAIL, IDI_ROW_FAIL_HIRES},
    {IDI_ROW_UNTESTED, IDI_ROW_UNTESTED_HIRES},
    {IDI_ROW_FAVORITE, IDI_ROW_FAVORITE_HIRES},
};

int Warn(UINT nText, DWORD dwMsgId)
{
    return EngineMessage(dwMsgId, LoadResString(IDS_WARNING), LoadResString(nText), MB_OK | MB_ICONWARNING);
}

BOOL IsFavorite(DWORD dwSetting)
{
    const DWORD dwMask = SettingCompareMask(CConfig::PlatformType);
    for (int i = 0; i < CConfig::Favorites.nCount; ++i)
        if ((CConfig::Favorites.dwSetting[i] & dwMask) == (dwSetting & dwMask))
            return TRUE;
    return FALSE;
}

// A stored benchmark value; absent reads as 0.
DWORD StoredValue(const std::wstring& strName)
{
    DWORD dw = 0;
    RegHelper::GetProfileDWORD(dw, strName.c_str(), 0);
    return dw;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSpeedList, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_COMMAND(ID_SPEED_TEST_ROW, OnTestSetting)
    ON_COMMAND(ID_SPEED_SET_FAVORITE, OnSetFavorite)
    ON_COMMAND(ID_SPEED_REMOVE_FAVORITE, OnRemoveFavorite)
    ON_COMMAND(ID_SPEED_SELECT, OnSelect)
    ON_COMMAND(ID_SPEED_UNSELECT, OnUnselect)
    ON_COMMAND(ID_SPEED_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_SPEED_UNSELECT_ALL, OnUnselectAll)
    ON_BN_CLICKED(IDC_SPEED_TEST, OnTestTicked)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
    ON_NOTIFY(NM_RCLICK, IDC_SPEED_LIST, OnListContextMenu)
    ON_NOTIFY(GN_CONTEXTMENU, IDC_SPEED_LIST, OnListContextMenu)
END_MESSAGE_MAP()

CDlgSpeedList::CDlgSpeedList(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CDlgSpeedList::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPEED_LIST, m_lstSpeeds);
    DDX_Control(pDX, IDC_SPEED_TEST, m_btnTest);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
}

BOOL CDlgSpeedList::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DWORD dwListFont = IsHiResScreen() ? 6 : 7;
    const LAYOUTITEM kPortrait[] = {
        {IDC_SPEED_LIST, 2, 22, 134, 113, 0, NULL, dwListFont},
        {IDC_SPEED_TEST, 25, 139, 43, 13, SB_TEST, &m_btnTest, 0x88},
        {IDC_SPEED_CLOSE, 71, 139, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    const LAYOUTITEM kLandscape[] = {
        {IDC_SPEED_LIST, 2, 20, 180, 71, 0, NULL, dwListFont},
        {IDC_SPEED_TEST, 48, 94, 43, 13, SB_TEST, &m_btnTest, 0x88},
        {IDC_SPEED_CLOSE, 94, 94, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    const LAYOUTITEM kSquare[] = {
        {IDC_SPEED_LIST, 2, 21, 134, 70, 0, NULL, dwListFont},
        {IDC_SPEED_TEST, 25, 94, 43, 13, SB_TEST, &m_btnTest, 0x88},
        {IDC_SPEED_CLOSE, 71, 94, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, kPortrait, kLandscape, NULL, NULL,
                  kSquare);

    std::vector<Column> columns = GetClockColumns();
    m_nClockColumns = int(columns.size());
    const int nResultWidth = GetResultColumnWidth();
    columns.insert(
        columns.end(),
        {{IDS_COL_SI, 30}, {IDS_COL_MIPS, nResultWidth}, {IDS_COL_MEMORY, nResultWidth}, {IDS_COL_STATUS, 60}});
    for (int i = 0; i < int(columns.size()); ++i)
        m_lstSpeeds.InsertColumn(i, LoadResString(columns[i].nHeading).c_str(), LVCFMT_RIGHT,
                                 ScaleForScreen(columns[i].nWidth));

    const int nIconSize = IsHiResScreen() ? 32 : 16;
    HIMAGELIST hImages = ImageList_Create(nIconSize, nIconSize, ILC_COLOR32 | ILC_MASK, 4, 0);
    for (const UINT* icons : kRowIcons) {
        HICON hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(icons[IsHiResScreen() ? 1 : 0]),
                                          IMAGE_ICON, nIconSize, nIconSize, 0);
        ImageList_AddIcon(hImages, hIcon);
        DestroyIcon(hIcon);
    }
    // The list owns the image list (no LVS_SHAREIMAGELISTS) and frees it.
    m_lstSpeeds.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)hImages);
    m_lstSpeeds.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                            LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES);
    m_lstSpeeds.SendMessage(LVM_SETBKCOLOR, 0, 0xFFFFFF);
    m_lstSpeeds.SendMessage(LVM_SETTEXTBKCOLOR, 0, 0xFFFFFF);

    SetFocus();
    m_btnClose.SetFocus();
    m_nTimer = SetTimer(IDT_SPEED_FIRST_TICK, FIRST_TICK_MS, NULL);
    return FALSE;
}

void CDlgSpeedList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SPEED_FIRST_TICK) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_nTimer);
    m_nTimer = 0;
    if (CConfig::Favorites.nCount == 0)
        Warn(IDS_NOTICE_SPEED_LIST, MSGID_SPEED_LIST_NOTICE);
    FillSpeedList();
}

void CDlgSpeedList::FillSpeedList()
{
    m_lstSpeeds.DeleteAllItems();
    const int nCount = BuildCandidates();
    AppLogInfo(L"CDlgSpeedList::FillSpeedList() %d candidate settings...", nCount);
    if (nCount <= 0)
        return;
    corvanta::BeginWaitCursor();
    IClockDriver& driver = CConfig::Driver();
    for (int i = 0; i < nCount; ++i) {
        DWORD dwSetting = 0;
        if (driver.GetCandidate(i + 1, dwSetting))
            AddSpeedRow(dwSetting, i);
    }
    corvanta::EndWaitCursor();
}

void CDlgSpeedList::AddSpeedRow(DWORD dwSetting, int nRow)
{
    IClockDriver& driver = CConfig::Driver();
    const std::wstring strKey = driver.GetSpeedKey(dwSetting);
    const DWORD dwSI = StoredValue(strKey);
    const std::vector<std::wstring> cells = GetClockCells(dwSetting);
    m_lstSpeeds.InsertItem(nRow, cells.empty() ? L"" : cells[0].c_str(), imgUntested);
    for (int i = 1; i < int(cells.size()) && i < m_nClockColumns; ++i)
        m_lstSpeeds.SetItemText(nRow, i, cells[i].c_str());
    const std::wstring strNA = LoadResString(IDS_NA);
    if (dwSI == SI_FAILED)
        SetRowResults(nRow, imgFailed, strNA, strNA, strNA, IDS_FAIL);
    else if (dwSI > 0) {
        // A missing MIPS or memory value reads "N/A" beside the stored SI.
        DWORD dwInt = 0, dwMem = 0;
        const BOOL bInt = RegHelper::QueryProfileDWORD(dwInt, (strKey + L"[INT]").c_str());
        const BOOL bMem = RegHelper::QueryProfileDWORD(dwMem, (strKey + L"[MEM]").c_str());
        SetRowResults(nRow, imgPassed, FormatText(L"%3d", int(dwSI)), bInt ? FormatText(L"%3d", int(dwInt)) : strNA,
                      bMem ? FormatText(L"%3d", int(dwMem)) : strNA, IDS_PASS);
    } else
        SetRowResults(nRow, imgUntested, strNA, strNA, strNA, IDS_NOT_TESTED);
    DWORD dwData = DWORD(nRow + 1);
    if (IsFavorite(dwSetting)) {
        dwData |= FAVORITE_BIT;
        SetRowImage(nRow, imgFavorite);
    }
    m_lstSpeeds.SetItemData(nRow, dwData);
}

void CDlgSpeedList::SetRowResults(int nRow, int nImage, const std::wstring& strSI, const std::wstring& strMIPS,
                                  const std::wstring& strMemory, UINT nStatus)
{
    SetRowImage(nRow, nImage);
    m_lstSpeeds.SetItemText(nRow, m_nClockColumns, strSI.c_str());
    m_lstSpeeds.SetItemText(nRow, m_nClockColumns + 1, strMIPS.c_str());
    m_lstSpeeds.SetItemText(nRow, m_nClockColumns + 2, strMemory.c_str());
    m_lstSpeeds.SetItemText(nRow, m_nClockColumns + 3, LoadResString(nStatus).c_str());
}

void CDlgSpeedList::TestRow(int nRow)
{
    const int n = int(GetRowData(nRow) & ~FAVORITE_BIT);
    // A setting that hangs the device never comes back here: the next fill
    // finds its crash marker and shows it failed.
    if (!CConfig::Driver().TestSpeedByIndex(n)) {
        AppLogErr(L"CDlgSpeedList::TestRow() Candidate %d could not be tested...", n);
        return;
    }
    SetRowResults(nRow, imgPassed, FormatText(L"%3.0f", CBenchmark::SystemIndex),
                  FormatText(L"%3.0f", CBenchmark::IntegerIndex), FormatText(L"%3.0f", CBenchmark::MemoryIndex),
                  IDS_PASS);
    m_lstSpeeds.SetCheck(nRow, FALSE);
}

void CDlgSpeedList::TestTickedRows()
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (IsRowTicked(i))
            TestRow(i);
}

int CDlgSpeedList::GetSelectedRow() const { return m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED); }

int CDlgSpeedList::RequireSelectedRow()
{
    const int nRow = GetSelectedRow();
    if (nRow < 0)
        Warn(IDS_CHOOSE_SPEED_FIRST, MSGID_CHOOSE_SPEED_FIRST);
    return nRow;
}

std::wstring CDlgSpeedList::GetCellText(int nRow, int nColumn) const
{
    return std::wstring(m_lstSpeeds.GetItemText(nRow, nColumn));
}

void CDlgSpeedList::SetRowImage(int nRow, int nImage)
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    item.iImage = nImage;
    m_lstSpeeds.SetItem(&item);
}

int CDlgSpeedList::GetRowImage(int nRow) const
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nRow;
    m_lstSpeeds.SendMessage(LVM_GETITEMW, 0, (LPARAM)&item);
    return item.iImage;
}

void CDlgSpeedList::FavoritesChanged() { CCorvanta::RefreshMainWindow(); }

void CDlgSpeedList::OnTestSetting()
{
    const int nRow = RequireSelectedRow();
    if (nRow >= 0)
        TestRow(nRow);
}

void CDlgSpeedList::OnTestTicked() { TestTickedRows(); }

void CDlgSpeedList::OnSetFavorite()
{
    const int nRow = RequireSelectedRow();
    if (nRow < 0)
        return;
    const DWORD dwData = GetRowData(nRow);
    if (!(dwData & FAVORITE_BIT) && CCorvanta::SetFavoriteSetting(int(dwData & ~FAVORITE_BIT))) {
        SetRowImage(nRow, imgFavorite);
        m_lstSpeeds.SetItemData(nRow, dwData | FAVORITE_BIT);
    }
    FavoritesChanged();
}

void CDlgSpeedList::OnRemoveFavorite()
{
    const int nRow = RequireSelectedRow();
    if (nRow < 0)
        return;
    const DWORD dwData = GetRowData(nRow);
    if ((dwData & FAVORITE_BIT) && CCorvanta::RemoveFavoriteSetting(int(dwData & ~FAVORITE_BIT))) {
        SetRowImage(nRow, imgPassed);
        m_lstSpeeds.SetItemData(nRow, dwData & ~FAVORITE_BIT);
    }
    FavoritesChanged();
}

void CDlgSpeedList::OnSelect()
{
    const int nRow = RequireSelectedRow();
    if (nRow >= 0)
        m_lstSpeeds.SetCheck(nRow, TRUE);
}

void CDlgSpeedList::OnUnselect()
{
    const int nRow = RequireSelectedRow();
    if (nRow >= 0)
        m_lstSpeeds.SetCheck(nRow, FALSE);
}

void CDlgSpeedList::TickAll(BOOL bTick)
{
    for (int i = 0; i < GetRowCount(); ++i)
        m_lstSpeeds.SetCheck(i, bTick);
}

void CDlgSpeedList::OnSelectAll() { TickAll(TRUE); }

void CDlgSpeedList::OnUnselectAll() { TickAll(FALSE); }

void CDlgSpeedList::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgSpeedList::OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 1;
    (void)pNMHDR;
    POINT pt = {};
    GetCursorPos(&pt);
    POINT ptList = pt;
    m_lstSpeeds.ScreenToClient(&ptList);
    LVHITTESTINFO hti = {};
    hti.pt = ptList;
    const int nItem = (int)m_lstSpeeds.SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    HMENU hMenu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nItem >= 0 ? GetItemMenu() : GetListMenu()));
    if (!hMenu)
        return;
    const UINT nCmd = (UINT)TrackPopupMenu(GetSubMenu(hMenu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, pt.x,
                                           pt.y, 0, m_hWnd, NULL);
    DestroyMenu(hMenu);
    if (nCmd)
        SendMessage(WM_COMMAND, MAKEWPARAM(nCmd, 0), 0);
}

void CDlgSpeedList::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_SPEEDS_TITLE).c_str(), GetSubtitle().c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgSpeedList::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgSpeedList::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
