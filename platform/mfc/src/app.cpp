// The application object, its message loop and the device's start-up.
#include "afxwin.h"
#include "ce/gestures.h"
#include "ce/popups.h"

#include <wctype.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_pApp = NULL;
}

CWinApp* AfxGetApp() { return g_pApp; }
CWinThread* AfxGetThread() { return g_pApp; }

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->m_pMainWnd : NULL;
}

LPCTSTR AfxGetAppName() { return g_pApp ? g_pApp->m_pszAppName : L""; }

// ---------------------------------------------------------------------------
// Message loop.

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // The window and its parents may take the message (dialog keys of modeless dialogs).
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* pWnd = CWnd::FromHandle(h)) {
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageW(&m_msgCur, NULL, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount == 0)
        AfxDeleteTempMaps();
    return FALSE;
}

int CWinThread::Run()
{
    for (;;) {
        LONG lIdle = 0;
        MSG msg;
        while (!::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE) && OnIdle(lIdle++)) {}
        if (!PumpMessage()) {
            m_nExitCode = (int)m_msgCur.wParam;
            return ExitInstance();
        }
    }
}

// ---------------------------------------------------------------------------
// Application.

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName)
        m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (m_hInstanceMutex)
        ::CloseHandle(m_hInstanceMutex);
    if (g_pApp == this)
        g_pApp = NULL;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run()
{
    if (!m_pMainWnd) {
        // Nothing to run a loop for.
        return ExitInstance();
    }
    return CWinThread::Run();
}

void CWinApp::BeginWaitCursor()
{
    if (m_nWaitCursorCount++ == 0)
        m_hcurWaitCursorRestore = ::SetCursor(::LoadCursorW(NULL, IDC_WAIT));
}

void CWinApp::EndWaitCursor()
{
    if (m_nWaitCursorCount == 0)
        return;
    if (--m_nWaitCursorCount == 0)
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorW(NULL, IDC_ARROW));
}

CString CWinApp::SingleInstanceName(LPCTSTR lpszModulePath)
{
    // Object names cannot hold backslashes; a slash cannot occur in a path
    // component, so the name stays unique. Device paths ignore case.
    CString name(lpszModulePath);
    name.Replace(L'\\', L'/');
    name.MakeLower();
    return name;
}

namespace {

CString ImagePath(HANDLE hProcess)
{
    WCHAR path[MAX_PATH * 2];
    DWORD n = MAX_PATH * 2;
    if (!::QueryFullProcessImageNameW(hProcess, 0, path, &n))
        return CString();
    return CString(path, (int)n);
}

struct FindInstance {
    CString strImage;
    HWND hFound = NULL;
};

BOOL CALLBACK FindInstanceWindow(HWND hWnd, LPARAM lParam)
{
    auto* find = reinterpret_cast<FindInstance*>(lParam);
    if (!::IsWindowVisible(hWnd) || ::GetWindow(hWnd, GW_OWNER))
        return TRUE;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!hProcess)
        return TRUE;
    CString image = ImagePath(hProcess);
    ::CloseHandle(hProcess);
    if (!image.IsEmpty() && image.CompareNoCase(find->strImage) == 0) {
        find->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CWinApp::CheckSingleInstance()
{
    WCHAR szModule[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(NULL, szModule, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return TRUE;  // no name to guard with: run
    CString name = SingleInstanceName(szModule);
    HANDLE h = ::CreateMutexW(NULL, FALSE, name);
    if (!h)
        return TRUE;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        m_hInstanceMutex = h;
        return TRUE;
    }
    ::CloseHandle(h);
    FindInstance find;
    find.strImage = ImagePath(::GetCurrentProcess());
    ::EnumWindows(FindInstanceWindow, (LPARAM)&find);
    if (find.hFound) {
#ifdef SetForegroundWindow
        // The device's form: the low bit also raises the window's owned popups.
        ::SetForegroundWindow((HWND)((UINT_PTR)find.hFound | 1));
#else
        ::SetForegroundWindow(::GetLastActivePopup(find.hFound));
#endif
    }
    return FALSE;
}

LPCTSTR AfxArgumentsOnly(LPCTSTR lpszCommandLine)
{
    if (!lpszCommandLine)
        return L"";
    LPCTSTR p = lpszCommandLine;
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    AfxSetInstanceHandle(hInstance);
    pApp->m_hInstance = hInstance;
    pApp->m_strCmdLine = lpCmdLine ? lpCmdLine : L"";
    pApp->m_lpCmdLine = const_cast<LPTSTR>((LPCTSTR)pApp->m_strCmdLine);
    pApp->m_nCmdShow = nCmdShow;
    pApp->m_nThreadID = ::GetCurrentThreadId();
    WCHAR szModule[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, szModule, MAX_PATH);
    CString title(szModule);
    title = title.Mid(title.ReverseFind(L'\\') + 1);
    int dot = title.ReverseFind(L'.');
    pApp->m_strExeName = dot > 0 ? title.Left(dot) : title;
    pApp->m_pszExeName = pApp->m_strExeName;
    if (pApp->m_strAppName.IsEmpty()) {
        pApp->m_strAppName = pApp->m_strExeName;
        pApp->m_pszAppName = pApp->m_strAppName;
    }

    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Every list and tree of the program answers a held stylus as on the device.
    ce::EnableTapAndHold();
    // Its menus and dropped lists open on the device screen.
    ce::KeepPopupsOnScreen();

    if (!pApp->CheckSingleInstance())
        return 0;
    try {
        if (!pApp->InitInstance()) {
            if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
                pApp->m_pMainWnd->DestroyWindow();
            return pApp->ExitInstance();
        }
        return pApp->Run();
    } catch (CException* e) {
        // Tell the user instead of ending without a word.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
        return -1;
    }
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = ::GetActiveWindow();
    if (!hOwner && pMain)
        hOwner = pMain->m_hWnd;
    if (hOwner)
        hOwner = ::GetLastActivePopup(::GetAncestor(hOwner, GA_ROOTOWNER));
    LPCTSTR caption = AfxGetAppName();
    return ::MessageBoxW(hOwner, lpszText, caption && *caption ? caption : NULL, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
