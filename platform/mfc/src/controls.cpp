// Control wrappers, menus and image lists.
#include "afxwin.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {
// Temporary wrappers of this thread, freed when the message loop goes idle.
thread_local std::vector<std::unique_ptr<CMenu>> t_tempMenus;
thread_local std::vector<std::unique_ptr<CImageList>> t_tempImageLists;
thread_local std::vector<std::unique_ptr<CHeaderCtrl>> t_tempHeaders;

CString ReadText(HWND h, UINT msgLen, UINT msgGet, WPARAM index)
{
    CString s;
    int n = (int)::SendMessageW(h, msgLen, index, 0);
    if (n < 0)
        return s;
    LPWSTR p = s.GetBuffer(n);
    int got = (int)::SendMessageW(h, msgGet, index, (LPARAM)p);
    s.ReleaseBuffer(got < 0 ? 0 : got);
    return s;
}
}  // namespace

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return NULL;
    t_tempMenus.emplace_back(new CMenu);
    t_tempMenus.back()->m_hMenu = hMenu;
    return t_tempMenus.back().get();
}

void CMenu::DeleteTempMap()
{
    for (auto& p : t_tempMenus)
        p->m_hMenu = NULL;
    t_tempMenus.clear();
    for (auto& p : t_tempImageLists)
        p->m_hImageList = NULL;
    t_tempImageLists.clear();
    for (auto& p : t_tempHeaders)
        p->m_hWnd = NULL;
    t_tempHeaders.clear();
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int n = ::GetMenuStringW(m_hMenu, nIDItem, NULL, 0, nFlags);
    LPWSTR p = rString.GetBuffer(n < 0 ? 0 : n);
    int got = ::GetMenuStringW(m_hMenu, nIDItem, p, n + 1, nFlags);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
    return got;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : NULL, lpRect);
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (!hImageList)
        return NULL;
    t_tempImageLists.emplace_back(new CImageList);
    t_tempImageLists.back()->m_hImageList = hImageList;
    return t_tempImageLists.back().get();
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    rString = ReadText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, (WPARAM)nIndex);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString = ReadText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, (WPARAM)nIndex);
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    if (pMinRange) {
        st[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange) {
        st[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)st);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.fmt = nFormat;
    col.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEMW item = {};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText);
    return (BOOL)SendMessage(LVM_SETITEMTEXTW, (WPARAM)nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control copies at most the buffer; grow until the text fits.
    CString s;
    for (int n = 256;; n *= 2) {
        LVITEMW item = {};
        item.iSubItem = nSubItem;
        item.cchTextMax = n;
        item.pszText = s.GetBuffer(n);
        int got = (int)SendMessage(LVM_GETITEMTEXTW, (WPARAM)nItem, (LPARAM)&item);
        s.ReleaseBuffer(got < 0 ? 0 : got);
        if (got < n - 1 || n >= 65536)
            return s;
    }
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    SendMessage(LVM_GETITEMW, 0, (LPARAM)&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMW item = {};
    item.state = nState;
    item.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    int n = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags)
        *pFlags = hti.flags;
    return n;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType,
                                                          (LPARAM)(pImageList ? pImageList->m_hImageList : NULL)));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, (WPARAM)nImageList));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND h = (HWND)SendMessage(LVM_GETHEADER);
    if (!h)
        return NULL;
    if (CWnd* p = CWnd::FromHandle(h))
        return DYNAMIC_DOWNCAST(CHeaderCtrl, p);
    t_tempHeaders.emplace_back(new CHeaderCtrl);
    t_tempHeaders.back()->m_hWnd = h;
    return t_tempHeaders.back().get();
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTW tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT;
    tvis.item.pszText = const_cast<LPWSTR>(lpszItem);
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTW tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.pszText = const_cast<LPWSTR>(lpszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    return InsertItem(&tvis);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    SendMessage(TVM_GETITEMW, 0, (LPARAM)&item);
    return item.cChildren != 0 || GetChildItem(hItem) != NULL;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    CString s;
    for (int n = 256;; n *= 2) {
        TVITEMW item = {};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.cchTextMax = n;
        item.pszText = s.GetBuffer(n);
        SendMessage(TVM_GETITEMW, 0, (LPARAM)&item);
        s.ReleaseBuffer();
        if (s.GetLength() < n - 1 || n >= 65536)
            return s;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    SendMessage(TVM_GETITEMW, 0, (LPARAM)&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    item.lParam = (LPARAM)dwData;
    return (BOOL)SendMessage(TVM_SETITEMW, 0, (LPARAM)&item);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO hti = {};
    hti.pt = pt;
    HTREEITEM h = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags)
        *pFlags = hti.flags;
    return h;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(TVM_SETIMAGELIST, (WPARAM)nImageListType,
                                                          (LPARAM)(pImageList ? pImageList->m_hImageList : NULL)));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP tbab = {AfxGetResourceHandle(), nBitmapID};
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&tbab);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    TBADDBITMAP tbab = {NULL, (UINT_PTR)AfxGdiHandle(pBitmap)};
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&tbab);
}
