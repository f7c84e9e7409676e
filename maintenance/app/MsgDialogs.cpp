#include "MsgDialogs.h"

#include "Cfg.h"
#include "EventSounds.h"
#include "FlatButton.h"
#include "MsgBox.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/shell.h"

#include <algorithm>

// ---------------------------------------------------------------------------

namespace {

// Captions of the tool buttons in the string table.
const UINT IDS_REFRESH = 87, IDS_REPORT = 88, IDS_LEGEND = 89, IDS_DEFRAGMENT_BUTTON = 91, IDS_DELETE = 33260,
           IDS_INFO = 33737;

// Ids 813, 815, 816 and 817 name no icon: those buttons show none.
const STANDARDBUTTONLOOK kStandardButtons[] = {
    {0, IDS_NEXT, 1015, 1017, 2},
    {1, IDS_BACK, 1014, 1016, 0},
    {2, IDS_OK, 841, 842, 0},
    {3, IDS_YES, 841, 842, 0},
    {4, IDS_NO, 867, 866, 0},
    {5, IDS_YES_TO_ALL, 892, 890, 0},
    {6, IDS_NO_TO_ALL, 891, 889, 0},
    {7, IDS_CANCEL, 1018, 1019, 0},
    {8, IDS_CLOSE, 862, 863, 0},
    {9, IDS_REFRESH, 815, 816, 0},
    {10, IDS_REPORT, 813, 817, 0},
    {11, IDS_LEGEND, 814, 818, 0},
    {12, IDS_DEFRAGMENT_BUTTON, 836, 835, 0},
    {13, IDS_DELETE, 1001, 1000, 0},
    {14, IDS_INFO, 814, 818, 0},
    {16, 0, 836, 835, 0},  // icon only
    {-1},
};

}  // namespace

const STANDARDBUTTONLOOK* StandardButtonLooks() { return kStandardButtons; }

BEGIN_MESSAGE_MAP(CDlg_MsgBox_Base, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_MsgBox_Base::CDlg_MsgBox_Base(UINT nIDTemplate) : CDialog(nIDTemplate, NULL) {}

CDlg_MsgBox_Base::~CDlg_MsgBox_Base() {}

BOOL CDlg_MsgBox_Base::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFullScreen = FALSE;
    SetUpButtons();
    UINT nHi = 0, nLo = 0;
    int nSound = SoundNotice;
    ChooseSeverity(nHi, nLo, nSound);
    PlayEventSound(nSound);
    BOOL bHiRes = IsHiResScreen() == 1;
    m_hIcon = (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bHiRes ? nHi : nLo), IMAGE_ICON, 0, 0, 0);
    ::SetDlgItemTextW(m_hWnd, IDC_MSG_TEXT, m_strText);
    FontCache::SetWindowFont(bHiRes ? 134 : 7, ::GetDlgItem(m_hWnd, IDC_MSG_TEXT));
    FitToText();
    ::SetFocus(m_hWnd);
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (DYNAMIC_DOWNCAST(CFlatButton, CWnd::FromHandlePermanent(h)))
            FontCache::SetWindowFont(136, h);
    }
    ::SetActiveWindow(NULL);
    Sleep(1);
    ::SetActiveWindow(m_hWnd);
    HWND hDefault = ::GetDlgItem(m_hWnd, DefaultButton());
    ::SetFocus(hDefault);
    // Showing the box moves the focus again; this lands after that.
    ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)hDefault, TRUE);
    return FALSE;
}

