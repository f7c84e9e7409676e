#include "TarnwellProDlg.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "CmdLine.h"
#include "Cfg.h"
#include "Dlg_Relloc_Request.h"
#include "Dsk.h"
#include "EventSounds.h"
#include "FATHelper.h"
#include "FSStats.h"
#include "FSUtil.h"
#include "FileList.h"
#include "MsgBox.h"
#include "RODUVarir.h"
#include "RegHelper.h"
#include "ScreenMetrics.h"
#include "StartUpMgr.h"
#include "System.h"
#include "Tarnwell.h"
#include "TarnwellRes.h"

#include <vector>

BOOL g_bStartedInSafeMode = FALSE;
int g_nIgnoreCloseRequests = 0;

namespace {
DWORD s_dwLastUnloadRun = 0;
}

void IgnoreNextCloseRequest(DWORD dwNow)
{
    ++g_nIgnoreCloseRequests;
    s_dwLastUnloadRun = dwNow;
}

BOOL SwallowCloseRequest(DWORD dwNow)
{
    if (g_nIgnoreCloseRequests <= 0)
        return FALSE;
    // Unsigned difference: right across the tick counter's wrap.
    if (dwNow - s_dwLastUnloadRun > CLOSE_IGNORE_EXPIRY_MS) {
        AppLogNotice(L"  %d ignored close request(s) expired", g_nIgnoreCloseRequests);
        g_nIgnoreCloseRequests = 0;
        return FALSE;
    }
    --g_nIgnoreCloseRequests;
    return TRUE;
}

namespace {

BOOL g_bFirstPaintDone = FALSE;

CString NormalisedFolder(LPCWSTR psz)
{
    CString str(psz ? psz : L"");
    str.Trim();
    while (str.GetLength() > 1 && str[str.GetLength() - 1] == L'\\')
        str = str.Left(str.GetLength() - 1);
    return str;
}

// TRUE when a equals b or lies inside it (case ignored).
BOOL IsSameOrInside(const CString& a, const CString& b)
{
    if (b.IsEmpty())
        return FALSE;
    if (a.CompareNoCase(b) == 0)
        return TRUE;
    return a.GetLength() > b.GetLength() && a.Left(b.GetLength()).CompareNoCase(b) == 0 &&
           (a[b.GetLength()] == L'\\' || b == L"\\");
}

// The jobs' one walk and deletion: a link or a card's folder in the tree is
// kept, never entered, and what it leads to stays.
void DeleteTree(const CString& strFolder)
{
    CFileList list;
    list.AddFolder(strFolder);
    CFSStats().CollectStats2Ex(strFolder, L"*.*", NULL, &list);
    for (int i = 0; i < list.GetCount(); i++)
        if (!list.GetAt(i).bFolder && !CFSUtil::DeleteFile(list.GetAt(i).strPath.c_str(), NULL))
            AppLogErr(L"  Failed to delete '%s'...", list.GetAt(i).strPath.c_str());
    // Deepest first: a folder's sub-folders go before it.
    for (int i = list.GetCount(); i-- > 0;)
        if (list.GetAt(i).bFolder && !CFSUtil::DeleteFolder(list.GetAt(i).strPath.c_str()))
            AppLogErr(L"  Failed to remove '%s'...", list.GetAt(i).strPath.c_str());
}

// A button text from the string table. The toolbar's own loading of a string
// resource takes the text's last character as the list separator, so the
// text goes in as a list of one.
int AddHeaderText(CHeaderBarCtrl& bar, UINT nId)
{
    CString str = LoadResString(nId);
    std::vector<WCHAR> list(str.GetLength() + 2, 0);
    wmemcpy(list.data(), str, str.GetLength());
    return (int)bar.SendMessage(TB_ADDSTRINGW, 0, (LPARAM)list.data());
}

}  // namespace

