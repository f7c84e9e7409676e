#include "DlgScaling.h"

#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "EngineUI.h"
#include "FavoriteRows.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "SpeedColumns.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT STATUS_INTERVAL_MS = 1000;
// The scaling rows carry the favourite's position + 1.
const int ROW_DATA_BASE = 1;

BOOL HasDriver() { return CConfig::PlatformType >= PLATFORM_PXA25X && CConfig::PlatformType <= PLATFORM_OMAP; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgScaling, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, IDC_SCALING_LIST, OnListClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SCALING_LIST, OnListItemChanged)
    ON_NOTIFY(NM_RCLICK, IDC_SCALING_LIST, OnListContextMenu)
    ON_CBN_SELCHANGE(IDC_SCALING_CHOICE, OnScalingChoice)
    ON_COMMAND(ID_SCALING_SET, OnSet)
    ON_COMMAND(ID_SCALING_RESET, OnReset)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgScaling::CDlgScaling(CWnd* pParent) : CDialog(IDD_SCALING, pParent) {}

void CDlgScaling::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_SCALING_ENGINE, m_cmbEngine);
    DDX_Control(pDX, IDC_SCALING_CHOICE, m_cmbScaling);
    DDX_Control(pDX, IDC_SCALING_LIST, m_lstSpeeds);
    if (pDX->m_bSaveAndValidate)
        return;
    // A line the engine has not written yet keeps the template's text.
    const std::pair<int, const std::wstring*> lines[] = {{IDC_STATUS_LINE_LOAD, &m_strLoad},
                                                         {IDC_STATUS_LINE_SPEED, &m_strSpeed},
                                                         {IDC_STATUS_LINE_SOURCE, &m_strSource}};
    for (const auto& line : lines)
        if (!line.second->empty())
            SetDlgItemText(line.first, line.second->c_str());
}

BOOL CDlgScaling::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Scaling");
    m_bUserClicked = FALSE;
    CCorvanta::ResetStatusCache();
    const BOOL bHiRes = IsHiResScreen();
    const DWORD dwFont = bHiRes ? 6 : 7;
    const DWORD dwComboFont = bHiRes ? 134 : 7;
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_SCALING_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SCALING_LIST, 1, 26, 135, 79, 0, NULL, dwFont},
        {IDC_SCALING_LABEL, 2, 107, 24, 8, 0, NULL, dwFont},
        {IDC_SCALING_CHOICE, 27, 106, 62, 8, 0, NULL, dwComboFont},
        {IDC_SCALING_ENGINE, 90, 106, 46, 8, 0, NULL, dwComboFont},
        {IDC_STATUS_LINE_LOAD, 2, 117, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 124, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 131, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 139, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_SCALING_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SCALING_LIST, 1, 26, 181, 35, 0, NULL, dwFont},
        {IDC_SCALING_LABEL, 2, 63, 24, 8, 0, NULL, dwFont},
        {IDC_SCALING_CHOICE, 27, 62, 87, 8, 0, NULL, dwComboFont},
        {IDC_SCALING_ENGINE, 116, 62, 66, 8, 0, NULL, dwComboFont},
        {IDC_STATUS_LINE_LOAD, 2, 72, 180, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 79, 180, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 86, 180, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 139, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_SCALING_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SCALING_LIST, 1, 26, 135, 35, 0, NULL, dwFont},
        {IDC_SCALING_LABEL, 2, 63, 24, 8, 0, NULL, dwFont},
        {IDC_SCALING_CHOICE, 27, 62, 63, 8, 0, NULL, dwComboFont},
        {IDC_SCALING_ENGINE, 91, 62, 46, 8, 0, NULL, dwComboFont},
        {IDC_STATUS_LINE_LOAD, 2, 72, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SPEED, 2, 79, 134, 7, 0, NULL, dwFont},
        {IDC_STATUS_LINE_SOURCE, 2, 86, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SCALING_TITLE, IDI_SCALING_TITLE_HIRES, kPortrait, kLandscape, NULL,
                  NULL, kSquare);

    InsertFavoriteColumns(m_lstSpeeds, TRUE);
    AttachRowImages(m_lstSpeeds);
    SetUpRowList(m_lstSpeeds, this, IDR_SCALING_MENU, IDR_SCALING_MENU, LVS_EX_CHECKBOXES);

    m_cmbScaling.AddString(LoadResString(IDS_SCALE_NONE).c_str());
    m_cmbScaling.AddString(LoadResString(IDS_SCALE_DEFAULT).c_str());
    m_cmbEngine.AddString(L"AVGN");
    UpdateData(FALSE);
    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
    m_cmbScaling.SetCurSel(CScale::ScalingOn ? choiceDefault : choiceNone);
    m_cmbEngine.SetCurSel(0);
    UpdateData(FALSE);

    m_nTimer = SetTimer(IDT_SCALING_STATUS, STATUS_INTERVAL_MS, NULL);
    FillList();
    SetActiveWindow();
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlgScaling::FillList()
{
    corvanta::BeginWaitCursor();
    FillFavoriteRows(m_lstSpeeds, ROW_DATA_BASE, TRUE);
    const ScaleList& scale = CConfig::ScaleFavorites;
    for (int nRow = 0; nRow < m_lstSpeeds.GetItemCount(); ++nRow) {
        const int p = FavoriteOfRowData(m_lstSpeeds.GetItemData(nRow), ROW_DATA_BASE);
        BOOL bScaled = FALSE;
        for (int s = 0; p >= 0 && s < scale.nCount && s < MAX_SCALE_SETTINGS && !bScaled; ++s)
            bScaled = scale.dwSetting[s] == CConfig::Favorites.dwSetting[p];
        m_lstSpeeds.SetCheck(nRow, bScaled);
    }
    corvanta::EndWaitCursor();
    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
    UpdateData(FALSE);
}

