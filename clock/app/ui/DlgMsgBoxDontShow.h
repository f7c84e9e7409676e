// Message dialog 295: a question with "Yes" and "No" (the two-button kinds),
// or a tip whose light bulb lights up after a second, with a button of the
// caller's and "Close"; "Don't show again" when the message has an id.
#pragma once

#include "MsgBoxFrame.h"

#define IDT_BULB 3328
const UINT BULB_DELAY_MS = 1000;

class CDlg_MsgBox_DontShow : public CDlg_MsgBox_Base {
public:
    CDlg_MsgBox_DontShow();

protected:
    DWORD LookKind() const override;
    int StandardCode(int nButton) const override;
    UINT FocusButton() const override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    UINT_PTR m_nTimer = 0;
};
