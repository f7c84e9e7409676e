// Second page of the database viewer (dialog 1070): the records of one
// database, one at a time, property by property, with navigation and the
// deletion of the record shown.
#pragma once

#include "afxwin.h"
#include "CeDatabase.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"

class CDlg_CeDb_Records : public CDialog {
public:
    CDlg_CeDb_Records();

    void SetDatabase(LPCWSTR pszDatabase, LPCWSTR pszVolume);
    void ShowRecord(int nIndex);

    int GetCurrentIndex() const { return m_nCurrent; }
    int GetRecordCount() const { return m_nRecords; }
    BOOL IsOpen() const { return m_bOpen; }

    CListCtrlEx m_wndList;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    CFlatButton m_btnFirst, m_btnPrev, m_btnGoTo, m_btnNextRecord, m_btnLast;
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
    afx_msg void OnFirst();
    afx_msg void OnPrevious();
    afx_msg void OnNextRecord();
    afx_msg void OnLast();
    afx_msg void OnGoTo();
    afx_msg void OnDeleteRecord();
    afx_msg void OnRecordNumberFocus();
    DECLARE_MESSAGE_MAP()

    void OpenDatabase();
    BOOL CanNavigate() const { return m_bOpen && m_nRecords > 0; }
    void EnableNavigation();

    CCeDatabase m_db;
    CCeRecordProps m_props;
    CString m_strDatabase;
    CString m_strVolume;
    BOOL m_bOpen;
    BOOL m_bPainted;
    int m_nCurrent;
    int m_nRecords;
    int m_nProps;
};
