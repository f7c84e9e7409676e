#include "DlgPXA270Speeds.h"

#include "CConfig.h"
#include "DlgPXA270Filter.h"
#include "DlgPXA270Manual.h"
#include "EngineUI.h"
#include "drivers/CPXA270Ctrl.h"

using namespace corvanta;

BEGIN_MESSAGE_MAP(CDlgPXA270Speeds, CDlgFamilySpeeds)
    ON_COMMAND_RANGE(ID_PXA270_PRESETS_CODE0, ID_PXA270_PRESETS_CODE1, OnPresetCode)
END_MESSAGE_MAP()

CDlgPXA270Speeds::CDlgPXA270Speeds(CWnd* pParent) : CDlgFamilySpeeds(IDD_PXA270_SPEEDS, PLATFORM_PXA27X, pParent) {}

CandidateList& CDlgPXA270Speeds::Candidates() const { return CPXA270Ctrl::m_Candidates; }

int CDlgPXA270Speeds::AddCandidateValue(DWORD dwSetting) { return CPXA270Ctrl::AddCandidateValue(dwSetting); }

int CDlgPXA270Speeds::AddPresets()
{
    CPXA270Ctrl::ClearCandidates();
    return CPXA270Ctrl::AddPresetCandidates(CPXA270Ctrl::PRESET_CODE);
}

DWORD CDlgPXA270Speeds::RunManualSetup()
{
    CDlgPXA270Manual dlg(this);
    return DWORD(dlg.DoModal());
}

BOOL CDlgPXA270Speeds::RunFilter()
{
    CDlgPXA270Filter dlg(this);
    dlg.m_showPleaseWait = m_showPleaseWait;
    return dlg.DoModal() == IDOK;
}

DWORD CDlgPXA270Speeds::GetSameSettingMask() const { return SettingCompareMask(PLATFORM_PXA27X); }

std::wstring CDlgPXA270Speeds::GetSubtitle() const
{
    return FormatText(LoadResString(IDS_PXA270_SUBTITLE).c_str(), CConfig::CpuName.c_str());
}

void CDlgPXA270Speeds::OnPresetCode(UINT nID)
{
    static const int kCodes[] = {0, 2, 3, 1};
    m_nFilterCode = kCodes[nID - ID_PXA270_PRESETS_CODE0];
    FillSpeedList();
}
