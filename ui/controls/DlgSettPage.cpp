#include "DlgSettPage.h"

#include "ScreenMetrics.h"
#include "StandardButton.h"

IMPLEMENT_DYNAMIC(CDlg_Sett_Page, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlg_Sett_Page, CPropertyPage)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlg_Sett_Page::CDlg_Sett_Page(const SETTSHEETINFO& sheet, const SETTPAGEINFO& info, const SETTBOX* pBoxes)
    : CPropertyPage(info.nTemplate),
      m_sheet(sheet),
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
    DDX_Control(pDX, m_sheet.nOkID, m_btnOK);
    DDX_Control(pDX, m_sheet.nCancelID, m_btnCancel);
    for (int i = 0; i < m_nBoxes; ++i)
        DDX_Check(pDX, m_pBoxes[i].nID, m_arrChecks[i]);
}

void CDlg_Sett_Page::BuildLayout(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY,
                                 std::vector<DLGLAYOUTITEM>& items)
{
    BOOL bHiRes = IsHiResScreen() == 1;
    DWORD dwInputFont = bHiRes ? 134 : 7, dwLabelFont = bHiRes ? m_sheet.dwHiResLabelFont : 7;
    items.push_back({m_sheet.nCancelID, nCancelX, nButtonY, 43, 13, SB_CANCEL, &m_btnCancel, 136});
    items.push_back({m_sheet.nOkID, nOkX, nButtonY, 43, 13, SB_OK, &m_btnOK, 136});
    for (const SETTPLACE* p = pPlaces; p && p->nID; ++p) {
        DLGLAYOUTITEM item = {p->nID, p->x, p->y, p->cx, p->cy, 0, NULL, dwInputFont};
        if (p->kind == eSettCheck) {
            item.cx = p->cx ? p->cx : 120;
            item.cy = p->cy ? p->cy : 10;
        } else if (p->kind == eSettLabel) {
            item.cy = p->cy ? p->cy : 9;
            item.dwFlags = dwLabelFont;
        } else {
            item.cy = p->cy ? p->cy : 8;
        }
        items.push_back(item);
    }
    items.push_back({0});
}

BOOL CDlg_Sett_Page::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Built for each page object: the tables point at this page's buttons.
    std::vector<DLGLAYOUTITEM> portrait, landscape, square;
    BuildLayout(m_info.pPortrait, 71, 25, 127, portrait);
    BuildLayout(m_info.pLandscape ? m_info.pLandscape : m_info.pPortrait, 94, 48, 82, landscape);
    BuildLayout(m_info.pSquare ? m_info.pSquare : m_info.pPortrait, 71, 25, 82, square);
    m_layout.Init(this, DLGLAYOUT_STANDARD, m_info.nIconLo, m_info.nIconHi, portrait.data(), landscape.data(), NULL,
                  NULL, square.data());
    LoadValues();
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CDlg_Sett_Page::LoadValues()
{
    for (int i = 0; i < m_nBoxes; ++i) {
        BOOL bSet = *m_pBoxes[i].pValue != 0;
        m_arrChecks[i] = (m_pBoxes[i].bInverted ? !bSet : bSet) ? 1 : 0;
    }
    UpdateData(FALSE);
}

BOOL CDlg_Sett_Page::OnSetActive()
{
    if (m_info.bRefreshOnActivate && (*m_sheet.pdwChanged & m_sheet.dwButtonsGroup))
        RefreshFlatButtons();
    OnActivated();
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

void CDlg_Sett_Page::StoreBox(int nIndex)
{
    const SETTBOX& box = m_pBoxes[nIndex];
    BOOL bTicked = m_arrChecks[nIndex] != 0;
    *box.pValue = (box.bInverted ? !bTicked : bTicked) ? 1 : 0;
    *m_sheet.pdwChanged |= box.dwGroup;
}

BOOL CDlg_Sett_Page::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED) {
        if (nID == m_sheet.nOkID) {
            OnPageOK();
            return TRUE;
        }
        if (nID == m_sheet.nCancelID) {
            EndSheet(IDCANCEL);
            return TRUE;
        }
        for (int i = 0; i < m_nBoxes; ++i) {
            if (m_pBoxes[i].nID == nID) {
                UpdateData(TRUE);
                StoreBox(i);
                OnBoxClicked(nID);
                UpdateControls();
                return TRUE;
            }
        }
    } else if (nCode == CBN_SELCHANGE) {
        UpdateData(TRUE);
        OnListChanged(nID);
        UpdateControls();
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

BOOL CDlg_Sett_Page::IsTicked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED; }

void CDlg_Sett_Page::FillValueList(CComboBox& list, const DWORD* pValues, int nCount, LPCWSTR pszFormat)
{
    list.ResetContent();
    for (int i = 0; i < nCount; ++i) {
        CString strItem;
        strItem.Format(pszFormat, pValues[i]);
        int nItem = list.AddString(strItem);
        list.SetItemData(nItem, pValues[i]);
    }
}

void CDlg_Sett_Page::SelectStoredValue(CComboBox& list, DWORD dwValue)
{
    int nPick = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        DWORD dwItem = (DWORD)list.GetItemData(i);
        if (dwItem == dwValue) {
            nPick = i;
            break;
        }
        if (dwItem < dwValue)
            nPick = i;
    }
    list.SetCurSel(nPick);
}

DWORD CDlg_Sett_Page::SelectedValue(CComboBox& list)
{
    int nItem = list.GetCurSel();
    return (DWORD)list.GetItemData(nItem < 0 ? 0 : nItem);
}

void CDlg_Sett_Page::FillStringList(CComboBox& list, const UINT* pStrings, int nCount)
{
    list.ResetContent();
    for (int i = 0; i < nCount; ++i) {
        CString strItem;
        strItem.LoadString(pStrings[i]);
        list.AddString(strItem);
    }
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
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CString strTitle, strSubtitle;
    strTitle.LoadString(m_info.nTitle);
    strSubtitle.LoadString(m_info.nSubtitle);
    PaintDialogTitle(m_hWnd, hdc, strTitle, strSubtitle, m_layout.GetTitleIcon(), TitleStyle());
    ::EndPaint(m_hWnd, &ps);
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
