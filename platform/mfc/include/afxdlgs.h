// Property sheets and their pages. Included by afxwin.h.
#pragma once

#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // TRUE lets the page show; FALSE skips it.
    virtual BOOL OnSetActive();
    // TRUE lets the page go (after its data was taken); FALSE keeps it.
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    void OnOK() override;
    void OnCancel() override;
    void SetModified(BOOL bChanged = TRUE);
    CPropertySheet* GetSheet() const { return m_pSheet; }

    PROPSHEETPAGEW m_psp;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CString m_strCaption;
    CPropertySheet* m_pSheet = NULL;
    std::vector<BYTE> m_template;

    friend class CPropertySheet;
    friend INT_PTR CALLBACK AfxPropPageDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption = 0, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    int GetPageCount() const { return (int)m_pages.GetSize(); }
    CPropertyPage* GetPage(int nPage) const { return m_pages[nPage]; }
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int nPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetWizardButtons(DWORD dwFlags) { ::PostMessageW(m_hWnd, PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags); }

    // The code given to EndDialog; otherwise IDOK after OK or Apply, IDCANCEL else.
    virtual INT_PTR DoModal();
    void EndDialog(int nEndID);
    BOOL PressButton(int nButton) { return (BOOL)::SendMessageW(m_hWnd, PSM_PRESSBUTTON, (WPARAM)nButton, 0); }

    PROPSHEETHEADERW m_psh;

protected:
    CArray<CPropertyPage*, CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    BOOL m_bApplied = FALSE;

    friend class CPropertyPage;
};
