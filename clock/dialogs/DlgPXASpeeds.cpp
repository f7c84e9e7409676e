#include "DlgPXASpeeds.h"

#include "AppLog.h"
#include "CConfig.h"
#include "DlgPXAManual.h"
#include "SpeedColumns.h"
#include "EngineUI.h"
#include "drivers/CXScaleCtrl.h"

using namespace corvanta;

namespace {

struct FilterPreset {
    UINT nID;
    int nCode;
};

// The Generic presets by chip and SDRAM class: 300 MHz, then 400 MHz.
const FilterPreset kPresets[] = {
    {ID_FILTER_PXA210_SLOW_300, 5},    {ID_FILTER_PXA210_SLOW_400, 6},    {ID_FILTER_PXA210_NORMAL_300, 9},
    {ID_FILTER_PXA210_NORMAL_400, 10}, {ID_FILTER_PXA210_FAST_300, 13},   {ID_FILTER_PXA210_FAST_400, 14},
    {ID_FILTER_PXA210_ULTRA_300, 17},  {ID_FILTER_PXA210_ULTRA_400, 18},  {ID_FILTER_PXA250_SLOW_300, 21},
    {ID_FILTER_PXA250_SLOW_400, 22},   {ID_FILTER_PXA250_NORMAL_300, 25}, {ID_FILTER_PXA250_NORMAL_400, 26},
    {ID_FILTER_PXA250_FAST_300, 29},   {ID_FILTER_PXA250_FAST_400, 30},   {ID_FILTER_PXA250_ULTRA_300, 33},
    {ID_FILTER_PXA250_ULTRA_400, 34},  {ID_FILTER_PXA255_SLOW_300, 37},   {ID_FILTER_PXA255_SLOW_400, 38},
    {ID_FILTER_PXA255_NORMAL_300, 41}, {ID_FILTER_PXA255_NORMAL_400, 42}, {ID_FILTER_PXA255_FAST_300, 45},
    {ID_FILTER_PXA255_FAST_400, 46},   {ID_FILTER_PXA255_ULTRA_300, 49},  {ID_FILTER_PXA255_ULTRA_400, 50},
    {ID_FILTER_PXA26X_SLOW_300, 53},   {ID_FILTER_PXA26X_SLOW_400, 54},   {ID_FILTER_PXA26X_NORMAL_300, 57},
    {ID_FILTER_PXA26X_NORMAL_400, 58}, {ID_FILTER_PXA26X_FAST_300, 61},   {ID_FILTER_PXA26X_FAST_400, 62},
    {ID_FILTER_PXA26X_ULTRA_300, 65},  {ID_FILTER_PXA26X_ULTRA_400, 66},
};

// "Empty" lists nothing: no preset has this code.
const int EMPTY_FILTER_CODE = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPXASpeeds, CDlgSpeedList)
    ON_COMMAND(ID_SPEED_TEST_SELECTED, OnTestSelected)
    ON_COMMAND(ID_SPEED_ADD_MANUAL, OnAddManualSpeed)
END_MESSAGE_MAP()

CDlgPXASpeeds::CDlgPXASpeeds(CWnd* pParent) : CDlgSpeedList(IDD_PXA_SPEEDS, PLATFORM_PXA25X, pParent) {}

int CDlgPXASpeeds::FilterCodeOf(UINT nID)
{
    if (nID == ID_SPEED_FILTER_EMPTY)
        return EMPTY_FILTER_CODE;
    for (const FilterPreset& preset : kPresets)
        if (preset.nID == nID)
            return preset.nCode;
    return 0;
}

int CDlgPXASpeeds::BuildCandidates()
{
    // Run-mode and half-SDRAM variants of every preset row, for the rest of the run.
    CXScaleCtrl::m_bRunModeSwitch = TRUE;
    CXScaleCtrl::m_bHalfSDRAMSwitch = TRUE;
    CXScaleCtrl::ClearCandidates();
    return CXScaleCtrl::BuildCandidateList(m_nFilterCode);
}

std::wstring CDlgPXASpeeds::GetSubtitle() const
{
    return FormatText(LoadResString(IDS_XSCALE_SUBTITLE).c_str(), CConfig::CpuName.c_str());
}

BOOL CDlgPXASpeeds::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nCode = lParam == 0 ? FilterCodeOf(LOWORD(wParam)) : 0;
    if (nCode == 0)
        return CDlgSpeedList::OnCommand(wParam, lParam);
    m_nFilterCode = nCode;
    FillSpeedList();
    return TRUE;
}

void CDlgPXASpeeds::OnTestSelected() { TestTickedRows(); }

void CDlgPXASpeeds::OnAddManualSpeed()
{
    if (CConfig::PlatformType != PLATFORM_PXA25X)
        return;
    Sleep(100);
    CDlgPXAManual dlg(this);
    const DWORD dwSetting = DWORD(dlg.DoModal());
    if (dwSetting == 0 || CXScaleCtrl::m_nCandidates >= CXScaleCtrl::MAX_CANDIDATES)
        return;
    if (AddManualSetting(dwSetting))
        EngineMessage(MSGID_SPEED_ADDED, LoadResString(IDS_MESSAGE), LoadResString(IDS_SPEED_ADDED),
                      MB_OK | MB_ICONINFORMATION);
}

BOOL CDlgPXASpeeds::AddManualSetting(DWORD dwSetting)
{
    CXScaleCtrl::UnpackSetting(dwSetting);
    const float fL = CXScaleCtrl::m_fL, fM = CXScaleCtrl::m_fM, fN = CXScaleCtrl::m_fN, fSDRAM = CXScaleCtrl::m_fSDRAM;
    const BOOL bTurbo = CXScaleCtrl::m_bTurbo;
    for (int i = 0; i < GetRowCount(); ++i) {
        const XScaleCandidate& c = CXScaleCtrl::m_Candidates[(GetRowData(i) & ~SpeedRow::FAVORITE_BIT) - 1];
        if (c.fL == fL && c.fM == fM && c.fN == fN && c.bTurbo == bTurbo && c.bSDRAM1x == (fSDRAM == 1.0f)) {
            EngineMessage(MSGID_CHOOSE_SPEED_FIRST, LoadResString(IDS_WARNING), LoadResString(IDS_SPEED_EXISTS),
                          MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    }
    const int nCount = CXScaleCtrl::AddCandidate(fL, fM, fN, bTurbo, fSDRAM);
    DWORD dwAdded = 0;
    CConfig::Driver().GetCandidate(nCount, dwAdded);
    AddSpeedRow(dwAdded, GetRowCount());
    AppLogInfo(L"CDlgPXASpeeds::AddManualSetting() Setting 0x%x added as candidate %d...", dwSetting, nCount);
    return TRUE;
}
