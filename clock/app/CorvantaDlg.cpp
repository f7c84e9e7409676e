#include "CorvantaDlg.h"

#include "AppLog.h"
#include "AppServices.h"
#include "AutoConfigure.h"
#include "CCfg.h"
#include "CConfig.h"
#include "CorvantaApp.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "CSystem.h"
#include "DlgAbout.h"
#include "DlgAppSpeeds.h"
#include "DlgCPUMonitor.h"
#include "DlgOMAPSpeeds.h"
#include "DlgPXA270Speeds.h"
#include "DlgPXAManual.h"
#include "DlgPXASpeeds.h"
#include "DlgPleaseWait.h"
#include "DlgProcesses.h"
#include "DlgS3CManual.h"
#include "DlgS3CSpeeds.h"
#include "DlgScaling.h"
#include "DlgSettContainer.h"
#include "DlgSpeedSettings.h"
#include "EngineUI.h"
#include "EventSounds.h"
#include "ScreenMetrics.h"
#include "SettingsStore.h"
#include "ScreenModes.h"
#include "ScreenRotation.h"

#include <algorithm>

using namespace corvanta;

namespace {

struct RowInfo {
    int nCode;
    UINT nText;
    UINT nHelp;
    BOOL bFormatHelp;  // the help text names the product
};

const RowInfo kRows[] = {
    {irXScaleSpeeds, IDS_ROW_SPEEDS, IDS_HELP_SPEEDS, TRUE},
    {irScaling, IDS_ROW_SCALE, IDS_HELP_SCALE, TRUE},
    {irCPUMonitor, IDS_ROW_MONITOR, IDS_HELP_MONITOR, FALSE},
    {irSpeedSettings, IDS_ROW_DEVICE_SPEED, IDS_HELP_DEVICE_SPEED, FALSE},
    {irAppSpeeds, IDS_ROW_APP_SPEEDS, IDS_HELP_APP_SPEEDS, FALSE},
    {irProcesses, IDS_ROW_PROCESSES, IDS_HELP_PROCESSES, FALSE},
    {irPXA270Speeds, IDS_ROW_SPEEDS, IDS_HELP_SPEEDS, TRUE},
    {irS3CSpeeds, IDS_ROW_SPEEDS, IDS_HELP_SPEEDS, TRUE},
    {irOMAPSpeeds, IDS_ROW_SPEEDS, IDS_HELP_SPEEDS, TRUE},
};

const RowInfo* RowInfoOf(int nCode)
{
    for (const RowInfo& r : kRows)
        if (r.nCode == nCode)
            return &r;
    return nullptr;
}

// The menu's text of favourite i for the running family.
std::wstring FavoriteMenuText(int i)
{
    return CConfig::Driver().GetFavoriteMenuText(CConfig::Favorites.dwSetting[i], CConfig::Favorites.dwSI[i]);
}

}  // namespace

int CCorvantaDlg::CurrentFavorite = -1;

BEGIN_MESSAGE_MAP(CCorvantaDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_TRAY_CALLBACK, OnTrayCallback)
    ON_COMMAND_RANGE(ID_FAVORITE_FIRST, ID_FAVORITE_LAST, OnFavorite)
    ON_COMMAND(ID_APP_MINIMIZE, OnMinimize)
    ON_COMMAND(ID_TRAY_RESTORE, OnRestore)
    ON_COMMAND(ID_APP_EXIT, OnExit)
    ON_COMMAND(IDC_END_PROGRAM, OnExit)
    ON_COMMAND(ID_SETTINGS, OnSettings)
    ON_COMMAND(ID_VIEW_INFO_PANE, OnInfoPane)
    ON_COMMAND(ID_VIEW_MONITOR_PANE, OnMonitorPane)
    ON_COMMAND_RANGE(ID_ROTATE_CW, ID_ORIENT_270, OnRotate)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_COMMAND(IDC_AUTOCONFIGURE, OnAutoConfigure)
    ON_COMMAND(IDC_PXA_MANUAL, OnPXAManual)
    ON_COMMAND(ID_S3C_MANUAL, OnS3CManual)
    ON_COMMAND(ID_HEADER_SETTINGS, OnHeaderSettings)
    ON_COMMAND(ID_HEADER_SPEED, OnHeaderSpeed)
    ON_NOTIFY(NM_CLICK, IDC_INFO_LIST, OnInfoClick)
    ON_MESSAGE(WM_LISTCTRLEX_TAP, OnInfoTap)
    ON_NOTIFY(NM_DBLCLK, IDC_INFO_LIST, OnInfoDblClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_INFO_LIST, OnInfoChanged)
