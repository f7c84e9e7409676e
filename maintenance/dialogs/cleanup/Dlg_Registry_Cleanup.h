// Second page of the registry cleanup (dialog 1034): runs the scanner on its
// first paint, lists the findings with their reasons, and deletes the ticked
// ones with its Delete button; what was deleted and what failed is kept for
// the report.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "FSNotify.h"
#include "ListCtrlEx.h"
#include "RegCleanup.h"
#include "WaitPopupHook.h"

#include <vector>

struct RCDELETED {
    BOOL bIsFile;
    BOOL bIsValue;
    CString strKeyOrFile;
    CString strValueName;
    ULONGLONG ullSize;  // a file's size before the deletion; 0 for registry items
    DWORD dwIssue;
    CString strIssueArg;
    HKEY hRootKey;
};

struct RCFAILED {
    BOOL bIsFile;
    BOOL bIsValue;
    CString strKeyOrFile;
    CString strValueName;
    CString strError;
    HKEY hRootKey;
};

class CDlg_Registry_Cleanup : public CDialog, public IFSNotify {
public:
    CDlg_Registry_Cleanup();

    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;
    void Scan();
    void DeleteSelectedItems();
    // What the notice texts and the report call a finding's row.
    static CString ItemName(const REGCLEANUPITEM& item);

    CListCtrlEx m_wndList;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;
    CFG_REGCLEANUP m_Options;
    std::vector<REGCLEANUPITEM> m_arrFindings;
    std::vector<RCFAILED> m_arrFailed;
    std::vector<RCDELETED> m_arrDeleted;
    UINT_PTR m_nTimer;
    BOOL m_bPainted;
    // The scan's progress text, shown in the title band while it runs.
    CString m_strStatus;
    int m_nKeysFound, m_nValuesFound, m_nFilesFound;
    int m_nKeysDeleted, m_nValuesDeleted, m_nFilesDeleted;
    int m_nKeysFailed, m_nValuesFailed, m_nFilesFailed;
    // The program's wait popup while the scan and the deletion run (none: the title band only).
    PFN_WAIT_POPUP m_pfnWaitPopup;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnDelete();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyDeleteRule();
    void EnableButtons(BOOL bEnable);
    // The progress text in the title band and, with a title, in the wait popup.
    void SetStatus(LPCWSTR pszText, LPCWSTR pszTitle = NULL);
};
