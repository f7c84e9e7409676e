// Windows owned by CWnd objects: the handle map, creation hook, message
// routing through the maps and reflection of notifications to controls.
#include "afxwin.h"

#include <memory>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// Windows owned by a CWnd, shared by all threads.
std::mutex g_mapLock;
std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    // Never destroyed: windows may still be released while the program exits.
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// Per thread: the window being created and temporary wrappers.
struct ThreadState {
    CWnd* pWndInit = nullptr;
    HHOOK hHookCbt = nullptr;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWnds;
    std::vector<CDC*> tempDCs;
    std::vector<CGdiObject*> tempGdi;
};
thread_local ThreadState t_state;

// Wrapper of a window for callers that want one whether or not a CWnd owns it.
CWnd* WndFromHandleOrTemp(HWND hWnd)
{
    if (!hWnd)
        return NULL;
    if (CWnd* p = CWnd::FromHandle(hWnd))
        return p;
    auto& temp = t_state.tempWnds[hWnd];
    if (!temp) {
        temp.reset(new CWnd);
        temp->m_hWnd = hWnd;
    }
    return temp.get();
}

bool IsImeClass(LPCWSTR lpszClass)
{
    if (!lpszClass || IS_INTRESOURCE(lpszClass))
        return false;
    return lstrcmpiW(lpszClass, L"IME") == 0 || lstrcmpiW(lpszClass, L"MSCTFIME UI") == 0;
}

}  // namespace

