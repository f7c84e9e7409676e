#include "ListCtrlEx.h"

#include "AppLog.h"
#include "ControlsHost.h"
#include "afxdate.h"
#include "ce/shell.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT(GN_CONTEXTMENU, OnTapAndHold)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_LISTCTRLEX_DRAGTRAIL, OnDragTrail)
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() {}

CListCtrlEx::~CListCtrlEx() {}

void CListCtrlEx::CreateImageLists(BOOL bHiRes, BOOL bWithLarge)
{
    int nSmall = bHiRes ? 32 : 16, nLarge = bHiRes ? 64 : 32;
    m_bSmallCreated = m_imlSmall.Create(nSmall, nSmall, ILC_COLOR32 | ILC_MASK, 10, 4);
    if (bWithLarge)
        m_bLargeCreated = m_imlLarge.Create(nLarge, nLarge, ILC_COLOR32 | ILC_MASK, 10, 4);
}

int CListCtrlEx::AddSmallIcon(DWORD dwResourceID)
{
    if (!m_bSmallCreated)
        return -1;
    SIZE sz = {16, 16};
    ImageList_GetIconSize(m_imlSmall.m_hImageList, (int*)&sz.cx, (int*)&sz.cy);
    HICON hIcon =
        (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(dwResourceID), IMAGE_ICON, sz.cx, sz.cy, 0);
    if (!hIcon) {
        AppLogErr(L"CListCtrlEx::AddSmallIcon(dwResourceID = 0x%x) FAILED (%s)!", dwResourceID,
                  (LPCWSTR)ControlsErrorText(GetLastError()));
        return -1;
    }
    int n = ImageList_AddIcon(m_imlSmall.m_hImageList, hIcon);
    DestroyIcon(hIcon);
    return n;
}

int CListCtrlEx::AddLargeIcon(DWORD dwResourceID)
{
    if (!m_bLargeCreated)
        return -1;
    SIZE sz = {32, 32};
    ImageList_GetIconSize(m_imlLarge.m_hImageList, (int*)&sz.cx, (int*)&sz.cy);
    HICON hIcon =
        (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(dwResourceID), IMAGE_ICON, sz.cx, sz.cy, 0);
    if (!hIcon) {
        AppLogErr(L"CListCtrlEx::AddSmallIcon(dwResourceID = 0x%x (%s)) FAILED!", dwResourceID,
                  (LPCWSTR)ControlsErrorText(GetLastError()));
        return -1;
    }
    int n = ImageList_AddIcon(m_imlLarge.m_hImageList, hIcon);
    DestroyIcon(hIcon);
    return n;
}

int CListCtrlEx::AddIcon(HICON hIcon)
{
    if (!m_bSmallCreated)
        return 0;
    return ImageList_AddIcon(m_imlSmall.m_hImageList, hIcon);
}

void CListCtrlEx::AttachImageLists()
{
    int cx = 0, cy = 0;
    if (m_bSmallCreated) {
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_imlSmall.m_hImageList);
        m_nColumn0Margin = (ImageList_GetImageCount(m_imlSmall.m_hImageList) > 0 &&
                            ImageList_GetIconSize(m_imlSmall.m_hImageList, &cx, &cy))
                               ? cx
                               : 0;
    }
    if (m_bLargeCreated) {
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)m_imlLarge.m_hImageList);
        m_nColumn0Margin = (ImageList_GetImageCount(m_imlLarge.m_hImageList) > 0 &&
                            ImageList_GetIconSize(m_imlLarge.m_hImageList, &cx, &cy))
                               ? cx
                               : 0;
    }
    ModifyStyle(0, LVS_SHOWSELALWAYS);
}

BOOL CListCtrlEx::SetExtendedStyle(DWORD dwExStyle)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    ::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwExStyle);
    return TRUE;
}

void CListCtrlEx::SetRowColors(BOOL bAlternate)
{
    m_bRowColors = bAlternate;
    m_crOdd = 0xFFFFFF;
    m_crEven = 0xFFF3DF;
}

