// Scan Disk options page (dialog 1067): four of the seven "ScanDisk_" settings
// as check boxes; Next writes the whole block back into the configuration.
#pragma once

#include "afxwin.h"
#include "afxctrl.h"
#include "Cfg.h"
#include "DlgLayout.h"
#include "FlatButton.h"
#include "StorageDlgsRes.h"

class CDlg_ScanDisk_Params : public CDialog {
public:
    CDlg_ScanDisk_Params();
    ~CDlg_ScanDisk_Params() override;

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;
    CButton m_chkDiscardLost, m_chkAutoFix;
    int m_bAutoFix;
    int m_bDiscardLostClusters;
    int m_bVerboseUI;
    int m_bVerifyOnly;
    CFG_SCANDISK m_recScanDisk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNext();
    afx_msg void OnCancelButton();
    afx_msg void OnCheckBox();
    DECLARE_MESSAGE_MAP()

    // Repair boxes are enabled only while "Verify only" is clear.
    void ApplyEnablingRule();
};
