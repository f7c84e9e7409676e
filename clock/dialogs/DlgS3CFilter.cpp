#include "DlgS3CFilter.h"

#include "EngineUI.h"
#include "drivers/CS3C2410.h"

using namespace corvanta;

namespace {

// A bound may not pass the clock's defaults.
const CDlgClockFilter::BoundRow kClocks[CDlgS3CFilter::CLOCKS] = {
    {IDC_S3C_FILTER_FCLK, IDC_S3C_FCLK_MIN, IDC_S3C_FCLK_MAX, L"FCLK", 20, 500, L"S3CFCLKMIN_F", L"S3CFCLKMAX_F", 20,
     500},
    {IDC_S3C_FILTER_HCLK, IDC_S3C_HCLK_MIN, IDC_S3C_HCLK_MAX, L"HCLK", 20, 300, L"S3CHCLKMIN_F", L"S3CHCLKMAX_F", 20,
     300},
    {IDC_S3C_FILTER_PCLK, IDC_S3C_PCLK_MIN, IDC_S3C_PCLK_MAX, L"PCLK", 20, 300, L"S3CPCLKMIN_F", L"S3CPCLKMAX_F", 20,
     300},
};

// Portrait as the template; landscape and square keep the rows tighter and
// show the help text only where it fits. The group starts below the title
// band's rule, which cut its caption higher up.
const CDlgClockFilter::Family kFamily = {
    kClocks,
    CDlgS3CFilter::CLOCKS,
    45,
    22,
    10,
    18,
    {
        {{2, 21, 134, 70}, 32, 12, {10, 60, 85, 91, 116}, {2, 96, 134, 30}, 0, {{25, 139}, {71, 139}}},
        {{2, 18, 180, 58}, 26, 11, {10, 60, 85, 91, 116}, {2, 78, 180, 14}, DLF_HIDE, {{48, 94}, {94, 94}}},
        {{2, 18, 134, 58}, 26, 11, {10, 60, 85, 91, 116}, {2, 78, 134, 14}, DLF_HIDE, {{25, 94}, {71, 94}}},
    },
    L"S3C Filter",
    IDS_S3C_FILTER_TITLE,
    IDS_S3C_FILTER_SUBTITLE,
    &CS3C2410::m_strChipName,
    IDS_S3C_LIMITS,
    IDS_S3C_CROSSED_LIMITS,
};

const int VOLTAGE_STEPS = 15;  // 0.70 V to 1.40 V
// The voltage row: y of its label on each screen shape; the list stands a
// little higher, right of the label.
const int VOLTAGE_Y[3] = {72, 61, 61};
const int VOLTAGE_LIST_X = 60;

}  // namespace

CDlgS3CFilter::CDlgS3CFilter(CWnd* pParent) : CDlgClockFilter(IDD_S3C_FILTER, pParent, kFamily) {}

void CDlgS3CFilter::DoDataExchange(CDataExchange* pDX)
{
    CDlgClockFilter::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_S3C_VOLTAGE, m_cmbVoltage);
}

void CDlgS3CFilter::AddLayoutItems(std::vector<DLGLAYOUTITEM>& items, int nShape)
{
    const int y = VOLTAGE_Y[nShape];
    items.push_back({IDC_S3C_VOLTAGE_LABEL, 10, y, 40, 9, 0, NULL, 0});
    items.push_back({IDC_S3C_VOLTAGE, VOLTAGE_LIST_X, y - 2, 40, 8, 0, NULL, 0});
}

void CDlgS3CFilter::FinishInit()
{
    m_cmbVoltage.AddString(L"N/C");
    m_cmbVoltage.AddString(L"Auto");
    for (int i = 0; i < VOLTAGE_STEPS; ++i)
        m_cmbVoltage.AddString(FormatText(L"%.2fv", 0.7 + 0.05 * i).c_str());
    m_nVoltage = 0;
    m_cmbVoltage.SetCurSel(0);
}

void CDlgS3CFilter::ReadChoices()
{
    const int nChoice = m_cmbVoltage.GetCurSel();
    m_nVoltage = nChoice <= 0 ? 0 : nChoice == 1 ? S3C_AUTO_VOLTAGE : 60 + 5 * nChoice;
}

void CDlgS3CFilter::ClearCandidates() { CS3C2410::ClearCandidates(); }

int CDlgS3CFilter::AddFilteredCandidates(const std::function<void()>& onVariant)
{
    const S3CFilterBounds bounds = {BoundOf(clkFCLK), BoundOf(clkHCLK), BoundOf(clkPCLK), m_nVoltage};
    return CS3C2410::AddFilteredCandidates(bounds, onVariant);
}
