#include "DlgMsgBoxBase.h"

#include "ScreenMetrics.h"
#include "StandardButton.h"
#include "ce/shell.h"

#include <algorithm>

namespace {

// Packed fonts of the message text, the check box and the buttons.
const DWORD FONT_TEXT = 7, FONT_TEXT_HIRES = 134, FONT_CHECK = 135, FONT_BUTTON = 136;

// Height of a text wrapped to a width, in the control's font.
int WrappedTextHeight(HWND hText, const CString& strText, int nWidth)
{
    HDC hdc = ::GetDC(hText);
    HGDIOBJ hOld = ::SelectObject(hdc, (HFONT)::SendMessageW(hText, WM_GETFONT, 0, 0));
    RECT rc = {0, 0, nWidth, 0};
    ::DrawTextW(hdc, strText, strText.GetLength(), &rc, DT_CALCRECT | DT_WORDBREAK);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hText, hdc);
    return rc.bottom;
}

// Moves the dialog's children whose top edge is at or below nFromY.
void ShiftChildren(HWND hDlg, HWND hExcept, int nFromY, int dx, int dy)
{
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(NULL, hDlg, (POINT*)&rc, 2);
        if (h == hExcept || rc.top < nFromY)
            continue;
        ::SetWindowPos(h, NULL, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Puts a read-only text with a scroll bar in the static's place, under the
// static's id and font; the static stays, hidden and without an id.
HWND ScrollingText(HWND hStatic)
{
    HWND hDlg = ::GetParent(hStatic);
    RECT rc;
    ::GetWindowRect(hStatic, &rc);
    ::MapWindowPoints(NULL, hDlg, (POINT*)&rc, 2);
    int nLength = ::GetWindowTextLengthW(hStatic);
    CString strText;
    ::GetWindowTextW(hStatic, strText.GetBuffer(nLength + 1), nLength + 1);
    strText.ReleaseBuffer();
    // An edit control breaks lines only at CR LF.
    strText.Replace(L"\r\n", L"\n");
    strText.Replace(L"\n", L"\r\n");
    HWND hEdit = ::CreateWindowExW(
        0, L"EDIT", strText, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, rc.left,
        rc.top, rc.right - rc.left, rc.bottom - rc.top, hDlg, NULL, AfxGetInstanceHandle(), NULL);
    if (!hEdit)
        return hStatic;
    ::SendMessageW(hEdit, WM_SETFONT, ::SendMessageW(hStatic, WM_GETFONT, 0, 0), FALSE);
    LONG_PTR nId = ::GetWindowLongPtrW(hStatic, GWLP_ID);
    ::SetWindowLongPtrW(hStatic, GWLP_ID, 0);
    ::SetWindowLongPtrW(hEdit, GWLP_ID, nId);
    ::SetWindowPos(hEdit, hStatic, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(hStatic, SW_HIDE);
    return hEdit;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_MsgBox_Base, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_MsgBox_Base::CDlg_MsgBox_Base(const MSGBOXFRAME& frame, UINT nIDTemplate, DWORD dwKind,
                                   const MSGBOXBUTTON* pButtons, int nButtons, BOOL bDontShowBox)
    : CDialog(nIDTemplate, NULL),
      m_dwKind(dwKind),
      m_frame(frame),
      m_pButtons(pButtons),
      m_nButtons(std::min(nButtons, (int)MAX_BUTTONS)),
      m_bDontShowBox(bDontShowBox)
{
}

CDlg_MsgBox_Base::~CDlg_MsgBox_Base()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlg_MsgBox_Base::SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId)
{
    m_dwKind = dwKind;
    m_strText = pszText;
    m_strTitle = pszTitle;
    m_strSubtitle = pszSubtitle;
    m_dwMsgId = dwMsgId;
}

void CDlg_MsgBox_Base::SetCaption(int nButton, LPCWSTR pszText)
{
    if (nButton < 0 || nButton >= m_nButtons)
        return;
    m_strCaption[nButton] = pszText;
    m_bCaptionSet[nButton] = TRUE;
}

void CDlg_MsgBox_Base::ShowIcon(UINT nIdLoRes, UINT nIdHiRes)
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_nIconId = IsHiResScreen() == 1 ? nIdHiRes : nIdLoRes;
    m_hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIconId), IMAGE_ICON, 0, 0, 0);
}

void CDlg_MsgBox_Base::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < m_nButtons; ++i)
        DDX_Control(pDX, m_pButtons[i].nId, m_btn[i]);
}

BOOL CDlg_MsgBox_Base::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFullScreen = FALSE;
    for (int i = 0; i < m_nButtons; ++i) {
        InitStandardButton(m_btn[i].m_hWnd, FALSE, StandardCode(i));
        if (m_bCaptionSet[i])
            m_btn[i].SetWindowText(m_strCaption[i]);
    }
    DWORD dwLook = LookKind();
    if (dwLook < (DWORD)m_frame.nLooks) {
        const MSGBOXLOOK& look = m_frame.pLooks[dwLook];
        look.pfnSound();
        ShowIcon(look.nIconLo, look.nIconHi);
    }
    HWND hText = ::GetDlgItem(m_hWnd, m_frame.nTextId);
    ::SetWindowTextW(hText, m_strText);
    FontCache::SetWindowFont(IsHiResScreen() == 1 ? FONT_TEXT_HIRES : FONT_TEXT, hText);
    if (m_bDontShowBox)
        PlaceTextAndCheckBox();
    if (m_frame.bFitToText)
        FitToText();
    for (int i = 0; i < m_nButtons; ++i)
        FontCache::SetWindowFont(FONT_BUTTON, m_btn[i].m_hWnd);
    ::SetActiveWindow(NULL);
    ::Sleep(1);
    ::SetActiveWindow(m_hWnd);
    HWND hFocus = ::GetDlgItem(m_hWnd, FocusButton());
    ::SetFocus(hFocus);
    // Showing the box moves the focus again; this lands after that.
    ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)hFocus, TRUE);
    return FALSE;
}