void CDlgScaling::SaveScaleList()
{
    if (!HasDriver())
        return;
    // By the rows' data, in favourites order, so that a sorted list takes the
    // settings it shows.
    std::vector<BOOL> ticked(CConfig::Favorites.nCount, FALSE);
    for (int nRow = 0; nRow < m_lstSpeeds.GetItemCount(); ++nRow) {
        const int p = FavoriteOfRowData(m_lstSpeeds.GetItemData(nRow), ROW_DATA_BASE);
        if (p >= 0 && m_lstSpeeds.GetCheck(nRow))
            ticked[p] = TRUE;
    }
    ScaleList& scale = CConfig::ScaleFavorites;
    int n = 0;
    for (int p = 0; p < int(ticked.size()) && n < MAX_SCALE_SETTINGS; ++p)
        if (ticked[p])
            scale.dwSetting[n++] = CConfig::Favorites.dwSetting[p];
    scale.nCount = n;
    CConfig::SaveScaleFavorites(n);
    CScale::Reset();
}

void CDlgScaling::OnListClick(NMHDR*, LRESULT* pResult)
{
    m_bUserClicked = TRUE;
    *pResult = 0;
}

void CDlgScaling::OnListItemChanged(NMHDR*, LRESULT* pResult)
{
    if (m_bUserClicked)
        SaveScaleList();
    m_bUserClicked = FALSE;
    *pResult = 0;
}

void CDlgScaling::CheckSelectedRow(BOOL bCheck)
{
    const int nRow = m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0) {
        EngineMessage(MSGID_SCALING_CHOOSE_FIRST, LoadResString(IDS_WARNING), LoadResString(IDS_CHOOSE_SPEED_FIRST),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    if (!HasDriver())
        return;
    m_lstSpeeds.SetCheck(nRow, bCheck);
    SaveScaleList();
}

void CDlgScaling::OnSet() { CheckSelectedRow(TRUE); }

void CDlgScaling::OnReset() { CheckSelectedRow(FALSE); }

void CDlgScaling::OnScalingChoice()
{
    const int nSel = m_cmbScaling.GetCurSel();
    if (nSel < 0 || m_cmbScaling.GetCount() < 1)
        return;
    const DWORD dwValue = nSel == choiceDefault ? 1 : 0;
    CConfig::EnableScale = dwValue;
    CScale::EnableScaling(dwValue ? TRUE : FALSE);
    // A refused start leaves the switch off: store what the engine left, so
    // that the next start does not warn again.
    SettingsStore::SetProfileDWORD(L"EnableScale", CConfig::EnableScale);
}

void CDlgScaling::OnListContextMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    ShowListMenu(this, m_lstSpeeds, IDR_SCALING_MENU, IDR_SCALING_MENU);
}

void CDlgScaling::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SCALING_STATUS) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
    const int nSel = m_cmbScaling.GetCurSel();
    if (nSel > choiceNone && m_cmbScaling.GetCount() > 0 && !CScale::ScalingOn)
        m_cmbScaling.SetCurSel(choiceNone);
}

void CDlgScaling::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgScaling::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_SCALE_TITLE).c_str(),
                     LoadResString(IDS_SCALE_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgScaling::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgScaling::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    m_layout.Destroy();
}
