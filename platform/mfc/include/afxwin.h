// Front header of the class library: everything in afx.h plus windows,
// dialogs, message maps, data exchange, the application object, drawing and
// the control wrappers.
#pragma once

#include "afx.h"
#include "afxgdi.h"

#include <commctrl.h>

class CCmdTarget;
class CWnd;
class CDialog;
class CDataExchange;
class CWinApp;
class CMenu;
struct CCreateContext;

#include <vector>

// Marks message handlers; expands to nothing.
#ifndef afx_msg
#define afx_msg
#endif

// ---------------------------------------------------------------------------
// Message maps. Each entry names a message (or WM_COMMAND/WM_NOTIFY with a
// notification code and an id range), the handler's signature and the handler.

typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,            // void ()
    AfxSig_bv,            // BOOL ()                          reflected, TRUE = handled
    AfxSig_vu,            // void (UINT)                      command ranges
    AfxSig_bu,            // BOOL (UINT)                      command ranges, extended
    AfxSig_notify,        // void (NMHDR*, LRESULT*)
    AfxSig_bnotify,       // BOOL (NMHDR*, LRESULT*)          reflected, TRUE = handled
    AfxSig_notify_range,  // void (UINT, NMHDR*, LRESULT*)
    AfxSig_lwl,           // LRESULT (WPARAM, LPARAM)
    AfxSig_timer,         // void (UINT_PTR)
    AfxSig_size,          // void (UINT, int, int)
    AfxSig_create,        // int (LPCREATESTRUCT)
    AfxSig_bD,            // BOOL (CDC*)
    AfxSig_mouse,         // void (UINT, CPoint)
    AfxSig_vb,            // void (BOOL)
    AfxSig_uv,            // UINT ()
    AfxSig_vW,            // void (CWnd*)
    AfxSig_activate,      // void (UINT, CWnd*, BOOL)
    AfxSig_help,          // BOOL (HELPINFO*)
    AfxSig_showwindow,    // void (BOOL, UINT)
    AfxSig_ctlcolor,      // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_setting,       // void (UINT, LPCTSTR)
    AfxSig_scroll,        // void (UINT, UINT, CWnd*)
    AfxSig_key,           // void (UINT, UINT, UINT)
    AfxSig_drawitem,      // void (int, LPDRAWITEMSTRUCT)
    AfxSig_measureitem,   // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_syscommand,    // void (UINT, LPARAM)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;    // notification code (WM_COMMAND, WM_NOTIFY)
    UINT nID;      // first control id
    UINT nLastID;  // last control id of a range
    UINT_PTR nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages reach the control that sent them under this offset.
#define WM_REFLECT_BASE 0xBC00

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        (void)sizeof(ThisClass);                                                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

#define AFX_MSG_CAST(sig, fn) reinterpret_cast<AFX_PMSG>(static_cast<sig>(fn))