int CListCtrlEx::InsertColumn(int nCol, LPCWSTR pszHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    col.fmt = nFormat;
    col.pszText = const_cast<LPWSTR>(pszHeading);
    col.cx = nWidth < 0 ? ListView_GetStringWidth(m_hWnd, pszHeading) + 12 : nWidth;
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    int n = (int)::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, nCol, (LPARAM)&col);
    if (n < 0)
        return -1;
    // A heading the header shortens to "..." says nothing of its column.
    const int cxHeading = HeadingWidth(n);
    if ((int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, n, 0) < cxHeading)
        ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, n, MAKELPARAM(cxHeading, 0));
    if (nWidth < 0)
        nWidth = (int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, n, 0);
    if (nCol >= m_nColumnCount) {
        m_nColumnCount = nCol + 1;
        m_arrColumnTypes.SetSize(m_nColumnCount);
        m_arrColumnTypes[nCol] = eColText;
    } else if ((int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, nCol, 0) < nWidth) {
        ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(nWidth, 0));
    }
    return n;
}

BOOL CListCtrlEx::SetColumnType(int nCol, int nType)
{
    if (nCol < 0 || nCol >= m_nColumnCount)
        return FALSE;
    m_arrColumnTypes[nCol] = nType;
    return TRUE;
}

int CListCtrlEx::GetColumnType(int nCol) const
{
    if (nCol < 0 || nCol >= m_nColumnCount || nCol >= m_arrColumnTypes.GetSize())
        return -1;
    return (int)m_arrColumnTypes[nCol];
}

BOOL CListCtrlEx::DeleteColumn(int nCol)
{
    BOOL bOk = (BOOL)::SendMessageW(m_hWnd, LVM_DELETECOLUMN, nCol, 0);
    if (m_nColumnCount > 0) {
        --m_nColumnCount;
        if (m_arrColumnTypes.GetSize() > 0)
            m_arrColumnTypes.RemoveAt(0);
    }
    return bOk;
}

LISTITEMDATA* CListCtrlEx::GetRecord(int nItem) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!::SendMessageW(m_hWnd, LVM_GETITEMW, 0, (LPARAM)&item))
        return nullptr;
    return reinterpret_cast<LISTITEMDATA*>(item.lParam);
}

int CListCtrlEx::InsertLvItem(const LVITEMW* pItem)
{
    LVITEMW item = *pItem;
    if (m_nSortColumn == -1 && item.iItem == -1)
        item.iItem = GetItemCount();
    item.mask &= ~LVIF_PARAM;
    int n = (int)::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, (LPARAM)&item);
    if (n < 0)
        return -1;
    if (m_bAutoSize)
        FitColumn(0);
    auto* pRec = new LISTITEMDATA;
    pRec->dwData = (pItem->mask & LVIF_PARAM) ? (DWORD)pItem->lParam : 0;
    pRec->mapTexts[0] = CListCtrl::GetItemText(n, 0);
    for (int c = 1; c < m_nColumnCount; ++c)
        pRec->mapTexts[(WORD)c] = CString();
    LVITEMW set = {};
    set.mask = LVIF_PARAM;
    set.iItem = n;
    set.lParam = reinterpret_cast<LPARAM>(pRec);
    if (!::SendMessageW(m_hWnd, LVM_SETITEMW, 0, (LPARAM)&set))
        delete pRec;
    return n;
}

int CListCtrlEx::InsertItem(int nItem, LPCWSTR pszText, int nImage)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(pszText);
    item.iImage = nImage;
    return InsertLvItem(&item);
}

BOOL CListCtrlEx::SetItemText(int nItem, int nSubItem, LPCWSTR pszText)
{
    if (!CListCtrl::SetItemText(nItem, nSubItem, pszText))
        return FALSE;
    if (m_bAutoSize)
        FitColumn(nSubItem);
    if (LISTITEMDATA* pRec = GetRecord(nItem))
        pRec->mapTexts[(WORD)nSubItem] = pszText ? pszText : L"";
    return TRUE;
}

BOOL CListCtrlEx::SetItemData(int nItem, DWORD dwData)
{
    LISTITEMDATA* pRec = GetRecord(nItem);
    if (pRec) {
        pRec->dwData = dwData;
        return TRUE;
    }
    pRec = new LISTITEMDATA;
    pRec->dwData = dwData;
    LVITEMW set = {};
    set.mask = LVIF_PARAM;
    set.iItem = nItem;
    set.lParam = reinterpret_cast<LPARAM>(pRec);
    if (!::SendMessageW(m_hWnd, LVM_SETITEMW, 0, (LPARAM)&set)) {
        delete pRec;
        return FALSE;
    }
    return TRUE;
}

