// The main dialog's commands and geometry: menu bar check marks, the header
// bar's pop-up menus and power button, the list's view modes, the View
// toggles, rotation, the shortcuts, and the layout around the divider.
#include "TarnwellProDlg.h"

#include "AppHelpers.h"
#include "AppLog.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "Dlg_About.h"
#include "Dlg_Sett_Container.h"
#include "EventSounds.h"
#include "FATHelper.h"
#include "ProgramHooks.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "ScreenRotation.h"
#include "SettingsSnapshot.h"
#include "System.h"
#include "TarnwellRes.h"
#include "ce/shell.h"

#include <algorithm>

namespace {

// Lengths of the layout in pixels, doubled on high-resolution screens: the
// margin, the divider's band, the header's space and the least heights of
// list and pane while the divider is dragged.
struct LAYOUTMETRICS {
    int m, d, H, h1, h2;
};

LAYOUTMETRICS Metrics()
{
    if (IsHiResScreen() == 1)
        return {2, 7, 48, 50, 52};
    return {1, 4, 24, 25, 26};
}

struct VIEWMODE {
    UINT nCommand;
    DWORD dwListType;
    int nSpacingHi, nSpacingLo;
    UINT nArrange;
};

const VIEWMODE kViewModes[] = {
    {IDM_VIEW_SMALLICONS, LVS_SMALLICON, 192, 96, LVA_ALIGNTOP},
    {IDM_VIEW_LARGEICONS, LVS_ICON, 144, 72, LVA_ALIGNTOP},
    {IDM_VIEW_LIST, LVS_LIST, 144, 72, LVA_SNAPTOGRID},
    {IDM_VIEW_REPORT, LVS_REPORT, 144, 72, LVA_SNAPTOGRID},
};

struct ROTATION {
    UINT nCommand;
    int nHow;
};

const ROTATION kRotations[] = {
    {IDM_ROTATE_CW, 2},
    {IDM_ROTATE_CCW, 1},
    {IDM_ROTATE_180, 3},
    {IDM_ROTATE_PORTRAIT, 0},
    {IDM_ROTATE_LANDSCAPE, 90},
    {IDM_ROTATE_PORTRAIT_180, 180},
    {IDM_ROTATE_LANDSCAPE_270, 270},
};

// The menu bars differ from OS 5 on.
DWORD OSMajorVersion()
{
    DWORD dwMajor = 0, dwMinor = 0, dwBuild = 0;
    CString strSP;
    CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    return dwMajor;
}

void CheckItem(HMENU hMenu, UINT nCommand, BOOL bCheck)
{
    CheckMenuItem(hMenu, nCommand, MF_BYCOMMAND | (bCheck ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

void CTarnwellProDlg::CreateMenuBar()
{
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = m_hWnd;
    mbi.nToolBarId = OSMajorVersion() < 5 ? IDR_MENUBAR_OLD : IDR_MENUBAR_NEW;
    mbi.hInstRes = AfxGetResourceHandle();
    m_hWndMenuBar = SHCreateMenuBar(&mbi) ? mbi.hwndMB : NULL;
}

void CTarnwellProDlg::UpdateMenuBar()
{
    if (!m_hWndMenuBar)
        return;
    auto buttonMenu = [&](UINT nButton) { return (HMENU)::SendMessageW(m_hWndMenuBar, SHCMBM_GETSUBMENU, 0, nButton); };
    HMENU hFile = buttonMenu(IDM_MB_FILE), hEdit = NULL, hView = NULL, hHelp = NULL;
    if (OSMajorVersion() > 4) {
        hHelp = hFile ? GetSubMenu(hFile, 0) : NULL;
        hView = hFile ? GetSubMenu(hFile, 1) : NULL;
        hEdit = hFile ? GetSubMenu(hFile, 2) : NULL;
    } else {
        hEdit = buttonMenu(IDM_MB_EDIT);
        hView = buttonMenu(IDM_MB_VIEW);
        hHelp = buttonMenu(IDM_MB_HELP);
    }
    if (!hFile || !hEdit || !hView || !hHelp)
        return;
    CheckItem(hView, IDM_VIEW_HEADER, CCfg::ShowHeaderBar != 0);
    CheckItem(hView, IDM_VIEW_DETAILS, CCfg::ShowDetailsView != 0);
    DWORD dwOrientation = GetScreenOrientation();
    EnableMenuItem(hView, 3, MF_BYPOSITION | (dwOrientation == 0xFFFF ? MF_GRAYED : MF_ENABLED));
    HMENU hRotate = GetSubMenu(hView, 3);
    if (!hRotate)
        return;
    const struct {
        UINT nCommand;
        DWORD dwOrientation;
    } kChecks[] = {{IDM_ROTATE_PORTRAIT, 0},
                   {IDM_ROTATE_LANDSCAPE, 90},
                   {IDM_ROTATE_PORTRAIT_180, 180},
                   {IDM_ROTATE_LANDSCAPE_270, 270}};
    for (const auto& c : kChecks)
        CheckItem(hRotate, c.nCommand, c.dwOrientation == dwOrientation);
}

void CTarnwellProDlg::SetViewMode(DWORD dwMode)
{
    const VIEWMODE& v = kViewModes[dwMode];
    m_lstModules.ModifyStyle(LVS_TYPEMASK, v.dwListType);
    int nSpacing = IsHiResScreen() == 1 ? v.nSpacingHi : v.nSpacingLo;
    m_lstModules.SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(nSpacing, nSpacing));
    m_lstModules.SendMessage(LVM_ARRANGE, v.nArrange);
    // The list view keeps the scroll range of the arrangement before (a turned
    // screen's wider rows): a horizontal scroll bar to an empty column. Its
    // style set again has it measure the range anew; a size change would not,
    // as the list was sized before the arrangement.
    ::SetWindowLongW(m_lstModules.m_hWnd, GWL_STYLE, ::GetWindowLongW(m_lstModules.m_hWnd, GWL_STYLE));
    CCfg::LauncherViewMode = dwMode;
}

void CTarnwellProDlg::ApplyViewMode()
{
    if (CCfg::LauncherViewMode < _countof(kViewModes))
        SetViewMode(CCfg::LauncherViewMode);
}

void CTarnwellProDlg::OnViewSmallIcons() { SetViewMode(0); }
void CTarnwellProDlg::OnViewLargeIcons() { SetViewMode(1); }
void CTarnwellProDlg::OnViewList() { SetViewMode(2); }
void CTarnwellProDlg::OnViewReport() { SetViewMode(3); }

void CTarnwellProDlg::OnViewHeader()
{
    CCfg::ShowHeaderBar = !CCfg::ShowHeaderBar;
    RecalcLayout(TRUE);
    UpdateMenuBar();
    CCfg::SaveSettings();
}

void CTarnwellProDlg::OnViewDetails()
{
    CCfg::ShowDetailsView = !CCfg::ShowDetailsView;
    RecalcLayout(TRUE);
    UpdateMenuBar();
    CCfg::SaveSettings();
}

void CTarnwellProDlg::OnRotate(UINT nID)
{
    for (const ROTATION& r : kRotations)
        if (r.nCommand == nID)
            RotateScreen(r.nHow);
    UpdateMenuBar();
}

void CTarnwellProDlg::OnAbout()
{
    CDlg_About dlg;
    dlg.DoModal();
}

// The pages write straight into the configuration; after OK the groups they
// changed take effect where their values are held elsewhere, and after any
// other end the edited values go back to what they were before the sheet.
void CTarnwellProDlg::OnSettings()
{
    CSettingsSnapshot before;
    CDlg_Sett_Container sheet(this);
    g_dwSettingsDirty = 0;
    if (sheet.DoModal() != IDOK) {
        before.Restore();
        return;
    }
    DWORD dwDirty = g_dwSettingsDirty;
    if (!dwDirty)
        return;
    if (dwDirty & SETT_DIRTY_DEBUG)
        ReopenAppLog();
    // The file engine holds a copy of the deletion mode, so the next job runs
    // with what the user set.
    ApplyStoredSwitches();
    if (dwDirty & (SETT_DIRTY_FAT_CACHE | SETT_DIRTY_CLUSTER_CACHE))
        CFATHelper::Reset();
    InitEventSounds();
    if (dwDirty & SETT_DIRTY_ACTIVATION)
        m_lstModules.SetSelectOnTap(CCfg::DblClickActivation == 0);
    if (dwDirty & SETT_DIRTY_CLEARTYPE) {
        FontCache::Clear();
        ApplyFonts();
        m_wndHeaderBar.ApplyFont();
    }
    CCfg::SaveSettings();
}

void CTarnwellProDlg::ShowHeaderPopup(UINT nIdMenu, BOOL bShowButton)
{
    CRect rc;
    GetClientRect(&rc);
    HMENU hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIdMenu));
    HMENU hPopup = hMenu ? GetSubMenu(hMenu, 0) : NULL;
    if (!hPopup) {
        AppLogErr(L"Error, unable to load menu %u", nIdMenu);
        if (hMenu)
            DestroyMenu(hMenu);
        return;
    }
    BOOL bHiRes = IsHiResScreen() == 1;
    // Below the header bar's button: "Show" at the left, "Shortcuts" at the right.
    POINT pt = {bShowButton ? rc.left + (bHiRes ? 36 : 18) : rc.right, rc.top + (bHiRes ? 96 : 48)};
    if (bShowButton)
        for (DWORD i = 0; i < _countof(kViewModes); ++i)
            CheckItem(hPopup, kViewModes[i].nCommand, i == CCfg::LauncherViewMode);
    ClientToScreen(&pt);
    TrackPopupMenu(hPopup, TPM_RIGHTALIGN, pt.x, pt.y, 0, m_hWnd, NULL);
    DestroyMenu(hMenu);
}

void CTarnwellProDlg::OnShowButton() { ShowHeaderPopup(IDR_VIEWMODE_MENU, TRUE); }
void CTarnwellProDlg::OnShortcutsButton() { ShowHeaderPopup(IDR_SHORTCUTS_MENU, FALSE); }

void CTarnwellProDlg::OnPowerOff() { CTarnwellSystem::PowerOffDevice(); }

void CTarnwellProDlg::OnShortcut(UINT nID)
{
    // Straight to the action: no launch sound, no dispatch line.
    const struct {
        UINT nCommand;
        BOOL (CTarnwellProDlg::*pfnAction)();
    } kShortcuts[] = {
        {IDM_SC_COMPACT_MEMORY, &CTarnwellProDlg::ACT_CompactMemory},
        {IDM_SC_FILESYSTEM_CLEANUP, &CTarnwellProDlg::ACT_FileSystemCleanup},
        {IDM_SC_PIM_CLEANUP, &CTarnwellProDlg::ACT_PimCleanup},
        {IDM_SC_REGISTRY_CLEANUP, &CTarnwellProDlg::ACT_RegistryCleanup},
        {IDM_SC_NOTIFY_QUEUE, &CTarnwellProDlg::ACT_NotifiyQueue},
        {IDM_SC_RELOCATE, &CTarnwellProDlg::ACT_Relocate},
        {IDM_SC_UNINSTALL, &CTarnwellProDlg::ACT_Uninstall},
        {IDM_SC_FORMAT, &CTarnwellProDlg::ACT_Format},
        {IDM_SC_SCANDISK, &CTarnwellProDlg::ACT_ScanDisk},
        {IDM_SC_DEFRAGMENT, &CTarnwellProDlg::ACT_Defragment},
    };
    for (const auto& s : kShortcuts)
        if (s.nCommand == nID)
            RunModule(s.pfnAction);
}

void CTarnwellProDlg::ApplyFonts()
{
    BOOL bHiRes = IsHiResScreen() == 1;
    FontCache::SetWindowFont(bHiRes ? 134 : 135, m_lstModules.m_hWnd);
    FontCache::SetWindowFont(bHiRes ? 6 : 7, m_edtDescription.m_hWnd);
}

int CTarnwellProDlg::DividerPos() const { return (int)CCfg::LauncherSliderPos; }

int CTarnwellProDlg::DividerHeight() const { return Metrics().d; }

void CTarnwellProDlg::RecalcLayout(BOOL bRedraw)
{
    if (!m_bLayoutReady)
        return;
    LAYOUTMETRICS lm = Metrics();
    CRect rc, rcHeader;
    GetClientRect(&rc);
    m_wndHeaderBar.GetWindowRect(&rcHeader);
    int nHeaderHeight = rcHeader.Height();
    if (CCfg::ShowHeaderBar) {
        m_wndHeaderBar.ShowWindow(SW_SHOW);
        m_wndHeaderBar.MoveWindow(rc.left, rc.top, rc.Width(), nHeaderHeight, TRUE);
        m_wndHeaderBar.RecalcLayout();
    } else {
        m_wndHeaderBar.ShowWindow(SW_HIDE);
    }
    m_edtDescription.ShowWindow(CCfg::ShowDetailsView ? SW_SHOW : SW_HIDE);

    // Below the header's space, or below the bar where its buttons make it
    // taller; without the bar, the margin only.
    int nListTop = CCfg::ShowHeaderBar ? rc.top + std::max(lm.H, nHeaderHeight) : rc.top + lm.m;
    // A position never stored takes two thirds of the height; a stored one
    // is kept where list and pane both keep their least heights.
    int p = (int)CCfg::LauncherSliderPos;
    // A turned screen keeps the divider at its share of the height.
    if (m_nLayoutHeight > 0 && rc.Height() > 0 && rc.Height() != m_nLayoutHeight && p >= 1)
        p = MulDiv(p, rc.Height(), m_nLayoutHeight);
    m_nLayoutHeight = rc.Height();
    if (p < 1 || p >= rc.bottom + lm.d)
        p = rc.Height() / 3 * 2;
    int nMin = nListTop + lm.h1 + 1, nMax = rc.bottom - lm.m - lm.h2 - lm.d;
    if (p > nMax)
        p = nMax;
    if (p < nMin)
        p = nMin;
    CCfg::LauncherSliderPos = (DWORD)p;

    CRect rcList(rc.left + lm.m, nListTop, rc.right - lm.m, CCfg::ShowDetailsView ? p : rc.bottom - lm.m);
    CRect rcPane(rc.left + lm.m, rcList.bottom + lm.d, rc.right - lm.m, rc.bottom - lm.m);
    m_lstModules.MoveWindow(rcList, FALSE);
    m_edtDescription.MoveWindow(rcPane, FALSE);
    if (bRedraw)
        RedrawAll();
}

// The children too: a list that grew keeps the picture of its old scroll
// bar until it paints the part that bar covered.
void CTarnwellProDlg::RedrawAll()
{
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CTarnwellProDlg::OnSize(UINT nType, int cx, int cy)
{
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && m_bLayoutReady) {
        RecalcLayout(FALSE);
        // The icons are placed once by the list: a new width needs them placed again.
        ApplyViewMode();
        m_wndHeaderBar.RecalcLayout();
        m_wndHeaderBar.m_wndGraph.Reinitialize();
        RedrawAll();
    }
    CDialog::OnSize(nType, cx, cy);
}

// The device moves only the windows that covered the old work area to the
// new one; a window the desktop kept narrower than a turned screen stays
// where it was, cut on the right once the screen turns back.
void CTarnwellProDlg::OnSettingChange(UINT uFlags, LPCTSTR pszSection)
{
    if (uFlags == SETTINGCHANGE_RESET) {
        RECT rcWork = ce::WorkArea();
        CRect rc;
        GetWindowRect(&rc);
        if (!EqualRect(&rc, &rcWork))
            SetWindowPos(NULL, rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CDialog::OnSettingChange(uFlags, pszSection);
}

void CTarnwellProDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    int p = DividerPos();
    if (m_bLayoutReady && point.y >= p && point.y < p + DividerHeight()) {
        SetCapture();
        m_bDragging = TRUE;
        m_nDragOffset = point.y - p;
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CTarnwellProDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        LAYOUTMETRICS lm = Metrics();
        CRect rc;
        GetClientRect(&rc);
        if (rc.top + lm.H + lm.h1 < point.y && point.y < rc.bottom - lm.h2) {
            CCfg::LauncherSliderPos = (DWORD)(point.y - m_nDragOffset);
            RecalcLayout(TRUE);
        }
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CTarnwellProDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        ReleaseCapture();
        m_bDragging = FALSE;
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    CDialog::OnLButtonUp(nFlags, point);
}
