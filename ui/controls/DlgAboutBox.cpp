#include "DlgAboutBox.h"

#include "ScreenMetrics.h"

BEGIN_MESSAGE_MAP(CDlg_AboutBox, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_AboutBox::CDlg_AboutBox(const ABOUTINFO& info, CWnd* pParent) : CDialog(info.nTemplate, pParent), m_info(info) {}

CDlg_AboutBox::~CDlg_AboutBox() {}

void CDlg_AboutBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_info.nCloseID, m_btnClose);
    DDX_Control(pDX, m_info.nCreditsID, m_ctlCredits);
    DDX_Text(pDX, m_info.nProductID, m_strProduct);
    DDX_Text(pDX, m_info.nVersionID, m_strVersion);
    DDX_Text(pDX, m_info.nSiteID, m_strSite);
    DDX_Text(pDX, m_info.nSupportID, m_strSupport);
}

std::vector<DLGLAYOUTITEM> CDlg_AboutBox::Table(const DLGLAYOUTITEM* pItems)
{
    std::vector<DLGLAYOUTITEM> items;
    for (const DLGLAYOUTITEM* p = pItems; p && p->nID; ++p) {
        items.push_back(*p);
        if (p->nID == m_info.nCloseID)
            items.back().pFlatButton = &m_btnClose;
    }
    items.push_back({0});
    return items;
}

BOOL CDlg_AboutBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateHiResFlag();
    // The layout keeps copies of the tables.
    std::vector<DLGLAYOUTITEM> portrait = Table(m_info.pPortrait), landscape = Table(m_info.pLandscape),
                               square = Table(m_info.pSquare);
    m_layout.Init(this, DLGLAYOUT_STANDARD, m_info.nIconLo, m_info.nIconHi, portrait.data(), landscape.data(), NULL,
                  NULL, square.data());
    ABOUTTEXTS texts = LoadTexts();
    m_strTitle = texts.strTitle;
    m_strSubtitle = texts.strSubtitle;
    m_strProduct = texts.strProduct;
    m_strVersion = texts.strVersion;
    m_strSite = texts.strSite;
    m_strSupport = texts.strSupport;
    UpdateData(FALSE);
    m_ctlCredits.SetPages(texts.credits);
    m_ctlCredits.Init();
    m_ctlCredits.SetRunning(TRUE);
    m_btnClose.SetFocus();
    return FALSE;
}

void CDlg_AboutBox::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    PaintDialogTitle(m_hWnd, hdc, m_strTitle, m_strSubtitle, m_layout.GetTitleIcon(), 2);
    ::EndPaint(m_hWnd, &ps);
}

void CDlg_AboutBox::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlg_AboutBox::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}

BOOL CDlg_AboutBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_info.nCloseID && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
