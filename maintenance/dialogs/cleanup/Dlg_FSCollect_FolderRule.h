// Edits one folder rule of a cleanup rule set (dialog 1029): name, folder,
// enabled, and how far it reaches. The caller stores the rule only after
// IDOK with a valid rule.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "FolderTreeCombo.h"
#include "CleanupDlgsRes.h"

class CDlg_FSCollect_FolderRule : public CDialog {
public:
    CDlg_FSCollect_FolderRule();
    ~CDlg_FSCollect_FolderRule() override;

    void SetExclude(BOOL bExclude) { m_bExclude = bExclude; }
    void SetRule(const FSCFOLDERRULE& rule) { m_Rule = rule; }
    const FSCFOLDERRULE& GetRule() const { return m_Rule; }
    BOOL IsRuleValid() const { return m_bRuleValid; }

    BOOL m_bExclude;
    FSCFOLDERRULE m_Rule;
    BOOL m_bRuleValid;
    CFolderTreeCombo m_cmbFolder;
    CFlatButton m_btnOK, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnOKButton();
    afx_msg void OnCancelButton();
    afx_msg void OnChange();
    afx_msg void OnTextFocus();
    DECLARE_MESSAGE_MAP()

    // Reads the controls, decides whether the rule is valid and enables OK.
    void UpdateControls();
    BOOL IsTicked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
};