void CDlg_MsgBox_Base::PlaceTextAndCheckBox(DWORD dwMsgId, BOOL& bDontShow)
{
    RECT rc = {3, 19, 121, 87};
    MapDialogRect(&rc);
    HWND hText = ::GetDlgItem(m_hWnd, IDC_MSG_TEXT), hCheck = ::GetDlgItem(m_hWnd, IDC_MSG_DONTSHOW);
    if (dwMsgId) {
        FontCache::SetWindowFont(135, hCheck);
        rc.bottom -= IsHiResScreen() == 1 ? 28 : 14;
    } else {
        ::ShowWindow(hCheck, SW_HIDE);
        ::EnableWindow(hCheck, FALSE);
        bDontShow = FALSE;
    }
    ::MoveWindow(hText, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

namespace {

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
    HWND hEdit = ::CreateWindowExW(0, L"EDIT", strText,
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                   rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hDlg, NULL,
                                   AfxGetInstanceHandle(), NULL);
    if (!hEdit)
        return hStatic;
    ::SendMessageW(hEdit, WM_SETFONT, ::SendMessageW(hStatic, WM_GETFONT, 0, 0), FALSE);
    ::SetWindowLongPtrW(hStatic, GWLP_ID, 0);
    ::SetWindowLongPtrW(hEdit, GWLP_ID, IDC_MSG_TEXT);
    ::SetWindowPos(hEdit, hStatic, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(hStatic, SW_HIDE);
    return hEdit;
}

}  // namespace

void CDlg_MsgBox_Base::FitToText()
{
    HWND hText = ::GetDlgItem(m_hWnd, IDC_MSG_TEXT);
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

LRESULT CDlg_MsgBox_Base::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The input panel's setting changes must not reach the dialog's handling.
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
    PaintDialogTitle(m_hWnd, hdc, m_strTitle, m_strSubtitle, m_hIcon, PaintStyle());
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_MsgBox_Base::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hIcon) {
        DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg_MsgBox_Notice, CDlg_MsgBox_Base)
    ON_BN_CLICKED(IDC_MSG_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlg_MsgBox_Notice::CDlg_MsgBox_Notice() : CDlg_MsgBox_Base(IDD_MSGBOX_NOTICE) { m_dwKind = 0; }

void CDlg_MsgBox_Notice::SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle, DWORD dwMsgId)
{
    CDlg_MsgBox_Base::SetMessage(dwKind, pszText, pszTitle, pszSubtitle);
    m_dwMsgId = dwMsgId;
}

void CDlg_MsgBox_Notice::SetButtonText(LPCWSTR pszText)
{
    m_strButtonText = pszText;
    m_bButtonTextSet = TRUE;
}

void CDlg_MsgBox_Notice::DoDataExchange(CDataExchange* pDX)
{
    CDlg_MsgBox_Base::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MSG_CLOSE, m_btnClose);
}

void CDlg_MsgBox_Notice::ChooseSeverity(UINT& nHi, UINT& nLo, int& nSound) const
{
    switch (m_dwKind) {
    case 1:
        nHi = IDI_SUCCESS_HI;
        nLo = IDI_SUCCESS_LO;
        nSound = SoundInformation;
        break;
    case 2:
        nHi = IDI_WARNING_HI;
        nLo = IDI_WARNING_LO;
        nSound = SoundWarning;
        break;
    case 3:
        nHi = IDI_ERROR_HI;
        nLo = IDI_ERROR_LO;
        nSound = SoundError;
        break;
    default:
        nHi = IDI_INFO_HI;
        nLo = IDI_INFO_LO;
        nSound = SoundNotice;
        break;
    }
}

void CDlg_MsgBox_Notice::SetUpButtons()
{
    InitStandardButton(::GetDlgItem(m_hWnd, IDC_MSG_CLOSE), FALSE, 8);
    if (m_bButtonTextSet)
        ::SetDlgItemTextW(m_hWnd, IDC_MSG_CLOSE, m_strButtonText);
    PlaceTextAndCheckBox(m_dwMsgId, m_bDontShow);
}

UINT CDlg_MsgBox_Notice::DefaultButton() const { return IDC_MSG_CLOSE; }

void CDlg_MsgBox_Notice::OnCloseButton()
{
    m_bDontShow = ::IsDlgButtonChecked(m_hWnd, IDC_MSG_DONTSHOW) == BST_CHECKED;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg_MsgBox_DontShow, CDlg_MsgBox_Base)
    ON_BN_CLICKED(IDC_MSG_YES, OnYes)
    ON_BN_CLICKED(IDC_MSG_NO, OnNo)
END_MESSAGE_MAP()

CDlg_MsgBox_DontShow::CDlg_MsgBox_DontShow() : CDlg_MsgBox_Base(IDD_MSGBOX_DONTSHOW) { m_dwKind = 4; }

void CDlg_MsgBox_DontShow::SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle,
                                      DWORD dwMsgId)
{
    CDlg_MsgBox_Base::SetMessage(dwKind, pszText, pszTitle, pszSubtitle);
    m_dwMsgId = dwMsgId;
}

void CDlg_MsgBox_DontShow::SetButton1Text(LPCWSTR p)
{
    m_strButton1Text = p;
    m_bButton1TextSet = TRUE;
}

