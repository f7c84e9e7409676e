// The report that ends every module: a title band and a two-column list of
// rows (image, item, value), filled on the first timer tick after the first
// paint so that the page is on screen before a long report loads.
#pragma once

#include "afxwin.h"
#include "TarnwellRes.h"
#include "afxcoll.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"

#define IDT_REPORT_FILL 28523

// End codes of every module page.
#define WIZ_NEXT 10835
#define WIZ_BACK 10836

// Report images.
enum {
    eRepInfo = 0,
    eRepSuccess = 1,
    eRepTools = 2,
    eRepError = 3,
    eRepFile = 4,
    eRepFolder = 5,
    eRepRegKey = 6,
    eRepBinary = 7,
};

struct REPORTITEM {
    int nImage = 0;
    CString strItem;
    CString strValue;
};

class CDlg_Report : public CDialog {
public:
    CDlg_Report();
    ~CDlg_Report() override;

    void SetTitles(LPCWSTR pszTitle, LPCWSTR pszSubtitle);
    void SetLastStep(BOOL bLast) { m_bLastStep = bLast; }
    void SetNoBack(BOOL bNoBack) { m_bNoBack = bNoBack; }
    void SetCompleted() { m_bCompleted = TRUE; }
    void AddTextRow(LPCWSTR pszItem, LPCWSTR pszText, LPCWSTR pszSuffix, int nImage);
    void AddIntRow(LPCWSTR pszItem, int nValue, LPCWSTR pszSuffix, int nImage);
    void AddPercentRow(LPCWSTR pszItem, float fValue, LPCWSTR pszSuffix, int nImage);
    void AddFloatRow(LPCWSTR pszItem, float fValue, LPCWSTR pszSuffix);
    void RemoveAllRows() { m_arrRows.RemoveAll(); }

    int GetRowCount() const { return (int)m_arrRows.GetSize(); }
    const REPORTITEM& GetRow(int n) const { return m_arrRows[n]; }

    CListCtrlEx m_lstReport;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    BOOL m_bLastStep = TRUE;
    BOOL m_bCompleted = FALSE;
    DlgLayout m_layout;
    CString m_strSubtitle;
    CString m_strTitle;
    CArray<REPORTITEM, const REPORTITEM&> m_arrRows;
    UINT_PTR m_nFillTimer = 0;
    BOOL m_bNoBack = FALSE;
    BOOL m_bTimerArmed = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void FillList();
    afx_msg void OnPaint();
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
