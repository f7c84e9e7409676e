// The PXA27x filter (dialog 227): minimum and maximum bounds for the
// processor, bus, SDRAM and LCD clocks, each row switched on by its check box.
// Ok checks the ticked rows, stores all eight bounds in the profile and
// rebuilds the driver's candidate list from every generated setting within
// them (at most 256); it then ends with IDOK. Cancel changes nothing.
#pragma once

#include "DlgClockFilter.h"

class CDlgPXA270Filter : public CDlgClockFilter {
public:
    enum Row { rowCPU, rowBus, rowRAM, rowLCD, ROWS };

    explicit CDlgPXA270Filter(CWnd* pParent = NULL);

protected:
    void FinishInit() override { m_btnCancel.SetFocus(); }
    void ClearCandidates() override;
    int AddFilteredCandidates(const std::function<void()>& onVariant) override;
};