void CDlg_MsgBox_DontShow::SetButton2Text(LPCWSTR p)
{
    m_strButton2Text = p;
    m_bButton2TextSet = TRUE;
}

void CDlg_MsgBox_DontShow::DoDataExchange(CDataExchange* pDX)
{
    CDlg_MsgBox_Base::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MSG_YES, m_btnYes);
    DDX_Control(pDX, IDC_MSG_NO, m_btnNo);
}

void CDlg_MsgBox_DontShow::ChooseSeverity(UINT& nHi, UINT& nLo, int& nSound) const
{
    switch (m_dwKind) {
    case 5:
        nHi = IDI_INFO_HI;
        nLo = IDI_INFO_LO;
        nSound = SoundNotice;
        break;
    case 6:
        nHi = IDI_SUCCESS_HI;
        nLo = IDI_SUCCESS_LO;
        nSound = SoundInformation;
        break;
    case 7:
        nHi = IDI_WARNING_HI;
        nLo = IDI_WARNING_LO;
        nSound = SoundWarning;
        break;
    case 8:
        nHi = IDI_ERROR_HI;
        nLo = IDI_ERROR_LO;
        nSound = SoundError;
        break;
    default:
        nHi = IDI_QUESTION_HI;
        nLo = IDI_QUESTION_LO;
        nSound = SoundNotice;
        break;
    }
}

void CDlg_MsgBox_DontShow::SetUpButtons()
{
    InitStandardButton(::GetDlgItem(m_hWnd, IDC_MSG_YES), FALSE, 3);
    InitStandardButton(::GetDlgItem(m_hWnd, IDC_MSG_NO), FALSE, 4);
    if (m_bButton1TextSet)
        ::SetDlgItemTextW(m_hWnd, IDC_MSG_YES, m_strButton1Text);
    if (m_bButton2TextSet)
        ::SetDlgItemTextW(m_hWnd, IDC_MSG_NO, m_strButton2Text);
    PlaceTextAndCheckBox(m_dwMsgId, m_bDontShow);
}

UINT CDlg_MsgBox_DontShow::DefaultButton() const { return IDC_MSG_NO; }

void CDlg_MsgBox_DontShow::OnYes()
{
    m_bDontShow = ::IsDlgButtonChecked(m_hWnd, IDC_MSG_DONTSHOW) == BST_CHECKED;
    EndDialog(IDYES);
}

void CDlg_MsgBox_DontShow::OnNo()
{
    m_bDontShow = ::IsDlgButtonChecked(m_hWnd, IDC_MSG_DONTSHOW) == BST_CHECKED;
    EndDialog(IDNO);
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlg_MsgBox_YesNoAll, CDlg_MsgBox_Base)
    ON_BN_CLICKED(IDC_MSG_YES, OnYes)
    ON_BN_CLICKED(IDC_MSG_NO, OnNo)
    ON_BN_CLICKED(IDC_MSG_YESTOALL, OnYesToAll)
    ON_BN_CLICKED(IDC_MSG_NOTOALL, OnNoToAll)
    ON_BN_CLICKED(IDC_MSG_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CDlg_MsgBox_YesNoAll::CDlg_MsgBox_YesNoAll() : CDlg_MsgBox_Base(IDD_MSGBOX_YESNOALL) { m_dwKind = 9; }

void CDlg_MsgBox_Base::SetMessage(DWORD dwKind, LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszSubtitle)
{
    m_dwKind = dwKind;
    m_strText = pszText;
    m_strTitle = pszTitle;
    m_strSubtitle = pszSubtitle;
}

void CDlg_MsgBox_YesNoAll::DoDataExchange(CDataExchange* pDX)
{
    CDlg_MsgBox_Base::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MSG_CANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_MSG_YESTOALL, m_btnYesToAll);
    DDX_Control(pDX, IDC_MSG_YES, m_btnYes);
    DDX_Control(pDX, IDC_MSG_NOTOALL, m_btnNoToAll);
    DDX_Control(pDX, IDC_MSG_NO, m_btnNo);
}

