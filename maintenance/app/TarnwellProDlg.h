// The main dialog of tarnwell (dialog 1002): engine start-up, the one-shot
// start-up timers, the work left by a special restart, and the exit sequence.
#pragma once

#include "afxwin.h"
#include "TarnwellRes.h"
#include "afxcoll.h"
#include "HeaderBarCtrl.h"
#include "ListCtrlEx.h"

// Timers of the main dialog.
#define IDT_GRAPH 2035
#define IDT_STARTUP_NOTICES 36117
#define IDT_STARTUP_WORK 36118

// Action ids of the modules (9 names none).
enum eLaunchAction {
    laDefragmentCheck = 1,
    laDefragment = 2,
    laSlackAnalysis = 3,
    laFormat = 4,
    laFindLargeFiles = 5,
    laFindLargeFolders = 6,
    laCEDB = 7,
    laDuplicateFiles = 8,
    laBadLinks = 10,
    laNotificationQueue = 11,
    laFileSystemCleanup = 12,
    laRegistryCleanup = 13,
    laCardInformation = 14,
    laCardBenchmark = 15,
    laRecoverBadSectors = 16,
    laUninstall = 17,
    laCompactMemory = 18,
    laRelocate = 19,
    laStorageCache = 20,
    laScanDisk = 21,
    laPimCleanup = 22,
};

// One module of the list.
struct MODULEINFO {
    DWORD dwAction = 0;
    DWORD dwGroup = 0;
    DWORD dwSmallIcon = 0;
    DWORD dwLargeIcon = 0;
    CString strListText;
    CString strName;
    CString strTitle;
    CString strDescription;
    DWORD dwReserved = 0;
    DWORD dwIndex = 0;
};

extern BOOL g_bStartedInSafeMode;
// Close requests (WM_CLOSE) the main window swallows: the system unloader's
// windows send them when it ends. They are honoured again once
// CLOSE_IGNORE_EXPIRY_MS have passed after the last unloader run, so that a
// later close by the user or the system still closes the program.
extern int g_nIgnoreCloseRequests;
#define CLOSE_IGNORE_EXPIRY_MS 2000
// One more close request to swallow, counted from dwNow (GetTickCount).
void IgnoreNextCloseRequest(DWORD dwNow);
// TRUE when a close request arriving at dwNow is to be swallowed; takes it
// off the count.
BOOL SwallowCloseRequest(DWORD dwNow);

class CTarnwellProDlg : public CDialog {
public:
    CTarnwellProDlg();
    ~CTarnwellProDlg() override;

    BOOL Initialize();
    BOOL Finalize();
    BOOL CheckSpecialStartupMode();
    // The start's own work, once its notices are done: the job a special
    // restart left, else the command line. FALSE: not now, a module is asking
    // for its restart (what it set is for the next start); ask again later.
    BOOL DoStartUpWork();
    BOOL ProcessCommandLine();

    void BuildModuleList();
    BOOL LaunchAction(DWORD nActionID);
    // Runs a module's action unless one is running already: its pages are
    // modal, but the menu bar's commands and the timers reach this dialog
    // while they are up. FALSE when refused.
    BOOL RunModule(BOOL (CTarnwellProDlg::*pfnAction)());
    // The module of a list row (its item data), -1 when the row has none.
    int ModuleOfRow(int nRow) const;
    void ShowModuleDescription(int nModule);

    // Module actions; each returns TRUE.
    BOOL ACT_Fragmentation_Check();
    BOOL ACT_Defragment();
    BOOL ACT_SlackAnalysis();
    BOOL ACT_Format();
    BOOL ACT_FindLargeFiles();
    BOOL ACT_FindLargeFolders();
    BOOL ACT_CEDB();
    BOOL ACT_FindDuplicateFiles();
    BOOL ACT_FindBadLinks();
    BOOL ACT_NotifiyQueue();
    BOOL ACT_FileSystemCleanup();
    BOOL ACT_RegistryCleanup();
    BOOL ACT_CardInformation();
    BOOL ACT_CardBenchmark();
    BOOL ACT_RecoverBadSectors();
    BOOL ACT_Uninstall();
    BOOL ACT_CompactMemory();
    BOOL ACT_Relocate();
    BOOL ACT_StorageCache();
    BOOL ACT_ScanDisk();
    BOOL ACT_PimCleanup();

    // Places header bar, list and pane; nothing before the first paint.
    void RecalcLayout(BOOL bRedraw);
    void RedrawAll();
    // Check marks of the View toggles and the screen orientation.
    void UpdateMenuBar();
    void ApplyViewMode();
    void ApplyFonts();

    CEdit m_edtDescription;
    CListCtrlEx m_lstModules;
    CHeaderBarCtrl m_wndHeaderBar;
    CArray<MODULEINFO, const MODULEINFO&> m_aModules;
    HICON m_hIcon = NULL;
    HWND m_hWndMenuBar = NULL;
    UINT_PTR m_nGraphTimer = 0;
    BOOL m_bSpecialStartup = FALSE;
    int m_nDragOffset = 0;
    BOOL m_bDragging = FALSE;
    int m_nSelectedModule = -1;
    UINT_PTR m_nOneShotTimer = 0;
    BOOL m_bLayoutReady = FALSE;
    // The client height the divider was last placed in (0: none yet).
    int m_nLayoutHeight = 0;
    BOOL m_bModulesReady = FALSE;
    // A module's pages are up (set by RunModule and the start-up work).
    BOOL m_bModuleRunning = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnExit();
    void CreateMenuBar();
    void SetViewMode(DWORD dwMode);
    void ShowHeaderPopup(UINT nIdMenu, BOOL bShowButton);
    // The divider's band: its top and its height.
    int DividerPos() const;
    int DividerHeight() const;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR pszSection);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnViewSmallIcons();
    afx_msg void OnViewLargeIcons();
    afx_msg void OnViewList();
    afx_msg void OnViewReport();
    afx_msg void OnViewHeader();
    afx_msg void OnViewDetails();
    afx_msg void OnRotate(UINT nID);
    afx_msg void OnAbout();
    afx_msg void OnSettings();
    afx_msg void OnShowButton();
    afx_msg void OnShortcutsButton();
    afx_msg void OnPowerOff();
    afx_msg void OnShortcut(UINT nID);
    afx_msg void OnModuleChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnModuleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkModuleList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnContextLaunch();
    afx_msg void OnContextHelp();
    afx_msg void OnLaunchSelected();
    // Deletes the old folder of a relocated browser cache, when it is safe to.
    void CleanUpRelocatedCache();
    DECLARE_MESSAGE_MAP()
};

// A folder that the clean-up after a relocation may delete: absolute, not the
// root, a volume, the Windows folder or a special folder, and not the target
// of the relocation or inside it.
BOOL IsDeletableRelocSource(LPCWSTR pszFolder, LPCWSTR pszRelocDst);
