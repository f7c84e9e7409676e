#include "DlgListTool.h"

#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ui/ScreenModes.h"
#include "ui/StandardButton.h"

using namespace corvanta;

namespace {

const UINT FIRST_FILL_DELAY_MS = 250;
// The list reaches down to the buttons: their row in portrait, and in
// landscape and on square screens.
const int LIST_BOTTOM_PORTRAIT = 136;
const int LIST_HEIGHT_SHORT = 70;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgListTool, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY(NM_RCLICK, IDC_RUNNING_LIST, OnListContextMenu)
    ON_BN_CLICKED(IDC_RUNNING_REFRESH, OnRefreshButton)
    ON_BN_CLICKED(IDC_SPEED_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgListTool::CDlgListTool(UINT nIDTemplate, CWnd* pParent, LPCWSTR pszCaption, UINT nTitle, UINT nSubtitle,
                           UINT nItemMenu, UINT nListMenu, int nListTop)
    : CDialog(nIDTemplate, pParent),
      m_pszCaption(pszCaption),
      m_nTitle(nTitle),
      m_nSubtitle(nSubtitle),
      m_nItemMenu(nItemMenu),
      m_nListMenu(nListMenu),
      m_nListTop(nListTop)
{
}

void CDlgListTool::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUNNING_REFRESH, m_btnRefresh);
    DDX_Control(pDX, IDC_SPEED_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_RUNNING_LIST, m_lstItems);
}

BOOL CDlgListTool::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_pszCaption);
    const DWORD dwFont = IsHiResScreen() ? 6 : 7;
    const LAYOUTITEM kPortrait[] = {
        {IDC_RUNNING_LIST, 1, m_nListTop, 135, LIST_BOTTOM_PORTRAIT - m_nListTop, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 25, 139, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 71, 139, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const LAYOUTITEM kLandscape[] = {
        {IDC_RUNNING_LIST, 1, m_nListTop, 181, LIST_HEIGHT_SHORT, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 48, 94, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 94, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    const LAYOUTITEM kSquare[] = {
        {IDC_RUNNING_LIST, 1, m_nListTop, 135, LIST_HEIGHT_SHORT, 0, NULL, dwFont},
        {IDC_RUNNING_REFRESH, 25, 94, 43, 13, SB_REFRESH, &m_btnRefresh, 136},
        {IDC_SPEED_CLOSE, 71, 94, 43, 13, SB_CLOSE, &m_btnClose, 136},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_PROCESSES_TITLE, IDI_PROCESSES_TITLE_HIRES, kPortrait, kLandscape, NULL,
                  NULL, kSquare);

    SetUpRowList(m_lstItems, this, m_nItemMenu, m_nListMenu);
    AddColumns();

    UpdateData(FALSE);
    m_nTimer = SetTimer(IDT_SPEED_FIRST_TICK, FIRST_FILL_DELAY_MS, NULL);
    SetActiveWindow();
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlgListTool::OnRefreshButton() { Refresh(); }

void CDlgListTool::OnListContextMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    ShowListMenu(this, m_lstItems, m_nItemMenu, m_nListMenu);
}

void CDlgListTool::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_SPEED_FIRST_TICK) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nTimer)
        return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
    Refresh();
}

void CDlgListTool::OnCloseButton() { EndDialog(IDCANCEL); }

void CDlgListTool::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(m_nTitle).c_str(), LoadResString(m_nSubtitle).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgListTool::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgListTool::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CDialog::OnDestroy();
    m_layout.Destroy();
}
