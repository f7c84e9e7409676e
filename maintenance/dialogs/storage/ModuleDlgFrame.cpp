#include "ModuleDlgFrame.h"

#include "AppHelpers.h"
#include "DlgLayout.h"
#include "ListCtrlEx.h"
#include "ScreenMetrics.h"

namespace ModuleDlg {

void EnableHeaderButtons(CWnd* pDlg, BOOL bEnable)
{
    for (int nID : {IDC_HDR_CANCEL, IDC_HDR_BACK, IDC_HDR_NEXT}) {
        HWND h = ::GetDlgItem(pDlg->m_hWnd, nID);
        if (h)
            ::EnableWindow(h, bEnable);
    }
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
