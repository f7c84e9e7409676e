// The finders' results page (dialog 1018) in one of four modes: duplicate
// files, invalid shortcuts, large files, large folders. It runs the mode's
// search on its first paint, shows progress, lists what was found, and lets
// the user act on the rows; what the actions did is left for the report.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"
#include "afxctrl.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "FindersDlgsRes.h"
#include "Dlg_Finder_Params.h"
#include "FSBadLnkEnumerator.h"
#include "FSDupFileEnumerator.h"
#include "FSLargeFileEnumerator.h"
#include "FSLargeFolderEnumerator.h"
#include "FSNotify.h"

#include <set>
#include <vector>

// A row's value once an action has finished with it.
#define FE_ROW_DONE ((DWORD)-1)

class CDlg_File_Enumerator : public CDialog, public IFSNotify {
public:
    CDlg_File_Enumerator();
    ~CDlg_File_Enumerator() override;

    // The mode and its option block (the settings' order) before DoModal.
    void SetMode(int nMode) { m_nMode = nMode; }
    void SetOptions(const DWORD* pdwBlock, int nCount);

    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                DWORD dwValue2) override;

    void Enumerate();
    void StopEnumeration();
    // Rewrites one shortcut file with the proposed text; TRUE on success.
    BOOL FixInvalidLnk(LPCWSTR pszFileName, LPCWSTR pszLnkData);
    int GetCheckedCount() const { return m_lstResults.GetCheckedCount(); }

    CProgressCtrl m_barMain, m_barExt;
    CListCtrlEx m_lstResults;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    CString m_strMainStatus, m_strExtStatus;
    DlgLayout m_layout;
    UINT_PTR m_nTimer;
    BOOL m_bFirstPaint;
    int m_nMode;
    BOOL m_bBusy;
    DWORD m_dwOptions[FINDER_BLOCK_MAX];

    CFSDupFileEnumerator m_DupEnum;
    CFSBadLnkEnumerator m_LnkEnum;
    CFSLargeFileEnumerator m_FileEnum;
    CFSLargeFolderEnumerator m_FolderEnum;

    // Results for the report. Byte counts are 64-bit: copies of large files
    // pass 4 GB together.
    int m_nScanned;
    ULONGLONG m_qwReclaimed;
    int m_nExcessDups;
    ULONGLONG m_qwExcessDupBytes;
    int m_nInvalidLinks;
    int m_nFixableLinks;
    CStringArray m_arrDeleted;
    std::vector<ULONGLONG> m_arrDeletedSizes;
    CStringArray m_arrFixed;
    CStringArray m_arrListed;
    std::vector<ULONGLONG> m_arrListedSizes;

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
    afx_msg void OnOpenFolder();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnSelectDuplicates();
    afx_msg void OnSelectFixable();
    afx_msg void OnSelectNotFixable();
    afx_msg void OnDeleteFile();
    afx_msg void OnDeleteSelected();
    afx_msg void OnFixInvalidLnk();
    afx_msg void OnFixSelectedLnks();
    DECLARE_MESSAGE_MAP()

    void InitColumns();
    void EnumerateDuplicateFiles();
    void EnumerateBadLinks();
    void EnumerateLargeFiles();
    void EnumerateLargeFolders();
    void EndJob();
    void ShowResultsLayout();

    void ResetBar(CProgressCtrl& bar, DWORD dwTotal);
    BOOL UpdateBar(CProgressCtrl& bar, DWORD& dwLastTick, DWORD dwPos, DWORD dwTotal);
    void FillBar(CProgressCtrl& bar, CString& strStatus);
    void SetMainStatus(LPCWSTR pszText);
    void SetExtStatus(LPCWSTR pszText);
    // Strictly more than 100 ms since the stamp; renews it when so.
    static BOOL Due(DWORD& dwStamp);

    // The entry of a row (its user value), the folder to open for it, and a
    // mode 1 or 2 entry's full path and size.
    int EntryOfRow(int nRow) const { return (int)m_lstResults.GetItemData(nRow); }
    CString EntryFolder(int nEntry) const;
    CString EntryPath(int nEntry) const;
    DWORD EntrySize(int nEntry) const;
    BOOL CanBeFixed(int nEntry) const;
    // Deletes an entry's file; in bulk, the last copy of a group asks first.
    BOOL DeleteEntry(int nEntry, BOOL bBulk);
    // Another listed, not deleted copy of a duplicate with the same bytes.
    BOOL HasIdenticalCopyLeft(int nEntry, BOOL& bAnyLeft) const;
    BOOL FixEntry(int nEntry, BOOL bAskEach, BOOL bTellResult);
    // The files of the ticked rows still listed (of fixable shortcuts only).
    std::vector<CString> CheckedPaths(BOOL bFixableOnly) const;
    void RemoveFinishedRows();
    void CheckRowsWhere(BOOL (CDlg_File_Enumerator::*pTest)(int) const);
    BOOL IsCopy(int nEntry) const;
    BOOL IsNotFixable(int nEntry) const { return !CanBeFixed(nEntry); }

    DWORD m_dwMainBarTick, m_dwExtBarTick, m_dwMainStatusTick, m_dwExtStatusTick;
    std::set<int> m_setDeleted;  // entries whose files this page deleted
};
