// CDialog: modal and modeless dialogs from templates, and dialog data exchange.
#include "afximpl.h"

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdlib.h>
#include <wchar.h>

#if __has_include("ce/shell.h")
#include "ce/shell.h"
#define AFX_HAVE_CE_SHELL 1
#endif
#if __has_include("ce/agent.h")
#include "ce/agent.h"
#define AFX_HAVE_CE_AGENT 1
#endif

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

// Extended style bits that only the device knows; desktop windows must not get them.
const DWORD kCeOnlyExStyles = 0x80000000u | 0x04000000u;
// Where the device's window layer keeps those bits for GetWindowLong.
const wchar_t kCeExStyleProp[] = L"CeDeviceExStyle";

// Full-screen sizing through the device shell, when the program has it loaded.
void DefaultDialogInitHook(HWND hDlg, BOOL bFullScreen)
{
    if (!bFullScreen)
        return;
#ifdef AFX_HAVE_CE_SHELL
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hDlg;
    shidi.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
    ::SHInitDialog(&shidi);
#else
    (void)hDlg;
#endif
}

AFX_DIALOG_INIT_HOOK g_pfnDialogInit = DefaultDialogInitHook;

// Removes the device-only bits from a template copy; returns them.
DWORD StripCeExStyles(std::vector<BYTE>& t)
{
    if (t.size() < 12)
        return 0;
    bool bEx = t[0] == 1 && t[1] == 0 && t[2] == 0xFF && t[3] == 0xFF;
    size_t off = bEx ? 8 : 4;  // DLGTEMPLATEEX: exStyle after signature and help id
    DWORD ex;
    memcpy(&ex, &t[off], 4);
    DWORD removed = ex & kCeOnlyExStyles;
    ex &= ~kCeOnlyExStyles;
    memcpy(&t[off], &ex, 4);
    return removed;
}

}  // namespace

void AfxCallDialogInitHook(HWND hDlg, BOOL bFullScreen)
{
    if (g_pfnDialogInit)
        g_pfnDialogInit(hDlg, bFullScreen);
}

AFX_DIALOG_INIT_HOOK AfxSetDialogInitHook(AFX_DIALOG_INIT_HOOK pfnHook)
{
    AFX_DIALOG_INIT_HOOK old = g_pfnDialogInit;
    g_pfnDialogInit = pfnHook;
    return old;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnIdOk)
    ON_COMMAND(IDCANCEL, OnIdCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : m_bFullScreen(TRUE), m_nIDHelp(0), m_lpszTemplateName(NULL), m_pParentWnd(NULL) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_bFullScreen(TRUE),
      m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)),
      m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_bFullScreen(TRUE),
      m_nIDHelp(0),
      m_lpszTemplateName(lpszTemplateName),
      m_pParentWnd(pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::~CDialog()
{
    if (m_hWnd && FromHandle(m_hWnd) == this)
        DestroyWindow();
}

BOOL CDialog::LoadTemplate(std::vector<BYTE>& tmpl)
{
    tmpl.clear();
    const BYTE* p = NULL;
    size_t size = 0;
    if (m_lpDialogTemplate) {
        p = reinterpret_cast<const BYTE*>(m_lpDialogTemplate);
        size = 4096;  // in-memory templates carry no size; the preparation stops at the end
    } else if (m_lpszTemplateName) {
        HINSTANCE hInst = AfxGetResourceHandle();
        HRSRC hRes = ::FindResourceW(hInst, m_lpszTemplateName, MAKEINTRESOURCEW(5) /* RT_DIALOG */);
        if (!hRes)
            return FALSE;
        HGLOBAL hGlob = ::LoadResource(hInst, hRes);
        p = hGlob ? static_cast<const BYTE*>(::LockResource(hGlob)) : NULL;
        size = ::SizeofResource(hInst, hRes);
    }
    if (!p || !size)
        return FALSE;
#ifdef AFX_HAVE_CE_SHELL
    if (!m_lpDialogTemplate) {
        m_dwCeExStyle = 0;
        tmpl = ce::PrepareDialogTemplate(p, size, &m_dwCeExStyle);
        if (!tmpl.empty())
            return TRUE;
    }
#endif
    tmpl.assign(p, p + size);
    m_dwCeExStyle = StripCeExStyles(tmpl);
    return TRUE;
}

namespace {
// The modal dialogs running on this thread, innermost last.
thread_local std::vector<CDialog*> t_modalDialogs;
}  // namespace

HWND AfxGetDialogOwner(CWnd* pParentWnd, CWnd* pSelf)
{
    if (pParentWnd)
        return pParentWnd->m_hWnd;
    // The page the user works in: the innermost modal dialog, so that closing
    // the new one returns there and the windows under it stay disabled.
    for (auto it = t_modalDialogs.rbegin(); it != t_modalDialogs.rend(); ++it) {
        if (*it != pSelf && (*it)->m_hWnd && ::IsWindow((*it)->m_hWnd))
            return (*it)->m_hWnd;
    }
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain != pSelf && pMain->m_hWnd)
        return pMain->m_hWnd;
    return ::GetActiveWindow();
}

