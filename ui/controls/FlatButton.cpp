#include "FlatButton.h"

#include "ControlsHost.h"
#include "ScreenMetrics.h"

namespace {

const UINT_PTR kHoverTimerId = 1;
const UINT kHoverPollMs = 50;
const UINT kButtonTypeMask = 0x1F;

// One caption buffer for all buttons: painting happens on the UI thread only.
WCHAR g_szCaption[256];

BOOL HiRes() { return ControlsHiRes(); }
int Margin() { return HiRes() ? 6 : 3; }
int PressOffset() { return HiRes() ? 2 : 1; }
int FocusInset() { return HiRes() ? 6 : 3; }

}  // namespace

IMPLEMENT_DYNAMIC(CFlatButton, CButton)

BEGIN_MESSAGE_MAP(CFlatButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_WM_DESTROY()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CFlatButton::CFlatButton()
    : m_bFlat(FALSE),
      m_bShowIcons(FALSE),
      m_bPointerOver(FALSE),
      m_bPressed(FALSE),
      m_bFocused(FALSE),
      m_bDisabled(FALSE),
      m_bDefault(FALSE),
      m_bCheckBox(FALSE),
      m_nAlign(0),
      m_bDrawBorder(FALSE),
      m_bDrawFlatFocus(FALSE),
      m_dwCheck(0),
      m_nHoverTimer(0)
{
    LoadStyleSettings();
    for (ICONENTRY& e : m_icons)
        e = ICONENTRY{NULL, 0, 0};
    SetDefaultColors();
}

CFlatButton::~CFlatButton() { FreeIcons(TRUE); }

void CFlatButton::LoadStyleSettings()
{
    const CONTROLSHOST& host = ControlsHost();
    m_bShowIcons = IsSwitchOn(host.pBtn_Has_Icons);
    m_bFlat = IsSwitchOn(host.pBtn_Is_Flat);
    m_bDrawBorder = IsSwitchOn(host.pBtn_Draw_Flat_Border);
    m_bDrawFlatFocus = IsSwitchOn(host.pBtn_Draw_Flat_Focus);
}

int CFlatButton::SetIcons(WORD nIdActive, DWORD dwWidthActive, DWORD dwHeightActive, WORD nIdNormal,
                          DWORD dwWidthNormal, DWORD dwHeightNormal, WORD nIdDisabled, DWORD dwWidthDisabled,
                          DWORD dwHeightDisabled)
{
    HINSTANCE hRes = AfxGetResourceHandle();
    auto load = [hRes](WORD nId) { return (HICON)::LoadImageW(hRes, MAKEINTRESOURCEW(nId), IMAGE_ICON, 0, 0, 0); };
    HICON hActive = load(nIdActive);
    HICON hNormal = nIdNormal ? load(nIdNormal) : NULL;
    HICON hDisabled = nIdDisabled ? load(nIdDisabled) : NULL;
    return SetIconHandles(hActive, dwWidthActive, dwHeightActive, hNormal, dwWidthNormal, dwHeightNormal, hDisabled,
                          dwWidthDisabled, dwHeightDisabled);
}

int CFlatButton::SetIconHandles(HICON hActive, DWORD dwWidthActive, DWORD dwHeightActive, HICON hNormal,
                                DWORD dwWidthNormal, DWORD dwHeightNormal, HICON hDisabled, DWORD dwWidthDisabled,
                                DWORD dwHeightDisabled)
{
    FreeIcons(TRUE);
    if (hActive) {
        m_icons[0] = ICONENTRY{hActive, dwWidthActive, dwHeightActive};
        if (hNormal)
            m_icons[1] = ICONENTRY{hNormal, dwWidthNormal, dwHeightNormal};
        if (hDisabled)
            m_icons[2] = ICONENTRY{hDisabled, dwWidthDisabled, dwHeightDisabled};
    } else {
        // The handles were handed over; the ones not kept must not leak.
        if (hNormal)
            ::DestroyIcon(hNormal);
        if (hDisabled)
            ::DestroyIcon(hDisabled);
    }
    if (m_hWnd)
        Invalidate(TRUE);
    return 0;
}

void CFlatButton::FreeIcons(BOOL bDestroy)
{
    for (ICONENTRY& e : m_icons) {
        if (bDestroy && e.hIcon)
            ::DestroyIcon(e.hIcon);
        e = ICONENTRY{NULL, 0, 0};
    }
}

int CFlatButton::SetIconAlign(UINT nAlign, BOOL bRedraw)
{
    if (nAlign > 2)
        return 4;
    m_nAlign = (BYTE)nAlign;
    if (bRedraw && m_hWnd)
        Invalidate(TRUE);
    return 0;
}

int CFlatButton::SetAlign(UINT nAlign) { return SetIconAlign(nAlign, TRUE); }

int CFlatButton::SetFlat(BOOL bFlat, BOOL bRedraw)
{
    m_bFlat = bFlat;
    if (bRedraw && m_hWnd)
        Invalidate(TRUE);
    return 0;
}

int CFlatButton::SetDefaultColors()
{
    for (int i = 0; i < 3; i++) {
        m_crBack[i] = ::GetSysColor(COLOR_BTNFACE);
        m_crText[i] = ::GetSysColor(COLOR_BTNTEXT);
    }
    return 0;
}

int CFlatButton::PaintBackground(CDC* pDC, const CRect& rc)
{
    COLORREF cr = (m_bPointerOver || m_bPressed) ? m_crBack[eStateActive]
                  : m_bFocused                   ? m_crBack[eStateFocused]
                                                 : m_crBack[eStateNormal];
    CBrush brush;
    brush.CreateSolidBrush(cr);
    pDC->FillRect(&rc, &brush);
    return 0;
}

int CFlatButton::PaintBorder(CDC* pDC, const CRect& rc)
{
    COLORREF crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_bPressed)
        pDC->Draw3dRect(&rc, crShadow, crHighlight);
    else if (!m_bFlat || m_bPointerOver)
        pDC->Draw3dRect(&rc, crHighlight, crShadow);
    return 0;
}