// Takes over the window this thread creates for the CWnd waiting for it.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_state.pWndInit) {
        auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        if (!IsImeClass(cbt->lpcs->lpszClass)) {
            CWnd* pWnd = t_state.pWndInit;
            t_state.pWndInit = nullptr;
            HWND hWnd = (HWND)wParam;
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            WNDPROC old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            pWnd->m_pfnSuper = (old && old != AfxWndProc) ? old : ::DefWindowProcW;
        }
    }
    return CallNextHookEx(t_state.hHookCbt, code, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Message maps.

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    static const AFX_MSGMAP map = {NULL, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID)
{
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*)
{
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, (UINT)(WORD)nCode, nID);
    if (!e)
        return FALSE;
    switch (e->nSig) {
    case AfxSig_vv:
        (this->*e->pfn)();
        return TRUE;
    case AfxSig_vu:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(nID);
        return TRUE;
    default:
        return FALSE;
    }
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->BeginWaitCursor();
    else
        ::SetCursor(::LoadCursorW(NULL, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->EndWaitCursor();
    else
        ::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() { ::SetCursor(::LoadCursorW(NULL, IDC_WAIT)); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Handle map and creation.

CWnd::CWnd() : m_hWnd(NULL) {}

CWnd::~CWnd()
{
    // The z-order sentinels (wndTop and friends) hold no window.
    bool bSentinel = m_hWnd == HWND_BOTTOM || m_hWnd == HWND_TOPMOST || m_hWnd == HWND_NOTOPMOST;
    if (m_hWnd && !bSentinel && FromHandle(m_hWnd) == this) {
        // An owned window must not outlive its object.
        ::DestroyWindow(m_hWnd);
        if (m_hWnd)
            Detach();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return NULL;
    std::lock_guard<std::mutex> lock(g_mapLock);
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? NULL : it->second;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_mapLock);
        PermanentMap()[hWndNew] = this;
    }
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> lock(g_mapLock);
        auto it = PermanentMap().find(h);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = NULL;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || FromHandle(hWnd))
        return FALSE;
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    m_pfnSuper = old ? old : ::DefWindowProcW;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hCtl = pParent ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : NULL;
    return hCtl ? SubclassWindow(hCtl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        // The library's own class for windows created without one.
        static ATOM atom = 0;
        if (!atom) {
            WNDCLASSW wc = {};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = AfxGetInstanceHandle();
            wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
            wc.lpszClassName = L"AfxWnd";
            atom = ::RegisterClassW(&wc);
            if (!atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
                atom = 1;
        }
        cs.lpszClass = L"AfxWnd";
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return m_hWnd == hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL, (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext*)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, NULL);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    bool owned = FromHandle(m_hWnd) == this;
    BOOL ok = ::DestroyWindow(m_hWnd);
    // A window we only attached (never subclassed) sends us no WM_NCDESTROY.
    if (ok && owned && m_hWnd)
        Detach();
    return ok;
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    if (!t_state.hHookCbt)
        t_state.hHookCbt = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    t_state.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    BOOL bHooked = t_state.pWndInit == nullptr;  // TRUE when the hook caught the window
    t_state.pWndInit = nullptr;
    if (t_state.hHookCbt) {
        ::UnhookWindowsHookEx(t_state.hHookCbt);
        t_state.hHookCbt = nullptr;
    }
    return bHooked;
}

void AfxDeleteTempMaps()
{
    for (auto& kv : t_state.tempWnds)
        kv.second->m_hWnd = NULL;
    t_state.tempWnds.clear();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

namespace {
// Messages that only a message loop delivers: when one of them is done and no
// other message is being handled, no caller can still hold a temporary wrapper.
// Modal dialogs run the system's loop, which never goes idle through us.
bool IsLoopMessage(UINT message)
{
    return message == WM_PAINT || message == WM_TIMER || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}
thread_local int t_nMsgDepth = 0;
}  // namespace

// ---------------------------------------------------------------------------
// Message routing.

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);

    MSG saved = pWnd->m_msgCur;
    pWnd->m_msgCur.hwnd = hWnd;
    pWnd->m_msgCur.message = message;
    pWnd->m_msgCur.wParam = wParam;
    pWnd->m_msgCur.lParam = lParam;
    LRESULT lResult = 0;
    ++t_nMsgDepth;
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // An exception must not cross the system's window procedure.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
    }
    if (--t_nMsgDepth == 0 && IsLoopMessage(message))
        AfxDeleteTempMaps();
    if (message == WM_NCDESTROY) {
        WNDPROC super = pWnd->m_pfnSuper;
        if (super)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)super);
        pWnd->m_pfnSuper = NULL;
        pWnd->Detach();
        CWinThread* pThread = AfxGetThread();
        if (pThread && pThread->m_pMainWnd == pWnd) {
            pThread->m_pMainWnd = NULL;
            ::PostQuitMessage(0);
        }
        pWnd->PostNcDestroy();  // may delete pWnd
        return lResult;
    }
    pWnd->m_msgCur = saved;
    return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(m_msgCur.message, m_msgCur.wParam, m_msgCur.lParam); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    BOOL bHandled = FALSE;
    if (message == WM_COMMAND) {
        bHandled = OnCommand(wParam, lParam);
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        bHandled = OnNotify(wParam, lParam, &lResult);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0);
        if (e)
            bHandled = DispatchEntry(e, message, wParam, lParam, &lResult);
    } else if (message == WM_DRAWITEM && !FindEntry(GetMessageMap(), message, 0, 0)) {
        // An owner-drawn control draws itself unless its parent handles the request.
        const DRAWITEMSTRUCT* pDIS = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        CWnd* pChild = pDIS && pDIS->CtlType != ODT_MENU ? FromHandle(pDIS->hwndItem) : NULL;
        if (pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, &lResult)) {
            bHandled = TRUE;
            lResult = TRUE;
        }
    } else {
        const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0);
        if (e)
            bHandled = DispatchEntry(e, message, wParam, lParam, &lResult);
    }
    if (bHandled && pResult)
        *pResult = lResult;
    return bHandled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    if (hWndCtrl) {
        // The control may handle its own notification first.
        if (CWnd* pChild = FromHandle(hWndCtrl)) {
            LRESULT r = 0;
            if (pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
    } else {
        nCode = 0;  // menus and accelerators are plain commands
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (!pNMHDR)
        return FALSE;
    if (CWnd* pChild = FromHandle(pNMHDR->hwndFrom)) {
        if (pChild != this && pChild->OnChildNotify(WM_NOTIFY, pNMHDR->idFrom, lParam, pResult))
            return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY, pNMHDR->code, (UINT)pNMHDR->idFrom);
    if (!e)
        return FALSE;
    return DispatchEntry(e, WM_NOTIFY, pNMHDR->idFrom, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT nCode;
    if (message == WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        nCode = reinterpret_cast<NMHDR*>(lParam)->code;
    else
        return FALSE;
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + message, nCode, 0);
    if (!e)
        return FALSE;
    LRESULT dummy = 0;
    return DispatchEntry(e, WM_REFLECT_BASE + message, wParam, lParam, pResult ? pResult : &dummy);
}

BOOL CWnd::DispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    typedef CWnd W;
    AFX_PMSG pfn = e->pfn;
    LRESULT r = 0;
    switch (e->nSig) {
    case AfxSig_vv:
        (this->*reinterpret_cast<void (W::*)()>(pfn))();
        break;
    case AfxSig_bv:
        // Reflected: FALSE lets the parent handle the notification too.
        if (!(this->*reinterpret_cast<BOOL (W::*)()>(pfn))())
            return FALSE;
        break;
    case AfxSig_vu:
        (this->*reinterpret_cast<void (W::*)(UINT)>(pfn))((UINT)LOWORD(wParam));
        break;
    case AfxSig_notify:
        (this->*reinterpret_cast<void (W::*)(NMHDR*, LRESULT*)>(pfn))(reinterpret_cast<NMHDR*>(lParam), pResult);
        return TRUE;
    case AfxSig_bnotify:
        return (this->*reinterpret_cast<BOOL (W::*)(NMHDR*, LRESULT*)>(pfn))(reinterpret_cast<NMHDR*>(lParam), pResult);
    case AfxSig_notify_range:
        (this->*reinterpret_cast<void (W::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
            (UINT) reinterpret_cast<NMHDR*>(lParam)->idFrom, reinterpret_cast<NMHDR*>(lParam), pResult);
        return TRUE;
    case AfxSig_lwl:
        r = (this->*reinterpret_cast<LRESULT (W::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_timer:
        (this->*reinterpret_cast<void (W::*)(UINT_PTR)>(pfn))((UINT_PTR)wParam);
        break;
    case AfxSig_size:
        (this->*reinterpret_cast<void (W::*)(UINT, int, int)>(pfn))((UINT)wParam, (short)LOWORD(lParam),
                                                                    (short)HIWORD(lParam));
        break;
    case AfxSig_create:
        r = (this->*reinterpret_cast<int (W::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bD:
        r = (this->*reinterpret_cast<BOOL (W::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_mouse:
        (this->*reinterpret_cast<void (W::*)(UINT, CPoint)>(pfn))((UINT)wParam,
                                                                  CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        break;
    case AfxSig_vb:
        (this->*reinterpret_cast<void (W::*)(BOOL)>(pfn))((BOOL)wParam);
        break;
    case AfxSig_uv:
        r = (this->*reinterpret_cast<UINT (W::*)()>(pfn))();
        break;
    case AfxSig_vW:
        (this->*reinterpret_cast<void (W::*)(CWnd*)>(pfn))(WndFromHandleOrTemp((HWND)wParam));
        break;
    case AfxSig_activate:
        (this->*reinterpret_cast<void (W::*)(UINT, CWnd*, BOOL)>(pfn))(
            LOWORD(wParam), WndFromHandleOrTemp((HWND)lParam), (BOOL)HIWORD(wParam));
        break;
    case AfxSig_help:
        r = (this->*reinterpret_cast<BOOL (W::*)(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(lParam));
        break;
    case AfxSig_showwindow:
        (this->*reinterpret_cast<void (W::*)(BOOL, UINT)>(pfn))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_ctlcolor:
        r = (LRESULT)(this->*reinterpret_cast<HBRUSH (W::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle((HDC)wParam), WndFromHandleOrTemp((HWND)lParam), e->nLastID);
        break;
    case AfxSig_setting:
        (this->*reinterpret_cast<void (W::*)(UINT, LPCTSTR)>(pfn))((UINT)wParam, reinterpret_cast<LPCTSTR>(lParam));
        break;
    case AfxSig_scroll:
        (this->*reinterpret_cast<void (W::*)(UINT, UINT, CWnd*)>(pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                       WndFromHandleOrTemp((HWND)lParam));
        break;
    case AfxSig_key:
        (this->*reinterpret_cast<void (W::*)(UINT, UINT, UINT)>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_drawitem:
        (this->*reinterpret_cast<void (W::*)(int, LPDRAWITEMSTRUCT)>(pfn))((int)wParam,
                                                                           reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_measureitem:
        (this->*reinterpret_cast<void (W::*)(int, LPMEASUREITEMSTRUCT)>(pfn))(
            (int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_syscommand:
        (this->*reinterpret_cast<void (W::*)(UINT, LPARAM)>(pfn))((UINT)wParam, lParam);
        break;
    default:
        return FALSE;
    }
    (void)message;
    *pResult = r;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::SendMessageW(h, message, wParam, lParam);
        if (bDeep && ::GetWindow(h, GW_CHILD)) {
            CWnd tmp;
            tmp.m_hWnd = h;
            tmp.SendMessageToDescendants(message, wParam, lParam, TRUE);
            tmp.m_hWnd = NULL;
        }
    }
}

// ---------------------------------------------------------------------------
// Window helpers.

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rc, rcArea;
    GetWindowRect(&rc);
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                   : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(hCenter, &rcArea);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter)) {
            CRect rcOwner;
            ::GetWindowRect(hCenter, &rcOwner);
            rcArea = rcOwner;
        }
    }
    int x = rcArea.left + (rcArea.Width() - rc.Width()) / 2;
    int y = rcArea.top + (rcArea.Height() - rc.Height()) / 2;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)dwNew);
    if (nFlags)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetExStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)dwNew);
    if (nFlags)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    int n = ::ReleaseDC(m_hWnd, pDC->m_hDC);
    pDC->m_hDC = NULL;
    return n;
}

CWnd* CWnd::SetFocus() { return WndFromHandleOrTemp(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return WndFromHandleOrTemp(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return WndFromHandleOrTemp(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return WndFromHandleOrTemp(::GetActiveWindow()); }
CWnd* CWnd::SetCapture() { return WndFromHandleOrTemp(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return WndFromHandleOrTemp(::GetCapture()); }

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthW(m_hWnd);
    LPWSTR p = rString.GetBuffer(n);
    int got = ::GetWindowTextW(m_hWnd, p, n + 1);
    rString.ReleaseBuffer(got);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (!h) {
        rString.Empty();
        return 0;
    }
    int n = ::GetWindowTextLengthW(h);
    LPWSTR p = rString.GetBuffer(n);
    int got = ::GetWindowTextW(h, p, n + 1);
    rString.ReleaseBuffer(got);
    return got;
}

CWnd* CWnd::GetDlgItem(int nID) const { return WndFromHandleOrTemp(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return WndFromHandleOrTemp(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return WndFromHandleOrTemp(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return WndFromHandleOrTemp(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return WndFromHandleOrTemp(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return WndFromHandleOrTemp(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : NULL, bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return WndFromHandleOrTemp(::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : NULL, bPrevious));
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : NULL); }

// ---------------------------------------------------------------------------
// Device contexts and drawing objects.

CDC::~CDC()
{
    if (m_hDC && m_bOwned)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return NULL;
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = hDC;
    t_state.tempDCs.push_back(p);
    return p;
}

void CDC::DeleteTempMap()
{
    for (CDC* p : t_state.tempDCs) {
        p->m_hDC = NULL;
        delete p;
    }
    t_state.tempDCs.clear();
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_bOwned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = NULL;
    m_bOwned = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    HDC h = ::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL);
    if (!h)
        return FALSE;
    m_hDC = m_hAttribDC = h;
    m_bOwned = true;
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    HDC h = ::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEW*)lpInitData);
    if (!h)
        return FALSE;
    m_hDC = m_hAttribDC = h;
    m_bOwned = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    BOOL ok = ::DeleteDC(Detach());
    return ok;
}

CWnd* CDC::GetWindow() const { return WndFromHandleOrTemp(::WindowFromDC(m_hDC)); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = m_hAttribDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    m_hDC = NULL;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL) { m_hDC = m_hAttribDC = ::GetDC(m_hWnd); }

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = NULL;
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL) { m_hDC = m_hAttribDC = ::GetWindowDC(m_hWnd); }

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = NULL;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return AfxTempGdiObject<CGdiObject>(hObject); }

void AfxAddTempGdiObject(CGdiObject* pObject) { t_state.tempGdi.push_back(pObject); }

void CGdiObject::DeleteTempMap()
{
    for (CGdiObject* p : t_state.tempGdi) {
        p->m_hObject = NULL;
        delete p;
    }
    t_state.tempGdi.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)AfxGdiHandle(pBitmap)));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : NULL, nWidth, nHeight));
}
