// CPU Speed Settings (dialog 141): the favourites, one row each, applied by a
// double tap or "Set" through the engine, with the engine's status lines.
// The dialog changes no clock itself.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"

#include <string>

class CDlgSpeedSettings : public CDialog {
public:
    explicit CDlgSpeedSettings(CWnd* pParent = NULL);

    CListCtrlEx m_lstSpeeds;
    CFlatButton m_btnClose;
    DlgLayout m_layout;
    std::wstring m_strLoad, m_strSpeed, m_strSource;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSet();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // Applies the favourite the row names; FALSE without a selection.
    BOOL ApplySelectedRow();

    UINT_PTR m_nTimer = 0;
};
