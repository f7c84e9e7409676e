#include "DlgS3CSpeeds.h"

#include "CConfig.h"
#include "DlgS3CFilter.h"
#include "DlgS3CManual.h"
#include "EngineUI.h"
#include "ce/shell.h"
#include "drivers/CS3C2410.h"

using namespace corvanta;

// The family's template has its own list id: its menus come from there.
CDlgS3CSpeeds::CDlgS3CSpeeds(CWnd* pParent)
    : CDlgFamilySpeeds(IDD_S3C_SPEEDS, PLATFORM_S3C24XX, pParent, IDC_S3C_SPEED_LIST)
{
}

CandidateList& CDlgS3CSpeeds::Candidates() const { return CS3C2410::m_Candidates; }

int CDlgS3CSpeeds::AddCandidateValue(DWORD dwSetting) { return CS3C2410::AddCandidateValue(dwSetting); }

int CDlgS3CSpeeds::AddPresets()
{
    // Sub-models 1-5 have presets; any other chip lists nothing.
    const int nSubModel = CS3C2410::m_nSubModel >= 1 && CS3C2410::m_nSubModel <= 5 ? CS3C2410::m_nSubModel : 0;
    CS3C2410::ClearCandidates();
    return CS3C2410::AddPresetCandidates(nSubModel);
}

DWORD CDlgS3CSpeeds::RunManualSetup()
{
    CDlgS3CManual dlg(this);
    return DWORD(dlg.DoModal());
}

BOOL CDlgS3CSpeeds::RunFilter()
{
    CDlgS3CFilter dlg(this);
    dlg.m_showPleaseWait = m_showPleaseWait;
    return dlg.DoModal() == IDOK;
}

std::wstring CDlgS3CSpeeds::GetSubtitle() const
{
    return FormatText(LoadResString(IDS_S3C_SUBTITLE).c_str(), CS3C2410::m_strChipName.c_str());
}
