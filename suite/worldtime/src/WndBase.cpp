// The window base. A plug-in window lives inside its host's message loop, so
// its end never posts a quit message: that would end the host.
#include "WndBase.h"

#include <string.h>

bool CWndBase::s_bBaseRegistered = false;

CWndBase::CWndBase() : m_hWnd(nullptr), m_dwId(0), m_hInstance(nullptr)
{
    memset(&m_activate, 0, sizeof(m_activate));
    m_activate.cbSize = sizeof(m_activate);
}

CWndBase::~CWndBase()
{
    if (m_hWnd) {
        HWND wnd = m_hWnd;
        m_hWnd = nullptr;
        DestroyWindow(wnd);
    }
}

bool CWndBase::Create(WNDCREATEINFO& info, HWND parent)
{
    if (m_hWnd)
        return true;
    if (!RegisterWindowClass(info))
        return false;
    HWND wnd = CreateWindowExW(info.exStyle, info.className, info.windowName, info.style, info.x, info.y, info.cx,
                               info.cy, parent, nullptr, info.instance, this);
    if (!wnd)
        return false;
    m_dwId = info.id;
    m_hInstance = info.instance;
    return OnCreate();
}

bool CWndBase::RegisterWindowClass(WNDCREATEINFO& info)
{
    if (!info.className) {
        RegisterBaseClass(info.instance);
        info.className = WNDBASE_CLASS;
        m_hInstance = info.instance;
        return true;
    }
    WNDCLASSW wc = {};
    wc.style = info.classStyle;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = info.instance;
    wc.hIcon = info.icon;
    wc.hbrBackground = info.background;
    wc.lpszClassName = info.className;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_hInstance = info.instance;
    return true;
}

bool CWndBase::RegisterBaseClass(HINSTANCE instance)
{
    if (s_bBaseRegistered)
        return true;
    if (!instance)
        return false;
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = WNDBASE_CLASS;
    s_bBaseRegistered = RegisterClassW(&wc) != 0;
    return s_bBaseRegistered;
}

bool CWndBase::OnActivate(WPARAM wp, LPARAM lp, LRESULT*)
{
    SHHandleWMActivate(m_hWnd, wp, lp, &m_activate, 0);
    return true;
}

bool CWndBase::OnCommand(WPARAM wp, LPARAM, LRESULT*)
{
    if (LOWORD(wp) != IDOK)
        return false;
    SendMessageW(m_hWnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(m_hWnd));
    SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return true;
}

bool CWndBase::OnSettingChange(WPARAM wp, LPARAM lp, LRESULT*)
{
    SHHandleWMSettingChange(m_hWnd, wp, lp, &m_activate);
    return true;
}

bool CWndBase::Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_DESTROY:
        OnDestroy(wp, lp, result);
        m_hWnd = nullptr;
        return true;
    case WM_ACTIVATE:
        return OnActivate(wp, lp, result);
    case WM_PAINT:
        return OnPaint(wp, lp, result);
    case WM_CLOSE:
        return OnClose(wp, lp, result);
    case WM_SETTINGCHANGE:
        return OnSettingChange(wp, lp, result);
    case WM_NOTIFY:
        return OnNotify(wp, lp, result);
    case WM_HELP:
        return OnHelp(wp, lp, result);
    case WM_KEYDOWN:
        return OnKeyDown(wp, lp, result);
    case WM_COMMAND:
        return OnCommand(wp, lp, result);
    case WM_MOUSEMOVE:
        return OnMouseMove(wp, lp, result);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(wp, lp, result);
    case WM_LBUTTONUP:
        return OnLButtonUp(wp, lp, result);
    default:
        return false;
    }
}

LRESULT CALLBACK CWndBase::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CREATE) {
        CWndBase* created = static_cast<CWndBase*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        if (created)
            created->m_hWnd = hwnd;
    }
    CWndBase* self = reinterpret_cast<CWndBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->m_hWnd == hwnd) {
        LRESULT result = 0;
        if (self->OnMessage(msg, wp, lp, &result))
            return result;
        if (self->Dispatch(msg, wp, lp, &result))
            return result;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
