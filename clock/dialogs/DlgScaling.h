// Scaling (dialog 142): which favourites dynamic scaling may use (the ticked
// rows), scaling on or off, and the engine's status lines. Every tap-driven
// change is saved at once; the dialog does no clock work of its own.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"

#include <string>

class CDlgScaling : public CDialog {
public:
    explicit CDlgScaling(CWnd* pParent = NULL);

    enum ScalingChoice { choiceNone = 0, choiceDefault = 1 };

    CFlatButton m_btnClose;
    CComboBox m_cmbEngine, m_cmbScaling;
    CListCtrlEx m_lstSpeeds;
    std::wstring m_strLoad, m_strSpeed, m_strSource;
    DlgLayout m_layout;

    afx_msg void OnSet();
    afx_msg void OnReset();
    afx_msg void OnScalingChoice();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // The ticked rows' favourites, in favourites order, become the scale list.
    void SaveScaleList();
    // Ticks or unticks the selected row and saves; warns without one.
    void CheckSelectedRow(BOOL bCheck);

    BOOL m_bUserClicked = FALSE;
    UINT_PTR m_nTimer = 0;
};
