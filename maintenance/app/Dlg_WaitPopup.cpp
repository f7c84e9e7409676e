#include "Dlg_WaitPopup.h"

#include "AppHelpers.h"
#include "ScreenMetrics.h"

BEGIN_MESSAGE_MAP(CDlg_WaitPopup, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_WaitPopup::CDlg_WaitPopup() : CDialog(IDD_WAITPOPUP, NULL) {}

CDlg_WaitPopup::~CDlg_WaitPopup()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CDlg_WaitPopup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WAIT_TITLE, m_stcTitle);
    DDX_Control(pDX, IDC_WAIT_DETAILS, m_stcDetails);
    DDX_Text(pDX, IDC_WAIT_DETAILS, m_strShownDetails);
    DDX_Text(pDX, IDC_WAIT_TITLE, m_strShownTitle);
}

void CDlg_WaitPopup::SetText(LPCWSTR pszTitle, LPCWSTR pszDetails)
{
    m_strTitle = pszTitle ? pszTitle : L"";
    m_strDetails = pszDetails ? pszDetails : L"";
}

BOOL CDlg_WaitPopup::Show()
{
    m_bFullScreen = FALSE;
    if (!(m_hWnd && ::IsWindow(m_hWnd)) && !Create(IDD_WAITPOPUP, NULL))
        return FALSE;
    m_strShownTitle = m_strTitle;
    m_strShownDetails = m_strDetails;
    ShowWindow(SW_SHOW);
    UpdateData(FALSE);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    ::UpdateWindow(m_hWnd);
    return PumpMessages(m_hWnd);
}

BOOL CDlg_WaitPopup::Update()
{
    if (!(m_hWnd && ::IsWindow(m_hWnd)))
        return TRUE;
    m_strShownTitle = m_strTitle;
    m_strShownDetails = m_strDetails;
    UpdateData(FALSE);
    ::InvalidateRect(m_stcTitle.m_hWnd, NULL, TRUE);
    ::InvalidateRect(m_stcDetails.m_hWnd, NULL, TRUE);
    return PumpMessages(m_hWnd);
}

BOOL CDlg_WaitPopup::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bFullScreen = FALSE;
    BOOL bHiRes = IsHiResScreen();
    FontCache::SetWindowFont(bHiRes ? 134 : 7, m_stcTitle.m_hWnd);
    FontCache::SetWindowFont(bHiRes ? 6 : 7, m_stcDetails.m_hWnd);
    int nSize = bHiRes ? 64 : 32;
    m_hIcon =
        (HICON)LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bHiRes ? 956 : 1059), IMAGE_ICON, nSize, nSize, 0);
    return TRUE;
}

LRESULT CDlg_WaitPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE)
        return 0;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlg_WaitPopup::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (m_hIcon) {
        BOOL bHiRes = IsHiResScreen();
        DrawIconEx(hdc, bHiRes ? 4 : 2, bHiRes ? 22 : 11, m_hIcon, 0, 0, 0, NULL, DI_NORMAL);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_WaitPopup::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hIcon) {
        DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
}