DWORD CListCtrlEx::GetItemData(int nItem) const
{
    LISTITEMDATA* pRec = GetRecord(nItem);
    return pRec ? pRec->dwData : 0;
}

BOOL CListCtrlEx::DeleteItem(int nItem)
{
    LISTITEMDATA* pRec = GetRecord(nItem);
    if (pRec) {
        LVITEMW set = {};
        set.mask = LVIF_PARAM;
        set.iItem = nItem;
        ::SendMessageW(m_hWnd, LVM_SETITEMW, 0, (LPARAM)&set);
        delete pRec;
    }
    return (BOOL)::SendMessageW(m_hWnd, LVM_DELETEITEM, nItem, 0);
}

void CListCtrlEx::FreeAllRecords()
{
    int n = GetItemCount();
    for (int i = 0; i < n; ++i) {
        LISTITEMDATA* pRec = GetRecord(i);
        if (!pRec)
            continue;
        LVITEMW set = {};
        set.mask = LVIF_PARAM;
        set.iItem = i;
        ::SendMessageW(m_hWnd, LVM_SETITEMW, 0, (LPARAM)&set);
        delete pRec;
    }
}

BOOL CListCtrlEx::DeleteAllItems()
{
    FreeAllRecords();
    return (BOOL)::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
}

void CListCtrlEx::AutoSizeColumns()
{
    SetRedraw(FALSE);
    HWND hHeader = (HWND)::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0);
    int nCols = hHeader ? (int)::SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
    for (int c = 0; c < nCols; ++c)
        FitColumn(c);
    SetRedraw(TRUE);
}

int CListCtrlEx::HeadingWidth(int nColumn) const
{
    HWND hHeader = (HWND)::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0);
    wchar_t szText[256] = L"";
    HDITEMW hdi = {};
    hdi.mask = HDI_TEXT;
    hdi.pszText = szText;
    hdi.cchTextMax = 256;
    if (!hHeader || !::SendMessageW(hHeader, HDM_GETITEMW, nColumn, (LPARAM)&hdi) || !szText[0])
        return 0;
    HDC hDC = ::GetDC(hHeader);
    HGDIOBJ hOld = ::SelectObject(hDC, (HFONT)::SendMessageW(hHeader, WM_GETFONT, 0, 0));
    SIZE sz = {};
    ::GetTextExtentPoint32W(hDC, szText, (int)wcslen(szText), &sz);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hHeader, hDC);
    // The header keeps three edges clear at either side of a heading.
    return sz.cx + 6 * ::GetSystemMetrics(SM_CXEDGE);
}

void CListCtrlEx::FitColumn(int nColumn)
{
    // The last column's header width is whatever room is left, and the
    // others' leave the heading a pixel short of the header's own margins:
    // never narrower than the texts or the heading.
    ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, nColumn, MAKELPARAM(LVSCW_AUTOSIZE, 0));
    int cxContent = (int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, nColumn, 0);
    ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, nColumn, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    int cx = std::max({cxContent, (int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, nColumn, 0), HeadingWidth(nColumn)});
    if (nColumn == 0)
        cx += m_nColumn0Margin;
    ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, nColumn, MAKELPARAM(cx, 0));
}

