// Property sheets over the common-controls sheet, pages as library dialogs.
#include "afximpl.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    m_bFullScreen = FALSE;  // the sheet is the window that gets sized
    memset(&m_psp, 0, sizeof(m_psp));
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pszTemplate = MAKEINTRESOURCEW(nIDTemplate);
    m_psp.pfnDlgProc = AfxPropPageDlgProc;
    m_psp.lParam = (LPARAM)this;
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
}

CPropertyPage::~CPropertyPage() {}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// A page's OK and Cancel belong to the sheet; they never end the page itself.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hSheet = ::GetParent(m_hWnd);
    ::SendMessageW(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

namespace {
// The device shows a sheet as one screen: its title in the top bar rather than
// a caption of its own, no buttons of the sheet's own (the pages carry theirs),
// a single row of tabs at the bottom, and the page in all the room above it.
void FitPageToSheet(HWND hPage)
{
    HWND hSheet = ::GetParent(hPage);
    HWND hTab = (HWND)::SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0);
    if (!hTab)
        return;
    for (int id : {IDOK, IDCANCEL, IDHELP, 0x3021 /* apply now */})
        if (HWND hButton = ::GetDlgItem(hSheet, id))
            ::ShowWindow(hButton, SW_HIDE);
    const LONG kFrame = WS_CAPTION | WS_THICKFRAME, kExFrame = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
    LONG lSheetStyle = ::GetWindowLongW(hSheet, GWL_STYLE), lSheetEx = ::GetWindowLongW(hSheet, GWL_EXSTYLE);
    if ((lSheetStyle & kFrame) || (lSheetEx & kExFrame)) {
        ::SetWindowLongW(hSheet, GWL_STYLE, lSheetStyle & ~kFrame);
        ::SetWindowLongW(hSheet, GWL_EXSTYLE, lSheetEx & ~kExFrame);
        ::SetWindowPos(hSheet, NULL, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    LONG lStyle = ::GetWindowLongW(hTab, GWL_STYLE);
    if ((lStyle & TCS_MULTILINE) || !(lStyle & TCS_BOTTOM))
        ::SetWindowLongW(hTab, GWL_STYLE, (lStyle & ~TCS_MULTILINE) | TCS_BOTTOM);
    RECT rc, rcItem;
    ::GetClientRect(hSheet, &rc);
    // The row of tabs and the edge the control draws above it.
    int nRowH = TabCtrl_GetItemRect(hTab, 0, &rcItem) ? (rcItem.bottom - rcItem.top) + 4 : 22;
    ::MoveWindow(hTab, rc.left, rc.bottom - nRowH, rc.right - rc.left, nRowH, TRUE);
    ::MoveWindow(hPage, rc.left, rc.top, rc.right - rc.left, rc.bottom - nRowH - rc.top, TRUE);
}
}  // namespace

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    LRESULT r = 0;
    switch (pNMHDR->code) {
    case PSN_SETACTIVE:
        FitPageToSheet(m_hWnd);
        r = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        r = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        if (r == PSNRET_NOERROR && m_pSheet)
            m_pSheet->m_bApplied = TRUE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        r = OnQueryCancel() ? FALSE : TRUE;
        break;
    case PSN_WIZBACK:
        r = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        r = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        r = OnWizardFinish() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, r);
    *pResult = r;
    return TRUE;
}

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    auto* pPage = reinterpret_cast<CPropertyPage*>(psp->lParam);
    if (!pPage || !pPage->SubclassWindow(hWnd))
        return TRUE;
    try {
        return pPage->HandleInitDialog();
    } catch (CException* e) {
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
        return FALSE;
    }
}

namespace {
// The sheet is the device's full-screen window; its pages are not.
int CALLBACK SheetCallback(HWND hWnd, UINT uMsg, LPARAM)
{
    if (uMsg == PSCB_INITIALIZED)
        AfxCallDialogInitHook(hWnd, TRUE);
    return 0;
}
}  // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : m_pParentWnd(pParentWnd)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    m_psh.pfnCallback = SheetCallback;
    m_psh.nStartPage = iSelectPage;
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : m_pParentWnd(pParentWnd)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    m_psh.pfnCallback = SheetCallback;
    m_psh.nStartPage = iSelectPage;
    m_strCaption = pszCaption;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    pPage->m_pSheet = this;
    m_pages.Add(pPage);
    if (m_hWnd) {
        HPROPSHEETPAGE h = ::CreatePropertySheetPageW(&pPage->m_psp);
        if (h)
            ::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)h);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i) {
        if (m_pages[i] == pPage) {
            if (m_hWnd)
                ::SendMessageW(m_hWnd, PSM_REMOVEPAGE, (WPARAM)i, 0);
            m_pages.RemoveAt(i);
            return;
        }
    }
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return (int)m_psh.nStartPage;
    HWND hPage = (HWND)::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
        if (m_pages[i]->m_hWnd == hPage)
            return (int)i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    int i = GetActiveIndex();
    return i >= 0 && i < GetPageCount() ? m_pages[i] : NULL;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!m_hWnd) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageW(m_hWnd, PSM_SETCURSEL, (WPARAM)nPage, 0);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, PSM_SETTITLEW, nStyle, (LPARAM)lpszText);
}

INT_PTR CPropertySheet::DoModal()
{
    std::vector<PROPSHEETPAGEW> pages;
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
        pages.push_back(m_pages[i]->m_psp);
    if (pages.empty())
        return -1;
    m_psh.nPages = (UINT)pages.size();
    m_psh.ppsp = pages.data();
    m_psh.pszCaption = m_strCaption;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.hwndParent = AfxGetDialogOwner(m_pParentWnd, this);
    m_nModalResult = -1;
    m_bApplied = FALSE;
    AfxHookWindowCreate(this);
    INT_PTR r = ::PropertySheetW(&m_psh);
    AfxUnhookWindowCreate();
    if (m_hWnd)
        Detach();
    if (m_nModalResult != -1)
        return m_nModalResult;
    if (r < 0)
        return -1;
    return (r > 0 || m_bApplied) ? IDOK : IDCANCEL;
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    if (m_hWnd)
        ::PostMessageW(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}
