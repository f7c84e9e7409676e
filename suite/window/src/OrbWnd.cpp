#include "OrbWnd.h"

#include "ce/agent.h"

namespace {

const wchar_t kDefaultClass[] = L"OrbClassDefault";
const wchar_t kDefaultWindowName[] = L"OrbWndDefault";

// The dialog manager's own class: its defaults are the dialog manager's, so a
// dialog procedure returns 0 for what it leaves alone.
bool IsDialog(HWND hwnd) { return GetClassLongPtrW(hwnd, GCW_ATOM) == (ULONG_PTR)(UINT_PTR)WC_DIALOG; }

POINT UnsignedPoint(LPARAM lParam)
{
    // The device hands pen positions over as two unsigned 16-bit halves.
    return POINT{(LONG)(WORD)LOWORD(lParam), (LONG)(WORD)HIWORD(lParam)};
}

}  // namespace

COrbWnd::COrbWnd() {}

COrbWnd::~COrbWnd() { Destroy(); }

int COrbWnd::Destroy()
{
    if (m_hWnd) {
        // EndDialog only hides a modeless dialog: it is destroyed like a window.
        if (m_bModal)
            EndDialog(m_hWnd, 1);
        else
            DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    if (m_atomClass && !m_strClassName.empty()) {
        UnregisterClassW(m_strClassName.c_str(), m_hModule);
        m_atomClass = 0;
    }
    m_strClassName.clear();
    return 1;
}

const DLGTEMPLATE* COrbWnd::PrepareDialog(HINSTANCE module, UINT dialogId, BOOL modal)
{
    Destroy();
    m_hModule = module;
    m_bPlainWindow = FALSE;
    m_bModal = modal;
    m_uTemplateId = LOWORD(dialogId);
    m_template.clear();
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(LOWORD(dialogId)), RT_DIALOG);
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    if (!data)
        return nullptr;
    m_template = ce::PrepareDialogTemplate(LockResource(data), SizeofResource(module, res));
    return m_template.empty() ? nullptr : (const DLGTEMPLATE*)m_template.data();
}

INT_PTR COrbWnd::DoModal(HWND parent, HINSTANCE module, UINT dialogId)
{
    if (ActivateExisting(nullptr))
        return 1;
    const DLGTEMPLATE* tmpl = PrepareDialog(module, dialogId, TRUE);
    return tmpl ? DialogBoxIndirectParamW(module, tmpl, parent, (DLGPROC)ProcWnd, (LPARAM)this) : -1;
}

BOOL COrbWnd::DoModeless(HWND parent, HINSTANCE module, UINT dialogId)
{
    if (ActivateExisting(nullptr))
        return 1;
    const DLGTEMPLATE* tmpl = PrepareDialog(module, dialogId, FALSE);
    HWND hwnd = tmpl ? CreateDialogIndirectParamW(module, tmpl, parent, (DLGPROC)ProcWnd, (LPARAM)this) : nullptr;
    if (hwnd)
        m_hWnd = hwnd;
    return hwnd != nullptr;
}

BOOL COrbWnd::Create(const wchar_t* windowName, HWND parent, HINSTANCE module, const wchar_t* className, int x, int y,
                     int width, int height, DWORD exStyle, DWORD style)
{
    Destroy();
    m_hModule = module;
    m_bPlainWindow = TRUE;
    m_bModal = FALSE;
    m_strClassName = className && *className ? className : kDefaultClass;
    if (ActivateExisting(windowName))
        return 1;
    m_atomClass = RegisterWindowClass();
    if (!m_atomClass)
        return 0;
    HWND hwnd = CreateWindowExW(exStyle, (LPCWSTR)(UINT_PTR)m_atomClass,
                                windowName && *windowName ? windowName : kDefaultWindowName, style, x, y, width, height,
                                parent, nullptr, module, this);
    if (hwnd)
        m_hWnd = hwnd;
    return hwnd != nullptr;
}

ATOM COrbWnd::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE;
    wc.lpfnWndProc = ProcWnd;
    wc.hInstance = m_hModule;
    wc.lpszClassName = m_strClassName.c_str();
    return RegisterClassW(&wc);
}

BOOL COrbWnd::ActivateExisting(const wchar_t* windowName)
{
    HWND target = m_hWnd;
    if (!target && windowName && *windowName && !m_strClassName.empty())
        target = FindWindowW(m_strClassName.c_str(), windowName);
    if (!target)
        return 0;
    SetForegroundWindow((HWND)((UINT_PTR)target | 1));
    return 1;
}

