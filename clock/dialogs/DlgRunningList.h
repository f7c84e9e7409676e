// A list of what runs on the device (running programs, running processes)
// with Refresh and Close below it. A dialog adds its columns, how its rows are
// found and what its menus do.
#pragma once

#include "DlgListTool.h"

class CDlgRunningList : public CDlgListTool {
public:
    // pszCaption: the window's text; nTitle, nSubtitle: the title band's;
    // nItemMenu, nListMenu: the menus of a row and of the empty list;
    // nListTop: the list's top row in the layout tables.
    CDlgRunningList(UINT nIDTemplate, CWnd* pParent, LPCWSTR pszCaption, UINT nTitle, UINT nSubtitle, UINT nItemMenu,
                    UINT nListMenu, int nListTop);

    CFlatButton m_btnRefresh, m_btnClose;
    CListCtrlEx m_lstItems;

    // Fills the list anew (the Refresh button, and once after opening).
    afx_msg virtual void Refresh() = 0;

protected:
    // The list's columns and images, once the list is laid out.
    virtual void AddColumns() = 0;

    void SetUpList() override;
    void FirstFill() override { Refresh(); }

    afx_msg void OnRefreshButton();
    DECLARE_MESSAGE_MAP()
};