END_MESSAGE_MAP()

CCorvantaDlg::CCorvantaDlg(CWnd* pParent) : CDialog(IDD_CORVANTA_DIALOG, pParent) {}

BOOL CCorvantaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_nLastTapped = -1;
    m_nAppTicks = m_nPowerTicks = 0;
    m_bFirstTick = FALSE;

    CreateHeaderBar();
    CreateMenuBar();
    UpdateMenuState();
    ApplyFonts();
    AddTrayIcon();

    m_lstInfo.SubclassWindow(::GetDlgItem(m_hWnd, IDC_INFO_LIST));
    m_lstInfo.SetSelectOnTap(!CCfg::DblClickActivation);
    m_lstInfo.CreateImageLists(IsHiResScreen(), TRUE);
    m_lstInfo.SetNotifyWnd(this);
    for (int k = 0; k < 10; ++k) {
        int nCode = k <= 6 ? k : 0;  // codes 7, 8 and 9 show the speed configuration's icon
        m_lstInfo.AddLargeIcon((IsHiResScreen() ? IDI_INFO_FIRST_HIRES : IDI_INFO_FIRST) + 2 * nCode);
    }
    m_lstInfo.EnableColumnSort(FALSE);
    m_lstInfo.SetAutoSizeColumns(FALSE);
    m_lstInfo.SetRowColors(TRUE);
    m_lstInfo.AttachImageLists();
    m_lstInfo.SetExtendedStyle(0);
    m_lstInfo.SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(ScaleForScreen(72), ScaleForScreen(72)));

    m_bLayoutReady = TRUE;
    RecalcLayout();
    FillInfoList();
    CCorvanta::ResetStatusCache();
    UpdateMonitorPane();

    CCorvanta::MarkRunning();
    StartTimers();
    m_nStartupTimer = SetTimer(IDT_STARTUP_QUESTIONS, 100);
    return TRUE;
}

void CCorvantaDlg::CreateHeaderBar()
{
    CRect rc;
    GetClientRect(&rc);
    if (!m_wndHeaderBar.Create(rc, this)) {
        AppLogErr(L"CCorvantaDlg::CreateHeaderBar() Could not create the header bar...");
        return;
    }
    m_wndHeaderBar.LoadButtonBitmap(IsHiResScreen() ? IDB_HEADER_BUTTONS_HIRES : IDB_HEADER_BUTTONS, 2);
    const BYTE bStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
    m_wndHeaderBar.AddLeftButton(0, m_wndHeaderBar.AddString(LoadResString(IDS_HEADER_SETTINGS).c_str()),
                                 ID_HEADER_SETTINGS, bStyle);
    m_wndHeaderBar.AddRightButton(1, m_wndHeaderBar.AddString(LoadResString(IDS_HEADER_SPEED).c_str()), ID_HEADER_SPEED,
                                  bStyle);
    CMonitorGraphCtrl& graph = m_wndHeaderBar.m_wndGraph;
    graph.SetBackColors(0x406040, 0xF0F0F0);
    graph.SetCurveColor(0x40FF40);
    graph.SetCurveStyle(1);
    graph.SetShowScale(FALSE);  // too narrow between the buttons for a scale
    graph.Initialize();
}

void CCorvantaDlg::UpdateLoadGraph()
{
    CMonitorGraphCtrl& graph = m_wndHeaderBar.m_wndGraph;
    if (!graph.IsInitialized())
        return;
    // Element 0 is the load now, the older ones follow.
    graph.SetSamples(CCorvanta::RawHistory + 1, CCorvanta::RAW_HISTORY - 1);
    graph.SetLabel(FormatText(L"%d%%", int(CCorvanta::RawHistory[0])).c_str());
}

void CCorvantaDlg::UpdateMonitorPane()
{
    if (CCorvanta::GetStatusText(m_strLoad, m_strSpeed, m_strDrive, nullptr))
        PushStrings();
}