LRESULT CALLBACK COrbWnd::ProcWnd(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    COrbWnd* self = nullptr;
    if (msg == WM_CREATE || msg == WM_INITDIALOG) {
        self = msg == WM_CREATE ? (COrbWnd*)((CREATESTRUCTW*)lParam)->lpCreateParams : (COrbWnd*)lParam;
        if (!self)
            return msg == WM_CREATE ? 0 : TRUE;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)self);
        self->m_hWnd = hwnd;
        LRESULT result = self->OnInitDialog(hwnd, wParam, lParam);
        if (msg == WM_INITDIALOG)
            ce::agent::DialogCreated(hwnd, self->m_uTemplateId);
        return result;
    }
    self = (COrbWnd*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (!self || self->m_hWnd != hwnd)
        return IsDialog(hwnd) ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY && !self->m_bPlainWindow)
        ce::agent::DialogDestroyed(hwnd);
    return self->Dispatch(hwnd, msg, wParam, lParam);
}

LRESULT COrbWnd::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER)
        return OnUser(hwnd, msg, wParam, lParam);
    POINT pt;
    switch (msg) {
    case WM_PAINT:
        return OnPaintMessage(hwnd, wParam, lParam);
    case WM_SETTINGCHANGE:
        return OnSettingChange(hwnd, wParam, lParam);
    case WM_SIZE:
        return OnSize(hwnd, wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(hwnd, wParam, lParam);
    case WM_DRAWITEM:
        return OnDrawItem(hwnd, wParam, lParam);
    case WM_MEASUREITEM:
        return OnMeasureItem(hwnd, wParam, lParam);
    case WM_CHAR:
        return OnChar(hwnd, wParam, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, wParam, lParam);
    case WM_KEYUP:
        return OnKeyUp(hwnd, wParam, lParam);
    case WM_ERASEBKGND:
        return OnEraseBkgnd(hwnd, wParam, lParam);
    case WM_LBUTTONUP:
        pt = UnsignedPoint(lParam);
        return OnLButtonUp(hwnd, pt);
    case WM_LBUTTONDOWN:
        pt = UnsignedPoint(lParam);
        return OnLButtonDown(hwnd, pt);
    case WM_MOUSEMOVE:
        pt = UnsignedPoint(lParam);
        return OnMouseMove(hwnd, pt);
    case WM_TIMER:
        return OnTimer(hwnd, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy(hwnd, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(hwnd, wParam, lParam);
    case WM_ACTIVATE:
        return OnActivate(hwnd, wParam, lParam);
    case WM_HOTKEY:
        return OnHotKey(hwnd, wParam, lParam);
    case WM_HSCROLL:
        return OnHScroll(hwnd, wParam, lParam);
    case WM_VSCROLL:
        return OnVScroll(hwnd, wParam, lParam);
    }
    return OnMessage(hwnd, msg, wParam, lParam);
}

LRESULT COrbWnd::OnPaintMessage(HWND hwnd, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    OnPaint(hwnd, dc, client);
    EndPaint(hwnd, &ps);
    return 1;
}

LRESULT COrbWnd::OnPaint(HWND, HDC, RECT&) { return 0; }
LRESULT COrbWnd::OnSettingChange(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnSize(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnNotify(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnDrawItem(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnMeasureItem(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnChar(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnKeyDown(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnKeyUp(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnEraseBkgnd(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnUser(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnInitDialog(HWND, WPARAM, LPARAM) { return 1; }
LRESULT COrbWnd::OnLButtonUp(HWND, POINT&) { return 0; }
LRESULT COrbWnd::OnLButtonDown(HWND, POINT&) { return 0; }
LRESULT COrbWnd::OnMouseMove(HWND, POINT&) { return 0; }
LRESULT COrbWnd::OnTimer(HWND, WPARAM, LPARAM) { return 0; }

LRESULT COrbWnd::OnDestroy(HWND, WPARAM, LPARAM)
{
    m_hWnd = nullptr;
    return 1;
}

LRESULT COrbWnd::OnCommand(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnActivate(HWND, WPARAM, LPARAM) { return 0; }

LRESULT COrbWnd::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A dialog leaves its defaults to the dialog manager: DefWindowProc would
    // destroy a modal dialog on WM_CLOSE behind its modal loop.
    return m_bPlainWindow ? DefWindowProcW(hwnd, msg, wParam, lParam) : 0;
}

LRESULT COrbWnd::OnHotKey(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnReserved(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnHScroll(HWND, WPARAM, LPARAM) { return 0; }
LRESULT COrbWnd::OnVScroll(HWND, WPARAM, LPARAM) { return 0; }
