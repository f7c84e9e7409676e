// The OMAP manual speed set-up (dialog 321): a setting composed from the ten
// clock fields (six dividers, the DPLL multiplier, divider and switch, the
// bypass divider), starting from the running clock, with the rates it gives.
// DoModal returns the packed setting (Apply), or 0 (Cancel).
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "drivers/COmapClk.h"
#include "DlgLayout.h"

class CDlgOMAPManual : public CDialog {
public:
    explicit CDlgOMAPManual(CWnd* pParent = NULL);

    // Reads the lists into the fields; TRUE when every list has a selection.
    BOOL ReadCombos();

    CComboBox m_cmbBypassDiv, m_cmbPllEnable, m_cmbPllDiv, m_cmbPllMult, m_cmbTCDiv, m_cmbPerDiv, m_cmbLCDDiv,
        m_cmbDSPMMUDiv, m_cmbDSPDiv, m_cmbARMDiv;
    CFlatButton m_btnApply, m_btnCancel;
    CString m_strCPU, m_strPLL, m_strDSP, m_strMMU, m_strLCD, m_strTC, m_strPER, m_strXTAL;
    DlgLayout m_layout;
    corvanta::OmapClockFields m_Fields = {};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override { EndDialog(0); }

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void UpdateRates();
    afx_msg void OnApply();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void BindLayout();
    void FillCombos();
    void LoadRunningSetting();
};
