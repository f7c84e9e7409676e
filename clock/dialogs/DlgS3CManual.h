// The S3C24xx manual speed set-up (dialog 228): a setting composed field by
// field (PLL dividers, bus dividers, HALF fields, bus mode, slow mode, voltage)
// with the FCLK, HCLK and PCLK it gives. DoModal returns the packed setting
// (Apply), or 0 (Cancel).
#pragma once

#include "DlgClockManual.h"
#include "drivers/CS3C2410.h"

class CDlgS3CManual : public CDlgClockManual {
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

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) override;
    void InitChoices() override;
    // Apply packs the fields as they stand.
    DWORD ChosenSetting() override;

    afx_msg void OnFieldChanged();
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
    void SelectRunningSetting();
    void UpdateFrequencies();
    void Enable(int nID, BOOL bEnable);
};
