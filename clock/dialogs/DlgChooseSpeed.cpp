#include "DlgChooseSpeed.h"

#include "CConfig.h"
#include "EngineUI.h"
#include "FavoriteRows.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_FILL_DELAY_MS = 100;
// The choose speed rows carry the favourite's 0-based position.
const int ROW_DATA_BASE = 0;

// The list has no menus.
const ListToolParts kParts = {{IDC_CHOOSE_LIST, IDC_DLG_OK, IDC_DLG_CANCEL, SB_OK, SB_CANCEL},
                              {IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES},
                              {{1, 19, 135, 83, 25}, {1, 19, 181, 37, 48}, {1, 19, 135, 37, 25}},
                              {IDT_SPEED_FIRST_TICK, FIRST_FILL_DELAY_MS},
                              {L"Choose speed", IDS_CHOOSE_SPEED_TITLE, IDS_CHOOSE_SPEED_SUBTITLE, 0, 0}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChooseSpeed, CDlgListTool)
    ON_BN_CLICKED(IDC_CHOOSE_USER_DEFINED, UpdateOkButton)
    ON_BN_CLICKED(IDC_CHOOSE_FASTEST, UpdateOkButton)
    ON_BN_CLICKED(IDC_CHOOSE_SLOWEST, UpdateOkButton)
    ON_NOTIFY(NM_CLICK, IDC_CHOOSE_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_CHOOSE_LIST, OnListDblClick)
    ON_BN_CLICKED(IDC_DLG_OK, OnOk)
END_MESSAGE_MAP()

CDlgChooseSpeed::CDlgChooseSpeed(CWnd* pParent)
    : CDlgListTool(IDD_CHOOSE_SPEED, pParent, kParts, m_lstSpeeds, m_btnOk, m_btnCancel)
{
}

void CDlgChooseSpeed::DoDataExchange(CDataExchange* pDX)
{
    CDlgListTool::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_CHOOSE_USER_DEFINED, m_nSpeedKind);
}

void CDlgChooseSpeed::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, ScreenShape shape)
{
    const int y = shape == shapePortrait ? 102 : 57;
    const int cx = shape == shapeLandscape ? 180 : shape == shapeSquare ? 135 : 134;
    const DWORD dwFont = ListFont();
    const DWORD dwGroupFont = IsHiResScreen() ? 134 : 7;
    items.push_back({IDC_CHOOSE_GROUP, 2, y, cx, 35, 0, NULL, dwGroupFont});
    const int kinds[] = {IDC_CHOOSE_USER_DEFINED, IDC_CHOOSE_FASTEST, IDC_CHOOSE_SLOWEST};
    for (int i = 0; i < 3; ++i)
        items.push_back({kinds[i], 7, y + 6 + 9 * i, 100, 9, 0, NULL, dwFont});
}

void CDlgChooseSpeed::SetUpList()
{
    InsertFavoriteColumns(m_lstSpeeds, FALSE);
    AttachRowImages(m_lstSpeeds);
    SetUpRowList(m_lstSpeeds, this, 0, 0);

    m_nSpeedKind = kindUserDefined;
    m_btnOk.EnableWindow(FALSE);
}

void CDlgChooseSpeed::FillList()
{
    FillFavoriteRows(m_lstSpeeds, ROW_DATA_BASE, FALSE);
    UpdateData(FALSE);
    UpdateOkButton();
}

DWORD CDlgChooseSpeed::GetSelectedSetting()
{
    m_nSI = 0;
    const int nRow = m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return 0;
    const int nPlatform = CConfig::PlatformType;
    if (nPlatform < PLATFORM_PXA25X || nPlatform > PLATFORM_OMAP)
        return 0;
    const int p = FavoriteOfRowData(m_lstSpeeds.GetItemData(nRow), ROW_DATA_BASE);
    if (p < 0)
        return 0;
    m_nSI = int(CConfig::Favorites.dwSI[p]);
    const DWORD dwSetting = CConfig::Favorites.dwSetting[p];
    return nPlatform == PLATFORM_PXA25X ? dwSetting : (dwSetting & ~SpeedRow::FAVORITE_BIT);
}

void CDlgChooseSpeed::UpdateOkButton()
{
    UpdateData(TRUE);
    m_btnOk.EnableWindow(m_nSpeedKind != kindUserDefined || GetSelectedSetting() != 0);
}

void CDlgChooseSpeed::OnOk()
{
    UpdateData(TRUE);
    DWORD dwResult = 0;
    switch (m_nSpeedKind) {
    case kindUserDefined:
        dwResult = GetSelectedSetting();
        break;
    case kindFastest:
        dwResult = APPSPEED_FASTEST;
        m_nSI = 0;
        break;
    case kindSlowest:
        dwResult = APPSPEED_SLOWEST;
        m_nSI = 0;
        break;
    default:
        break;
    }
    if (dwResult == 0)
        return;
    EndDialog(int(dwResult));
}

void CDlgChooseSpeed::OnListClick(NMHDR*, LRESULT* pResult)
{
    UpdateOkButton();
    *pResult = 0;
}

void CDlgChooseSpeed::OnListDblClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }
