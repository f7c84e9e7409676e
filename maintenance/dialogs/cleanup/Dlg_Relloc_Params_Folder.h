// Folder page of the relocation wizard (dialog 1060): in source mode the
// folder to relocate, in target mode the folder that receives it. Next is
// enabled only for a folder that may be used in the mode
// (CRelocateData::IsUsableSource, IsUsableTarget).
#pragma once

#include "afxwin.h"
#include "Dlg_OptionsPage.h"
#include "FolderTreeCombo.h"

class CDlg_Relloc_Params_Folder : public CDlg_OptionsPage {
public:
    CDlg_Relloc_Params_Folder();

    void SetTargetMode(BOOL bTarget) { m_bTargetMode = bTarget; }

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
