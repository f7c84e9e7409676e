#include "HeaderBarCtrl.h"

#include "ControlsHost.h"
#include "ScreenMetrics.h"

#include <commctrl.h>

#include <string>

namespace {

const DWORD kBarStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_CUSTOMERASE | CCS_NODIVIDER;
static_assert(kBarStyle == 0x50003840, "the bar's style");
const UINT kPlaceholderCommand = 0;

}  // namespace

IMPLEMENT_DYNAMIC(CHeaderBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHeaderBarCtrl, CWnd)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(TBN_DROPDOWN, OnDropDown)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CHeaderBarCtrl::CHeaderBarCtrl() : m_nLeftCount(0), m_nRightCount(0) {}

CHeaderBarCtrl::~CHeaderBarCtrl() {}

BOOL CHeaderBarCtrl::Create(const RECT& rect, CWnd* pParentWnd)
{
    return CWnd::Create(TOOLBARCLASSNAMEW, L"Header Bar Control", kBarStyle, rect, pParentWnd, IDC_HEADER_BAR);
}

int CHeaderBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_wndGraph.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 32, 32), this, IDC_HEADER_GRAPH);
    // The record size of this build; the 32-bit device's is 20 bytes.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    TBBUTTON placeholder = {};
    placeholder.iBitmap = -1;
    placeholder.idCommand = kPlaceholderCommand;
    placeholder.fsState = TBSTATE_INDETERMINATE;
    placeholder.fsStyle = TBSTYLE_AUTOSIZE;
    placeholder.iString = -1;
    SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&placeholder);
    ApplyFont();
    return 0;
}

BOOL CHeaderBarCtrl::LoadButtonBitmap(UINT nIdBitmap, int nImages)
{
    if (nImages < 1)
        return FALSE;
    HBITMAP hBitmap = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIdBitmap));
    if (!hBitmap)
        return FALSE;
    BITMAP bm = {};
    ::GetObjectW(hBitmap, sizeof(bm), &bm);
    TBADDBITMAP ab = {NULL, (UINT_PTR)hBitmap};
    if (SendMessage(TB_ADDBITMAP, nImages, (LPARAM)&ab) == -1) {
        DeleteObject(hBitmap);
        return FALSE;
    }
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(bm.bmWidth / nImages, bm.bmHeight));
    return TRUE;
}

int CHeaderBarCtrl::AddString(LPCWSTR pszText)
{
    // A list of one text: the toolbar ends each text at a NUL and the list at two.
    std::wstring list = pszText ? pszText : L"";
    list.push_back(L'\0');
    list.push_back(L'\0');
    return (int)SendMessage(TB_ADDSTRINGW, 0, (LPARAM)list.data());
}

BOOL CHeaderBarCtrl::InsertButton(int& nGroupCount, int nIndex, int nImage, int nText, UINT nCommand, BYTE bStyle)
{
    TBBUTTON b = {};
    b.iBitmap = nImage;
    b.idCommand = (int)nCommand;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = bStyle;
    b.iString = nText;
    BOOL bResult = (BOOL)SendMessage(TB_INSERTBUTTON, nIndex, (LPARAM)&b);
    if (bResult) {
        ++nGroupCount;
        RecalcLayout();
    }
    return bResult;
}

BOOL CHeaderBarCtrl::AddLeftButton(int nImage, int nText, UINT nCommand, BYTE bStyle)
{
    return InsertButton(m_nLeftCount, m_nLeftCount, nImage, nText, nCommand, bStyle);
}

BOOL CHeaderBarCtrl::AddRightButton(int nImage, int nText, UINT nCommand, BYTE bStyle)
{
    return InsertButton(m_nRightCount, m_nLeftCount + m_nRightCount + 1, nImage, nText, nCommand, bStyle);
}

BOOL CHeaderBarCtrl::AddViewModeButton(int nText)
{
    return AddRightButton(1, nText, ID_HEADER_VIEWMODE, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
}

int CHeaderBarCtrl::ButtonWidth(int nIndex) const
{
    RECT rc = {};
    SendMessage(TB_GETITEMRECT, nIndex, (LPARAM)&rc);
    return rc.right - rc.left;
}

void CHeaderBarCtrl::RecalcLayout()
{
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < m_nLeftCount; ++i)
        nLeft += ButtonWidth(i);
    for (int i = m_nLeftCount + 1; i <= m_nLeftCount + m_nRightCount; ++i)
        nRight += ButtonWidth(i);
    CRect rcBar;
    GetClientRect(&rcBar);
    BOOL bHiRes = ControlsHiRes();
    int g = bHiRes ? 6 : 3;
    if (m_wndGraph.m_hWnd)
        m_wndGraph.MoveWindow(rcBar.left + nLeft + g, rcBar.top + (bHiRes ? 2 : 1),
                              (rcBar.right - nRight - g) - (rcBar.left + nLeft + g),
                              (rcBar.bottom - (bHiRes ? 4 : 2)) - (rcBar.top + (bHiRes ? 2 : 1)), FALSE);
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_SIZE;
    info.cx = (WORD)(rcBar.Width() - nRight - nLeft);
    SendMessage(TB_SETBUTTONINFOW, kPlaceholderCommand, (LPARAM)&info);
}

void CHeaderBarCtrl::ApplyFont() { FontCache::SetWindowFont(ControlsHiRes() ? 134 : 7, m_hWnd); }

void CHeaderBarCtrl::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTOOLBARW* pTB = (const NMTOOLBARW*)pNMHDR;
    ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, (WPARAM)pTB->iItem, 0);
    *pResult = TBDDRET_DEFAULT;
}

void CHeaderBarCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The answers the device's toolbar expects of this bar at each stage.
    const NMCUSTOMDRAW* pCD = (const NMCUSTOMDRAW*)pNMHDR;
    switch (pCD->dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = 8;
        break;
    default:
        *pResult = 1;
        break;
    }
}
