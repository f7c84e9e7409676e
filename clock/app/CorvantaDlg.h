// corvanta's main dialog (dialog 102): the header bar with its load graph,
// status lines, info list and help pane,
// the menu bar, the tray icon with its favourites, and the timer that drives
// the engine.
#pragma once

#include "CorvantaRes.h"
#include "HeaderBarCtrl.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"

#include <string>

// Timers of the main dialog.
#define IDT_LOWRES 4887
#define IDT_STARTUP_QUESTIONS 36117
#define IDT_STARTUP_NOTICES 36118
const UINT LOWRES_INTERVAL_MS = 200;

// The tray icon and its callback message.
#define TRAY_ICON_ID 344
#define WM_TRAY_CALLBACK (WM_USER + 344)

// Row action codes of the info list; the image index of a row is its code.
enum eInfoRow {
    irXScaleSpeeds = 0,
    irScaling = 1,
    irCPUMonitor = 2,
    irSpeedSettings = 3,
    irAppSpeeds = 4,
    irProcesses = 5,
    irPXA270Speeds = 7,
    irS3CSpeeds = 8,
    irOMAPSpeeds = 9,
};

class CCorvantaDlg : public CDialog {
public:
    explicit CCorvantaDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;
    void SetHelpText(const std::wstring& strText);
    void FillInfoList();
    void AddInfoRow(int nCode);
    void RecalcLayout();
    void ApplyFonts();
    BOOL CreateMenuBar();
    void UpdateMenuState();
    BOOL AddTrayIcon();
    void RemoveTrayIcon();
    BOOL BuildSpeedMenu(HMENU hPopup);
    static BOOL ModifyMenuItem(HMENU hMenu, UINT nPosition, UINT nFlags, UINT_PTR nNewItem, LPCWSTR pszText);

    // Timer hub.
    void StartTimers();
    void KillTimers();
    void PollCurrentSpeed();
    void ShowStartupNotices();
    void ScanRunningPrograms();

    // One launcher per row and per command that opens a dialog.
    void OpenRow(int nCode);
    void OpenXScaleSpeeds();
    void OpenScaling();
    void OpenCPUMonitor();
    void OpenSpeedSettings();
    void OpenAppSpeeds();
    void OpenProcesses();
    void OpenPXA270Speeds();
    void OpenS3CSpeeds();
    void OpenOMAPSpeeds();

    // The header bar's graph gets the engine's load history.
    void UpdateLoadGraph();
    // The monitor pane's three lines, rewritten when what they show changed.
    void UpdateMonitorPane();

    HWND GetMenuBar() const { return m_hMenuBar; }
    CHeaderBarCtrl& GetHeaderBar() { return m_wndHeaderBar; }
    int GetRowCount() const { return m_nRowCount; }
    int GetRowCode(int nRow) const { return nRow >= 0 && nRow < m_nRowCount ? m_nRowAction[nRow] : -1; }
    // The position of the running setting among the favourites as last polled (-1 none).
    static int CurrentFavorite;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnTrayCallback(WPARAM wParam, LPARAM lParam);
    afx_msg void OnFavorite(UINT nID);
    afx_msg void OnMinimize();
    afx_msg void OnRestore();
    afx_msg void OnExit();
    afx_msg void OnSettings();
    afx_msg void OnInfoPane();
    afx_msg void OnMonitorPane();
    afx_msg void OnRotate(UINT nID);
    afx_msg void OnAbout();
    afx_msg void OnAutoConfigure();
    afx_msg void OnPXAManual();
    afx_msg void OnS3CManual();
    afx_msg void OnHeaderSettings();
    afx_msg void OnHeaderSpeed();
    afx_msg void OnInfoClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnInfoTap(WPARAM wParam, LPARAM lParam);
    afx_msg void OnInfoDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnInfoChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCancel() override {}  // the dialog ends only through Exit
    void OnOK() override {}
    DECLARE_MESSAGE_MAP()

private:
    void PushStrings();
    void ShowHelpOfRow(int nRow);
    void Minimize();
    void ShowPopupAt(HMENU hPopup, int x, int y, UINT nFlags);

    void CreateHeaderBar();

    CHeaderBarCtrl m_wndHeaderBar;
    CListCtrlEx m_lstInfo;
    std::wstring m_strHelpText, m_strDrive, m_strSpeed, m_strLoad;
    NOTIFYICONDATAW m_nid = {};
    BOOL m_bTrayIcon = FALSE;
    int m_nLastTapped = -1;
    int m_nRowCount = 0;
    int m_nRowAction[20] = {};
    UINT_PTR m_nLowResTimer = 0;
    UINT_PTR m_nStartupTimer = 0;
    BOOL m_bFirstTick = FALSE;
    int m_nMonitorTicks = 0, m_nLoadTicks = 0, m_nAppTicks = 0, m_nPowerTicks = 0, m_nStickyTicks = 0;
    int m_nPolledCount = -1;
    HWND m_hMenuBar = NULL;
    HICON m_hIcon = NULL;
    BOOL m_bLayoutReady = FALSE;
};

// Window enumeration of the running-programs scan.
BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam);
BOOL CollectRunningProgram(CCorvantaDlg* pDlg, HWND hWnd);