INT_PTR CDialog::DoModal()
{
    std::vector<BYTE> tmpl;
    if (!LoadTemplate(tmpl))
        return -1;
    HWND hParent = AfxGetDialogOwner(m_pParentWnd, this);
    m_bModal = TRUE;
    t_modalDialogs.push_back(this);
    AfxHookWindowCreate(this);
    INT_PTR nResult = ::DialogBoxIndirectParamW(AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()),
                                                hParent, AfxDlgProc, (LPARAM)this);
    AfxUnhookWindowCreate();
    t_modalDialogs.pop_back();
    m_bModal = FALSE;
    if (m_hWnd) {
        // The dialog ended without its WM_NCDESTROY reaching us.
        Detach();
    }
    // Make sure the owner comes back when the dialog was the active window.
    if (hParent && ::IsWindow(hParent) && ::GetActiveWindow() == NULL)
        ::SetActiveWindow(hParent);
    return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    std::vector<BYTE> tmpl;
    if (m_hWnd || !LoadTemplate(tmpl))
        return FALSE;
    m_bModal = FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()),
                                             AfxGetDialogOwner(m_pParentWnd, this), AfxDlgProc, (LPARAM)this);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (m_hWnd || !lpDialogTemplate)
        return FALSE;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), lpDialogTemplate,
                                             AfxGetDialogOwner(m_pParentWnd, this), AfxDlgProc, (LPARAM)this);
    AfxUnhookWindowCreate();
    if (!hWnd && m_hWnd)
        Detach();
    return hWnd != NULL;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_hWnd)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // a refused value keeps the dialog open
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

BOOL CDialog::HandleInitDialog()
{
    AfxUnhookWindowCreate();
    if (m_dwCeExStyle)
        ::SetPropW(m_hWnd, kCeExStyleProp, (HANDLE)(UINT_PTR)m_dwCeExStyle);
    AfxCallDialogInitHook(m_hWnd, m_bFullScreen);
    BOOL bResult = OnInitDialog();
#ifdef AFX_HAVE_CE_AGENT
    ce::agent::DialogCreated(m_hWnd, IS_INTRESOURCE(m_lpszTemplateName) ? (UINT)(UINT_PTR)m_lpszTemplateName : 0);
#endif
    return bResult;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
#ifdef AFX_HAVE_CE_AGENT
        ce::agent::DialogDestroyed(m_hWnd);
#endif
        ::RemovePropW(m_hWnd, kCeExStyleProp);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Modeless dialogs need the dialog keys (tab, enter, escape) handled here.
    if (!m_bModal && m_hWnd && ::IsDialogMessageW(m_hWnd, pMsg))
        return TRUE;
    return FALSE;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandle(hWnd));
    if (!pDlg) {
        // The creation hook missed the window: take it over now.
        pDlg = reinterpret_cast<CDialog*>(lParam);
        if (!pDlg || !pDlg->SubclassWindow(hWnd))
            return TRUE;
    }
    try {
        return pDlg->HandleInitDialog();
    } catch (CException* e) {
        // The exception must not cross the system's dialog code: the dialog fails instead.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
        if (pDlg->m_bModal)
            ::EndDialog(hWnd, -1);
        else
            ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Data exchange.

void AfxThrowUserException() { throw new CUserException; }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!h)
        AfxThrowNotSupportedException();  // the template has no such control
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

static CString ControlText(HWND h)
{
    CString s;
    int n = ::GetWindowTextLengthW(h);
    LPWSTR p = s.GetBuffer(n);
    int got = ::GetWindowTextW(h, p, n + 1);
    s.ReleaseBuffer(got);
    return s;
}

