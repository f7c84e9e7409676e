// Folder page of the relocation wizard (dialog 1060): in source mode the
// folder to relocate, in target mode the folder that receives it. Next is
// enabled only for a folder that may be used in the mode.
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"
#include "FolderTreeCombo.h"

class CDlg_Relloc_Params_Folder : public CDlg_OptionsPage {
public:
    CDlg_Relloc_Params_Folder();

    void SetTargetMode(BOOL bTarget) { m_bTargetMode = bTarget; }

    // Absolute, without "." and ".." steps or wildcards, one backslash between
    // names and none at the end; empty when the path cannot be made so.
    static CString NormalisePath(LPCWSTR pszPath);
    // May pszPath be relocated? Never the root, a system folder or a volume.
    static BOOL IsUsableSource(LPCWSTR pszPath);
    // May pszPath receive pszSource? Never the source, inside it or around it.
    static BOOL IsUsableTarget(LPCWSTR pszPath, LPCWSTR pszSource);

    CFolderTreeCombo m_cmbFolder;
    BOOL m_bTargetMode;

protected:
    BOOL OnInitDialog() override;
    CString PageTitle() const override;
    CString PageSubtitle() const override;
    void OnNext() override;
    afx_msg void OnFolderChange();
    afx_msg void OnFolderFocus();
    DECLARE_MESSAGE_MAP()

    void Validate();
};
