#include "DlgMsgBoxBase.h"

#include "CSystem.h"
#include "CorvantaRes.h"
#include "ScreenMetrics.h"
#include "ScreenModes.h"
#include "StandardButton.h"

namespace {

// Packed fonts of the message text, the check box and the buttons.
const DWORD FONT_TEXT = 7, FONT_TEXT_HIRES = 0x86, FONT_CHECK = 0x87, FONT_BUTTON = 0x88;

struct KindLook {
    UINT nIconLoRes, nIconHiRes;
    void (*pfnSound)();
};

// By kind 0-14: one button, two buttons, five buttons, the light bulb.
const KindLook kLooks[] = {
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_QUESTION, IDI_MSG_QUESTION_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_INFO, IDI_MSG_INFO_HIRES, corvanta::PlayInfoSound},
    {IDI_MSG_SUCCESS, IDI_MSG_SUCCESS_HIRES, corvanta::PlayQuestionSound},
    {IDI_MSG_WARNING, IDI_MSG_WARNING_HIRES, corvanta::PlayWarningSound},
    {IDI_MSG_ERROR, IDI_MSG_ERROR_HIRES, corvanta::PlayErrorSound},
    {IDI_MSG_BULB_OFF, IDI_MSG_BULB_OFF_HIRES, corvanta::PlayNoticeSound},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_MsgBox_Base, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_MsgBox_Base::CDlg_MsgBox_Base(UINT nIDTemplate, DWORD dwKind, const MsgBoxButton* pButtons, int nButtons,
                                   BOOL bDontShowBox)
    : CDialog(nIDTemplate, NULL),
      m_dwKind(dwKind),
      m_pButtons(pButtons),
      m_nButtons(nButtons),
      m_bDontShowBox(bDontShowBox)
{
}

CDlg_MsgBox_Base::~CDlg_MsgBox_Base()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlg_MsgBox_Base::SetTexts(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle)
{
    m_dwKind = dwKind;
    m_strText = pszText;
    m_strTitle = pszTitle;
    m_strSubtitle = pszSubtitle;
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
    m_nIconId = IsHiResScreen() ? nIdHiRes : nIdLoRes;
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
    for (int i = 0; i < m_nButtons; ++i)
        InitStandardButton(m_btn[i].m_hWnd, FALSE, StandardCode(i) - 7);
    const KindLook& look = kLooks[LookKind()];
    look.pfnSound();
    for (int i = 0; i < m_nButtons; ++i)
        if (m_bCaptionSet[i])
            m_btn[i].SetWindowText(m_strCaption[i]);
    ShowIcon(look.nIconLoRes, look.nIconHiRes);
    ::SetDlgItemTextW(m_hWnd, IDC_MSG_TEXT, m_strText);
    FontCache::SetWindowFont(IsHiResScreen() ? FONT_TEXT_HIRES : FONT_TEXT, ::GetDlgItem(m_hWnd, IDC_MSG_TEXT));
    if (m_bDontShowBox)
        PlaceTextAndCheckBox();
    for (int i = 0; i < m_nButtons; ++i)
        FontCache::SetWindowFont(FONT_BUTTON, m_btn[i].m_hWnd);
    ::SetActiveWindow(NULL);
    ::Sleep(1);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(::GetDlgItem(m_hWnd, FocusButton()));
    return FALSE;
}

void CDlg_MsgBox_Base::PlaceTextAndCheckBox()
{
    RECT rc = {3, 19, 121, 87};
    MapDialogRect(&rc);
    HWND hCheck = ::GetDlgItem(m_hWnd, IDC_MSG_DONTSHOW);
    if (m_dwMsgId) {
        FontCache::SetWindowFont(FONT_CHECK, hCheck);
        rc.bottom -= ScaleForScreen(14);
    } else {
        ::ShowWindow(hCheck, SW_HIDE);
        ::EnableWindow(hCheck, FALSE);
        m_nDontShow = 0;
    }
    ::MoveWindow(::GetDlgItem(m_hWnd, IDC_MSG_TEXT), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

BOOL CDlg_MsgBox_Base::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < m_nButtons; ++i) {
            if (m_pButtons[i].nId != LOWORD(wParam))
                continue;
            if (m_bDontShowBox)
                m_nDontShow = ::IsDlgButtonChecked(m_hWnd, IDC_MSG_DONTSHOW) == BST_CHECKED ? 1 : 0;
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
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, m_strTitle, m_strSubtitle, m_hIcon, TitleStyle());
}

void CDlg_MsgBox_Base::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = NULL;
}
