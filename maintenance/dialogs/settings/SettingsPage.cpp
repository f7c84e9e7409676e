#include "SettingsPage.h"

#include "ScreenMetrics.h"
#include "SettingsDlgsRes.h"

DWORD g_dwSettingsDirty = 0;

namespace {

// Standard-button kinds plus 7 as the layout tables carry them.
enum { kLayoutLabel = 1, kLayoutOk = 2 + 7, kLayoutCancel = 7 + 7, kLayoutCheck = 28, kLayoutList = 30 };

}  // namespace

IMPLEMENT_DYNAMIC(CSettingsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CSettingsPage, CPropertyPage)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(const SETTPAGEINFO& info, const SETTBOX* pBoxes)
    : CPropertyPage(info.nTemplate),
      m_info(info),
      m_pBoxes(pBoxes)
{
    memset(m_arrChecks, 0, sizeof(m_arrChecks));
    while (m_pBoxes && m_pBoxes[m_nBoxes].nID && m_nBoxes < kMaxBoxes)
        ++m_nBoxes;
}

CSettingsPage::~CSettingsPage() {}

void CSettingsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETT_OK, m_btnOK);
    DDX_Control(pDX, IDC_SETT_CANCEL, m_btnCancel);
    for (int i = 0; i < m_nBoxes; ++i)
        DDX_Check(pDX, m_pBoxes[i].nID, m_arrChecks[i]);
}

void CSettingsPage::BuildLayout(const SETTPLACE* pPlaces, int nOkX, int nCancelX, int nButtonY,
                                std::vector<DLGLAYOUTITEM>& items)
{
    BOOL bHiRes = IsHiResScreen() == 1;
    DWORD dwInputFont = bHiRes ? 134 : 7, dwLabelFont = bHiRes ? 6 : 7;
    items.push_back({IDC_SETT_CANCEL, nCancelX, nButtonY, 43, 13, kLayoutCancel, &m_btnCancel, 136});
    items.push_back({IDC_SETT_OK, nOkX, nButtonY, 43, 13, kLayoutOk, &m_btnOK, 136});
    for (const SETTPLACE* p = pPlaces; p && p->nID; ++p) {
        DLGLAYOUTITEM item = {p->nID, p->x, p->y, p->cx, p->cy, kLayoutCheck, NULL, dwInputFont};
        if (p->kind == eSettCheck) {
            item.cx = p->cx ? p->cx : 120;
            item.cy = p->cy ? p->cy : 10;
        } else if (p->kind == eSettList) {
            item.nKind = kLayoutList;
            item.cy = p->cy ? p->cy : 8;
        } else {
            item.nKind = kLayoutLabel;
            item.cy = p->cy ? p->cy : 9;
            item.dwFlags = dwLabelFont;
        }
        items.push_back(item);
    }
    items.push_back({0});
}

BOOL CSettingsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Built for each page object: the tables point at this page's buttons.
    std::vector<DLGLAYOUTITEM> portrait, landscape, square;
    BuildLayout(m_info.pPortrait, 71, 25, 127, portrait);
    BuildLayout(m_info.pLandscape ? m_info.pLandscape : m_info.pPortrait, 94, 48, 82, landscape);
    BuildLayout(m_info.pSquare ? m_info.pSquare : m_info.pPortrait, 71, 25, 82, square);
    m_layout.Init(this, 0x80000026, m_info.nIconLo, m_info.nIconHi, portrait.data(), landscape.data(), NULL, NULL,
                  square.data());
    LoadValues();
    UpdateControls();
    m_btnCancel.SetFocus();
    return FALSE;
}

void CSettingsPage::LoadValues()
{
    for (int i = 0; i < m_nBoxes; ++i) {
        BOOL bSet = *m_pBoxes[i].pValue != 0;
        m_arrChecks[i] = (m_pBoxes[i].bInverted ? !bSet : bSet) ? 1 : 0;
    }
    UpdateData(FALSE);
}

BOOL CSettingsPage::OnSetActive()
{
    if (m_info.bRefreshOnActivate && (g_dwSettingsDirty & SETT_DIRTY_BUTTONS))
        RefreshFlatButtons();
    OnActivated();
    return CPropertyPage::OnSetActive();
}

void CSettingsPage::RefreshFlatButtons()
{
    for (CFlatButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->LoadStyleSettings();
        if (pButton->m_hWnd) {
            pButton->Invalidate(TRUE);
            pButton->UpdateWindow();
        }
    }
}

void CSettingsPage::StoreBox(int nIndex)
{
    const SETTBOX& box = m_pBoxes[nIndex];
    BOOL bTicked = m_arrChecks[nIndex] != 0;
    *box.pValue = (box.bInverted ? !bTicked : bTicked) ? 1 : 0;
    g_dwSettingsDirty |= box.dwGroup;
}

BOOL CSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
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
            if (m_pBoxes[i].nID == nID) {
                UpdateData(TRUE);
                StoreBox(i);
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

void CSettingsPage::OnPageOK() { EndSheet(IDOK); }

void CSettingsPage::EndSheet(int nResult)
{
    if (GetSheet())
        GetSheet()->EndDialog(nResult);
}

void CSettingsPage::EnableControl(int nID, BOOL bEnable)
{
    HWND hCtl = ::GetDlgItem(m_hWnd, nID);
    if (hCtl)
        ::EnableWindow(hCtl, bEnable);
}

BOOL CSettingsPage::IsTicked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED; }

void CSettingsPage::FillValueList(CComboBox& list, const DWORD* pValues, int nCount, LPCWSTR pszFormat)
{
    list.ResetContent();
    for (int i = 0; i < nCount; ++i) {
        CString strItem;
        strItem.Format(pszFormat, pValues[i]);
        int nItem = list.AddString(strItem);
        list.SetItemData(nItem, pValues[i]);
    }
}

void CSettingsPage::SelectStoredValue(CComboBox& list, DWORD dwValue)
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

DWORD CSettingsPage::SelectedValue(CComboBox& list)
{
    int nItem = list.GetCurSel();
    return (DWORD)list.GetItemData(nItem < 0 ? 0 : nItem);
}

void CSettingsPage::FillStringList(CComboBox& list, const UINT* pStrings, int nCount)
{
    list.ResetContent();
    for (int i = 0; i < nCount; ++i) {
        CString strItem;
        strItem.LoadString(pStrings[i]);
        list.AddString(strItem);
    }
}

void CSettingsPage::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CString strTitle, strSubtitle;
    strTitle.LoadString(m_info.nTitle);
    strSubtitle.LoadString(m_info.nSubtitle);
    PaintDialogTitle(m_hWnd, hdc, strTitle, strSubtitle, m_layout.GetTitleIcon(), TitleStyle());
    ::EndPaint(m_hWnd, &ps);
}

void CSettingsPage::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CPropertyPage::OnSize(nType, cx, cy);
}

void CSettingsPage::OnDestroy()
{
    CPropertyPage::OnDestroy();
    m_layout.Destroy();
}
