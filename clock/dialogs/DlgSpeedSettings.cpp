#include "DlgSpeedSettings.h"

#include "CConfig.h"
#include "CCorvanta.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

const UINT STATUS_INTERVAL_MS = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSpeedSettings, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY(NM_DBLCLK, IDC_SETTINGS_LIST, OnListDblClick)
    ON_NOTIFY(NM_RCLICK, IDC_SETTINGS_LIST, OnListContextMenu)
    ON_COMMAND(ID_SETTINGS_SET, OnSet)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgSpeedSettings::CDlgSpeedSettings(CWnd* pParent) : CDialog(IDD_SPEED_SETTINGS, pParent) {}

void CDlgSpeedSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETTINGS_LIST, m_lstSpeeds);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
    if (pDX->m_bSaveAndValidate)
        return;
    // A line the engine has not written yet keeps the template's text.
    const std::pair<int, const std::wstring*> lines[] = {
        {IDC_SETTINGS_LOAD, &m_strLoad}, {IDC_SETTINGS_SPEED, &m_strSpeed}, {IDC_SETTINGS_SOURCE, &m_strSource}};
    for (const auto& line : lines)
        if (!line.second->empty())
            SetDlgItemText(line.first, line.second->c_str());
}

BOOL CDlgSpeedSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"CPU Speed Settings");
    CCorvanta::ResetStatusCache();
    const DWORD dwFont = IsHiResScreen() ? 6 : 7;
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_SETTINGS_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_LIST, 1, 26, 135, 91, 0, NULL, dwFont},
        {IDC_SETTINGS_LOAD, 2, 117, 134, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SPEED, 2, 124, 134, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SOURCE, 2, 131, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 139, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_SETTINGS_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_LIST, 1, 26, 181, 46, 0, NULL, dwFont},
        {IDC_SETTINGS_LOAD, 2, 72, 180, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SPEED, 2, 79, 180, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SOURCE, 2, 86, 180, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 139, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_SETTINGS_HEADING, 2, 19, 80, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_LIST, 1, 26, 135, 46, 0, NULL, dwFont},
        {IDC_SETTINGS_LOAD, 2, 72, 134, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SPEED, 2, 79, 134, 7, 0, NULL, dwFont},
        {IDC_SETTINGS_SOURCE, 2, 86, 134, 7, 0, NULL, dwFont},
        {IDC_SPEED_CLOSE, 93, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SETTINGS_TITLE, IDI_SETTINGS_TITLE_HIRES, kPortrait, kLandscape, NULL,
                  NULL, kSquare);

    const int nPlatform = CConfig::PlatformType;
    std::vector<SpeedColumn> columns = GetClockColumns(nPlatform);
    const int nResultWidth = GetResultColumnWidth(nPlatform);
    columns.insert(columns.end(), {{IDS_COL_SI, 30}, {IDS_COL_MIPS, nResultWidth}, {IDS_COL_MEMORY, nResultWidth}});
    if (nPlatform == PLATFORM_OMAP)
        columns.push_back({IDS_COL_STATUS, 60});
    for (int i = 0; i < int(columns.size()); ++i)
        m_lstSpeeds.InsertColumn(i, LoadResString(columns[i].nHeading).c_str(), LVCFMT_RIGHT,
                                 ScaleForScreen(columns[i].nWidth));
    AttachRowImages(m_lstSpeeds);
    SetUpRowList(m_lstSpeeds, this, IDR_SETTINGS_MENU, IDR_SETTINGS_MENU);
    WidenColumnsToTexts(m_lstSpeeds, -1);

    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
    UpdateData(FALSE);
    m_nTimer = SetTimer(IDT_SETTINGS_STATUS, STATUS_INTERVAL_MS, NULL);
    FillList();
    SetActiveWindow();
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlgSpeedSettings::FillList()
{
    corvanta::BeginWaitCursor();
    const int nPlatform = CConfig::PlatformType;
    const BOOL bXScale = nPlatform == PLATFORM_PXA25X;
    for (int i = 0; i < CConfig::Favorites.nCount; ++i) {
        const DWORD dwSetting = CConfig::Favorites.dwSetting[i];
        const std::vector<std::wstring> cells = GetClockCells(nPlatform, dwSetting);
        if (cells.empty())
            break;  // no driver: nothing to list
        DWORD dwSI = 0;
        std::vector<std::wstring> texts = cells;
        const std::vector<std::wstring> results = GetResultCells(dwSetting, dwSI);
        texts.insert(texts.end(), results.begin(), results.end());
        if (nPlatform == PLATFORM_OMAP)
            texts.push_back(LoadResString(dwSI == SI_FAILED ? IDS_FAIL : dwSI ? IDS_PASS : IDS_NOT_TESTED));
        // Every row is a favourite: the other families show that; the XScale
        // rows show their test state.
        int nImage = SpeedRow::imgFavorite;
        if (bXScale && (dwSI == SI_FAILED || dwSI == 0))
            nImage = dwSI == SI_FAILED ? SpeedRow::imgFailed : SpeedRow::imgUntested;
        m_lstSpeeds.InsertItem(i, texts[0].c_str(), nImage);
        for (int c = 1; c < int(texts.size()); ++c)
            m_lstSpeeds.SetItemText(i, c, texts[c].c_str());
        m_lstSpeeds.SetItemData(i, DWORD(i + 1) | (bXScale ? 0 : SpeedRow::FAVORITE_BIT));
    }
    corvanta::EndWaitCursor();
    UpdateData(FALSE);
}

BOOL CDlgSpeedSettings::ApplySelectedRow()
{
    const int nRow = m_lstSpeeds.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return FALSE;
    const int nPlatform = CConfig::PlatformType;
    if (nPlatform >= PLATFORM_PXA25X && nPlatform <= PLATFORM_OMAP)
        CCorvanta::SetFavoriteSpeed(int(m_lstSpeeds.GetItemData(nRow) & ~SpeedRow::FAVORITE_BIT) - 1);
    return TRUE;
}

void CDlgSpeedSettings::OnListDblClick(NMHDR*, LRESULT* pResult)
{
    ApplySelectedRow();
    *pResult = 0;
}

void CDlgSpeedSettings::OnListContextMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    ShowListMenu(this, m_lstSpeeds, IDR_SETTINGS_MENU, IDR_SETTINGS_MENU);
}

void CDlgSpeedSettings::OnSet()
{
    if (!ApplySelectedRow())
        EngineMessage(MSGID_SETTINGS_CHOOSE_FIRST, LoadResString(IDS_WARNING), LoadResString(IDS_CHOOSE_SPEED_FIRST),
                      MB_OK | MB_ICONWARNING);
}

void CDlgSpeedSettings::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SETTINGS_STATUS) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strSource, this);
}

void CDlgSpeedSettings::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgSpeedSettings::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(IDS_CHANGE_SPEED_TITLE).c_str(),
                     LoadResString(IDS_CHANGE_SPEED_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgSpeedSettings::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgSpeedSettings::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
