// First page of the database viewer (dialog 1069): the databases of every
// volume file in the root folder, one row each. Next hands the chosen
// database and its volume file to the record viewer; a database can be
// deleted from the list's menu.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"

class CDlg_CeDb_Choose : public CDialog {
public:
    CDlg_CeDb_Choose();

    // Both empty while no row is selected.
    void GetSelection(CString& strDatabase, CString& strVolume) const;

    CListCtrlEx m_wndList;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnDeleteDatabase();
    afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListFocus(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void FillList();
    void AddVolume(LPCWSTR pszVolume);
    void TakeSelection();

    CString m_strDatabase;
    CString m_strVolume;
    BOOL m_bFilled;
};