void CFlatButton::CancelHover()
{
    if (!m_bFlat)
        return;
    if (m_nHoverTimer != 0) {
        ::KillTimer(m_hWnd, m_nHoverTimer);
        m_nHoverTimer = 0;
    }
    if (m_bPointerOver) {
        m_bPointerOver = FALSE;
        Invalidate(TRUE);
    }
}

// ---------------------------------------------------------------- window

void CFlatButton::PreSubclassWindow()
{
    DWORD dwStyle = (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE);
    DWORD dwType = dwStyle & kButtonTypeMask;
    // Check boxes keep their toggle; an owner-drawn type shares the bit but is
    // a push button.
    m_bCheckBox = (dwStyle & BS_CHECKBOX) != 0 && dwType != BS_OWNERDRAW;
    if (dwType == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((dwStyle & ~kButtonTypeMask) | BS_OWNERDRAW));
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

LRESULT CFlatButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A quick second tap is another press, not a double click.
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    return CButton::DefWindowProc(message, wParam, lParam);
}

void CFlatButton::OnMouseMove(UINT nFlags, CPoint point)
{
    Default();
    if ((nFlags & MK_LBUTTON) && !m_bPointerOver)
        return;
    if (!m_bFlat || m_bPointerOver)
        return;
    ClientToScreen(&point);
    if (::WindowFromPoint(point) != m_hWnd)
        return;
    m_bPointerOver = TRUE;
    Invalidate(TRUE);
    m_nHoverTimer = ::SetTimer(m_hWnd, kHoverTimerId, kHoverPollMs, HoverTimerProc);
}

void CALLBACK CFlatButton::HoverTimerProc(HWND hWnd, UINT, UINT_PTR, DWORD)
{
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(hWnd, &pt);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    if (!::PtInRect(&rc, pt))
        ::PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
}

