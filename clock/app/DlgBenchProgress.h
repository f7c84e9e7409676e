// The popup that stands on the screen while a benchmark or burn-in runs on
// the user-interface thread: the speed line, the step line and the bar. The
// job writes the texts and calls UpdateStatus between its steps; the Cancel
// button only shows, since the job cannot be interrupted.
#pragma once

#include "CorvantaRes.h"
#include "FlatButton.h"
#include "TextProgressCtrl.h"

#include <afxwin.h>

class CDlgBenchProgress : public CDialog {
public:
    explicit CDlgBenchProgress(CWnd* pParent = NULL);
    ~CDlgBenchProgress() override;

    // Shows the texts, repaints the bar and lets pending messages through;
    // FALSE once a quit request came (it is posted again).
    BOOL UpdateStatus();

    CString m_strHeading;  // the phase; the title area does not show it
    CString m_strStatus;
    CString m_strSpeed;
    CFlatButton m_btnCancel;
    CStatic m_wndSpeed, m_wndStatus;
    CTextProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strSpeedShown, m_strStatusShown;
    HICON m_hTitleIcon = NULL;
};
