#include "DlgRunningList.h"

#include "SpeedColumns.h"
#include "StandardButton.h"

namespace {

const UINT FIRST_FILL_DELAY_MS = 250;
// The list reaches down to the buttons: their row in portrait, and in
// landscape and on square screens.
const int LIST_BOTTOM_PORTRAIT = 136;
const int LIST_HEIGHT_SHORT = 70;

ListToolParts RunningListParts(LPCWSTR pszCaption, UINT nTitle, UINT nSubtitle, UINT nItemMenu, UINT nListMenu,
                               int nListTop)
{
    const ListToolPlace portrait = {1, nListTop, 135, LIST_BOTTOM_PORTRAIT - nListTop, 25};
    const ListToolPlace landscape = {1, nListTop, 181, LIST_HEIGHT_SHORT, 48};
    const ListToolPlace square = {1, nListTop, 135, LIST_HEIGHT_SHORT, 25};
    return {{IDC_RUNNING_LIST, IDC_RUNNING_REFRESH, IDC_SPEED_CLOSE, SB_REFRESH, SB_CLOSE},
            {IDI_PROCESSES_TITLE, IDI_PROCESSES_TITLE_HIRES},
            {portrait, landscape, square},
            {IDT_SPEED_FIRST_TICK, FIRST_FILL_DELAY_MS},
            {pszCaption, nTitle, nSubtitle, nItemMenu, nListMenu}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgRunningList, CDlgListTool)
    ON_BN_CLICKED(IDC_RUNNING_REFRESH, OnRefreshButton)
END_MESSAGE_MAP()

CDlgRunningList::CDlgRunningList(UINT nIDTemplate, CWnd* pParent, LPCWSTR pszCaption, UINT nTitle, UINT nSubtitle,
                                 UINT nItemMenu, UINT nListMenu, int nListTop)
    : CDlgListTool(nIDTemplate, pParent,
                   RunningListParts(pszCaption, nTitle, nSubtitle, nItemMenu, nListMenu, nListTop), m_lstItems,
                   m_btnRefresh, m_btnClose)
{
}

void CDlgRunningList::SetUpList()
{
    SetUpRowList(m_lstItems, this, GetItemMenu(), GetListMenu());
    AddColumns();
    SetActiveWindow();
}

void CDlgRunningList::OnRefreshButton() { Refresh(); }
