// The rule-set editor's first page (dialog 1031): the rule set's name, start
// folder and enabled flag; the global mask is shown, not edited. Next stores
// them in the collector; Cancel stores nothing more.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FSCollect.h"
#include "FlatButton.h"
#include "FolderTreeCombo.h"
#include "CleanupDlgsRes.h"

class CDlg_FSCollect_RuleSet : public CDialog {
public:
    CDlg_FSCollect_RuleSet();
    ~CDlg_FSCollect_RuleSet() override;

    CFSCollect* m_pFSCollect;
    CFolderTreeCombo m_cmbFolder;
    CComboBox m_cmbMask;
    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    afx_msg void OnNameChange();
    afx_msg void OnNameLeft();
    afx_msg void OnFolderEdit();
    afx_msg void OnTextFocus();
    DECLARE_MESSAGE_MAP()

    // Next only with a name, a start folder and a mask.
    void UpdateControls();
    CString Text(int nID) const;
};