void CCorvantaDlg::OnDestroy()
{
    AppShutdown();
    CCorvanta::MarkCleanExit();
    CDialog::OnDestroy();
    KillTimers();
    RemoveTrayIcon();
}

void CCorvantaDlg::OnSize(UINT nType, int, int)
{
    // The soft keys are a window of their own: minimized, the program leaves
    // nothing on the screen but its tray icon, which brings it back.
    if (m_hMenuBar)
        ::ShowWindow(m_hMenuBar, nType == SIZE_MINIMIZED ? SW_HIDE : SW_SHOWNA);
    if (m_bLayoutReady && (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED))
        RecalcLayout();
}

void CCorvantaDlg::PushStrings()
{
    ::SetDlgItemTextW(m_hWnd, IDC_HELP_TEXT, m_strHelpText.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_STATUS_DRIVE, m_strDrive.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_STATUS_SPEED, m_strSpeed.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_STATUS_LOAD, m_strLoad.c_str());
}

void CCorvantaDlg::SetHelpText(const std::wstring& strText)
{
    m_strHelpText = strText;
    PushStrings();
}

void CCorvantaDlg::FillInfoList()
{
    m_nRowCount = 0;
    m_lstInfo.DeleteAllItems();
    static const int speedRows[] = {-1, irXScaleSpeeds, irPXA270Speeds, irS3CSpeeds, irOMAPSpeeds};
    if (CConfig::PlatformType >= PLATFORM_PXA25X && CConfig::PlatformType <= PLATFORM_OMAP)
        AddInfoRow(speedRows[CConfig::PlatformType]);
    for (int nCode = irScaling; nCode <= irProcesses; ++nCode)
        AddInfoRow(nCode);
    if (m_nRowCount > 0) {
        m_lstInfo.EnsureVisible(m_nRowCount - 1, FALSE);
        m_lstInfo.EnsureVisible(0, FALSE);
    }
    m_lstInfo.SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(ScaleForScreen(72), ScaleForScreen(72)));
    m_lstInfo.SendMessage(LVM_ARRANGE, LVA_ALIGNTOP, 0);
}

void CCorvantaDlg::AddInfoRow(int nCode)
{
    const RowInfo* pRow = RowInfoOf(nCode);
    if (!pRow || m_nRowCount >= int(sizeof(m_nRowAction) / sizeof(m_nRowAction[0])))
        return;
    m_lstInfo.InsertItem(m_nRowCount, LoadResString(pRow->nText).c_str(), nCode);
    m_nRowAction[m_nRowCount++] = nCode;
    SetHelpText(std::wstring());
}

void CCorvantaDlg::ShowHelpOfRow(int nRow)
{
    m_nLastTapped = nRow;
    const RowInfo* pRow = RowInfoOf(GetRowCode(nRow));
    if (!pRow) {
        SetHelpText(std::wstring());
        return;
    }
    std::wstring text = LoadResString(pRow->nHelp);
    SetHelpText(pRow->bFormatHelp ? FormatText(text.c_str(), GetProductName()) : text);
}

