// Application speeds (dialog 152): the application speed table, one row per
// entry, with the switch of the application speeds. Every change is saved at
// once, so the engine works on the new table at its next run.
#pragma once

#include "DlgListTool.h"

#include <string>

class CDlgAppSpeeds : public CDlgListTool {
public:
    explicit CDlgAppSpeeds(CWnd* pParent = NULL);

    CListCtrlEx m_lstApps;
    CFlatButton m_btnAdd, m_btnClose;
    int m_bEnable = FALSE;

    afx_msg void OnAddNew();
    afx_msg void OnSetDefault();
    afx_msg void OnEdit();
    afx_msg void OnRemove();
    afx_msg void OnEnableAppSpeeds();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void SetUpList() override;
    void FirstFill() override { FillList(); }
    // The switch of the application speeds below the list.
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, ScreenShape shape) override;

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
};
