#include "Dlg_CardInfo.h"

#include "AppLog.h"
#include "Cfg.h"
#include "FSUtil.h"
#include "MessagePump.h"
#include "ModuleDlgFrame.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"

#include <algorithm>

namespace {

// Tree images, in image-list order: the volume kinds, the five categories,
// then the item levels.
enum {
    IMG_VOLUME_RAW,
    IMG_VOLUME_PLAIN,
    IMG_VOLUME_NETWORK,
    IMG_CATEGORY_FIRST,
    IMG_LEVEL_INFO = IMG_CATEGORY_FIRST + 5,
    IMG_LEVEL_BAD,
    IMG_LEVEL_DOUBTFUL,
    IMG_LEVEL_FINE,
};

const struct {
    UINT nIconLo, nIconHi;
} kTreeIcons[] = {
    {847, 1021},  {848, 849}, {852, 850}, {1042, 1040}, {1043, 1041}, {1034, 1035},
    {1046, 1045}, {895, 894}, {907, 906}, {918, 917},   {1037, 1036}, {909, 910},
};

// Label of each category, from category 2 on.
const UINT kCategoryLabels[] = {IDS_CI_HEAD_DEVICE, IDS_CI_HEAD_VOLUME, IDS_CI_HEAD_BPB, IDS_CI_HEAD_FSSTATS,
                                IDS_CI_HEAD_FRAGSTATS};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_CardInfo, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_CI_TREE, OnSelChanged)
    ON_BN_CLICKED(IDC_HDR_NEXT, OnNext)
    ON_BN_CLICKED(IDC_HDR_BACK, OnBack)
    ON_BN_CLICKED(IDC_HDR_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_CardInfo::CDlg_CardInfo()
    : CDialog(IDD_CARDINFO, NULL),
      m_nSplitterPos(-1),
      m_bDragging(FALSE),
      m_nDragStartPos(0),
      m_nGrabOffset(0),
      m_nTimer(0),
      m_bFirstPaint(FALSE),
      m_hRoot(NULL)
{
    for (HTREEITEM& h : m_hCategories)
        h = NULL;
}

CDlg_CardInfo::~CDlg_CardInfo() {}

int CDlg_CardInfo::LevelImage(int nLevel)
{
    switch (nLevel) {
    case CARDINFO_LEVEL_FINE:
        return IMG_LEVEL_FINE;
    case CARDINFO_LEVEL_DOUBTFUL:
        return IMG_LEVEL_DOUBTFUL;
    case CARDINFO_LEVEL_BAD:
        return IMG_LEVEL_BAD;
    }
    return IMG_LEVEL_INFO;
}

int CDlg_CardInfo::Scale() const { return IsHiResScreen() ? 2 : 1; }

void CDlg_CardInfo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CI_HELP, m_ctlHelp);
    DDX_Control(pDX, IDC_CI_TREE, m_ctlTree);
    DDX_Control(pDX, IDC_HDR_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_HDR_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_HDR_BACK, m_btnBack);
}

BOOL CDlg_CardInfo::OnInitDialog()
{
    AppLogTrace(L"CDlg_CardInfo::OnInitDialog()...");
    CDialog::OnInitDialog();
    const ModuleDlg::HeaderButtons header = {&m_btnCancel, &m_btnBack, &m_btnNext};
    ModuleDlg::InitLayout(this, m_layout, 1032, 1031,
                          {{IDC_CI_TREE, 2, 21, 156, 95, 0, NULL, 0}, {IDC_CI_HELP, 2, 118, 156, 38, 0, NULL, 0}},
                          {{IDC_CI_TREE, 2, 21, 180, 35, 0, NULL, 0}, {IDC_CI_HELP, 2, 58, 180, 35, 0, NULL, 0}},
                          {{IDC_CI_TREE, 2, 21, 134, 35, 0, NULL, 0}, {IDC_CI_HELP, 2, 58, 134, 35, 0, NULL, 0}},
                          &header);
    SetWindowText(LoadResString(IDS_CI_PAGE_TITLE));
    m_bDragging = FALSE;
    CRect rcTree;
    m_ctlTree.GetWindowRect(&rcTree);
    ScreenToClient(&rcTree);
    m_nSplitterPos = rcTree.bottom;

    int nSize = IsHiResScreen() ? 32 : 16;
    m_imgTree.Create(nSize, nSize, ILC_COLOR32 | ILC_MASK, 0, 4);
    for (const auto& icon : kTreeIcons) {
        HICON hIcon =
            (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nSize == 32 ? icon.nIconHi : icon.nIconLo),
                                IMAGE_ICON, nSize, nSize, 0);
        // A missing picture keeps its slot, so image n stays kind n.
        ImageList_AddIcon(m_imgTree.m_hImageList, hIcon ? hIcon : ::LoadIconW(NULL, (LPCWSTR)IDI_INFORMATION));
        if (hIcon)
            ::DestroyIcon(hIcon);
    }
    m_ctlTree.SetImageList(&m_imgTree, TVSIL_NORMAL);

    m_btnCancel.SetFocus();
    m_arrItems.clear();
    BuildRoot();
    LayoutPanes();
    EnableButtons(TRUE);
    AppLogTrace(L"CDlg_CardInfo::OnInitDialog()");
    return FALSE;
}

