// First page of the notification queue module (dialog 1025): which kinds of
// notifications the viewer lists and which of its checks it reports. It
// starts from the seven queue switches of the configuration; Next stores them
// in memory, where the configuration's next save picks them up.
#pragma once

#include "afxwin.h"
#include "Cfg.h"
#include "Dlg_OptionsPage.h"

class CDlg_Notify_Queue_Params : public CDlg_OptionsPage {
public:
    CDlg_Notify_Queue_Params();

    // The switches as ticked; valid after Next.
    const CFG_NOTIFQUEUE& GetOptions() const { return m_options; }

protected:
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnKindBox();
    DECLARE_MESSAGE_MAP()

    void ReadBoxes();
    void ApplyEnablingRule();

    CFG_NOTIFQUEUE m_options;
};