// Windows messages.
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void(CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void(CWnd::*)(), &ThisClass::OnDestroy)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void(CWnd::*)(), &ThisClass::OnClose)},
#define ON_WM_CANCELMODE() {WM_CANCELMODE, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(void(CWnd::*)(), &ThisClass::OnCancelMode)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_timer, AFX_MSG_CAST(void(CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_size, AFX_MSG_CAST(void(CWnd::*)(UINT, int, int), &ThisClass::OnSize)},
#define ON_WM_CREATE()                                                                                                 \
    {WM_CREATE, 0, 0, 0, AfxSig_create, AFX_MSG_CAST(int(CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_ERASEBKGND()                                                                                             \
    {WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, AFX_MSG_CAST(BOOL(CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)},
#define ON_WM_LBUTTONDOWN()                                                                                            \
    {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_mouse, AFX_MSG_CAST(void(CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)},
#define ON_WM_LBUTTONUP()                                                                                              \
    {WM_LBUTTONUP, 0, 0, 0, AfxSig_mouse, AFX_MSG_CAST(void(CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK()                                                                                          \
    {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_mouse, AFX_MSG_CAST(void(CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)},
#define ON_WM_MOUSEMOVE()                                                                                              \
    {WM_MOUSEMOVE, 0, 0, 0, AfxSig_mouse, AFX_MSG_CAST(void(CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, AfxSig_vb, AFX_MSG_CAST(void(CWnd::*)(BOOL), &ThisClass::OnEnable)},
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, AfxSig_uv, AFX_MSG_CAST(UINT(CWnd::*)(), &ThisClass::OnGetDlgCode)},
#define ON_WM_KILLFOCUS()                                                                                              \
    {WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(void(CWnd::*)(CWnd*), &ThisClass::OnKillFocus)},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(void(CWnd::*)(CWnd*), &ThisClass::OnSetFocus)},
#define ON_WM_ACTIVATE()                                                                                               \
    {WM_ACTIVATE, 0, 0, 0, AfxSig_activate, AFX_MSG_CAST(void(CWnd::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate)},
#define ON_WM_HELPINFO()                                                                                               \
    {WM_HELP, 0, 0, 0, AfxSig_help, AFX_MSG_CAST(BOOL(CWnd::*)(HELPINFO*), &ThisClass::OnHelpInfo)},
#define ON_WM_SHOWWINDOW()                                                                                             \
    {WM_SHOWWINDOW, 0, 0, 0, AfxSig_showwindow, AFX_MSG_CAST(void(CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)},
#define ON_WM_CTLCOLOR()                                                                                               \
    {WM_CTLCOLORSTATIC,                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     CTLCOLOR_STATIC,                                                                                                  \
     AfxSig_ctlcolor,                                                                                                  \
     AFX_MSG_CAST(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},                                        \
        {WM_CTLCOLOREDIT,                                                                                              \
         0,                                                                                                            \
         0,                                                                                                            \
         CTLCOLOR_EDIT,                                                                                                \
         AfxSig_ctlcolor,                                                                                              \
         AFX_MSG_CAST(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},                                    \
        {WM_CTLCOLORBTN,                                                                                               \
         0,                                                                                                            \
         0,                                                                                                            \
         CTLCOLOR_BTN,                                                                                                 \
         AfxSig_ctlcolor,                                                                                              \
         AFX_MSG_CAST(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},                                    \
        {WM_CTLCOLORLISTBOX,                                                                                           \
         0,                                                                                                            \
         0,                                                                                                            \
         CTLCOLOR_LISTBOX,                                                                                             \
         AfxSig_ctlcolor,                                                                                              \
         AFX_MSG_CAST(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},                                    \
        {WM_CTLCOLORDLG,                                                                                               \
         0,                                                                                                            \
         0,                                                                                                            \
         CTLCOLOR_DLG,                                                                                                 \
         AfxSig_ctlcolor,                                                                                              \
         AFX_MSG_CAST(HBRUSH(CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)},
#define ON_WM_SETTINGCHANGE()                                                                                          \
    {WM_SETTINGCHANGE,                                                                                                 \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_setting,                                                                                                   \
     AFX_MSG_CAST(void(CWnd::*)(UINT, LPCTSTR), &ThisClass::OnSettingChange)},
#define ON_WM_HSCROLL()                                                                                                \
    {WM_HSCROLL, 0, 0, 0, AfxSig_scroll, AFX_MSG_CAST(void(CWnd::*)(UINT, UINT, CWnd*), &ThisClass::OnHScroll)},
#define ON_WM_VSCROLL()                                                                                                \
    {WM_VSCROLL, 0, 0, 0, AfxSig_scroll, AFX_MSG_CAST(void(CWnd::*)(UINT, UINT, CWnd*), &ThisClass::OnVScroll)},
#define ON_WM_KEYDOWN()                                                                                                \
    {WM_KEYDOWN, 0, 0, 0, AfxSig_key, AFX_MSG_CAST(void(CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)},
#define ON_WM_KEYUP()                                                                                                  \
    {WM_KEYUP, 0, 0, 0, AfxSig_key, AFX_MSG_CAST(void(CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp)},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, AfxSig_key, AFX_MSG_CAST(void(CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)},
#define ON_WM_DRAWITEM()                                                                                               \
    {WM_DRAWITEM, 0, 0, 0, AfxSig_drawitem, AFX_MSG_CAST(void(CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)},
#define ON_WM_MEASUREITEM()                                                                                            \
    {WM_MEASUREITEM,                                                                                                   \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_measureitem,                                                                                               \
     AFX_MSG_CAST(void(CWnd::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem)},
#define ON_WM_SYSCOMMAND()                                                                                             \
    {WM_SYSCOMMAND, 0, 0, 0, AfxSig_syscommand, AFX_MSG_CAST(void(CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)},

// Any message with the raw parameters.
#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {message, 0, 0, 0, AfxSig_lwl, AFX_MSG_CAST(LRESULT(CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), AfxSig_vv, AFX_MSG_CAST(void(CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {WM_COMMAND,     0,         (UINT)(id),                                                                            \
     (UINT)(idLast), AfxSig_vu, AFX_MSG_CAST(void(CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {WM_COMMAND, (UINT)(WORD)(wNotifyCode),                                                                            \
     (UINT)(id), (UINT)(id),                                                                                           \
     AfxSig_vv,  AFX_MSG_CAST(void(CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    {WM_COMMAND, (UINT)(WORD)(wNotifyCode),                                                                            \
     (UINT)(id), (UINT)(idLast),                                                                                       \
     AfxSig_vu,  AFX_MSG_CAST(void(CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// Notifications (WM_NOTIFY).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {WM_NOTIFY,  (UINT)(wNotifyCode), (UINT)(id),                                                                      \
     (UINT)(id), AfxSig_notify,       AFX_MSG_CAST(void(CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    {WM_NOTIFY,           (UINT)(wNotifyCode),                                                                         \
     (UINT)(id),          (UINT)(idLast),                                                                              \
     AfxSig_notify_range, AFX_MSG_CAST(void(CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},

// Handled by the control itself (the parent's notification, reflected).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                                      \
     (UINT)(wNotifyCode),                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_notify,                                                                                                    \
     AFX_MSG_CAST(void(CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    {WM_REFLECT_BASE + WM_NOTIFY,                                                                                      \
     (UINT)(wNotifyCode),                                                                                              \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_bnotify,                                                                                                   \
     AFX_MSG_CAST(BOOL(CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (UINT)(WORD)(wNotifyCode),                                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_vv,                                                                                                        \
     AFX_MSG_CAST(void(CCmdTarget::*)(), &ThisClass::memberFxn)},
// FALSE from the handler lets the parent see the notification too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {WM_REFLECT_BASE + WM_COMMAND,                                                                                     \
     (UINT)(WORD)(wNotifyCode),                                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_bv,                                                                                                        \
     AFX_MSG_CAST(BOOL(CCmdTarget::*)(), &ThisClass::memberFxn)},

// Base of everything that has a message map.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() {}
    // Routes a command (nCode = notification code) through the map; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry for the message (and code/id for commands and notifications).
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID);
};

// ---------------------------------------------------------------------------
// Windows.

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The CWnd that owns the window, or NULL when no CWnd owns it.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Routes the window's messages through this object's map from now on.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification of this control, reflected by its parent; TRUE when it is consumed.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    LRESULT Default();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

    // State and geometry.
    BOOL IsWindow() const { return m_hWnd != NULL && ::IsWindow(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
    }
    // pWndInsertAfter may be &wndTop, &wndBottom, &wndTopMost or &wndNoTopMost.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    DWORD GetStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID); }

    // Painting.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* pDC);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)AfxGdiHandle(prgnUpdate), flags);
    }

    // Timers.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // Focus, activation, capture.
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* PASCAL GetActiveWindow();
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();

    // Text and children.
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    // The child's CWnd; a temporary wrapper when no CWnd owns the child.
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, CString& rString) const;
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
    {
        ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
    }
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon) { return (HICON)SendMessage(WM_SETICON, bBigIcon, (LPARAM)hIcon); }
    HICON GetIcon(BOOL bBigIcon) const { return (HICON)SendMessage(WM_GETICON, bBigIcon, 0); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)AfxGdiHandle(pFont), bRedraw); }
    CFont* GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK)
    {
        return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
    }
    // Data exchange between the members and the controls; FALSE when a value was refused.
    virtual BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Handlers the message-map macros name. The defaults pass the message on.
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnDestroy() { Default(); }
    afx_msg void OnClose() { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnTimer(UINT_PTR) { Default(); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnEnable(BOOL) { Default(); }
    afx_msg UINT OnGetDlgCode() { return (UINT)Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    afx_msg BOOL OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
    afx_msg void OnSettingChange(UINT, LPCTSTR) { Default(); }
    afx_msg void OnHScroll(UINT, UINT, CWnd*) { Default(); }
    afx_msg void OnVScroll(UINT, UINT, CWnd*) { Default(); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
    afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
    afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs one map entry; FALSE when the entry declined (reflect-EX handlers).
    BOOL DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    WNDPROC m_pfnSuper = NULL;  // the window's procedure before we took it over
    const MSG* m_pCurrentMsg = NULL;
    MSG m_msgCur = {};

    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtFilterHook(int, WPARAM, LPARAM);
    friend class CDialog;

private:
    explicit CWnd(HWND hWndSentinel) : m_hWnd(hWndSentinel) {}
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
};

// The procedure of every window a CWnd owns.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam);
// Arranges for the next window this thread creates to belong to pWnd.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
BOOL AFXAPI AfxUnhookWindowCreate();
// Frees the temporary wrappers (windows, DCs, GDI objects) of this thread.
void AFXAPI AfxDeleteTempMaps();

// ---------------------------------------------------------------------------
// Dialog data exchange.

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    // The control's window, remembered as the one to focus when a value is refused.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Reports a refused value: focus goes back to the control and CUserException is thrown.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = NULL;
    BOOL m_bEditLastControl = FALSE;
};

// Thrown by a refused value after the user was told; carries no message.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] void AFXAPI AfxThrowUserException();

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);

// ---------------------------------------------------------------------------
// Dialogs.

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // Modal run; the code given to EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless: the window stays until DestroyWindow.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Sized to the work area as the device shell does (on unless turned off before creation).
    BOOL m_bFullScreen;
    UINT m_nIDHelp;
    LPCTSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;
    // The CE-only extended style bits the template carried (removed before creation).
    DWORD m_dwCeExStyle = 0;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
    // Template copy ready for creation, or empty when the resource is missing.
    BOOL LoadTemplate(std::vector<BYTE>& tmpl);
    // Common work of WM_INITDIALOG; returns what OnInitDialog returned.
    BOOL HandleInitDialog();
    void OnIdOk() { OnOK(); }
    void OnIdCancel() { OnCancel(); }

    BOOL m_bModal = FALSE;
    LPCDLGTEMPLATE m_lpDialogTemplate = NULL;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Called for each dialog of the library once it exists, before OnInitDialog:
// the device shell sizes full-screen dialogs there. The default asks the
// device shell library when the program has it loaded.
typedef void (*AFX_DIALOG_INIT_HOOK)(HWND hDlg, BOOL bFullScreen);
AFX_DIALOG_INIT_HOOK AFXAPI AfxSetDialogInitHook(AFX_DIALOG_INIT_HOOK pfnHook);

// ---------------------------------------------------------------------------
// The application.

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() {}
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return m_nExitCode; }
    // The message loop; returns ExitInstance's code.
    virtual int Run();
    // Takes one message and dispatches it; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = NULL;
    DWORD m_nThreadID = 0;
    int m_nExitCode = 0;
    MSG m_msgCur = {};
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;

    // The device's single-instance start: FALSE when another instance of the
    // same program runs (its main window was brought to the front then).
    BOOL CheckSingleInstance();
    // The mutex name of the single-instance start: the module path with its
    // backslashes replaced.
    static CString PASCAL SingleInstanceName(LPCTSTR lpszModulePath);

    HCURSOR LoadCursor(UINT nIDResource) const
    {
        return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(NULL, lpszCursorName); }
    HICON LoadIcon(UINT nIDResource) const
    {
        return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconW(NULL, lpszIconName); }
    void BeginWaitCursor();
    void EndWaitCursor();

    HINSTANCE m_hInstance = NULL;
    LPTSTR m_lpCmdLine = NULL;  // the arguments only, never the program path
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = NULL;
    LPCTSTR m_pszExeName = NULL;
    int m_nWaitCursorCount = 0;

protected:
    HANDLE m_hInstanceMutex = NULL;
    HCURSOR m_hcurWaitCursorRestore = NULL;
    CString m_strAppName;
    CString m_strExeName;
    CString m_strCmdLine;

    friend int AFXAPI AfxWinMain(HINSTANCE, HINSTANCE, LPTSTR, int);
};

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
// Runs the application object: InitInstance, then the message loop when it returned TRUE.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// The arguments-only command line of the process (the text after the program path).
LPCTSTR AFXAPI AfxArgumentsOnly(LPCTSTR lpszCommandLine);

#include "afxctrl.h"
#include "afxdlgs.h"