void CCorvantaDlg::RecalcLayout()
{
    UpdateHiResFlag();  // a rotation or another screen may have changed the mode
    // The panes fill the client area, which the frame, the caption and the
    // menu bar leave smaller than the screen.
    CRect rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    if (m_wndHeaderBar.m_hWnd) {
        CRect rcBar;
        m_wndHeaderBar.GetWindowRect(&rcBar);
        m_wndHeaderBar.MoveWindow(0, 0, rcClient.Width(), rcBar.Height());
        m_wndHeaderBar.RecalcLayout();
    }
    const int top = ScaleForScreen(26);  // below the header bar
    int m = CConfig::ShowMonitorPane ? ScaleForScreen(28) : 0;
    int i = 0;
    if (CConfig::ShowInfoPane)
        i = ScaleForScreen(65);
    // The help pane sits on the bottom edge, the list fills what lies above it.
    const int helpTop = H - ScaleForScreen(1) - i;
    const int listBottom = i ? helpTop - ScaleForScreen(2) : H - ScaleForScreen(1);
    static const int statusIds[] = {IDC_STATUS_DRIVE, IDC_STATUS_SPEED, IDC_STATUS_LOAD};
    for (int n = 0; n < 3; ++n) {
        HWND h = ::GetDlgItem(m_hWnd, statusIds[n]);
        ::SetWindowPos(h, nullptr, ScaleForScreen(1), top + n * ScaleForScreen(9), W - ScaleForScreen(2),
                       ScaleForScreen(9), SWP_NOZORDER);
        ::ShowWindow(h, CConfig::ShowMonitorPane ? SW_SHOW : SW_HIDE);
    }
    ::SetWindowPos(m_lstInfo.m_hWnd, nullptr, ScaleForScreen(1), top + m, W - ScaleForScreen(2),
                   std::max(0, listBottom - top - m), SWP_NOZORDER);
    HWND hHelp = ::GetDlgItem(m_hWnd, IDC_HELP_TEXT);
    ::SetWindowPos(hHelp, nullptr, ScaleForScreen(1), helpTop, W - ScaleForScreen(2), i, SWP_NOZORDER);
    ::ShowWindow(hHelp, i ? SW_SHOW : SW_HIDE);
    m_lstInfo.SendMessage(LVM_ARRANGE, LVA_ALIGNTOP, 0);
}

void CCorvantaDlg::ApplyFonts()
{
    const BOOL bHiRes = IsHiResScreen();
    FontCache::SetWindowFont(bHiRes ? 134 : 135, ::GetDlgItem(m_hWnd, IDC_INFO_LIST));
    for (int nId : {IDC_HELP_TEXT, IDC_STATUS_DRIVE, IDC_STATUS_SPEED, IDC_STATUS_LOAD})
        FontCache::SetWindowFont(bHiRes ? 6 : 7, ::GetDlgItem(m_hWnd, nId));
    if (m_wndHeaderBar.m_hWnd)
        m_wndHeaderBar.ApplyFont();
}

BOOL CCorvantaDlg::CreateMenuBar()
{
    DWORD dwMajor = 0, dwMinor = 0, dwBuild = 0;
    CString strSP;
    ::CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = m_hWnd;
    mbi.nToolBarId = dwMajor < 5 ? IDR_MAINMENU_OLD : IDR_MAINMENU;
    mbi.hInstRes = AfxGetResourceHandle();
    m_hMenuBar = SHCreateMenuBar(&mbi) ? mbi.hwndMB : NULL;
    if (!m_hMenuBar)
        AppLogErr(L"CCorvantaDlg::CreateMenuBar() Could not create the menu bar...");
    return m_hMenuBar != NULL;
}

