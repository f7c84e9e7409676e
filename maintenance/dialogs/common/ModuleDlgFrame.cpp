#include "ModuleDlgFrame.h"

#include "MessagePump.h"
#include "DlgLayout.h"
#include "ListCtrlEx.h"
#include "ScreenMetrics.h"

#include <vector>

namespace ModuleDlg {

void EnableHeaderButtons(CWnd* pDlg, BOOL bEnable)
{
    for (int nID : {IDC_HDR_CANCEL, IDC_HDR_BACK, IDC_HDR_NEXT}) {
        HWND h = ::GetDlgItem(pDlg->m_hWnd, nID);
        if (h)
            ::EnableWindow(h, bEnable);
    }
}

namespace {

// One shape's table: the page's rows, the header row at y with buttons of
// width cx, 1 unit apart from x = 3 on, and the end mark.
std::vector<DLGLAYOUTITEM> Table(std::initializer_list<DLGLAYOUTITEM> rows, const HeaderButtons* pHeader, int y, int cx,
                                 int step)
{
    std::vector<DLGLAYOUTITEM> t(rows);
    if (pHeader) {
        t.push_back({IDC_HDR_CANCEL, 3, y, cx, 17, SB_CANCEL, pHeader->pCancel, 0});
        t.push_back({IDC_HDR_BACK, 3 + step, y, cx, 17, SB_BACK, pHeader->pBack, 0});
        t.push_back({IDC_HDR_NEXT, 3 + 2 * step, y, cx, 17, SB_NEXT, pHeader->pNext, 0});
    }
    t.push_back({0});
    return t;
}

}  // namespace

void InitLayout(CWnd* pDlg, DlgLayout& layout, UINT nIconLo, UINT nIconHi,
                std::initializer_list<DLGLAYOUTITEM> portrait, std::initializer_list<DLGLAYOUTITEM> landscape,
                std::initializer_list<DLGLAYOUTITEM> square, const HeaderButtons* pHeader)
{
    std::vector<DLGLAYOUTITEM> p = Table(portrait, pHeader, 159, 51, 52);
    std::vector<DLGLAYOUTITEM> l = Table(landscape, pHeader, 105, 69, 69);
    std::vector<DLGLAYOUTITEM> s = Table(square, pHeader, 105, 51, 52);
    // The layout keeps copies of the tables.
    layout.Init(pDlg, MODULE_LAYOUT_FLAGS, nIconLo, nIconHi, p.data(), l.data(), NULL, NULL, s.data());
}

void PaintTitle(CWnd* pDlg, const DlgLayout& layout, LPCWSTR pszTitle, LPCWSTR pszSubtitle, BOOL bSkipBand)
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(pDlg->m_hWnd, &ps);
    if (!bSkipBand)
        PaintDialogTitle(pDlg->m_hWnd, hdc, pszTitle, pszSubtitle, layout.GetTitleIcon(), 2);
    ::EndPaint(pDlg->m_hWnd, &ps);
}

void Repaint(CWnd* pDlg)
{
    if (!pDlg->m_hWnd)
        return;
    ::InvalidateRect(pDlg->m_hWnd, NULL, TRUE);
    ::UpdateWindow(pDlg->m_hWnd);
    PumpMessages();
}

void AddListIcons(CListCtrlEx& list, const ListIcon* pIcons, int nCount)
{
    BOOL bHiRes = IsHiResScreen();
    list.CreateImageLists(bHiRes, FALSE);
    for (int i = 0; i < nCount; ++i) {
        if (list.AddSmallIcon(bHiRes ? pIcons[i].nIconHi : pIcons[i].nIconLo) < 0)
            list.AddIcon(LoadIconW(NULL, pIcons[i].pszStock));
    }
    list.AttachImageLists();
}

}  // namespace ModuleDlg
