// Application speeds (dialog 152): the application speed table, one row per
// entry, with the switch of the application speeds. Every change is saved at
// once, so the engine works on the new table at its next run.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

#include <string>

class CDlgAppSpeeds : public CDialog {
public:
    explicit CDlgAppSpeeds(CWnd* pParent = NULL);

    CListCtrlEx m_lstApps;
    CFlatButton m_btnAdd, m_btnClose;
    int m_bEnable = FALSE;
    DlgLayout m_layout;

    afx_msg void OnAddNew();
    afx_msg void OnSetDefault();
    afx_msg void OnEdit();
    afx_msg void OnRemove();
    afx_msg void OnEnableAppSpeeds();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void InsertRow(int nRow, int nEntry);
    // Runs dialog 153 for a new entry and stores it.
    void AddEntry(BOOL bDefault);
    // The selected row, or -1 after the "No application selected." warning.
    int SelectedRowOrWarn();
    // Saves the table and reads it back, as the engine will; the rows follow.
    void SaveAndReload();

    UINT_PTR m_nTimer = 0;
};