BOOL IsDeletableRelocSource(LPCWSTR pszFolder, LPCWSTR pszRelocDst)
{
    CString str = NormalisedFolder(pszFolder), strDst = NormalisedFolder(pszRelocDst);
    if (str.GetLength() < 2 || str[0] != L'\\' || str.Find(L"..") >= 0 || str.Find(L':') >= 0)
        return FALSE;
    DWORD dwAttr = GetFileAttributesW(str);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    // A mount folder is a volume: never delete one.
    if ((dwAttr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) ==
        (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY))
        return FALSE;
    static const int kSpecial[] = {CSIDL_PROGRAMS, CSIDL_PERSONAL, CSIDL_STARTUP,      CSIDL_STARTMENU,
                                   CSIDL_MYMUSIC,  CSIDL_APPDATA,  CSIDL_PROGRAM_FILES};
    for (int nCsidl : kSpecial) {
        wchar_t buf[MAX_PATH] = L"";
        if (SHGetSpecialFolderPath(NULL, buf, nCsidl, FALSE) && str.CompareNoCase(NormalisedFolder(buf)) == 0)
            return FALSE;
    }
    if (str.CompareNoCase(L"\\Windows") == 0 || str.CompareNoCase(L"\\Temp") == 0)
        return FALSE;
    // Never the relocation's target, nor anything holding it.
    if (IsSameOrInside(str, strDst) || IsSameOrInside(strDst, str))
        return FALSE;
    return TRUE;
}

BEGIN_MESSAGE_MAP(CTarnwellProDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_COMMAND(IDM_EXIT, OnExit)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_MODULE_LIST, OnModuleChanged)
    ON_NOTIFY(NM_CLICK, IDC_MODULE_LIST, OnModuleClick)
    ON_NOTIFY(NM_DBLCLK, IDC_MODULE_LIST, OnDblClkModuleList)
    ON_COMMAND(IDM_CONTEXT_LAUNCH, OnContextLaunch)
    ON_COMMAND(IDM_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(IDM_LAUNCH_SELECTED, OnLaunchSelected)
    ON_WM_SIZE()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_COMMAND(IDM_VIEW_SMALLICONS, OnViewSmallIcons)
    ON_COMMAND(IDM_VIEW_LARGEICONS, OnViewLargeIcons)
    ON_COMMAND(IDM_VIEW_LIST, OnViewList)
    ON_COMMAND(IDM_VIEW_REPORT, OnViewReport)
    ON_COMMAND(IDM_VIEW_HEADER, OnViewHeader)
    ON_COMMAND(IDM_VIEW_DETAILS, OnViewDetails)
    ON_COMMAND_RANGE(IDM_ROTATE_CW, IDM_ROTATE_LANDSCAPE_270, OnRotate)
    ON_COMMAND(IDM_ABOUT, OnAbout)
    ON_COMMAND(IDM_SETTINGS, OnSettings)
    ON_COMMAND(IDM_HDR_SHOW, OnShowButton)
    ON_COMMAND(IDM_HDR_SHORTCUTS, OnShortcutsButton)
    ON_COMMAND(IDM_HDR_POWER, OnPowerOff)
    ON_COMMAND_RANGE(IDM_SC_FILESYSTEM_CLEANUP, IDM_SC_NOTIFY_QUEUE, OnShortcut)
    ON_COMMAND_RANGE(IDM_SC_PIM_CLEANUP, IDM_SC_PIM_CLEANUP, OnShortcut)
END_MESSAGE_MAP()

CTarnwellProDlg::CTarnwellProDlg() : CDialog(IDD_TARNWELLPRO_DIALOG, NULL)
{
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : NULL;
}

CTarnwellProDlg::~CTarnwellProDlg() {}

void CTarnwellProDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DESCRIPTION, m_edtDescription);
    DDX_Control(pDX, IDC_MODULE_LIST, m_lstModules);
}

BOOL CTarnwellProDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    // The device shows the title in its top bar: the whole window is client area.
    ModifyStyle(WS_CAPTION, WS_CLIPCHILDREN, SWP_FRAMECHANGED);
    // Centred on the device's screen (the desktop of the device, not Wine's).
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::SetWindowPos(m_hWnd, NULL, (GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left)) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - (rc.bottom - rc.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Initialize())
        PostQuitMessage(1);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_wndHeaderBar.Create(rcClient, this))
        m_wndHeaderBar.SendMessage(TB_SETPARENT, (WPARAM)m_hWnd);
    CCmdLine::ParseCommandLine();
    // The columns go in first, so that the titles set with the items stay.
    m_lstModules.SetAutoSizeColumns(FALSE);
    m_lstModules.InsertColumn(0, LoadResString(IDS_COL_MODULE), LVCFMT_LEFT, 200);
    m_lstModules.InsertColumn(1, LoadResString(IDS_COL_DESCRIPTION), LVCFMT_LEFT, 200);
    BuildModuleList();
    m_lstModules.EnableColumnSort(TRUE);
    m_lstModules.SetExtendedStyle(m_lstModules.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_lstModules.SetRowColors(TRUE);
    m_edtDescription.SetWindowText(LoadResString(IDS_WELCOME, (LPCWSTR)GetProductName()));
    ApplyViewMode();
    return TRUE;
}

