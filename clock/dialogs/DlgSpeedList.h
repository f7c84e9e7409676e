// The speed configuration dialog every processor family has: the candidate
// settings of the family's driver with their test results, tests of single or
// ticked rows, favourites set and removed, and the first-fill notice. Only
// favourites reach the rest of the program, so every setting it can switch to
// passes through here first. A family's dialog gives its clock columns and
// cells, its menus, its title line and how its candidate list is built.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

#include <string>
#include <vector>

class CDlgSpeedList : public CDialog {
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
    DlgLayout m_layout;

protected:
    // Clears the driver's candidate list and builds it anew; the number built.
    virtual int BuildCandidates() = 0;
    virtual std::wstring GetSubtitle() const = 0;
    virtual std::wstring GetCaption() const = 0;
    virtual UINT GetItemMenu() const = 0;
    virtual UINT GetListMenu() const = 0;
    virtual UINT GetTitleId() const { return IDS_SPEEDS_TITLE; }
    // The message id of the "choose a setting first" warning.
    virtual UINT GetChooseFirstMsgId() const { return MSGID_CHOOSE_SPEED_FIRST; }
    // After the rows of a fill were added.
    virtual void OnListFilled() {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    void OnOK() override {}

    // Rebuilds the candidates and lists them, one row per candidate.
    void FillSpeedList();
    // Row nRow for candidate nRow + 1: clocks, results, image and data.
    void AddSpeedRow(DWORD dwSetting, int nRow);
    void TestRow(int nRow);
    void TestTickedRows();
    // The selected row, or -1 after the "choose a setting first" warning.
    int RequireSelectedRow();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnTestSetting();
    afx_msg void OnTestTicked();
    afx_msg void OnSetFavorite();
    afx_msg void OnRemoveFavorite();
    afx_msg void OnSelect();
    afx_msg void OnUnselect();
    afx_msg void OnSelectAll();
    afx_msg void OnUnselectAll();
    afx_msg void OnCloseButton();
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void TickAll(BOOL bTick);
    void SetRowImage(int nRow, int nImage);
    void SetRowResults(int nRow, int nImage, const std::wstring& strSI, const std::wstring& strMIPS,
                       const std::wstring& strMemory, UINT nStatus);
    // A favourite edit is shown at once in the main window's speed poll.
    static void FavoritesChanged();

    const int m_nPlatform;
    const int m_nListID;
    int m_nClockColumns = 0;
    UINT_PTR m_nTimer = 0;
};