void CDlg_MsgBox_YesNoAll::ChooseSeverity(UINT& nHi, UINT& nLo, int& nSound) const
{
    switch (m_dwKind) {
    case 10:
        nHi = IDI_INFO_HI;
        nLo = IDI_INFO_LO;
        nSound = SoundNotice;
        break;
    case 11:
        nHi = IDI_SUCCESS_HI;
        nLo = IDI_SUCCESS_LO;
        nSound = SoundInformation;
        break;
    case 12:
        nHi = IDI_WARNING_HI;
        nLo = IDI_WARNING_LO;
        nSound = SoundWarning;
        break;
    case 13:
        nHi = IDI_ERROR_HI;
        nLo = IDI_ERROR_LO;
        nSound = SoundError;
        break;
    case 14:  // the timed notice has its own entry in the sound table
        nHi = IDI_QUESTION_HI;
        nLo = IDI_QUESTION_LO;
        nSound = SoundTimedNotice;
        break;
    default:
        nHi = IDI_QUESTION_HI;
        nLo = IDI_QUESTION_LO;
        nSound = SoundWarning;
        break;
    }
}

void CDlg_MsgBox_YesNoAll::SetUpButtons()
{
    struct {
        UINT nId;
        int nKind;
        BOOL bSet;
        const CString* pText;
    } const kButtons[] = {
        {IDC_MSG_YES, 3, m_bYesSet, &m_strYes},
        {IDC_MSG_NO, 4, m_bNoSet, &m_strNo},
        {IDC_MSG_YESTOALL, 5, m_bYesToAllSet, &m_strYesToAll},
        {IDC_MSG_NOTOALL, 6, m_bNoToAllSet, &m_strNoToAll},
        {IDC_MSG_CANCEL, 7, m_bCancelSet, &m_strCancel},
    };
    for (const auto& b : kButtons)
        InitStandardButton(::GetDlgItem(m_hWnd, b.nId), FALSE, b.nKind);
    for (const auto& b : kButtons)
        if (b.bSet)
            ::SetDlgItemTextW(m_hWnd, b.nId, *b.pText);
}

UINT CDlg_MsgBox_YesNoAll::DefaultButton() const { return IDC_MSG_CANCEL; }

void CDlg_MsgBox_YesNoAll::OnYes() { EndDialog(IDYES); }
void CDlg_MsgBox_YesNoAll::OnNo() { EndDialog(IDNO); }
void CDlg_MsgBox_YesNoAll::OnYesToAll() { EndDialog(IDYESTOALL); }
void CDlg_MsgBox_YesNoAll::OnNoToAll() { EndDialog(IDNOTOALL); }
void CDlg_MsgBox_YesNoAll::OnCancelButton() { EndDialog(IDCANCEL); }

int RunMessageDlg(const MSGDLGREQUEST& r, BOOL& bDontShow)
{
    bDontShow = FALSE;
    if (r.dwKind < 4) {
        CDlg_MsgBox_Notice dlg;
        dlg.SetMessage(r.dwKind, r.strText, r.strTitle, r.strSubtitle, r.dwMsgId);
        if (!r.strButton1.IsEmpty())
            dlg.SetButtonText(r.strButton1);
        dlg.m_bFullScreen = FALSE;
        int nResult = (int)dlg.DoModal();
        bDontShow = dlg.IsDontShowChecked();
        return nResult;
    }
    if (r.dwKind < 9) {
        CDlg_MsgBox_DontShow dlg;
        dlg.SetMessage(r.dwKind, r.strText, r.strTitle, r.strSubtitle, r.dwMsgId);
        if (!r.strButton1.IsEmpty())
            dlg.SetButton1Text(r.strButton1);
        if (!r.strButton2.IsEmpty())
            dlg.SetButton2Text(r.strButton2);
        dlg.m_bFullScreen = FALSE;
        int nResult = (int)dlg.DoModal();
        bDontShow = dlg.IsDontShowChecked();
        return nResult;
    }
    CDlg_MsgBox_YesNoAll dlg;
    dlg.SetMessage(r.dwKind, r.strText, r.strTitle, r.strSubtitle);
    if (!r.strButton1.IsEmpty())
        dlg.SetYesText(r.strButton1);
    if (!r.strButton2.IsEmpty())
        dlg.SetNoText(r.strButton2);
    if (!r.strYesToAll.IsEmpty())
        dlg.SetYesToAllText(r.strYesToAll);
    if (!r.strNoToAll.IsEmpty())
        dlg.SetNoToAllText(r.strNoToAll);
    if (!r.strCancel.IsEmpty())
        dlg.SetCancelText(r.strCancel);
    dlg.m_bFullScreen = FALSE;
    return (int)dlg.DoModal();
}
