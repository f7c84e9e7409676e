#include "DlgChooseSpeed.h"

#include "CConfig.h"
#include "EngineUI.h"
#include "FavoriteRows.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ui/ScreenModes.h"
#include "ui/StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_FILL_DELAY_MS = 100;
// The choose speed rows carry the favourite's 0-based position.
const int ROW_DATA_BASE = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChooseSpeed, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_CHOOSE_USER_DEFINED, UpdateOkButton)
    ON_BN_CLICKED(IDC_CHOOSE_FASTEST, UpdateOkButton)
    ON_BN_CLICKED(IDC_CHOOSE_SLOWEST, UpdateOkButton)
    ON_NOTIFY(NM_CLICK, IDC_CHOOSE_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_CHOOSE_LIST, OnListDblClick)
    ON_BN_CLICKED(IDC_DLG_OK, OnOk)
    ON_BN_CLICKED(IDC_DLG_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlgChooseSpeed::CDlgChooseSpeed(CWnd* pParent) : CDialog(IDD_CHOOSE_SPEED, pParent) {}

void CDlgChooseSpeed::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DLG_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_DLG_OK, m_btnOk);
    DDX_Control(pDX, IDC_CHOOSE_LIST, m_lstSpeeds);
    DDX_Radio(pDX, IDC_CHOOSE_USER_DEFINED, m_nSpeedKind);
}

BOOL CDlgChooseSpeed::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Choose speed");
    const BOOL bHiRes = IsHiResScreen();
    const DWORD dwFont = bHiRes ? 6 : 7;
    const DWORD dwGroupFont = bHiRes ? 134 : 7;
    const LAYOUTITEM kPortrait[] = {
        {IDC_CHOOSE_LIST, 1, 19, 135, 83, 0, NULL, dwFont},
        {IDC_CHOOSE_GROUP, 2, 102, 134, 35, 0, NULL, dwGroupFont},
        {IDC_CHOOSE_USER_DEFINED, 7, 108, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_FASTEST, 7, 117, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_SLOWEST, 7, 126, 100, 9, 0, NULL, dwFont},
        {IDC_DLG_OK, 25, 139, 43, 13, SB_OK, &m_btnOk, 0x88},
        {IDC_DLG_CANCEL, 71, 139, 43, 13, SB_CANCEL, &m_btnCancel, 0x88},
        {0},
    };
    const LAYOUTITEM kLandscape[] = {
        {IDC_CHOOSE_LIST, 1, 19, 181, 37, 0, NULL, dwFont},
        {IDC_CHOOSE_GROUP, 2, 57, 180, 35, 0, NULL, dwGroupFont},
        {IDC_CHOOSE_USER_DEFINED, 7, 63, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_FASTEST, 7, 72, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_SLOWEST, 7, 81, 100, 9, 0, NULL, dwFont},
        {IDC_DLG_OK, 48, 94, 43, 13, SB_OK, &m_btnOk, 0x88},
        {IDC_DLG_CANCEL, 94, 94, 43, 13, SB_CANCEL, &m_btnCancel, 0x88},
        {0},
    };
    const LAYOUTITEM kSquare[] = {
        {IDC_CHOOSE_LIST, 1, 19, 135, 37, 0, NULL, dwFont},
        {IDC_CHOOSE_GROUP, 2, 57, 135, 35, 0, NULL, dwGroupFont},
        {IDC_CHOOSE_USER_DEFINED, 7, 63, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_FASTEST, 7, 72, 100, 9, 0, NULL, dwFont},
        {IDC_CHOOSE_SLOWEST, 7, 81, 100, 9, 0, NULL, dwFont},
        {IDC_DLG_OK, 25, 94, 43, 13, SB_OK, &m_btnOk, 0x88},
        {IDC_DLG_CANCEL, 71, 94, 43, 13, SB_CANCEL, &m_btnCancel, 0x88},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, kPortrait, kLandscape, NULL, NULL,
                  kSquare);

    InsertFavoriteColumns(m_lstSpeeds, FALSE);
    AttachRowImages(m_lstSpeeds);
    SetUpRowList(m_lstSpeeds, this, 0, 0);

    m_nSpeedKind = kindUserDefined;
    UpdateData(FALSE);
    m_btnOk.EnableWindow(FALSE);
    m_nTimer = SetTimer(IDT_SPEED_FIRST_TICK, FIRST_FILL_DELAY_MS, NULL);
    m_btnCancel.SetFocus();
    return FALSE;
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

void CDlgChooseSpeed::OnCancelButton() { EndDialog(0); }

void CDlgChooseSpeed::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SPEED_FIRST_TICK) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nTimer)
        return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
    FillList();
}

void CDlgChooseSpeed::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_CHOOSE_SPEED_TITLE).c_str(),
                     LoadResString(IDS_CHOOSE_SPEED_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgChooseSpeed::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgChooseSpeed::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
