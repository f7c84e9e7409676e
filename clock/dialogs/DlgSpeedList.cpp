#include "DlgSpeedList.h"

#include "AppLog.h"
#include "Benchmark.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ce/shell.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_TICK_MS = 250;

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

// The family's dialog gives its texts and menus.
ListToolParts SpeedListParts(int nListID)
{
    return {{nListID, IDC_SPEED_TEST, IDC_SPEED_CLOSE, SB_TEST, SB_CLOSE},
            {IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES},
            {{2, 22, 134, 113, 25}, {2, 20, 180, 71, 48}, {2, 21, 134, 70, 25}},
            {IDT_SPEED_FIRST_TICK, FIRST_TICK_MS},
            {NULL, 0, 0, 0, 0}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSpeedList, CDlgListTool)
    ON_COMMAND(ID_SPEED_TEST_ROW, OnTestSetting)
    ON_COMMAND(ID_SPEED_SET_FAVORITE, OnSetFavorite)
    ON_COMMAND(ID_SPEED_REMOVE_FAVORITE, OnRemoveFavorite)
    ON_COMMAND(ID_SPEED_SELECT, OnSelect)
    ON_COMMAND(ID_SPEED_UNSELECT, OnUnselect)
    ON_COMMAND(ID_SPEED_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_SPEED_UNSELECT_ALL, OnUnselectAll)
    ON_BN_CLICKED(IDC_SPEED_TEST, OnTestTicked)
END_MESSAGE_MAP()

CDlgSpeedList::CDlgSpeedList(UINT nIDTemplate, int nPlatform, CWnd* pParent, int nListID)
    : CDlgListTool(nIDTemplate, pParent, SpeedListParts(nListID), m_lstSpeeds, m_btnTest, m_btnClose),
      m_nPlatform(nPlatform)
{
}

std::wstring CDlgSpeedList::GetTitle() const { return LoadResString(GetTitleId()); }

void CDlgSpeedList::SetUpList()
{
    std::vector<SpeedColumn> columns = GetClockColumns(m_nPlatform);
    m_nClockColumns = int(columns.size());
    const int nResultWidth = GetResultColumnWidth(m_nPlatform);
    columns.insert(
        columns.end(),
        {{IDS_COL_SI, 30}, {IDS_COL_MIPS, nResultWidth}, {IDS_COL_MEMORY, nResultWidth}, {IDS_COL_STATUS, 60}});
    for (int i = 0; i < int(columns.size()); ++i)
        m_lstSpeeds.InsertColumn(i, LoadResString(columns[i].nHeading).c_str(), LVCFMT_RIGHT,
                                 ScaleForScreen(columns[i].nWidth));

    AttachRowImages(m_lstSpeeds);
    SetUpRowList(m_lstSpeeds, this, GetItemMenu(), GetListMenu(), LVS_EX_CHECKBOXES);
    WidenColumnsToTexts(m_lstSpeeds, -1);

    SetFocus();
}

void CDlgSpeedList::FirstFill()
{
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
    OnListFilled();
}

void CDlgSpeedList::AddSpeedRow(DWORD dwSetting, int nRow)
{
    const std::vector<std::wstring> cells = GetClockCells(m_nPlatform, dwSetting);
    m_lstSpeeds.InsertItem(nRow, cells.empty() ? L"" : cells[0].c_str(), SpeedRow::imgUntested);
    for (int i = 1; i < int(cells.size()) && i < m_nClockColumns; ++i)
        m_lstSpeeds.SetItemText(nRow, i, cells[i].c_str());
    DWORD dwSI = 0;
    const std::vector<std::wstring> results = GetResultCells(dwSetting, dwSI);
    const int nImage = dwSI == SI_FAILED ? SpeedRow::imgFailed : dwSI > 0 ? SpeedRow::imgPassed : SpeedRow::imgUntested;
    const UINT nStatus = dwSI == SI_FAILED ? IDS_FAIL : dwSI > 0 ? IDS_PASS : IDS_NOT_TESTED;
    SetRowResults(nRow, nImage, results[0], results[1], results[2], nStatus);
    DWORD dwData = DWORD(nRow + 1);
    if (IsFavorite(dwSetting)) {
        dwData |= SpeedRow::FAVORITE_BIT;
        SetRowImage(nRow, SpeedRow::imgFavorite);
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
    WidenColumnsToTexts(m_lstSpeeds, nRow);
}

void CDlgSpeedList::TestRow(int nRow)
{
    const int n = int(GetRowData(nRow) & ~SpeedRow::FAVORITE_BIT);
    // A setting that hangs the device never comes back here: the next fill
    // finds its crash marker and shows it failed.
    if (!CConfig::Driver().TestSpeedByIndex(n)) {
        AppLogErr(L"CDlgSpeedList::TestRow() Candidate %d could not be tested...", n);
        return;
    }
    SetRowResults(nRow, SpeedRow::imgPassed, FormatText(L"%3.0f", CBenchmark::SystemIndex),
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
        Warn(IDS_CHOOSE_SPEED_FIRST, GetChooseFirstMsgId());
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
    if (!(dwData & SpeedRow::FAVORITE_BIT) && CCorvanta::SetFavoriteSetting(int(dwData & ~SpeedRow::FAVORITE_BIT))) {
        SetRowImage(nRow, SpeedRow::imgFavorite);
        m_lstSpeeds.SetItemData(nRow, dwData | SpeedRow::FAVORITE_BIT);
    }
    FavoritesChanged();
}

void CDlgSpeedList::OnRemoveFavorite()
{
    const int nRow = RequireSelectedRow();
    if (nRow < 0)
        return;
    const DWORD dwData = GetRowData(nRow);
    if ((dwData & SpeedRow::FAVORITE_BIT) && CCorvanta::RemoveFavoriteSetting(int(dwData & ~SpeedRow::FAVORITE_BIT))) {
        SetRowImage(nRow, SpeedRow::imgPassed);
        m_lstSpeeds.SetItemData(nRow, dwData & ~SpeedRow::FAVORITE_BIT);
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
