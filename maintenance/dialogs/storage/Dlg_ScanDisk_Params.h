// Scan Disk options page (dialog 1067): four of the seven "ScanDisk_" settings
// as check boxes; Next writes the whole block back into the configuration.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "Cfg.h"
#include "Dlg_OptionsPage.h"
#include "StorageDlgsRes.h"

class CDlg_ScanDisk_Params : public CDlg_OptionsPage {
public:
    CDlg_ScanDisk_Params();
    ~CDlg_ScanDisk_Params() override;

    CButton m_chkDiscardLost, m_chkAutoFix;
    int m_bAutoFix;
    int m_bDiscardLostClusters;
    int m_bVerboseUI;
    int m_bVerifyOnly;
    SCANDISKSETTINGS m_recScanDisk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNext() override;
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

    // Repair boxes are enabled only while "Verify only" is clear.
    void ApplyEnablingRule();
};
