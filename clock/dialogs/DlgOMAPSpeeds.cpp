#include "DlgOMAPSpeeds.h"

#include "CConfig.h"
#include "DlgOMAPManual.h"
#include "EngineUI.h"
#include "drivers/COmapClk.h"

using namespace corvanta;

CDlgOMAPSpeeds::CDlgOMAPSpeeds(CWnd* pParent) : CDlgFamilySpeeds(IDD_OMAP_SPEEDS, PLATFORM_OMAP, pParent) {}

CandidateList& CDlgOMAPSpeeds::Candidates() const { return COmapClk::m_Candidates; }

int CDlgOMAPSpeeds::AddCandidateValue(DWORD dwSetting) { return COmapClk::AddCandidate(dwSetting); }

int CDlgOMAPSpeeds::AddPresets()
{
    COmapClk::ClearCandidates();
    // A crystal without a table lists nothing; settings can still be added by hand.
    switch (COmapClk::m_dwCrystalHz) {
    case 12000000:
        return COmapClk::AddPresetCandidates(COmapClk::PRESET_CODE_12MHZ);
    case 13000000:
        return COmapClk::AddPresetCandidates(COmapClk::PRESET_CODE_13MHZ);
    default:
        return 0;
    }
}

DWORD CDlgOMAPSpeeds::RunManualSetup()
{
    CDlgOMAPManual dlg(this);
    return DWORD(dlg.DoModal());
}

std::wstring CDlgOMAPSpeeds::GetSubtitle() const
{
    return FormatText(LoadResString(IDS_OMAP_SUBTITLE).c_str(), CConfig::CpuName.c_str());
}