void CCorvantaDlg::UpdateMenuState()
{
    if (!m_hMenuBar)
        return;
    HMENU hFile = (HMENU)::SendMessageW(m_hMenuBar, SHCMBM_GETSUBMENU, 0, IDS_FILE);
    HMENU hView = hFile ? GetSubMenu(hFile, 1) : (HMENU)::SendMessageW(m_hMenuBar, SHCMBM_GETSUBMENU, 0, 40003);
    if (!hView)
        return;
    CheckMenuItem(hView, ID_VIEW_MONITOR_PANE, MF_BYCOMMAND | (CConfig::ShowMonitorPane ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(hView, ID_VIEW_INFO_PANE, MF_BYCOMMAND | (CConfig::ShowInfoPane ? MF_CHECKED : MF_UNCHECKED));
    DWORD dwOrientation = GetScreenOrientation();
    EnableMenuItem(hView, 3, MF_BYPOSITION | (dwOrientation == 0xFFFF ? MF_GRAYED : MF_ENABLED));
    static const struct {
        DWORD dwDegrees;
        UINT nID;
    } orientations[] = {{0, ID_ORIENT_0}, {90, ID_ORIENT_90}, {180, ID_ORIENT_180}, {270, ID_ORIENT_270}};
    for (const auto& o : orientations)
        CheckMenuItem(hView, o.nID, MF_BYCOMMAND | (o.dwDegrees == dwOrientation ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CCorvantaDlg::AddTrayIcon()
{
    m_nid.cbSize = sizeof(m_nid);
    m_nid.hWnd = m_hWnd;
    m_nid.uID = TRAY_ICON_ID;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON;
    m_nid.uCallbackMessage = WM_TRAY_CALLBACK;
    m_nid.hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0);
    m_bTrayIcon = Shell_NotifyIcon(NIM_ADD, &m_nid);
    if (!m_bTrayIcon)
        AppLogErr(L"CCorvantaDlg::AddTrayIcon() Could not add the tray icon...");
    return m_bTrayIcon;
}

void CCorvantaDlg::RemoveTrayIcon()
{
    if (m_bTrayIcon)
        Shell_NotifyIcon(NIM_DELETE, &m_nid);
    m_bTrayIcon = FALSE;
    if (m_nid.hIcon)
        DestroyIcon(m_nid.hIcon);
    m_nid.hIcon = NULL;
}

BOOL CCorvantaDlg::ModifyMenuItem(HMENU hMenu, UINT nPosition, UINT nFlags, UINT_PTR nNewItem, LPCWSTR pszText)
{
    if (!DeleteMenu(hMenu, nPosition, MF_BYPOSITION))
        return FALSE;
    return InsertMenuW(hMenu, nPosition, nFlags | MF_BYPOSITION, nNewItem, pszText);
}

BOOL CCorvantaDlg::BuildSpeedMenu(HMENU hPopup)
{
    if (CConfig::Favorites.nCount == 0) {
        AppendMenuW(hPopup, MF_STRING | MF_GRAYED, ID_FAVORITE_FIRST, LoadResString(IDS_NA).c_str());
        return TRUE;
    }
    if (CConfig::PlatformType < PLATFORM_PXA25X || CConfig::PlatformType > PLATFORM_OMAP)
        return FALSE;
    corvanta::BeginWaitCursor();
    int nPos = -1, nCount = 0;
    CCorvanta::GetCurrentFavorite(nPos, nCount);
    for (int i = 0; i < CConfig::Favorites.nCount && i < MAX_FAVORITES; ++i) {
        UINT nFlags = MF_STRING | (i + 1 == nPos ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(hPopup, nFlags, ID_FAVORITE_FIRST + i, FavoriteMenuText(i).c_str());
    }
    corvanta::EndWaitCursor();
    return TRUE;
}

void CCorvantaDlg::ShowPopupAt(HMENU hPopup, int x, int y, UINT nFlags)
{
    TrackPopupMenu(hPopup, nFlags, x, y, 0, m_hWnd, nullptr);
}

LRESULT CCorvantaDlg::OnTrayCallback(WPARAM wParam, LPARAM lParam)
{
    if (wParam != TRAY_ICON_ID || lParam != WM_LBUTTONDOWN)
        return 0;
    HMENU hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_TRAYMENU));
    HMENU hSpeeds = CreatePopupMenu();
    BuildSpeedMenu(hSpeeds);
    HMENU hTray = GetSubMenu(hMenu, 0);
    ModifyMenuItem(hTray, 0, MF_POPUP, (UINT_PTR)hSpeeds, LoadResString(IDS_SPEED_POPUP).c_str());
    ::SetForegroundWindow(m_hWnd);
    ShowPopupAt(hTray, 513, 640, TPM_RIGHTALIGN);
    DestroyMenu(hMenu);  // the speeds popup is an item of it now
    return 0;
}

void CCorvantaDlg::OnHeaderSettings()
{
    HMENU hMenu = CreatePopupMenu();
    AppendMenuW(hMenu, MF_STRING, ID_NOT_AVAILABLE, LoadResString(IDS_NA).c_str());
    ShowPopupAt(hMenu, 0, ScaleForScreen(49), TPM_LEFTALIGN);
    DestroyMenu(hMenu);
}

void CCorvantaDlg::OnHeaderSpeed()
{
    HMENU hMenu = CreatePopupMenu();
    BuildSpeedMenu(hMenu);
    ShowPopupAt(hMenu, 640, ScaleForScreen(49), TPM_RIGHTALIGN);
    DestroyMenu(hMenu);
}

void CCorvantaDlg::OnFavorite(UINT nID) { CCorvanta::SetFavoriteSpeed(int(nID - ID_FAVORITE_FIRST)); }

void CCorvantaDlg::Minimize()
{
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_MINIMIZE);
}

void CCorvantaDlg::OnMinimize() { Minimize(); }

void CCorvantaDlg::OnRestore()
{
    ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(m_hWnd);
}

void CCorvantaDlg::OnExit() { EndDialog(IDOK); }

void CCorvantaDlg::OnSettings()
{
    AppLogTrace(L"CCorvantaDlg::OnSettings()...");
    CDlg_Sett_Container sheet(this);
    g_dwSettChangeMask = 0;
    INT_PTR nResult = sheet.DoModal();
    const DWORD dwMask = g_dwSettChangeMask;
    if (nResult == IDOK && dwMask) {
        if (dwMask & SETT_CHANGED_STARTUP)
            SettingsStore::SetProfileDWORD(L"AutoMin", CConfig::AutoMin);
        if (dwMask & SETT_CHANGED_LOAD_METER) {
            CCorvanta::StopLoadMeter();
            CCorvanta::StartLoadMeter();
        }
        if (dwMask & SETT_CHANGED_LOG)
            ReopenAppLog();
        if (dwMask & SETT_CHANGED_SCALING)
            CScale::Reset();
        if (dwMask & SETT_CHANGED_ACTIVATION)
            m_lstInfo.SetSelectOnTap(!CCfg::DblClickActivation);
        if (dwMask & SETT_CHANGED_FONTS) {
            FontCache::Clear();
            ApplyFonts();
        }
        CCfg::SaveSettings();
        InitEventSounds();
    } else if (nResult != IDOK) {
        CCfg::LoadSettings();
    }
    AppLogTrace(L"CCorvantaDlg::OnSettings()");
}

void CCorvantaDlg::OnInfoPane()
{
    CConfig::ShowInfoPane = !CConfig::ShowInfoPane;
    SettingsStore::SetProfileDWORD(L"ShowInfoPane", CConfig::ShowInfoPane);
    RecalcLayout();
    UpdateMenuState();
    CCfg::SaveSettings();
}

void CCorvantaDlg::OnMonitorPane()
{
    CConfig::ShowMonitorPane = !CConfig::ShowMonitorPane;
    SettingsStore::SetProfileDWORD(L"ShowMonitorPane", CConfig::ShowMonitorPane);
    if (!CConfig::ShowMonitorPane) {
        m_strDrive.clear();
        m_strSpeed.clear();
        m_strLoad.clear();
        PushStrings();
    } else {
        // The lines shown before the pane was switched off are gone from it.
        CCorvanta::ResetStatusCache();
        UpdateMonitorPane();
    }
    RecalcLayout();
    UpdateMenuState();
    CCfg::SaveSettings();
}

void CCorvantaDlg::OnRotate(UINT nID)
{
    static const int requests[] = {2, 1, 3, 0, 90, 180, 270};
    RotateScreen(requests[nID - ID_ROTATE_CW]);
    UpdateMenuState();
}

void CCorvantaDlg::OnAbout()
{
    CDlgAbout dlg;
    dlg.DoModal();
}

void CCorvantaDlg::OnAutoConfigure() { RunAutoConfigure(); }

void CCorvantaDlg::OnPXAManual()
{
    CDlgPXAManual dlg;
    const LPCWSTR kL[] = {L"27.0", L"32.0", L"36.0", L"40.0", L"45.0"};
    const LPCWSTR kM[] = {L"1.0", L"2.0", L"4.0"};
    const LPCWSTR kN[] = {L"1.0", L"1.5", L"2.0", L"2.5", L"3.0", L"5.0"};
    for (BYTE i = 0; i < 5; ++i)
        dlg.AddLChoice(kL[i], BYTE(i + 1));
    for (BYTE i = 0; i < 3; ++i)
        dlg.AddMChoice(kM[i], BYTE(i + 1));
    for (BYTE i = 0; i < 6; ++i)
        dlg.AddNChoice(kN[i], BYTE(i + 2));
    dlg.DoModal();
}

void CCorvantaDlg::OnS3CManual()
{
    CDlgS3CManual dlg;
    dlg.DoModal();
}

namespace {

// The program's "Please wait" popup for the filters' rebuilds, closed when the
// rebuild lets the holder go.
std::shared_ptr<void> ShowPleaseWait(const std::wstring& strText)
{
    auto pDlg = std::make_shared<CDlgPleaseWait>();
    pDlg->m_strText = strText.c_str();
    if (!pDlg->Create(IDD_PLEASE_WAIT, NULL))
        return nullptr;
    pDlg->ShowWindow(SW_SHOW);
    pDlg->UpdateWindow();
    return pDlg;
}

}  // namespace

void CCorvantaDlg::OpenRow(int nCode)
{
    switch (nCode) {
    case irXScaleSpeeds:
        OpenXScaleSpeeds();
        break;
    case irScaling:
        OpenScaling();
        break;
    case irCPUMonitor:
        OpenCPUMonitor();
        break;
    case irSpeedSettings:
        OpenSpeedSettings();
        break;
    case irAppSpeeds:
        OpenAppSpeeds();
        break;
    case irProcesses:
        OpenProcesses();
        break;
    case irPXA270Speeds:
        OpenPXA270Speeds();
        break;
    case irS3CSpeeds:
        OpenS3CSpeeds();
        break;
    case irOMAPSpeeds:
        OpenOMAPSpeeds();
        break;
    }
}

void CCorvantaDlg::OpenXScaleSpeeds()
{
    CDlgPXASpeeds dlg;
    dlg.DoModal();
    // The favourites may have changed: the next speed poll redraws.
    CurrentFavorite = -1;
}
void CCorvantaDlg::OpenScaling()
{
    CDlgScaling dlg;
    dlg.DoModal();
}
void CCorvantaDlg::OpenCPUMonitor()
{
    CDlgCPUMonitor dlg;
    dlg.DoModal();
}
void CCorvantaDlg::OpenSpeedSettings()
{
    CDlgSpeedSettings dlg;
    dlg.DoModal();
}
void CCorvantaDlg::OpenAppSpeeds()
{
    CDlgAppSpeeds dlg;
    dlg.DoModal();
}
void CCorvantaDlg::OpenProcesses()
{
    CDlgProcesses dlg;
    dlg.DoModal();
}
void CCorvantaDlg::OpenPXA270Speeds()
{
    CDlgPXA270Speeds dlg;
    dlg.m_showPleaseWait = ShowPleaseWait;
    dlg.DoModal();
    CurrentFavorite = -1;
}
void CCorvantaDlg::OpenS3CSpeeds()
{
    CDlgS3CSpeeds dlg;
    dlg.m_showPleaseWait = ShowPleaseWait;
    dlg.DoModal();
    CurrentFavorite = -1;
}
void CCorvantaDlg::OpenOMAPSpeeds()
{
    CDlgOMAPSpeeds dlg;
    dlg.DoModal();
    CurrentFavorite = -1;
}

void CCorvantaDlg::OnInfoClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMITEMACTIVATE* pItem = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    LVHITTESTINFO hti = {};
    hti.pt = pItem->ptAction;
    ShowHelpOfRow(m_lstInfo.HitTest(&hti));
    *pResult = 0;
}

// The list's stylus-up: in single-tap mode the row the stylus went down on opens.
LRESULT CCorvantaDlg::OnInfoTap(WPARAM, LPARAM lParam)
{
    if (CCfg::DblClickActivation)
        return 0;
    LVHITTESTINFO hti = {};
    hti.pt.x = (short)LOWORD(lParam);
    hti.pt.y = (short)HIWORD(lParam);
    int nRow = m_lstInfo.HitTest(&hti);
    if (nRow >= 0 && nRow == m_nLastTapped)
        OpenRow(GetRowCode(nRow));
    return 0;
}

void CCorvantaDlg::OnInfoDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMITEMACTIVATE* pItem = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    if (CCfg::DblClickActivation) {
        LVHITTESTINFO hti = {};
        hti.pt = pItem->ptAction;
        int nRow = m_lstInfo.HitTest(&hti);
        if (nRow >= 0)
            OpenRow(GetRowCode(nRow));
    }
    *pResult = 0;
}

void CCorvantaDlg::OnInfoChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pView = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if ((pView->uChanged & LVIF_STATE) && (pView->uNewState & LVIS_SELECTED))
        ShowHelpOfRow(pView->iItem);
    *pResult = 0;
}
