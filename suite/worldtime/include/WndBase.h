// CWndBase: a plain window bound to its object through the window's user
// data, with the messages the world clock's window uses turned into calls.
#pragma once

#include <ceplatform.h>

#define WNDBASE_CLASS L"__WND_BASE"

struct WNDCREATEINFO {
    const WCHAR* className;  // null: the shared class
    UINT classStyle;
    const WCHAR* windowName;
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    DWORD id;  // kept by the object, not given to the window
    HINSTANCE instance;
    HICON icon;
    HBRUSH background;
};

class CWndBase {
public:
    CWndBase();
    virtual ~CWndBase();
    CWndBase(const CWndBase&) = delete;
    CWndBase& operator=(const CWndBase&) = delete;

    virtual bool Create(WNDCREATEINFO& info, HWND parent);
    virtual bool RegisterWindowClass(WNDCREATEINFO& info);
    virtual bool OnCreate() { return m_hInstance && m_hWnd; }
    // First chance at every message; the default is the dispatcher.
    virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return Dispatch(msg, wp, lp, result); }
    virtual bool OnClose(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnDestroy(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnPaint(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnActivate(WPARAM wp, LPARAM lp, LRESULT* result);
    virtual bool OnCommand(WPARAM wp, LPARAM lp, LRESULT* result);
    virtual bool OnHelp(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnKeyDown(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnLButtonDown(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnLButtonUp(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnMouseMove(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnNotify(WPARAM, LPARAM, LRESULT*) { return false; }
    virtual bool OnSettingChange(WPARAM wp, LPARAM lp, LRESULT* result);

    bool Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    static bool RegisterBaseClass(HINSTANCE instance);
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    HWND m_hWnd;
    DWORD m_dwId;
    HINSTANCE m_hInstance;
    SHACTIVATEINFO m_activate;

private:
    static bool s_bBaseRegistered;
};