namespace {

const CString& TextOf(const LISTITEMDATA* p, int nCol)
{
    static const CString empty;
    if (!p)
        return empty;
    auto it = p->mapTexts.find((WORD)nCol);
    return it == p->mapTexts.end() ? empty : it->second;
}

LONGLONG LeadingInteger(LPCWSTR psz)
{
    while (*psz == L' ')
        ++psz;
    return _wcstoi64(psz, nullptr, 10);
}

BOOL EndsWith(const CString& s, LPCWSTR pszTail)
{
    int n = (int)wcslen(pszTail);
    return s.GetLength() >= n && wcscmp((LPCWSTR)s + s.GetLength() - n, pszTail) == 0;
}

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

LONGLONG CListCtrlEx::ParseByteSize(LPCWSTR pszText)
{
    CString s(pszText ? pszText : L"");
    s.Trim();
    LONGLONG whole = LeadingInteger(s);
    int nDot = s.Find(L'.');
    LONGLONG frac = nDot >= 0 ? LeadingInteger((LPCWSTR)s + nDot + 1) : whole;
    if (EndsWith(s, L"K") || EndsWith(s, L"KB"))
        return whole * 1024 + frac * 10;
    if (EndsWith(s, L"M") || EndsWith(s, L"MB"))
        return whole * 1048576LL + frac * 10240LL;
    if (EndsWith(s, L"G") || EndsWith(s, L"GB"))
        return whole * 1073741824LL + frac * 10485760LL;
    return whole;
}

int CListCtrlEx::CompareItems(const LISTITEMDATA* pA, const LISTITEMDATA* pB) const
{
    const CString& a = TextOf(pA, m_nSortColumn);
    const CString& b = TextOf(pB, m_nSortColumn);
    int r = 0;
    switch (GetColumnType(m_nSortColumn)) {
    case eColInteger:
        r = Order(LeadingInteger(b), LeadingInteger(a));
        break;
    case eColByteSize:
        r = Order(ParseByteSize(b), ParseByteSize(a));
        break;
    case eColDate: {
        COleDateTime da, db;
        if (da.ParseDateTime(a, VAR_DATEVALUEONLY) && db.ParseDateTime(b, VAR_DATEVALUEONLY))
            r = Order((double)da.m_dt, (double)db.m_dt);
        break;
    }
    case eColDecimal:
        r = Order(wcstod(a, nullptr), wcstod(b, nullptr));
        break;
    default:
        r = _wcsicmp(a, b);
        break;
    }
    if (!m_bAscending)
        r = -r;
    if (r == 0 && m_nSortColumn != 0) {
        r = wcscmp(TextOf(pA, 0), TextOf(pB, 0));
        if (!m_bAscending)
            r = -r;
    }
    return r;
}

int CALLBACK CListCtrlEx::CompareProc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    auto* pList = reinterpret_cast<const CListCtrlEx*>(lParamSort);
    return pList->CompareItems(reinterpret_cast<const LISTITEMDATA*>(lParam1),
                               reinterpret_cast<const LISTITEMDATA*>(lParam2));
}

void CListCtrlEx::SortByColumn(int nCol)
{
    if (nCol != m_nSortColumn) {
        m_nSortColumn = nCol;
        m_bAscending = TRUE;
    } else {
        m_bAscending = !m_bAscending;
    }
    ::SendMessageW(m_hWnd, LVM_SORTITEMS, (WPARAM)this, (LPARAM)CompareProc);
}

int CListCtrlEx::GetSelectedItems(int, int* pIndex) const
{
    int n = GetNextItem(-1, LVNI_SELECTED);
    if (n < 0)
        return 0;
    if (pIndex)
        *pIndex = n;
    return 1;
}

int CListCtrlEx::GetSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }

int CListCtrlEx::GetCheckedCount() const
{
    int nChecked = 0, n = GetItemCount();
    for (int i = 0; i < n; ++i)
        if (GetCheck(i) > 0)
            ++nChecked;
    return nChecked;
}

int CListCtrlEx::CheckAll()
{
    int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        SetCheck(i, TRUE);
    return n;
}

int CListCtrlEx::UncheckAll()
{
    int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        SetCheck(i, FALSE);
    return n;
}

int CListCtrlEx::InvertChecks()
{
    int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        SetCheck(i, GetCheck(i) > 0 ? FALSE : TRUE);
    return n;
}

void CListCtrlEx::OnGetDispInfo(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CListCtrlEx::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pNM = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (m_bColumnSort && pNM->iSubItem != -1)
        SortByColumn(pNM->iSubItem);
    *pResult = 0;
}

void CListCtrlEx::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pCD = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pCD->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (m_bRowColors)
            pCD->clrTextBk = GetRowColor((int)pCD->nmcd.dwItemSpec);
        *pResult = CDRF_DODEFAULT;
        break;
    default:
        *pResult = CDRF_DODEFAULT;
        break;
    }
}

