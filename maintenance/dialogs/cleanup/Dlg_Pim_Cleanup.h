// Second page of the Outlook cleanup (dialog 1071): scans the PIM databases
// and the mail store on its first paint, lists the findings, and deletes them
// one by one or all ticked ones. The engine's counters feed the report; the
// engine's items-deleted and bytes-reclaimed counters add up over the
// page's life: a new scan keeps them.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "PimDupEnum.h"
#include "WaitPopupHook.h"

class CDlg_Pim_Cleanup : public CDialog {
public:
    CDlg_Pim_Cleanup();

    void ScanPim();
    BOOL DeleteItem(int nIndex, DWORD& dwSize);
    static BOOL DeleteMailRecord(LPCWSTR pszDatabase, CEOID oid);
    // The "Item:" and "Description:" texts and the image of a finding; FALSE
    // for a type that gets no row.
    static BOOL GetRowTexts(const PIMCLEANUPITEM& item, CString& strItem, CString& strDescription, int& nImage);

    CPimDupEnum m_pimDupEnum;
    CListCtrlEx m_wndList;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;
    UINT_PTR m_nTimer;
    BOOL m_bPainted;
    // The program's wait popup (none: the title band shows the progress).
    PFN_WAIT_POPUP m_pfnWaitPopup;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnRefresh();
    afx_msg void OnDelete();
    afx_msg void OnDeleteSelected();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnInvertSelection();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    void EnableButtons(BOOL bEnable);
    // The finding a row stands for; -1 for none (no value, or already deleted).
    int FindingOfRow(int nRow) const;
    void CountDeletion(DWORD dwSize);
    void ShowProgress(int nDone, int nTotal);

    CString m_strStatus;
};
