// The speed configuration dialog every processor family has: the candidate
// settings of the family's driver with their test results, tests of single or
// ticked rows, favourites set and removed, and the first-fill notice. Only
// favourites reach the rest of the program, so every setting it can switch to
// passes through here first. A family's dialog gives its clock columns and
// cells, its menus, its title line and how its candidate list is built.
#pragma once

#include "DlgListTool.h"

#include <string>
#include <vector>

class CDlgSpeedList : public CDlgListTool {
public:
    // nListID: the list control of the family's template.
    CDlgSpeedList(UINT nIDTemplate, int nPlatform, CWnd* pParent, int nListID = IDC_SPEED_LIST);

    int GetRowCount() const { return m_lstSpeeds.GetItemCount(); }
    std::wstring GetCellText(int nRow, int nColumn) const;
    int GetRowImage(int nRow) const;
    // The candidate number (1-based) with SpeedRow::FAVORITE_BIT.
    DWORD GetRowData(int nRow) const { return (DWORD)m_lstSpeeds.GetItemData(nRow); }
    BOOL IsRowTicked(int nRow) const { return m_lstSpeeds.GetCheck(nRow); }
    // The row under the selection mark, -1 none.
    int GetSelectedRow() const;

    CListCtrlEx m_lstSpeeds;
    CFlatButton m_btnTest, m_btnClose;

protected:
    // Clears the driver's candidate list and builds it anew; the number built.
    virtual int BuildCandidates() = 0;
    std::wstring GetSubtitle() const override = 0;
    std::wstring GetCaption() const override = 0;
    UINT GetItemMenu() const override = 0;
    UINT GetListMenu() const override = 0;
    virtual UINT GetTitleId() const { return IDS_SPEEDS_TITLE; }
    // The message id of the "choose a setting first" warning.
    virtual UINT GetChooseFirstMsgId() const { return MSGID_CHOOSE_SPEED_FIRST; }
    // After the rows of a fill were added.
    virtual void OnListFilled() {}

    std::wstring GetTitle() const override;
    void OnOK() override {}
    void SetUpList() override;
    // The notice of a first fill without favourites, then the fill.
    void FirstFill() override;

    // Rebuilds the candidates and lists them, one row per candidate.
    void FillSpeedList();
    // Row nRow for candidate nRow + 1: clocks, results, image and data.
    void AddSpeedRow(DWORD dwSetting, int nRow);
    void TestRow(int nRow);
    void TestTickedRows();
    // The selected row, or -1 after the "choose a setting first" warning.
    int RequireSelectedRow();

    afx_msg void OnTestSetting();
    afx_msg void OnTestTicked();
    afx_msg void OnSetFavorite();
    afx_msg void OnRemoveFavorite();
    afx_msg void OnSelect();
    afx_msg void OnUnselect();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    DECLARE_MESSAGE_MAP()

private:
    void TickAll(BOOL bTick);
    void SetRowImage(int nRow, int nImage);
    void SetRowResults(int nRow, int nImage, const std::wstring& strSI, const std::wstring& strMIPS,
                       const std::wstring& strMemory, UINT nStatus);
    // A favourite edit is shown at once in the main window's speed poll.
    static void FavoritesChanged();

    const int m_nPlatform;
    int m_nClockColumns = 0;
};