void CListCtrlEx::ShowContextMenu(POINT ptScreen)
{
    POINT pt = ptScreen;
    ::ScreenToClient(m_hWnd, &pt);
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    int nItem = (int)::SendMessageW(m_hWnd, LVM_HITTEST, 0, (LPARAM)&hti);
    m_nContextItem = nItem;
    WORD wMenu = nItem >= 0 ? m_wItemMenu : m_wEmptyMenu;
    if (!wMenu)
        return;
    HMENU hMenu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(wMenu));
    if (!hMenu)
        return;
    HMENU hPopup = GetSubMenu(hMenu, 0);
    HWND hNotify = m_hNotifyWnd ? m_hNotifyWnd : m_hWnd;
    if (hPopup) {
        UINT nCmd = (UINT)TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, ptScreen.x, ptScreen.y,
                                         0, hNotify, NULL);
        if (nCmd)
            ::SendMessageW(hNotify, WM_COMMAND, MAKEWPARAM(nCmd, 0), 0);
    }
    DestroyMenu(hMenu);
}

void CListCtrlEx::OnTapAndHold(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_wItemMenu)
        return;
    auto* pRG = reinterpret_cast<NMRGINFO*>(pNMHDR);
    ShowContextMenu(pRG->ptAction);
}

void CListCtrlEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bSelectOnTap) {
        Default();
        return;
    }
    ::SetFocus(m_hWnd);
    LVHITTESTINFO hti = {};
    hti.pt = point;
    int nItem = (int)::SendMessageW(m_hWnd, LVM_HITTEST, 0, (LPARAM)&hti);
    if (nItem >= 0) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            SetItemState(i, 0, LVIS_SELECTED);
        SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SHRGINFO rg = {};
    rg.cbSize = sizeof rg;
    rg.hwndClient = m_hWnd;
    rg.ptDown = point;
    rg.dwFlags = SHRG_RETURNCMD;
    if (SHRecognizeGesture(&rg) == GN_CONTEXTMENU && m_wItemMenu) {
        POINT pt = point;
        ::ClientToScreen(m_hWnd, &pt);
        ShowContextMenu(pt);
    }
    (void)nFlags;
}

void CListCtrlEx::OnLButtonUp(UINT nFlags, CPoint point)
{
    HWND hNotify = m_hNotifyWnd ? m_hNotifyWnd : m_hWnd;
    ::SendMessageW(hNotify, WM_LISTCTRLEX_TAP, nFlags, MAKELPARAM(point.x, point.y));
    Default();
}

void CListCtrlEx::OnDestroy()
{
    DeleteAllItems();
    m_imlSmall.DeleteImageList();
    m_imlLarge.DeleteImageList();
    m_bSmallCreated = m_bLargeCreated = FALSE;
    CListCtrl::OnDestroy();
}

// The header draws its drag picture straight on the screen and first shows it
// at the screen's origin, before it moves under the stylus; what it puts back
// there and along the header's row is not what the windows showed (a black
// rectangle over the page's title). The windows under it are painted again.
BOOL CListCtrlEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    HWND hHeader = (HWND)::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0);
    if (pHdr && hHeader && pHdr->hwndFrom == hHeader) {
        if (pHdr->code == HDN_BEGINDRAG) {
            m_bHeaderDrag = TRUE;
            ::PostMessageW(m_hWnd, WM_LISTCTRLEX_DRAGTRAIL, FALSE, 0);
        } else if ((pHdr->code == HDN_ENDDRAG || pHdr->code == NM_RELEASEDCAPTURE) && m_bHeaderDrag) {
            m_bHeaderDrag = FALSE;
            ::PostMessageW(m_hWnd, WM_LISTCTRLEX_DRAGTRAIL, TRUE, 0);
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

LRESULT CListCtrlEx::OnDragTrail(WPARAM wParam, LPARAM)
{
    HWND hHeader = (HWND)::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0);
    if (!hHeader)
        return 0;
    RECT rcHeader;
    ::GetWindowRect(hHeader, &rcHeader);
    // While the drag runs its picture lies on the header's row: only what is
    // above that row is painted again then; the row too once it has ended.
    RECT rc = {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
               ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
               wParam ? rcHeader.bottom : rcHeader.top};
    if (rc.bottom > rc.top)
        ::RedrawWindow(NULL, &rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return 0;
}