BOOL CTarnwellProDlg::Initialize()
{
    UpdateHiResFlag();
    BOOL bResult = AppStartup();
    if (bResult) {
        RODUVarir::Initialize();
        CSystem::GetSystemInfo();
        CSystem::MemoryInfo();
        RODUVarir::GetSystemInfo();
        InitEventSounds();
        AppLogTrace(L"CDsk::Initialize()...");
        CDsk::EnumerateFlashDisks();
        AppLogTrace(L"CDsk::Initialize()");
        if (CFSUtil::Initialize())
            CFATHelper::Reset();
        else
            bResult = FALSE;
        AppLogNotice(L"Boot complete%s", L"");
    }
    m_bDragging = FALSE;
    m_nSelectedModule = -1;
    m_nGraphTimer = SetTimer(IDT_GRAPH, 1000, NULL);
    return bResult;
}

void CTarnwellProDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (m_bDragging) {
        CRect rc;
        GetClientRect(&rc);
        int p = DividerPos();
        FillShadedGradient(hdc, rc.left, p, rc.right, p + DividerHeight(), TRUE, 0x0000FF);
    }
    ::EndPaint(m_hWnd, &ps);
    if (g_bFirstPaintDone)
        return;
    g_bFirstPaintDone = TRUE;
    BOOL bHiRes = IsHiResScreen() == 1;
    CRect rc;
    GetClientRect(&rc);
    m_wndHeaderBar.MoveWindow(rc);
    m_wndHeaderBar.LoadButtonBitmap(bHiRes ? IDB_HEADER_BUTTONS_HI : IDB_HEADER_BUTTONS_LO);
    m_wndHeaderBar.AddLeftButton(2, -1, IDM_HDR_POWER, TBSTYLE_AUTOSIZE);
    int nText = AddHeaderText(m_wndHeaderBar, IDS_HDR_SHOW);
    m_wndHeaderBar.AddLeftButton(0, nText, IDM_HDR_SHOW, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
    nText = AddHeaderText(m_wndHeaderBar, IDS_HDR_SHORTCUTS);
    m_wndHeaderBar.AddViewModeButton(nText);
    m_wndHeaderBar.m_wndGraph.Initialize();
    m_bLayoutReady = TRUE;
    RecalcLayout(FALSE);
    CreateMenuBar();
    UpdateMenuBar();
    ApplyFonts();
    m_wndHeaderBar.RecalcLayout();
    m_wndHeaderBar.m_wndGraph.Reinitialize();
    m_nOneShotTimer = SetTimer(IDT_STARTUP_NOTICES, 100, NULL);
}

void CTarnwellProDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_STARTUP_NOTICES && m_nOneShotTimer) {
        KillTimer(IDT_STARTUP_NOTICES);
        m_nOneShotTimer = 0;
        if (!IsProgramLinked() && !CCmdLine::m_bUnattended) {
            if (MsgBoxConfirm(LoadResString(IDS_LINK_TEXT, (LPCWSTR)GetProductName()), LoadResString(IDS_LINK_TITLE),
                              LoadResString(IDS_LINK_SUBTITLE), MSGID_STARTMENU_LINK) == IDYES)
                CreateStartMenuLink();
        }
        if (!CCmdLine::m_bUnattended)
            CTarnwell::VerifyBuildVersion();
        m_nOneShotTimer = SetTimer(IDT_STARTUP_WORK, 2000, NULL);
    } else if (nIDEvent == IDT_STARTUP_WORK && m_nOneShotTimer) {
        KillTimer(IDT_STARTUP_WORK);
        m_nOneShotTimer = 0;
        if (!DoStartUpWork())
            m_nOneShotTimer = SetTimer(IDT_STARTUP_WORK, 2000, NULL);
    }
    m_wndHeaderBar.m_wndGraph.UpdateFromMonitor();
    Default();
}

