#include "DlgPXA270Filter.h"

#include "CConfig.h"
#include "drivers/CPXA270Ctrl.h"

using namespace corvanta;

namespace {

const CDlgClockFilter::BoundRow kRows[CDlgPXA270Filter::ROWS] = {
    {IDC_PXA270_FILTER_CPU, IDC_PXA270_CPU_MIN, IDC_PXA270_CPU_MAX, L"CPU", 50, 1000, L"PXA270CPULO_F",
     L"PXA270CPUHI_F", 50, 700},
    {IDC_PXA270_FILTER_BUS, IDC_PXA270_BUS_MIN, IDC_PXA270_BUS_MAX, L"Bus", 50, 400, L"PXA270BUSLO_F", L"PXA270BUSHI_F",
     150, 250},
    {IDC_PXA270_FILTER_RAM, IDC_PXA270_RAM_MIN, IDC_PXA270_RAM_MAX, L"RAM", 50, 200, L"PXA270RAMLO_F", L"PXA270RAMHI_F",
     80, 120},
    {IDC_PXA270_FILTER_LCD, IDC_PXA270_LCD_MIN, IDC_PXA270_LCD_MAX, L"LCD", 50, 200, L"PXA270LCDLO_F", L"PXA270LCDHI_F",
     80, 120},
};

// Four rows ten units apart; on the short screens the help text is hidden
// where it does not fit.
const CDlgClockFilter::Family kFamily = {
    kRows,
    CDlgPXA270Filter::ROWS,
    50,
    18,
    9,
    20,
    {
        {{2, 21, 134, 57}, 30, 10, {15, 65, 85, 90, 110}, {2, 80, 134, 40}, 0, {{25, 139}, {71, 139}}},
        {{2, 18, 180, 51}, 24, 10, {13, 63, 83, 87, 107}, {2, 70, 180, 21}, 0, {{48, 94}, {94, 94}}},
        {{2, 18, 134, 51}, 24, 10, {13, 63, 83, 87, 107}, {2, 80, 134, 40}, DLF_HIDE, {{25, 94}, {71, 94}}},
    },
    L"PXA270 Filter",
    IDS_PXA270_FILTER_TITLE,
    IDS_PXA270_FILTER_SUBTITLE,
    &CConfig::CpuName,
    IDS_PXA270_LIMITS,
    IDS_PXA270_CROSSED_LIMITS,
};

}  // namespace

CDlgPXA270Filter::CDlgPXA270Filter(CWnd* pParent) : CDlgClockFilter(IDD_PXA270_FILTER, pParent, kFamily) {}

void CDlgPXA270Filter::ClearCandidates() { CPXA270Ctrl::ClearCandidates(); }

int CDlgPXA270Filter::AddFilteredCandidates(const std::function<void()>& onVariant)
{
    const PXA270FilterBounds bounds = {BoundOf(rowCPU), BoundOf(rowBus), BoundOf(rowRAM), BoundOf(rowLCD)};
    return CPXA270Ctrl::AddFilteredCandidates(bounds, onVariant);
}
