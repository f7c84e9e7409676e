// The bar across the top of a program's main window: a toolbar with a group of
// buttons at each edge and the processor-load graph filling the space between.
#pragma once

#include "MonitorGraphCtrl.h"

#include <afxwin.h>

#define IDC_HEADER_BAR 102
#define IDC_HEADER_GRAPH 4102
#define ID_HEADER_VIEWMODE 45013

class CHeaderBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderBarCtrl)
public:
    CHeaderBarCtrl();
    ~CHeaderBarCtrl() override;

    BOOL Create(const RECT& rect, CWnd* pParentWnd);
    // A strip of button pictures from the program's resources.
    BOOL LoadButtonBitmap(UINT nIdBitmap, int nImages = 3);
    // A button text; its index in the bar, -1 when it could not be added.
    int AddString(LPCWSTR pszText);
    BOOL AddLeftButton(int nImage, int nText, UINT nCommand, BYTE bStyle);
    BOOL AddRightButton(int nImage, int nText, UINT nCommand, BYTE bStyle);
    // The drop-down button of the right group, command 45013.
    BOOL AddViewModeButton(int nText);
    void RecalcLayout();
    void ApplyFont();

    CMonitorGraphCtrl m_wndGraph;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // An enabled button at toolbar index nIndex, counted in its group.
    BOOL InsertButton(int& nGroupCount, int nIndex, int nImage, int nText, UINT nCommand, BYTE bStyle);
    int ButtonWidth(int nIndex) const;

    int m_nLeftCount, m_nRightCount;
};
