// The S3C24xx manual speed set-up (dialog 228): a setting composed field by
// field (PLL dividers, bus dividers, HALF fields, bus mode, slow mode, voltage)
// with the FCLK, HCLK and PCLK it gives. DoModal returns the packed setting
// (Apply), or 0 (Cancel).
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "drivers/CS3C2410.h"
#include "DlgLayout.h"

class CDlgS3CManual : public CDialog {
public:
    explicit CDlgS3CManual(CWnd* pParent = NULL);

    // Reads the controls into the fields and applies the enabling rules;
    // FALSE while the data are incomplete.
    BOOL GetDlgData();

    corvanta::S3CFields m_Fields = {};
    int m_nBusMode = -1;  // the radio group; -1 none chosen
    BOOL m_bHCLK3Half = FALSE, m_bHCLK4Half = FALSE, m_bSlow = FALSE, m_bAutomatic = FALSE;
    float m_fFCLK = 0, m_fHCLK = 0, m_fPCLK = 0;
    CString m_strFCLK, m_strHCLK, m_strPCLK;

    CComboBox m_cmbMDIV, m_cmbPDIV, m_cmbSDIV, m_cmbHDIVN, m_cmbPDIVN, m_cmbSlowVal, m_cmbVoltage;
    CFlatButton m_btnApply, m_btnCancel;
    DlgLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnFieldChanged();
    afx_msg void OnApply();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void BindLayout();
    void FillLists();
    void SelectRunningSetting();
    void UpdateFrequencies();
    void Enable(int nID, BOOL bEnable);
};