// Tells the user why the value was refused, then fails the exchange.
[[noreturn]] static void RefuseValue(CDataExchange* pDX, LPCWSTR lpszMessage)
{
    AfxMessageBox(lpszMessage, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
        AfxThrowNotSupportedException();
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessageW(h, BM_GETCHECK, 0, 0);
    } else {
        int v = value >= 0 && value <= 2 ? value : 0;
        ::SendMessageW(h, BM_SETCHECK, (WPARAM)v, 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group: this button and the radio buttons after it in template order,
    // up to the next control that starts a group.
    for (HWND hCtl = h; hCtl; hCtl = ::GetWindow(hCtl, GW_HWNDNEXT)) {
        if (hCtl != h && (::GetWindowLongW(hCtl, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessageW(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageW(hCtl, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0)
                value = index;
        } else {
            ::SendMessageW(hCtl, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(h, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(h, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(h, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(h, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nSel = (int)::SendMessageW(h, CB_GETCURSEL, 0, 0);
        if ((::GetWindowLongW(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST && nSel >= 0) {
            int n = (int)::SendMessageW(h, CB_GETLBTEXTLEN, (WPARAM)nSel, 0);
            LPWSTR p = value.GetBuffer(n < 0 ? 0 : n);
            int got = (int)::SendMessageW(h, CB_GETLBTEXT, (WPARAM)nSel, (LPARAM)p);
            value.ReleaseBuffer(got < 0 ? 0 : got);
        } else {
            value = ControlText(h);
        }
    } else {
        // The first entry that begins with the text, ignoring case; otherwise the edit text.
        if (::SendMessageW(h, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)value) == CB_ERR)
            ::SetWindowTextW(h, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(h);
    else
        ::SetWindowTextW(h, value);
}

namespace {

// Whole-text number parsing: blanks around the number, nothing else.
bool ParseSigned(const CString& text, LONGLONG lo, LONGLONG hi, LONGLONG& out)
{
    LPCWSTR p = text;
    while (iswspace(*p))
        ++p;
    if (!*p)
        return false;
    wchar_t* end = NULL;
    errno = 0;
    long long v = wcstoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (iswspace(*end))
        ++end;
    if (*end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(const CString& text, ULONGLONG hi, ULONGLONG& out)
{
    LPCWSTR p = text;
    while (iswspace(*p))
        ++p;
    if (!*p || *p == L'-')
        return false;
    wchar_t* end = NULL;
    errno = 0;
    unsigned long long v = wcstoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (iswspace(*end))
        ++end;
    if (*end || v > hi)
        return false;
    out = v;
    return true;
}

template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, LONGLONG lo, LONGLONG hi)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        LONGLONG v;
        if (!ParseSigned(ControlText(h), lo, hi, v))
            RefuseValue(pDX, L"Please enter an integer.");
        value = (T)v;
    } else {
        CString s;
        s.Format(L"%I64d", (LONGLONG)value);
        ::SetWindowTextW(h, s);
    }
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, ULONGLONG hi)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        ULONGLONG v;
        if (!ParseUnsigned(ControlText(h), hi, v))
            RefuseValue(pDX, L"Please enter a positive integer.");
        value = (T)v;
    } else {
        CString s;
        s.Format(L"%I64u", (ULONGLONG)value);
        ::SetWindowTextW(h, s);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { TextUnsigned(pDX, nIDC, value, ULONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextUnsigned(pDX, nIDC, value, 255); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text = ControlText(h);
        LPCWSTR p = text;
        while (iswspace(*p))
            ++p;
        wchar_t* end = NULL;
        double v = wcstod(p, &end);
        if (end == p)
            RefuseValue(pDX, L"Please enter a number.");
        while (iswspace(*end))
            ++end;
        if (*end)
            RefuseValue(pDX, L"Please enter a number.");
        value = v;
    } else {
        CString s;
        s.Format(L"%.*g", DBL_DIG, value);
        ::SetWindowTextW(h, s);
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString msg;
            msg.Format(L"Please enter no more than %d characters.", nChars);
            RefuseValue(pDX, msg);
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

template <class T>
static void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal, LPCWSTR fmt)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString msg;
    msg.Format(fmt, minVal, maxVal);
    RefuseValue(pDX, msg);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %u and %u.");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Please enter an integer between %lu and %lu.");
}
