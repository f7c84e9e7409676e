// Choose speed (dialog 154): a favourite of the running family, or the
// fastest or slowest speed, for an application speed entry. The modal run
// ends with the favourite's setting, 1 (fastest), 2 (slowest) or 0 (none).
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "ui/DlgLayout.h"

class CDlgChooseSpeed : public CDialog {
public:
    explicit CDlgChooseSpeed(CWnd* pParent = NULL);

    enum SpeedKind { kindUserDefined = 0, kindFastest = 1, kindSlowest = 2 };

    // The SI of the chosen favourite, 0 for the symbolic speeds.
    int m_nSI = 0;
    CFlatButton m_btnCancel, m_btnOk;
    CListCtrlEx m_lstSpeeds;
    int m_nSpeedKind = -1;
    DlgLayout m_layout;

    afx_msg void UpdateOkButton();
    afx_msg void OnOk();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { OnOk(); }
    void OnCancel() override { EndDialog(0); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // The selected favourite's setting (bit 31 cleared on the families that
    // mark favourites with it) and its SI in m_nSI; 0 without a selection.
    DWORD GetSelectedSetting();

    UINT_PTR m_nTimer = 0;
};