void CDlg_CardInfo::BuildRoot()
{
    FATINFO* pInfo = CFSUtil::GetVolumeFIByName(m_strResource);
    int nImage = IMG_VOLUME_PLAIN;
    if (CFSUtil::GetRawCardDI(pInfo))
        nImage = IMG_VOLUME_RAW;
    else if (pInfo && pInfo->m_bNetwork && !pInfo->m_bFileStore)
        nImage = IMG_VOLUME_NETWORK;
    m_ctlTree.DeleteAllItems();
    m_hRoot = m_ctlTree.InsertItem(m_strResource, nImage, nImage, TVI_ROOT, TVI_LAST);
    m_ctlTree.SetItemData(m_hRoot, CARDINFO_TREE_ROOT);
    for (HTREEITEM& h : m_hCategories)
        h = NULL;
}

void CDlg_CardInfo::OnPaint()
{
    if (!m_bFirstPaint) {
        m_bFirstPaint = TRUE;
        m_nTimer = SetTimer(IDT_CI_START, 100);
    }
    if (m_bDragging) {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        CRect rc;
        GetClientRect(&rc);
        FillShadedGradient(hdc, rc.left, m_nSplitterPos, rc.right, m_nSplitterPos + 3 * Scale() + 1, TRUE, 255);
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    ModuleDlg::PaintTitle(this, m_layout, LoadResString(IDS_CI_PAGE_TITLE),
                          LoadResString(IDS_CI_PAGE_SUBTITLE, (LPCWSTR)m_strResource), FALSE);
}

void CDlg_CardInfo::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_CI_START && m_nTimer != 0) {
        KillTimer(IDT_CI_START);
        m_nTimer = 0;
        RunCollection();
    }
    CDialog::OnTimer(nIDEvent);
}

BOOL CDlg_CardInfo::RunCollection()
{
    ::BeginWaitCursor();
    EnableButtons(FALSE);
    CCardInfo::m_Switches.bBPB = CCfg::CI_QueryBPB;
    CCardInfo::m_Switches.bDskInfo = CCfg::CI_QueryDSKINFO;
    CCardInfo::m_Switches.bFatInfo = CCfg::CI_QueryFATINFO;
    CCardInfo::m_Switches.bFSStats = CCfg::CI_QueryFSStats;
    CCardInfo::m_Switches.bFragStats = CCfg::CI_QueryFragStats;
    m_CardInfo.CollectAll(m_strResource, this);
    EnableButtons(TRUE);
    ::EndWaitCursor();
    return TRUE;
}

BOOL CDlg_CardInfo::BeginCategory(int nCategory)
{
    BOOL bDone = FALSE;
    if (nCategory >= CARDINFO_CAT_DEVICE && nCategory <= CARDINFO_CAT_FRAGSTATS) {
        int nImage = IMG_CATEGORY_FIRST + nCategory - CARDINFO_CAT_DEVICE;
        HTREEITEM h = m_ctlTree.InsertItem(LoadResString(kCategoryLabels[nCategory - CARDINFO_CAT_DEVICE]), nImage,
                                           nImage, m_hRoot, TVI_LAST);
        m_hCategories[nCategory] = h;
        m_ctlTree.SetItemData(h, CARDINFO_TREE_CATEGORY | (DWORD)nCategory);
        bDone = TRUE;
    }
    PumpMessages(m_hWnd);
    return bDone;
}

BOOL CDlg_CardInfo::EndCategory(int nCategory)
{
    BOOL bDone = IsCategory(nCategory) && m_hCategories[nCategory] != NULL;
    if (bDone)
        m_ctlTree.Expand(m_hRoot, TVE_EXPAND);
    PumpMessages(m_hWnd);
    return bDone;
}

BOOL CDlg_CardInfo::AddItem(const CARDINFOITEM& item)
{
    // The category comes from the collector: never index past the table.
    if (!IsCategory(item.m_nCategory) || m_hCategories[item.m_nCategory] == NULL) {
        AppLogWarn(L"  Warning, m_hCategories[%d] is NULL...", item.m_nCategory);
        PumpMessages(m_hWnd);
        return FALSE;
    }
    CString strText;
    strText.Format(L"%s: %s", (LPCWSTR)item.m_strName, (LPCWSTR)item.m_strValue);
    int nImage = LevelImage(item.m_nLevel);
    HTREEITEM h = m_ctlTree.InsertItem(strText, nImage, nImage, m_hCategories[item.m_nCategory], TVI_LAST);
    m_arrItems.push_back(item);
    m_ctlTree.SetItemData(h, m_arrItems.size() - 1);
    PumpMessages(m_hWnd);
    return TRUE;
}

