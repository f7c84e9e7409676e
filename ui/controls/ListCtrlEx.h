// The report-view list of tarnwell: a private copy of every column's text per
// item with a caller value, typed column sorting (text, integer, byte size,
// date, decimal), alternate row colours, image lists from resources, check-box
// operations, tap-and-hold menus and a tap notification to its owner.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"

#include <map>

// Sent to the notify window on every stylus-up: wParam the key flags, lParam
// x (low) and y (high) in list client coordinates.
#define WM_LISTCTRLEX_TAP 0xA400
// Posted to the list itself: repaint what a column drag drew on the screen
// (wParam TRUE once the drag has ended).
#define WM_LISTCTRLEX_DRAGTRAIL 0xA401

// Comparison types of a column.
enum {
    eColText = 0,
    eColInteger = 1,
    eColByteSize = 2,
    eColDate = 3,
    eColDecimal = 4,
};

// What every item carries as its list-view parameter.
struct LISTITEMDATA {
    std::map<WORD, CString> mapTexts;
    DWORD dwData = 0;
};

class CListCtrlEx : public CListCtrl {
public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    void CreateImageLists(BOOL bHiRes, BOOL bWithLarge);
    int AddSmallIcon(DWORD dwResourceID);
    int AddLargeIcon(DWORD dwResourceID);
    int AddIcon(HICON hIcon);
    void AttachImageLists();
    BOOL SetExtendedStyle(DWORD dwExStyle);
    void EnableColumnSort(BOOL bEnable) { m_bColumnSort = bEnable; }
    void SetAutoSizeColumns(BOOL bAuto) { m_bAutoSize = bAuto; }
    void SetContextMenus(WORD wItemMenu, WORD wEmptyMenu)
    {
        m_wItemMenu = wItemMenu;
        m_wEmptyMenu = wEmptyMenu;
    }
    void SetNotifyWnd(CWnd* pWnd) { m_hNotifyWnd = pWnd ? pWnd->m_hWnd : NULL; }
    void SetSelectOnTap(BOOL bSelect) { m_bSelectOnTap = bSelect; }
    void SetRowColors(BOOL bAlternate);

    int InsertColumn(int nCol, LPCWSTR pszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL SetColumnType(int nCol, int nType);
    int GetColumnType(int nCol) const;
    BOOL DeleteColumn(int nCol);

    int InsertLvItem(const LVITEMW* pItem);
    int InsertItem(int nItem, LPCWSTR pszText, int nImage);
    BOOL SetItemText(int nItem, int nSubItem, LPCWSTR pszText);
    BOOL SetItemData(int nItem, DWORD dwData);
    DWORD GetItemData(int nItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    void AutoSizeColumns();
    // Sizes a column to its header and texts, whichever is wider.
    void FitColumn(int nColumn);
    // The room a column's heading needs in the header.
    int HeadingWidth(int nColumn) const;
    void SortByColumn(int nCol);

    int GetSelectedItems(int nCount, int* pIndex) const;
    int GetSelectedItem() const;
    int GetContextItem() const { return m_nContextItem; }
    int GetCheckedCount() const;
    int CheckAll();
    int UncheckAll();
    int InvertChecks();

    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bAscending; }
    int GetColumnCount() const { return m_nColumnCount; }
    COLORREF GetRowColor(int nItem) const { return (nItem & 1) ? m_crOdd : m_crEven; }
    BOOL HasRowColors() const { return m_bRowColors; }

    // Byte-size value of a size text ("1.50 MB") for sorting; 64-bit.
    static LONGLONG ParseByteSize(LPCWSTR pszText);
    // The comparison of two items by the sort column, direction applied.
    int CompareItems(const LISTITEMDATA* pA, const LISTITEMDATA* pB) const;

protected:
    LISTITEMDATA* GetRecord(int nItem) const;
    void FreeAllRecords();
    void ShowContextMenu(POINT ptScreen);
    static int CALLBACK CompareProc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTapAndHold(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnDragTrail(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

    CDWordArray m_arrColumnTypes;
    int m_nSortColumn = -1;
    BOOL m_bAscending = TRUE;
    int m_nColumn0Margin = 0;
    BOOL m_bAutoSize = TRUE;
    CImageList m_imlSmall, m_imlLarge;
    BOOL m_bSmallCreated = FALSE, m_bLargeCreated = FALSE;
    BOOL m_bColumnSort = FALSE;
    BOOL m_bRowColors = FALSE;
    COLORREF m_crOdd = 0xFFFFFF, m_crEven = 0xFFF3DF;
    int m_nContextItem = 0;
    HWND m_hNotifyWnd = NULL;
    WORD m_wItemMenu = 0, m_wEmptyMenu = 0;
    int m_nColumnCount = 0;
    BOOL m_bSelectOnTap = FALSE;
    BOOL m_bHeaderDrag = FALSE;
};
