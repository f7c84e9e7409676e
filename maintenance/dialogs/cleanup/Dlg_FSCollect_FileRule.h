// Edits one file rule of a cleanup rule set (dialog 1028): name, file mask
// and enabled. The caller stores the rule only after IDOK with a valid rule.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "CleanupDlgsRes.h"

class CDlg_FSCollect_FileRule : public CDialog {
public:
    CDlg_FSCollect_FileRule();
    ~CDlg_FSCollect_FileRule() override;

    void SetExclude(BOOL bExclude) { m_bExclude = bExclude; }
    void SetRule(const FSCFILERULE& rule) { m_Rule = rule; }
    const FSCFILERULE& GetRule() const { return m_Rule; }
    BOOL IsRuleValid() const { return m_bRuleValid; }

    BOOL m_bExclude;
    FSCFILERULE m_Rule;
    BOOL m_bRuleValid;
    CComboBox m_cmbMask;
    CFlatButton m_btnOK, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnOKButton();
    afx_msg void OnCancelButton();
    afx_msg void OnChange();
    afx_msg void OnMaskChosen();
    afx_msg void OnTextFocus();
    DECLARE_MESSAGE_MAP()

    void UpdateControls();
    CString MaskText() const;
};
