// The notification queue viewer (dialog 1024): lists the platform's user
// notifications of the kinds chosen on the options page, marks duplicates,
// dangling and expired ones, offers to delete them, and deletes any
// selection. The counters are read by the module's report.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "TextProgressCtrl.h"
#include "WaitPopupHook.h"

#include <vector>

// Issue bits of an entry.
#define NQ_ISSUE_DUPLICATE 0x1
#define NQ_ISSUE_EXPIRED 0x2
#define NQ_ISSUE_DANGLING 0x4

struct NQENTRY {
    HANDLE hNotification;
    int nRowKey;
    DWORD dwSize;
    DWORD dwType;
    BOOL bHasStartTime;
    SYSTEMTIME stStartTime;
    // A period's end: it expires only once this has passed.
    SYSTEMTIME stEndTime;
    DWORD dwIssues;
};

class CDlg_Notify_Queue : public CDialog {
public:
    CDlg_Notify_Queue();

    void EnumerateNotifications();
    void CheckIssues();
    BOOL IsDuplicate(int nRow) const;
    BOOL IsDangling(int nRow) const;
    BOOL IsExpired(int nRow) const;
    static CString GetProgramPath(LPCWSTR pszText);
    int CountFlagged(DWORD dwIssue, BOOL bCheck);
    HANDLE FindHandleByKey(int nRowKey) const;
    void UpdateProgress(int nPos, int nTotal);
    void DeleteSelection();

    CTextProgressCtrl m_wndProgress;
    CListCtrlEx m_wndList;
    CString m_strStatus;
    CFG_NOTIFQUEUE m_Options;
    std::vector<NQENTRY> m_arrEntries;
    UINT_PTR m_nTimer;
    DWORD m_dwLastProgress;
    BOOL m_bEnumerating;
    BOOL m_bCancel;
    BOOL m_bPainted;
    int m_nScanned;
    int m_nDuplicates, m_nDangling, m_nExpired;
    // Groups of equal notifications among m_nDuplicates; one of each is kept.
    int m_nDuplicateGroups;
    int m_nDeleted;
    DWORD m_dwBytesReclaimed;
    // The program's "please wait" popup; none when not set.
    PFN_WAIT_POPUP m_pfnWaitPopup;
    // Why the last listing could not read the queue (0 when it could).
    DWORD m_dwQueueError;

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnBtnCancel();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnSelectDuplicates();
    afx_msg void OnSelectDangling();
    afx_msg void OnSelectExpired();
    afx_msg void OnDelete();
    afx_msg void OnDeleteSelected();
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

    const NQENTRY* EntryOfRow(int nRow) const;
    BOOL SameTexts(int nRowA, int nRowB) const;
    // A duplicate row that another equal row with a lower key stands for.
    BOOL IsExtraCopy(int nRow) const;
    int TickExtraCopies();
    DWORD IssuesOfRow(int nRow) const;
    void AskAboutIssues(int nListed);
    void ShowListingLayout();
    void ShowListLayout();
    void ClearRows();
    void SetStatus(LPCWSTR pszText);
    void WaitPopup(LPCWSTR pszTitle, LPCWSTR pszDetails);
    BOOL RemoveEntry(int nRowKey, DWORD& dwSize);
};
