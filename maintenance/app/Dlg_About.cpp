#include "Dlg_About.h"

#include "AppHelpers.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"

#include <vector>

namespace {

enum { kClose = 8 + 7, kNone = 37 };

// The credit pages after the title page.
std::vector<CString> CreditPages()
{
    CString strTitle;
    strTitle.Format(L"\t%s\nv%s\n", (LPCWSTR)GetProductName(), (LPCWSTR)GetVersionString());
    CString strContact;
    strContact.Format(L"\r%s\n\r%s", (LPCWSTR)GetDeveloperSite(), (LPCWSTR)GetSupportEmail());
    std::vector<CString> pages = {
        strTitle,
        L"Written and maintained by\n\rthe Tarnwell team",
        L"\r\"Small tools for small machines\"\nTarnwell is made by the\nTarnwell team.",
        strContact,
        L"Special thanks to everybody who\nmade the release of this product\npossible!",
        L"Tarnwell Professional beta\ntesters (in alphabetical order):",
    };
    static const wchar_t* const kTesters[] = {
        L"Ada Birchwood\n\vHarbour Town",
        L"Bram Colter",
        L"Cora Dunmore\n\vField office",
        L"Dirk Ellery",
        L"Edda Fairholm",
        L"Finn Garrow\n\vNorth Quay",
        L"Greta Hollins",
        L"Hugo Ingram",
        L"Ines Jarrow\n\vRiverside",
        L"Jonas Kettle",
        L"Kaja Lindqvist",
    };
    for (const wchar_t* psz : kTesters)
        pages.push_back(psz);
    return pages;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlg_About, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ABOUT_CLOSE, OnClose)
END_MESSAGE_MAP()

CDlg_About::CDlg_About() : CDialog(IDD_ABOUT, NULL) {}

CDlg_About::~CDlg_About() {}

void CDlg_About::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_ABOUT_CREDITS, m_ctlCredits);
    DDX_Text(pDX, IDC_ABOUT_PRODUCT, m_strProduct);
    DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion);
    DDX_Text(pDX, IDC_ABOUT_SITE, m_strSite);
    DDX_Text(pDX, IDC_ABOUT_SUPPORT, m_strSupport);
}

BOOL CDlg_About::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateHiResFlag();
    // Built for each box: the Close button in them is this box's own.
    const DLGLAYOUTITEM kPortrait[] = {
        {IDC_ABOUT_CLOSE, 48, 139, 43, 13, kClose, &m_btnClose, 0x88},
        {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, kNone, nullptr, 0x89},
        {IDC_ABOUT_VERSION, 7, 28, 125, 8, kNone, nullptr, 7},
        {IDC_ABOUT_SITE, 7, 40, 125, 8, kNone, nullptr, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 47, 125, 8, kNone, nullptr, 0x87},
        {IDC_ABOUT_FRAME, 1, 65, 136, 37, kNone, nullptr, 0},
        {IDC_ABOUT_CREDITS, 3, 71, 132, 29, kNone, nullptr, 0},
        {0},
    };
    const DLGLAYOUTITEM kLandscape[] = {
        {IDC_ABOUT_CLOSE, 68, 93, 43, 13, kClose, &m_btnClose, 0x88},
        {IDC_ABOUT_PRODUCT, 7, 19, 171, 8, kNone, nullptr, 0x89},
        {IDC_ABOUT_VERSION, 7, 26, 171, 8, kNone, nullptr, 7},
        {IDC_ABOUT_SITE, 7, 33, 171, 8, kNone, nullptr, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 39, 171, 8, kNone, nullptr, 0x87},
        {IDC_ABOUT_FRAME, 21, 54, 136, 37, kNone, nullptr, 0},
        {IDC_ABOUT_CREDITS, 23, 60, 132, 29, kNone, nullptr, 0},
        {0},
    };
    const DLGLAYOUTITEM kSquare[] = {
        {IDC_ABOUT_CLOSE, 48, 94, 43, 13, kClose, &m_btnClose, 0x88},
        {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, kNone, nullptr, 0x89},
        {IDC_ABOUT_VERSION, 7, 28, 125, 8, kNone, nullptr, 7},
        {IDC_ABOUT_SITE, 7, 35, 125, 7, kNone, nullptr, 0x87},
        {IDC_ABOUT_SUPPORT, 7, 40, 125, 7, kNone, nullptr, 0x87},
        {IDC_ABOUT_FRAME, 1, 54, 136, 37, kNone, nullptr, 0},
        {IDC_ABOUT_CREDITS, 3, 60, 132, 29, kNone, nullptr, 0},
        {0},
    };
    m_layout.Init(this, 0x80000026, IDI_ABOUT, IDI_ABOUT, kPortrait, kLandscape, nullptr, nullptr, kSquare);
    m_strProduct = GetProductName();
    m_strVersion = LoadResString(IDS_ABOUT_VERSION, (LPCWSTR)GetVersionString());
    m_strSite = GetDeveloperSite();
    m_strSupport = GetSupportEmail();
    UpdateData(FALSE);
    m_ctlCredits.SetPages(CreditPages());
    m_ctlCredits.Init();
    m_ctlCredits.SetRunning(TRUE);
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlg_About::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    PaintDialogTitle(m_hWnd, hdc, LoadResString(IDS_ABOUT_TITLE), LoadResString(IDS_ABOUT_SUBTITLE),
                     m_layout.GetTitleIcon(), 2);
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_About::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_About::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

void CDlg_About::OnClose() { EndDialog(IDOK); }