BOOL CFlatButton::OnClicked()
{
    if (m_bCheckBox) {
        m_dwCheck = m_dwCheck ? 0 : 1;
        Invalidate(TRUE);
    }
    return FALSE;  // the owner gets the click as well
}

void CFlatButton::OnEnable(BOOL bEnable)
{
    Default();
    if (!bEnable) {
        // The focus a disabled button held goes on to the next control (the
        // system has dropped it already); focus elsewhere stays where it is.
        HWND hFocus = ::GetFocus();
        if (hFocus == NULL || hFocus == m_hWnd) {
            HWND hParent = ::GetParent(m_hWnd);
            HWND hNext = hParent ? ::GetNextDlgTabItem(hParent, m_hWnd, FALSE) : NULL;
            ::SetFocus(hNext && hNext != m_hWnd ? hNext : hParent);
        }
        CancelHover();
    }
}

UINT CFlatButton::OnGetDlgCode()
{
    UINT nCode = (UINT)Default();
    return nCode | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void CFlatButton::OnDestroy()
{
    if (m_nHoverTimer != 0) {
        ::KillTimer(m_hWnd, m_nHoverTimer);
        m_nHoverTimer = 0;
    }
    CButton::OnDestroy();
}

void CFlatButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    CancelHover();
}

void CFlatButton::OnCancelMode()
{
    CButton::OnCancelMode();
    CancelHover();
}

void CFlatButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        CancelHover();
}

void CFlatButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The pressed look shows at once on pen-down.
    SendMessage(BM_SETSTATE, TRUE);
    CButton::OnLButtonDown(nFlags, point);
}

LRESULT CFlatButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    UINT nType = (UINT)wParam & kButtonTypeMask;
    if (nType == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    else if (nType == BS_PUSHBUTTON)
        m_bDefault = FALSE;
    return DefWindowProc(BM_SETSTYLE, ((UINT)wParam & ~kButtonTypeMask) | BS_OWNERDRAW, lParam);
}

LRESULT CFlatButton::OnMouseLeave(WPARAM, LPARAM)
{
    CancelHover();
    return 0;
}

