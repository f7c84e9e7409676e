// A tool dialog of one list with Refresh and Close below it (running programs,
// running processes). The list fills on a timer shortly after the dialog
// opens, so that it shows first; its menus open on a long tap. A dialog adds
// its columns, how its rows are found and what its menus do.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

class CDlgListTool : public CDialog {
public:
    // pszCaption: the window's text; nTitle, nSubtitle: the title band's;
    // nItemMenu, nListMenu: the menus of a row and of the empty list;
    // nListTop: the list's top row in the layout tables.
    CDlgListTool(UINT nIDTemplate, CWnd* pParent, LPCWSTR pszCaption, UINT nTitle, UINT nSubtitle, UINT nItemMenu,
                 UINT nListMenu, int nListTop);

    CFlatButton m_btnRefresh, m_btnClose;
    CListCtrlEx m_lstItems;
    DlgLayout m_layout;

    // Fills the list anew (the Refresh button, and once after opening).
    afx_msg virtual void Refresh() = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    // The list's columns and images, once the list is laid out.
    virtual void AddColumns() = 0;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRefreshButton();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    const LPCWSTR m_pszCaption;
    const UINT m_nTitle, m_nSubtitle;
    const UINT m_nItemMenu, m_nListMenu;
    const int m_nListTop;
    UINT_PTR m_nTimer = 0;
};
