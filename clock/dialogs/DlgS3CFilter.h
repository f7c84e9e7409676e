// The S3C24xx filter (dialog 230): lower and upper bounds for FCLK, HCLK and
// PCLK, each switched on by its check box, and the voltage the candidates
// get. Ok checks the ticked clocks, stores all six bounds and rebuilds the
// driver's candidate list from every PLL setting within them (the first 256,
// lowest MDIV first); it then ends with IDOK. Cancel changes nothing.
#pragma once

#include "DlgClockFilter.h"

class CDlgS3CFilter : public CDlgClockFilter {
public:
    enum Clock { clkFCLK, clkHCLK, clkPCLK, CLOCKS };

    explicit CDlgS3CFilter(CWnd* pParent = NULL);

    // 0 no voltage, S3C_AUTO_VOLTAGE, else hundredths of a volt.
    int m_nVoltage = 0;

    CComboBox m_cmbVoltage;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The voltage list below the clocks.
    void AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape) override;
    void FinishInit() override;
    void ReadChoices() override;
    void ClearCandidates() override;
    int AddFilteredCandidates(const std::function<void()>& onVariant) override;
};
