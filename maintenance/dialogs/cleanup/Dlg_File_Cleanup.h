// The file-cleanup wizard (dialog 1033): step 1 lists the saved rule sets
// with what each one matches, step 2 collects what the checked ones match,
// step 3 lists the matches and deletes the ticked ones. The walks run on one
// worker thread that never touches a window: it posts what it found, and the
// dialog shows it. What the deletion did is left for the module's report.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "CleanupDlgsRes.h"

#include <atomic>
#include <mutex>
#include <vector>

// A size not measured yet.
#define FSC_SIZE_UNKNOWN ((LONGLONG)-1)

struct FSCRULESETITEM {
    int nId;          // 0..n-1 in load order; the list item carries it
    CString strName;  // as stored in the file
    CString strFile;  // base name, without folder and ".fsc"
    LONGLONG llSize;  // FSC_SIZE_UNKNOWN until measured
    BOOL bEnabled;    // as loaded
    BOOL bChecked;    // the item's check mark, as the worker last may read it
};

struct FSCDELETEDITEM {
    BOOL bFolder;
    CString strPath;
    ULONGLONG qwSize;  // measured just before the deletion; 0 for folders
};

struct FSCFAILEDITEM {
    BOOL bFolder;
    CString strPath;
    CString strError;
};

class CDlg_File_Cleanup : public CDialog {
public:
    CDlg_File_Cleanup();
    ~CDlg_File_Cleanup() override;

    void LoadRulesets();
    static BOOL CreateNewRuleset();
    static BOOL EditRuleset(const CString& strFile, CString& strNewFile);
    void SetRulesetEnabled(int nId, BOOL bEnabled);
    BOOL StartWorkerThread();
    BOOL StopWorkerThread();
    void FillResultsList();
    void DeleteSelectedFiles();

    int GetStep() const { return m_nStep; }
    // A copy of the rule-set records, taken under the worker's lock.
    std::vector<FSCRULESETITEM> GetRulesets();

    CListCtrlEx m_wndList;
    CFlatButton m_btnNext, m_btnBack, m_btnCancel;
    DlgLayout m_layout;

    // Results for the report.
    int m_nMatchedFiles, m_nMatchedFolders;
    ULONGLONG m_qwMatchedBytes;
    int m_nDeletedFiles, m_nDeletedFolders;
    ULONGLONG m_qwReclaimed;
    std::vector<FSCDELETEDITEM> m_arrDeleted;
    std::vector<FSCFAILEDITEM> m_arrFailed;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnAddRuleset();
    afx_msg void OnEditRuleset();
    afx_msg void OnDeleteRuleset();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnOpenFolder();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnRulesetSized(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCollected(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    static DWORD WINAPI WorkerProc(LPVOID pParam);
    void RunWorker(DWORD dwRun);
    // Stops the worker when one runs (StopWorkerThread logs a stop without one).
    void StopWorker();
    // Measures (step 1) or collects (step 2) one copy of a record; FALSE when
    // the record was not walked.
    BOOL WalkRuleset(const FSCRULESETITEM& rec);

    void SetupRulesetList();
    void UpdateNextButton();
    void ArmTimer(UINT nID, UINT nMs);
    void ResetSizes();
    void SyncChecks();
    int FindItemOfId(int nId) const;
    FSCRULESETITEM* FindRecord(int nId);
    void SetNextLook(BOOL bDelete);
    void SetStatus(LPCWSTR pszText);
    void ChangeChecks(int nHow);

    int m_nStep;  // 0 step 1, 1 step 2, 2 step 3
    std::vector<FSCRULESETITEM> m_arrRulesets;
    std::mutex m_lock;  // guards m_arrRulesets between the two threads
    CFSCMatchList m_matches;
    CFSCollect m_collector;  // the worker's
    HANDLE m_hWorker;
    HANDLE m_hWake;               // auto-reset: ends one idle wait
    std::atomic<DWORD> m_dwStop;  // the run flag: non-zero ends the worker
    std::atomic<DWORD> m_dwRun;   // which start the worker's messages belong to
    UINT_PTR m_nTimer;
    BOOL m_bPainted;
    CString m_strStatus;  // progress shown in the title band
};
