// The OMAP manual speed set-up (dialog 321): a setting composed from the ten
// clock fields (six dividers, the DPLL multiplier, divider and switch, the
// bypass divider), starting from the running clock, with the rates it gives.
// DoModal returns the packed setting (Apply), or 0 (Cancel).
#pragma once

#include "DlgClockManual.h"
#include "drivers/COmapClk.h"

class CDlgOMAPManual : public CDlgClockManual {
public:
    explicit CDlgOMAPManual(CWnd* pParent = NULL);

    // Reads the lists into the fields; TRUE when every list has a selection.
    BOOL ReadCombos();

    CComboBox m_cmbBypassDiv, m_cmbPllEnable, m_cmbPllDiv, m_cmbPllMult, m_cmbTCDiv, m_cmbPerDiv, m_cmbLCDDiv,
        m_cmbDSPMMUDiv, m_cmbDSPDiv, m_cmbARMDiv;
    CString m_strCPU, m_strPLL, m_strDSP, m_strMMU, m_strLCD, m_strTC, m_strPER, m_strXTAL;
    corvanta::OmapClockFields m_Fields = {};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The lists and rates in the same places on every screen; the PLL's
    // pairs side by side in landscape, each label over its list elsewhere.
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) override;
    void InitChoices() override;
    void FinishInit() override { m_btnCancel.SetFocus(); }
    // Apply packs the lists as they stand.
    DWORD ChosenSetting() override;

    afx_msg void UpdateRates();
    DECLARE_MESSAGE_MAP()

private:
    void FillCombos();
    void LoadRunningSetting();
};