// ---------------------------------------------------------------- drawing

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    m_bPressed = m_bCheckBox ? (bSelected || m_dwCheck == 1) : bSelected;
    m_bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    m_bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    BOOL bHiRes = HiRes();
    int k = PressOffset();

    CRect rcItem(lpDIS->rcItem);
    CRect rc = rcItem;
    pDC->SetBkMode(TRANSPARENT);

    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    BOOL bOutlined = m_bFocused || m_bDefault;
    if (!m_bFlat) {
        if (bOutlined) {
            pDC->FrameRect(&rc, &black);
            if (bHiRes) {
                rc.DeflateRect(1, 1);
                pDC->FrameRect(&rc, &black);
            }
            rc.DeflateRect(1, 1);
        }
    } else if (m_bDrawBorder) {
        pDC->FrameRect(&rc, &black);
        if (bOutlined) {
            rc.DeflateRect(1, 1);
            pDC->FrameRect(&rc, &black);
            if (bHiRes) {
                rc.DeflateRect(1, 1);
                pDC->FrameRect(&rc, &black);
            }
        }
        rc.DeflateRect(1, 1);
    }

    PaintBackground(pDC, rc);
    if (!m_bFlat || m_bDrawBorder)
        PaintBorder(pDC, rc);

    ::GetWindowTextW(lpDIS->hwndItem, g_szCaption, 256);
    int nLen = lstrlenW(g_szCaption);
    CRect rcText = rcItem;
    BOOL bIcon = m_icons[0].hIcon && m_bShowIcons;
    if (bIcon && nLen > 0) {
        // A caption that cannot be read beside the icon gets the whole button.
        CRect rcBeside = rcItem;
        PlaceIcon(rcItem, rcBeside, TRUE, m_icons[0].dwWidth, m_icons[0].dwHeight);
        CRect rcNeed = rcBeside;
        pDC->DrawText(g_szCaption, nLen, &rcNeed, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        bIcon = rcNeed.Width() <= rcBeside.Width() && rcNeed.Height() <= rcBeside.Height();
    }
    if (bIcon)
        DrawButtonIcon(pDC, rcItem, rcText, nLen > 0);

    if (nLen > 0) {
        if (m_bPressed && !m_bCheckBox)
            rcText.OffsetRect(k, k);
        CRect rcCalc = rcText;
        pDC->DrawText(g_szCaption, nLen, &rcCalc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        rcCalc.OffsetRect((rcText.Width() - rcCalc.Width()) / 2, (rcText.Height() - rcCalc.Height()) / 2);
        pDC->SetBkMode(TRANSPARENT);
        if (m_bDisabled) {
            rcCalc.OffsetRect(k, k);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            pDC->DrawText(g_szCaption, nLen, &rcCalc, DT_WORDBREAK | DT_CENTER);
            rcCalc.OffsetRect(-k, -k);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            pDC->DrawText(g_szCaption, nLen, &rcCalc, DT_WORDBREAK | DT_CENTER);
        } else {
            int nState = (m_bPointerOver || m_bPressed) ? eStateActive : eStateNormal;
            pDC->SetTextColor(m_crText[nState]);
            pDC->SetBkColor(m_crBack[nState]);
            pDC->DrawText(g_szCaption, nLen, &rcCalc, DT_WORDBREAK | DT_CENTER);
        }
    }

    if (m_bFocused && (!m_bFlat || m_bDrawFlatFocus)) {
        CRect rcFocus = rc;
        rcFocus.DeflateRect(FocusInset(), FocusInset());
        pDC->DrawFocusRect(&rcFocus);
    }
}

void CFlatButton::DrawButtonIcon(CDC* pDC, const CRect& rcItem, CRect& rcText, BOOL bHasCaption)
{
    int n = 0;
    if (m_bDisabled)
        n = m_icons[2].hIcon ? 2 : 0;
    else if (m_bCheckBox)
        n = m_bPressed ? 0 : (m_icons[1].hIcon ? 1 : 0);
    else
        n = (m_bPressed || m_bPointerOver) ? 0 : (m_icons[1].hIcon ? 1 : 0);
    const ICONENTRY& e = m_icons[n];
    CRect rcIcon = PlaceIcon(rcItem, rcText, bHasCaption, e.dwWidth, e.dwHeight);
    pDC->DrawIconEx(rcIcon.left, rcIcon.top, e.hIcon, 0, 0, 0, NULL, DI_NORMAL);
}

CRect CFlatButton::PlaceIcon(const CRect& rcItem, CRect& rcText, BOOL bHasCaption, DWORD dwWidth, DWORD dwHeight) const
{
    int m = Margin();
    int w = (int)dwWidth, h = (int)dwHeight;
    // Centring is signed: an icon larger than its space overhangs both sides.
    int xCentred = rcItem.left + (rcItem.Width() - w) / 2;
    int yCentred = rcItem.top + (rcItem.Height() - h) / 2;
    CPoint pt(xCentred, yCentred);
    switch (m_nAlign) {
    case 0:
        if (bHasCaption) {
            pt.x = rcItem.left + m;
            rcText.left += w + m;
        }
        break;
    case 1:
        if (bHasCaption) {
            pt.y = m;
            rcText.top += h;
        }
        break;
    case 2:
        if (bHasCaption) {
            rcText.right = rcText.Width() - w - m;
            rcText.left = m;
            pt.x = rcItem.right - w - m;
        } else {
            pt.y = rcItem.top;
        }
        break;
    }
    if (m_bPressed && !m_bCheckBox)
        pt.Offset(PressOffset(), PressOffset());
    return CRect(pt.x, pt.y, pt.x + w, pt.y + h);
}