void CDlg_CardInfo::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWW* pTree = reinterpret_cast<NMTREEVIEWW*>(pNMHDR);
    DWORD dwData = (DWORD)pTree->itemNew.lParam;
    if (pTree->itemNew.hItem)
        dwData = (DWORD)m_ctlTree.GetItemData(pTree->itemNew.hItem);
    if (dwData & CARDINFO_TREE_CATEGORY)
        SetHelpText(CCardInfo::GetCategoryHelp((int)(dwData & ~CARDINFO_TREE_CATEGORY)));
    else if (dwData < m_arrItems.size())
        SetHelpText(m_arrItems[dwData].m_strDescription);
    *pResult = 0;
}

void CDlg_CardInfo::SetHelpText(LPCWSTR pszText) { m_ctlHelp.SetWindowText(pszText); }

void CDlg_CardInfo::EnableButtons(BOOL bEnable) { ModuleDlg::EnableHeaderButtons(this, bEnable); }

void CDlg_CardInfo::LayoutPanes()
{
    if (!m_ctlTree.m_hWnd || !m_ctlHelp.m_hWnd)
        return;
    const int k = Scale();
    CRect rc;
    GetClientRect(&rc);
    const int nBottom = PanesBottom();
    if (m_nSplitterPos == -1 || m_nSplitterPos > nBottom - 5 * k)
        m_nSplitterPos = rc.top + 34 * k + (nBottom - (rc.top + 34 * k)) / 3 * 2;
    int nLeft = rc.left + k, nWidth = (rc.right - k) - (rc.left + k);
    m_ctlTree.MoveWindow(nLeft, rc.top + 34 * k, nWidth, m_nSplitterPos - (rc.top + 34 * k));
    int nHelpTop = m_nSplitterPos + 3 * k + 1;
    m_ctlHelp.MoveWindow(nLeft, nHelpTop, nWidth, nBottom - nHelpTop);
    InvalidatePanes();
}

int CDlg_CardInfo::PanesBottom() const
{
    const int k = Scale();
    CRect rc;
    GetClientRect(&rc);
    int nBottom = rc.bottom - 29 * k;
    if (m_btnCancel.m_hWnd && (m_btnCancel.GetStyle() & WS_VISIBLE)) {
        CRect rcButton;
        m_btnCancel.GetWindowRect(&rcButton);
        ScreenToClient(&rcButton);
        nBottom = std::min<int>(nBottom, rcButton.top - 2 * k);
    }
    return nBottom;
}

void CDlg_CardInfo::InvalidatePanes()
{
    const int k = Scale();
    CRect rc;
    GetClientRect(&rc);
    CRect rcPanes(rc.left, rc.top + 34 * k, rc.right, rc.bottom - 28 * k);
    InvalidateRect(&rcPanes, TRUE);
    UpdateWindow();
}

BOOL CDlg_CardInfo::InSplitter(CPoint point) const
{
    CRect rc;
    GetClientRect(&rc);
    return point.x >= rc.left && point.x < rc.right && point.y >= m_nSplitterPos &&
           point.y < m_nSplitterPos + 3 * Scale() + 1;
}

void CDlg_CardInfo::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (InSplitter(point)) {
        SetCapture();
        m_bDragging = TRUE;
        m_nDragStartPos = m_nSplitterPos;
        m_nGrabOffset = point.y - m_nSplitterPos;
        InvalidatePanes();
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CDlg_CardInfo::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        const int k = Scale();
        CRect rc;
        GetClientRect(&rc);
        if (point.y > rc.top + 39 * k && point.y < PanesBottom() - 5 * k) {
            m_nSplitterPos = point.y - m_nGrabOffset;
            LayoutPanes();
        }
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDlg_CardInfo::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        ReleaseCapture();
        m_bDragging = FALSE;
        InvalidatePanes();
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CDlg_CardInfo::OnSize(UINT nType, int cx, int cy)
{
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) {
        m_layout.OnSize(nType);
        LayoutPanes();
    }
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_CardInfo::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(IDT_CI_START);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_CardInfo::OnNext() { EndDialog(MODULE_END_NEXT); }

void CDlg_CardInfo::OnBack() { EndDialog(MODULE_END_BACK); }

void CDlg_CardInfo::OnCancelButton() { EndDialog(IDCANCEL); }
