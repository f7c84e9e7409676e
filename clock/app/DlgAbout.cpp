#include "DlgAbout.h"

#include "AppServices.h"
#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "StandardButton.h"

#include <vector>

namespace {

std::vector<CString> CreditPages()
{
    CString strTitle;
    strTitle.Format(L"\t%s\nv%s\n", corvanta::GetProductName(), GetVersionString().c_str());
    CString strContact;
    strContact.Format(L"\r%s\n\r%s", GetWebSiteURL().c_str(), GetSupportAddress().c_str());
    return {
        strTitle,
        L"Written and maintained by\n\rthe Corvanta team",
        L"\r\"Your processor, your pace\"\nCorvanta sets the clock of\nyour device's processor.",
        strContact,
        L"Special thanks to everybody who\ntested speed settings on\ntheir own devices!",
    };
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ABOUT_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout(CWnd* pParent) : CDialog(IDD_ABOUT, pParent) {}

CDlgAbout::~CDlgAbout() {}

void CDlgAbout::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_ABOUT_CREDITS, m_ctlCredits);
    DDX_Text(pDX, IDC_ABOUT_PRODUCT, m_strProduct);
    DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion);
    DDX_Text(pDX, IDC_ABOUT_SITE, m_strSite);
    DDX_Text(pDX, IDC_ABOUT_SUPPORT, m_strSupport);
}

BOOL CDlgAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, 0, NULL, 0x89},
        {IDC_ABOUT_VERSION, 7, 29, 125, 8, 0, NULL, 7},
        {IDC_ABOUT_SITE, 7, 39, 125, 8, 0, NULL, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 48, 125, 8, 0, NULL, 0x87},
        {IDC_ABOUT_MORE, 7, 57, 125, 8, 0, NULL, 7},
        {IDC_ABOUT_FRAME, 0, 66, 136, 47, 0, NULL, 0},
        {IDC_ABOUT_CREDITS, 7, 72, 125, 36, 0, NULL, 0},
        {IDC_ABOUT_CLOSE, 48, 136, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_ABOUT_PRODUCT, 7, 19, 168, 8, 0, NULL, 0x89},
        {IDC_ABOUT_VERSION, 7, 27, 168, 7, 0, NULL, 7},
        {IDC_ABOUT_SITE, 7, 34, 168, 7, 0, NULL, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 41, 168, 7, 0, NULL, 0x87},
        {IDC_ABOUT_MORE, 7, 48, 168, 7, 0, NULL, 7},
        {IDC_ABOUT_FRAME, 0, 56, 182, 32, 0, NULL, 0},
        {IDC_ABOUT_CREDITS, 7, 61, 168, 24, 0, NULL, 0},
        {IDC_ABOUT_CLOSE, 69, 91, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_ABOUT_PRODUCT, 7, 19, 125, 8, 0, NULL, 0x89},
        {IDC_ABOUT_VERSION, 7, 27, 125, 7, 0, NULL, 7},
        {IDC_ABOUT_SITE, 7, 34, 125, 7, 0, NULL, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 41, 125, 7, 0, NULL, 0x87},
        {IDC_ABOUT_MORE, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
        {IDC_ABOUT_FRAME, 0, 49, 136, 39, 0, NULL, 0},
        {IDC_ABOUT_CREDITS, 7, 54, 125, 31, 0, NULL, 0},
        {IDC_ABOUT_CLOSE, 48, 91, 43, 13, SB_CLOSE, &m_btnClose, 0x88},
        {0},
    };
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_TITLE, IDI_TITLE_HIRES, kPortrait, kLandscape, NULL, NULL, kSquare);
    m_strProduct = corvanta::GetProductName();
    m_strVersion = (L"v" + GetVersionString()).c_str();
    m_strSite = GetWebSiteURL().c_str();
    m_strSupport = GetSupportAddress().c_str();
    UpdateData(FALSE);
    m_ctlCredits.SetPages(CreditPages());
    m_ctlCredits.Init();
    m_ctlCredits.SetRunning(TRUE);
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlgAbout::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, corvanta::LoadResString(IDS_ABOUT_TITLE).c_str(),
                     corvanta::LoadResString(IDS_ABOUT_SUBTITLE).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlgAbout::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgAbout::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlgAbout::OnCloseButton() { EndDialog(IDOK); }
