// Card information page (dialog 1043): collects everything known about one
// volume with CCardInfo shortly after it is first shown and shows it as a
// tree under the volume, with a help pane below that explains the selected
// category or item; a splitter between the two can be dragged. The items stay
// in the object after the page ends, for the module's report.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "CardInfo.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "BenchmarkDlgsRes.h"

#include <vector>

// Tree item data: bit 31 marks the volume and the categories.
#define CARDINFO_TREE_CATEGORY 0x80000000UL
#define CARDINFO_TREE_ROOT (CARDINFO_TREE_CATEGORY | 1)
#define CARDINFO_MAX_CATEGORIES 64

class CDlg_CardInfo : public CDialog, public ICardInfoSink {
public:
    CDlg_CardInfo();
    ~CDlg_CardInfo() override;

    void SetResource(LPCWSTR pszResource) { m_strResource = pszResource; }

    // ICardInfoSink: the tree grows while the collection runs.
    BOOL BeginCategory(int nCategory) override;
    BOOL EndCategory(int nCategory) override;
    BOOL AddItem(const CARDINFOITEM& item) override;

    // The tree image of an item's level.
    static int LevelImage(int nLevel);

    CEdit m_ctlHelp;
    CTreeCtrl m_ctlTree;
    CFlatButton m_btnNext, m_btnCancel, m_btnBack;
    DlgLayout m_layout;
    // Splitter: client y of the bar's top (-1: not placed yet) and the drag.
    int m_nSplitterPos;
    BOOL m_bDragging;
    int m_nDragStartPos;
    int m_nGrabOffset;
    UINT_PTR m_nTimer;
    CString m_strResource;
    CImageList m_imgTree;
    CCardInfo m_CardInfo;
    BOOL m_bFirstPaint;
    HTREEITEM m_hRoot;
    // Results, read after DoModal: the node of each category that began, and
    // the items in the order they arrived.
    HTREEITEM m_hCategories[CARDINFO_MAX_CATEGORIES];
    std::vector<CARDINFOITEM> m_arrItems;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

    BOOL RunCollection();
    void BuildRoot();
    void LayoutPanes();
    void InvalidatePanes();
    // Where the panes end: above the header buttons, wherever the screen's
    // layout put them.
    int PanesBottom() const;
    void EnableButtons(BOOL bEnable);
    void SetHelpText(LPCWSTR pszText);

private:
    // 1, or 2 on high-resolution screens.
    int Scale() const;
    BOOL InSplitter(CPoint point) const;
    static BOOL IsCategory(int nCategory) { return nCategory >= 0 && nCategory < CARDINFO_MAX_CATEGORIES; }
};
