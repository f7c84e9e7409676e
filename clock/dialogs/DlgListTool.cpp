#include "DlgListTool.h"

#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SpeedColumns.h"
#include "ScreenModes.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

// The buttons' row in portrait, and in landscape and on square screens.
const int BUTTONS_Y_PORTRAIT = 139;
const int BUTTONS_Y_SHORT = 94;
const int BUTTON_CX = 43;
const int BUTTON_CY = 13;
const int BUTTON_STEP = 46;
const DWORD BUTTON_FONT = 0x88;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgListTool, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgListTool::CDlgListTool(UINT nIDTemplate, CWnd* pParent, const ListToolParts& parts, CListCtrlEx& list,
                           CFlatButton& action, CFlatButton& close)
    : CDialog(nIDTemplate, pParent),
      m_parts(parts),
      m_pList(&list),
      m_pAction(&action),
      m_pClose(&close)
{
}

DWORD CDlgListTool::ListFont() { return IsHiResScreen() ? 6 : 7; }

std::wstring CDlgListTool::GetCaption() const { return m_parts.texts.pszCaption; }

std::wstring CDlgListTool::GetTitle() const { return LoadResString(m_parts.texts.nTitle); }

std::wstring CDlgListTool::GetSubtitle() const { return LoadResString(m_parts.texts.nSubtitle); }

void CDlgListTool::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_parts.controls.nList, *m_pList);
    DDX_Control(pDX, m_parts.controls.nAction, *m_pAction);
    DDX_Control(pDX, m_parts.controls.nClose, *m_pClose);
}

std::vector<DLGLAYOUTITEM> CDlgListTool::LayoutItems(const ListToolPlace& place, int yButtons, ScreenShape shape)
{
    std::vector<DLGLAYOUTITEM> items = {
        {m_parts.controls.nList, place.x, place.y, place.cx, place.cy, 0, NULL, ListFont()}};
    AddLayoutItems(items, shape);
    items.push_back({m_parts.controls.nAction, place.xButtons, yButtons, BUTTON_CX, BUTTON_CY,
                     m_parts.controls.nActionLook, m_pAction, BUTTON_FONT});
    items.push_back({m_parts.controls.nClose, place.xButtons + BUTTON_STEP, yButtons, BUTTON_CX, BUTTON_CY,
                     m_parts.controls.nCloseLook, m_pClose, BUTTON_FONT});
    items.push_back({0});
    return items;
}

BOOL CDlgListTool::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(GetCaption().c_str());
    const std::vector<DLGLAYOUTITEM> portrait = LayoutItems(m_parts.places.portrait, BUTTONS_Y_PORTRAIT, shapePortrait);
    const std::vector<DLGLAYOUTITEM> landscape = LayoutItems(m_parts.places.landscape, BUTTONS_Y_SHORT, shapeLandscape);
    const std::vector<DLGLAYOUTITEM> square = LayoutItems(m_parts.places.square, BUTTONS_Y_SHORT, shapeSquare);
    m_layout.Init(this, DLGLAYOUT_STANDARD, m_parts.icon.nLowRes, m_parts.icon.nHiRes, portrait.data(),
                  landscape.data(), NULL, NULL, square.data());

    SetUpList();

    UpdateData(FALSE);
    m_nTimer = SetTimer(m_parts.firstFill.nTimer, m_parts.firstFill.nDelayMs, NULL);
    m_pClose->SetFocus();
    return FALSE;
}

BOOL CDlgListTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CDialog::OnCommand(wParam, lParam))
        return TRUE;
    if (lParam && HIWORD(wParam) == BN_CLICKED && int(LOWORD(wParam)) == m_parts.controls.nClose) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDlgListTool::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CDialog::OnNotify(wParam, lParam, pResult))
        return TRUE;
    const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    if (!pNMHDR || pNMHDR->code != UINT(NM_RCLICK) || int(pNMHDR->idFrom) != m_parts.controls.nList)
        return FALSE;
    const UINT nItemMenu = GetItemMenu(), nListMenu = GetListMenu();
    if (!nItemMenu && !nListMenu)
        return FALSE;
    *pResult = 1;
    ShowListMenu(this, *m_pList, nItemMenu, nListMenu);
    return TRUE;
}

void CDlgListTool::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_parts.firstFill.nTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (!m_nTimer)
        return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
    FirstFill();
}

void CDlgListTool::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, GetTitle().c_str(), GetSubtitle().c_str(), m_layout.GetTitleIcon(), 2);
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
