// First page of the notification queue module (dialog 1025): which kinds of
// notifications the viewer lists and which of its checks it reports. It
// starts from the seven queue switches of the configuration; Next stores them
// in memory, where the configuration's next save picks them up.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"

class CDlg_Notify_Queue_Params : public CDialog {
public:
    CDlg_Notify_Queue_Params();

    // The switches as ticked; valid after Next.
    const CFG_NOTIFQUEUE& GetOptions() const { return m_options; }

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    afx_msg void OnKindBox();
    DECLARE_MESSAGE_MAP()

    void ReadBoxes();
    void ApplyEnablingRule();

    CFG_NOTIFQUEUE m_options;
};
