// Application speed setting (dialog 153): one entry of the application speed
// table: its program (typed, picked in the file tree or captured from the
// running programs), its speed (through the Choose speed dialog) and the two
// flags. It changes nothing itself: the caller stores the result.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "FolderTreeCombo.h"
#include "afxwin.h"
#include "DlgLayout.h"

#include <string>

class CDlgAppSpeed : public CDialog {
public:
    explicit CDlgAppSpeed(CWnd* pParent = NULL);

    // Inputs (and, after IDOK, outputs: the packed value with bits 31 and 30
    // from the check boxes, the program path and the speed's SI).
    BOOL m_bForegroundIn = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bForceIn = FALSE;
    int m_nSI = 0;
    DWORD m_dwAppSpeed = 0;
    std::wstring m_strApplication;

    CFlatButton m_btnClose, m_btnCapture, m_btnChange, m_btnApply;
    CFolderTreeCombo m_cmbApplication;
    int m_bForce = FALSE, m_bForeground = FALSE;
    BOOL m_bCanApply = FALSE;
    DlgLayout m_layout;

    afx_msg void OnCapture();
    afx_msg void OnChange();
    afx_msg void OnApply();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(IDCANCEL); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnApplicationChanged();
    afx_msg void OnApplicationFocus();
    afx_msg void OnFlagClicked();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    // Enables the controls and Apply for what is chosen; bTyping leaves the
    // combo box's text alone while the user types in it.
    void UpdateControls(BOOL bTyping = FALSE);

    // An existing entry is edited: its program cannot change.
    BOOL m_bEditing = FALSE;
    int m_nFocusEvents = 1;
};
