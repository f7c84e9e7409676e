// The main dialog of tarnwell (dialog 1002): engine start-up, the one-shot
// start-up timers, the work left by a special restart, and the exit sequence.
#pragma once

#include "afxwin.h"

// Timers of the main dialog.
#define IDT_GRAPH 2035
#define IDT_STARTUP_NOTICES 36117
#define IDT_STARTUP_WORK 36118

extern BOOL g_bStartedInSafeMode;
extern int g_nIgnoredCloseRequests;

class CTarnwellProDlg : public CDialog {
public:
    CTarnwellProDlg();
    ~CTarnwellProDlg() override;

    BOOL Initialize();
    BOOL Finalize();
    BOOL CheckSpecialStartupMode();

    CEdit m_edtDescription;
    CListCtrl m_lstModules;
    HICON m_hIcon = NULL;
    HWND m_hWndMenuBar = NULL;
    UINT_PTR m_nGraphTimer = 0;
    BOOL m_bSpecialStartup = FALSE;
    int m_nDragOffset = 0;
    BOOL m_bDragging = FALSE;
    int m_nSelectedModule = -1;
    UINT_PTR m_nOneShotTimer = 0;
    BOOL m_bLayoutReady = FALSE;
    BOOL m_bModulesReady = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnExit();
    void CreateMenuBar();
    // Deletes the old folder of a relocated browser cache, when it is safe to.
    void CleanUpRelocatedCache();
    DECLARE_MESSAGE_MAP()
};

// A folder that the clean-up after a relocation may delete: absolute, not the
// root, a volume, the Windows folder or a special folder, and not the target
// of the relocation or inside it.
BOOL IsDeletableRelocSource(LPCWSTR pszFolder, LPCWSTR pszRelocDst);