void CDlg_MsgBox_Base::PlaceTextAndCheckBox()
{
    RECT rc = {3, 19, 121, 87};
    MapDialogRect(&rc);
    HWND hCheck = ::GetDlgItem(m_hWnd, m_frame.nDontShowId);
    if (m_dwMsgId) {
        FontCache::SetWindowFont(FONT_CHECK, hCheck);
        rc.bottom -= ScaleForScreen(14);
    } else {
        ::ShowWindow(hCheck, SW_HIDE);
        ::EnableWindow(hCheck, FALSE);
        m_bDontShow = FALSE;
    }
    ::MoveWindow(::GetDlgItem(m_hWnd, m_frame.nTextId), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void CDlg_MsgBox_Base::FitToText()
{
    HWND hText = ::GetDlgItem(m_hWnd, m_frame.nTextId);
    if (!hText)
        return;
    RECT rcText, rcDlg;
    ::GetWindowRect(hText, &rcText);
    ::MapWindowPoints(NULL, m_hWnd, (POINT*)&rcText, 2);
    ::GetWindowRect(m_hWnd, &rcDlg);
    // The device's work area, between its top bar and its menu bar.
    RECT rcWork = ce::WorkArea();
    int nTextW = rcText.right - rcText.left, nTextH = rcText.bottom - rcText.top;
    int nDlgW = rcDlg.right - rcDlg.left, nDlgH = rcDlg.bottom - rcDlg.top;
    // The text starts below the title band's rule: above it, its background
    // covered the subtitle's descenders.
    int nBandH = IsHiResScreen() == 1 ? 61 : 31;
    if (rcText.top < nBandH) {
        nTextH -= nBandH - rcText.top;
        rcText.top = nBandH;
        ::MoveWindow(hText, rcText.left, rcText.top, nTextW, nTextH, TRUE);
    }
    int nNeed = WrappedTextHeight(hText, m_strText, nTextW);
    // Below 0 when the box is taller than the screen (five buttons in landscape).
    int nRoomH = (rcWork.bottom - rcWork.top) - nDlgH;
    int nWiden = 0;
    int nScreenW = rcWork.right - rcWork.left;
    // A text the screen's height cannot hold also gets the screen's width.
    if (nNeed - nTextH > std::max(nRoomH, 0) && nScreenW > nDlgW)
        nWiden = nScreenW - nDlgW;
    // So does a subtitle too long for the box's title band, as far as the
    // screen gives room; the band takes two lines for what is still missing.
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    int nShortfall = SubtitleShortfall(m_hWnd, rcClient.right, m_strSubtitle);
    if (nShortfall > nWiden && nScreenW > nDlgW)
        nWiden = std::min(nShortfall, nScreenW - nDlgW);
    if (nWiden) {
        nNeed = WrappedTextHeight(hText, m_strText, nTextW + nWiden);
        // The buttons keep their place from the right edge.
        ShiftChildren(m_hWnd, hText, rcText.bottom, nWiden, 0);
    }
    // The text grows within the screen; a box taller than the screen gives up
    // the room its text does not need, so that its lowest buttons stay on it.
    int nDelta =
        nNeed > nTextH ? std::min(nNeed - nTextH, std::max(nRoomH, 0)) : std::max(nNeed - nTextH, std::min(nRoomH, 0));
    // A box still taller than the screen (five buttons in landscape) gives its
    // text less room than it needs, and the text scrolls instead.
    int nWorkH = rcWork.bottom - rcWork.top;
    if (nDlgH + nDelta > nWorkH && nTextH + nDelta - (nDlgH + nDelta - nWorkH) > 0) {
        nDelta -= nDlgH + nDelta - nWorkH;
        hText = ScrollingText(hText);
    }
    if (nWiden || nDelta) {
        ShiftChildren(m_hWnd, hText, rcText.bottom, 0, nDelta);
        ::SetWindowPos(hText, NULL, 0, 0, nTextW + nWiden, nTextH + nDelta, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        nDlgW += nWiden;
        nDlgH += nDelta;
    }
    // Centred on the screen in either orientation, never above its top edge.
    int x = rcWork.left + std::max(((rcWork.right - rcWork.left) - nDlgW) / 2, 0L);
    int y = rcWork.top + std::max(((rcWork.bottom - rcWork.top) - nDlgH) / 2, 0L);
    ::SetWindowPos(m_hWnd, NULL, x, y, nDlgW, nDlgH, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDlg_MsgBox_Base::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < m_nButtons; ++i) {
            if (m_pButtons[i].nId != LOWORD(wParam))
                continue;
            // Only a box that shows the check box for a message with an id reads it.
            if (m_bDontShowBox && m_dwMsgId)
                m_bDontShow = ::IsDlgButtonChecked(m_hWnd, m_frame.nDontShowId) == BST_CHECKED;
            EndDialog(m_pButtons[i].nResult);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CDlg_MsgBox_Base::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The input panel's setting changes must neither move nor resize the box.
    if (message == WM_SETTINGCHANGE)
        return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlg_MsgBox_Base::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (!m_bPainted) {
        m_bPainted = TRUE;
        ::BringWindowToTop(m_hWnd);
    }
    PaintDialogTitle(m_hWnd, hdc, m_strTitle, m_strSubtitle, m_hIcon, TitleStyle());
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_MsgBox_Base::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = NULL;
}
