#include "DlgSettPage.h"

#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "SettSheetRes.h"
#include "ScreenModes.h"
#include "StandardButton.h"

#include "CorvantaRes.h"

DWORD g_dwSettChangeMask = 0;

IMPLEMENT_DYNAMIC(CDlg_Sett_Page, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlg_Sett_Page, CPropertyPage)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_Sett_Page::CDlg_Sett_Page(const SETTPAGEINFO& info, const SETTBOX* pBoxes)
    : CPropertyPage(info.nTemplate),
      m_info(info),
      m_pBoxes(pBoxes)
{
    memset(m_arrChecks, 0, sizeof(m_arrChecks));
    while (m_pBoxes && m_pBoxes[m_nBoxes].nID && m_nBoxes < kMaxBoxes)
        ++m_nBoxes;
}

CDlg_Sett_Page::~CDlg_Sett_Page() {}

void CDlg_Sett_Page::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_OK, m_btnOK);
    DDX_Control(pDX, IDC_SETT_CANCEL, m_btnCancel);
    for (int i = 0; i < m_nBoxes; ++i)
        DDX_Check(pDX, m_pBoxes[i].nID, m_arrChecks[i]);
}

void CDlg_Sett_Page::BuildTable(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY,
                                std::vector<DLGLAYOUTITEM>& items)
{
    const DWORD dwFont = IsHiResScreen() ? 134 : 7;
    items.push_back({IDC_SETT_CANCEL, nCancelX, nButtonY, 43, 13, SB_CANCEL, &m_btnCancel, 136});
    items.push_back({IDC_SETT_OK, nOkX, nButtonY, 43, 13, SB_OK, &m_btnOK, 136});
    for (const SETTPLACE* p = pPlaces; p && p->nID; ++p)
        items.push_back({p->nID, p->x, p->y, p->cx, p->cy, 0, NULL, dwFont});
    items.push_back({0});
}

BOOL CDlg_Sett_Page::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Built for each page object: the tables point at this page's buttons.
    std::vector<DLGLAYOUTITEM> portrait, landscape, square;
    BuildTable(m_info.pPortrait, 71, 25, 127, portrait);
    BuildTable(m_info.pLandscape ? m_info.pLandscape : m_info.pPortrait, 94, 48, 82, landscape);
    BuildTable(m_info.pSquare ? m_info.pSquare : m_info.pPortrait, 71, 25, 82, square);
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDR_MAINFRAME, IDR_MAINFRAME, portrait.data(), landscape.data(), NULL,
                  NULL, square.data());
    LoadValues();
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_Sett_Page::LoadValues()
{
    for (int i = 0; i < m_nBoxes; ++i)
        m_arrChecks[i] = *m_pBoxes[i].pValue ? 1 : 0;
    UpdateData(FALSE);
}

BOOL CDlg_Sett_Page::OnSetActive()
{
    if (m_info.bRefreshOnActivate && (g_dwSettChangeMask & SETT_CHANGED_BUTTONS))
        RefreshFlatButtons();
    return CPropertyPage::OnSetActive();
}

void CDlg_Sett_Page::RefreshFlatButtons()
{
    for (CFlatButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->LoadStyleSettings();
        if (pButton->m_hWnd) {
            pButton->Invalidate(TRUE);
            pButton->UpdateWindow();
        }
    }
}

BOOL CDlg_Sett_Page::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED) {
        if (nID == IDC_SETT_OK) {
            OnPageOK();
            return TRUE;
        }
        if (nID == IDC_SETT_CANCEL) {
            EndSheet(IDCANCEL);
            return TRUE;
        }
        for (int i = 0; i < m_nBoxes; ++i) {
            if (m_pBoxes[i].nID != nID)
                continue;
            UpdateData(TRUE);
            *m_pBoxes[i].pValue = m_arrChecks[i] ? 1 : 0;
            g_dwSettChangeMask |= m_pBoxes[i].dwGroup;
            OnBoxClicked(nID);
            UpdateControls();
            return TRUE;
        }
    } else if (nCode == CBN_SELCHANGE) {
        OnListChanged(nID);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CDlg_Sett_Page::OnPageOK() { EndSheet(IDOK); }

void CDlg_Sett_Page::EndSheet(int nResult)
{
    if (GetSheet())
        GetSheet()->EndDialog(nResult);
}

void CDlg_Sett_Page::EnableControl(int nID, BOOL bEnable)
{
    if (HWND hCtl = ::GetDlgItem(m_hWnd, nID))
        ::EnableWindow(hCtl, bEnable);
}

void CDlg_Sett_Page::FillNumberList(CComboBox& list, int nFirst, int nLast, int nStep, LPCWSTR pszFormat)
{
    list.ResetContent();
    for (int n = nFirst; n <= nLast; n += nStep) {
        CString strItem;
        strItem.Format(pszFormat, n);
        list.SetItemData(list.AddString(strItem), (DWORD_PTR)n);
    }
}

void CDlg_Sett_Page::SelectNumber(CComboBox& list, DWORD dwValue)
{
    int nPick = -1;
    for (int i = 0; i < list.GetCount() && nPick < 0; ++i)
        if ((DWORD)list.GetItemData(i) == dwValue)
            nPick = i;
    list.SetCurSel(nPick);
}

int CDlg_Sett_Page::SelectedNumber(CComboBox& list)
{
    int nItem = list.GetCurSel();
    return nItem < 0 ? -1 : (int)list.GetItemData(nItem);
}

void CDlg_Sett_Page::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, corvanta::LoadResString(m_info.nTitle).c_str(),
                     corvanta::LoadResString(m_info.nSubtitle).c_str(), m_layout.GetTitleIcon(), 2);
}

void CDlg_Sett_Page::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CPropertyPage::OnSize(nType, cx, cy);
}

void CDlg_Sett_Page::OnDestroy()
{
    CPropertyPage::OnDestroy();
    m_layout.Destroy();
}