void CTarnwellProDlg::CleanUpRelocatedCache()
{
    CString strSrc, strDst, strMoved;
    RegHelper::GetGlobalString(strSrc, L"RelocSrc", L"");
    RegHelper::GetGlobalString(strDst, L"RelocDst", L"");
    RegHelper::GetGlobalString(strMoved, RELOC_MOVED_SOURCE_VALUE, L"");
    if (strSrc.IsEmpty())
        return;
    // Only what a completed move left behind, with its copy in place.
    DWORD dwDstAttr = strDst.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(NormalisedFolder(strDst));
    if (strMoved.IsEmpty() || NormalisedFolder(strMoved).CompareNoCase(NormalisedFolder(strSrc)) != 0) {
        AppLogErr(L"  Refusing to delete '%s': no completed relocation recorded it, aborting...", (LPCWSTR)strSrc);
    } else if (dwDstAttr == INVALID_FILE_ATTRIBUTES || !(dwDstAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        AppLogErr(L"  Refusing to delete '%s': target '%s' does not exist, aborting...", (LPCWSTR)strSrc,
                  (LPCWSTR)strDst);
    } else if (GetFileAttributesW(NormalisedFolder(strSrc)) == INVALID_FILE_ATTRIBUTES) {
        // Nothing was held open, so the move itself took the whole source away.
        AppLogNotice(L"  '%s' is already gone, nothing left to delete...", (LPCWSTR)strSrc);
        MsgBoxNotice(LoadResString(IDS_RELOC_DONE_TEXT), LoadResString(IDS_RELOC_DONE_TITLE),
                     LoadResString(IDS_RELOC_DONE_SUBTITLE), 0);
    } else if (!IsDeletableRelocSource(strSrc, strDst)) {
        AppLogErr(L"  Refusing to delete '%s' (target '%s'), aborting...", (LPCWSTR)strSrc, (LPCWSTR)strDst);
    } else {
        AppLogNotice(L"  Deleting locked files...");
        DeleteTree(NormalisedFolder(strSrc));
        MsgBoxNotice(LoadResString(IDS_RELOC_DONE_TEXT), LoadResString(IDS_RELOC_DONE_TITLE),
                     LoadResString(IDS_RELOC_DONE_SUBTITLE), 0);
    }
    // Used once: a stale value must never drive a later deletion.
    RegHelper::SetGlobalString(L"RelocSrc", L"");
    RegHelper::SetGlobalString(RELOC_MOVED_SOURCE_VALUE, L"");
}

BOOL CTarnwellProDlg::DoStartUpWork()
{
    if (CTarnwellSystem::IsRestartAsked()) {
        AppLogNotice(L"  The start-up work waits: a restart is being asked");
        return FALSE;
    }
    // Its job runs pages of its own: not over a module the user started.
    if (m_bModuleRunning) {
        AppLogNotice(L"  The start-up work waits: a module is running");
        return FALSE;
    }
    m_bModuleRunning = TRUE;
    if (!CheckSpecialStartupMode())
        ProcessCommandLine();
    m_bModuleRunning = FALSE;
    return TRUE;
}

BOOL CTarnwellProDlg::CheckSpecialStartupMode()
{
    AppLogTrace(L"CTarnwellProDlg::CheckSpecialStartupMode()...");
    m_bSpecialStartup = FALSE;
    g_bStartedInSafeMode = CStartUpMgr::IsInSafeMode();
    DWORD dwMode = 0;
    RegHelper::GetGlobalDWORD(dwMode, L"RebootMode", 0);
    if (dwMode >= eStartUpMode_RelocateIECache && dwMode <= eStartUpMode_Defragment) {
        m_bSpecialStartup = TRUE;
        // The request is used up before the job runs: a job that fails or
        // restarts the device must never come back at every start.
        RemoveStartUpLinks();
        RegHelper::SetGlobalDWORD(L"RebootMode", 0);
    }
    switch (dwMode) {
    case eStartUpMode_RelocateIECache:
        AppLogNotice(L"  StartUpMode is eStartUpMode_RelocateIECache");
        CleanUpRelocatedCache();
        break;
    case eStartUpMode_ScanDisk:
        ACT_ScanDisk();
        break;
    case eStartUpMode_Defragment:
        ACT_Defragment();
        break;
    default:
        break;
    }
    if (m_bSpecialStartup) {
        CStartUpMgr mgr;
        mgr.ExitSafeMode();
    }
    AppLogTrace(L"CTarnwellProDlg::CheckSpecialStartupMode()");
    return m_bSpecialStartup;
}

LRESULT CTarnwellProDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE && SwallowCloseRequest(GetTickCount()))
        return 0;
    // The menu bar is this dialog's, though a window of its own: while a
    // module's page holds the dialog disabled, its keys do not answer either.
    if (message == WM_ENABLE && m_hWndMenuBar)
        ::EnableWindow(m_hWndMenuBar, (BOOL)wParam);
    if (message == WM_LISTCTRLEX_TAP && CCfg::DblClickActivation == 0 && m_bModulesReady) {
        LVHITTESTINFO hti = {};
        hti.pt.x = (short)LOWORD(lParam);
        hti.pt.y = (short)HIWORD(lParam);
        int nModule = ModuleOfRow(m_lstModules.HitTest(&hti));
        if (nModule >= 0 && nModule == m_nSelectedModule) {
            MODULEINFO info = m_aModules[nModule];
            LaunchAction(info.dwAction);
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CTarnwellProDlg::OnExit() { EndDialog(IDOK); }

// Enter on the module list is no way to leave the program: Exit is.
void CTarnwellProDlg::OnOK() {}

BOOL CTarnwellProDlg::Finalize()
{
    RegHelper::FlushAllHives();
    CFSUtil::Finalize();
    AppLogTrace(L"CDsk::Finalize()...");
    CDsk::ReleaseMemory();
    AppLogTrace(L"CDsk::Finalize()");
    CSystem::MemoryInfo();
    RODUVarir::Finalize();
    CCfg::SaveSettings();
    AppLogNotice(L"Exiting.");
    AppLogStop();
    return TRUE;
}

void CTarnwellProDlg::OnDestroy()
{
    int nAnswer = IDNO;
    if (g_bStartedInSafeMode) {
        CStartUpMgr mgr;
        mgr.ExitSafeMode();
        nAnswer = MsgBoxConfirmWarning(LoadResString(IDS_SAFEMODE_TEXT), LoadResString(IDS_SAFEMODE_TITLE),
                                       LoadResString(IDS_SAFEMODE_SUBTITLE), 0);
    }
    Finalize();
    if (m_nOneShotTimer) {
        KillTimer(IDT_STARTUP_NOTICES);
        KillTimer(IDT_STARTUP_WORK);
        m_nOneShotTimer = 0;
    }
    if (m_nGraphTimer) {
        KillTimer(IDT_GRAPH);
        m_nGraphTimer = 0;
    }
    if (nAnswer == IDYES)
        CTarnwellSystem::AskSoftReset(TRUE);
    if (m_hWndMenuBar) {
        ::DestroyWindow(m_hWndMenuBar);
        m_hWndMenuBar = NULL;
    }
    CDialog::OnDestroy();
    PostQuitMessage(0);
}

// The build check belongs to the application object; it runs from the main dialog's first timer.
void CTarnwell::VerifyBuildVersion()
{
    AppLogTrace(L"CTarnwell::VerifyBuildVersion()...");
    DWORD dwMajor, dwMinor, dwBuild;
    CString strSP;
    CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    DWORD dwCode = dwMajor * 100 + dwMinor;
    CString strRunning;
    if (dwCode >= 502)
        strRunning = L"Windows Mobile 6";
    else if (dwCode >= 500)
        strRunning = L"Windows Mobile 5";
    else if (dwCode >= 420)
        strRunning = L"Windows Mobile 2003 Second Edition";
    else if (dwCode >= 400)
        strRunning = L"Windows Mobile 2003";
    else if (dwCode >= 300) {
        wchar_t szType[64] = L"";
        SystemParametersInfoW(SPI_GETPLATFORMTYPE, 64, szType, 0);
        strRunning = wcscmp(szType, L"PocketPC") == 0 ? L"Pocket PC 2002" : L"PocketPC 2000 (Windows CE 3.0)";
    } else if (dwCode >= 211)
        strRunning = L"Windows CE 2.11";
    LPCWSTR pszTarget = L"Windows Mobile 6";
    if (dwCode < 502) {
        AppLogWarn(L"  Warning, incompatible software version '%s', need the '%s' version...", pszTarget,
                   (LPCWSTR)strRunning);
        CString strProduct = GetProductName();
        MsgBoxWarning(LoadResString(IDS_BUILD_TEXT, (LPCWSTR)strProduct, pszTarget, (LPCWSTR)GetPublisherSite(),
                                    (LPCWSTR)strRunning, (LPCWSTR)strProduct),
                      LoadResString(IDS_BUILD_TITLE), LoadResString(IDS_BUILD_SUBTITLE), MSGID_BUILD_WARNING);
    }
    AppLogTrace(L"CTarnwell::VerifyBuildVersion()");
}
