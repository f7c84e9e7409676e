#include "DlgFamilySpeeds.h"

#include "AppLog.h"
#include "EngineUI.h"
#include "SpeedColumns.h"

using namespace corvanta;

BEGIN_MESSAGE_MAP(CDlgFamilySpeeds, CDlgSpeedList)
    ON_COMMAND(ID_SPEED_ADD_MANUAL, OnAddManualSpeed)
    ON_COMMAND(ID_SPEED_MANUAL_FILTER, OnManualFilter)
END_MESSAGE_MAP()

CDlgFamilySpeeds::CDlgFamilySpeeds(UINT nIDTemplate, int nPlatform, CWnd* pParent, int nListID)
    : CDlgSpeedList(nIDTemplate, nPlatform, pParent, nListID)
{
}

int CDlgFamilySpeeds::BuildCandidates()
{
    if (m_bShowFilterResult) {
        m_bShowFilterResult = FALSE;
        return Candidates().nCount;
    }
    return AddPresets();
}

void CDlgFamilySpeeds::AutoSizeColumns()
{
    m_lstSpeeds.AutoSizeColumns();
    // The list's own fit leaves a heading short of the header's margins.
    WidenColumnsToTexts(m_lstSpeeds, -1);
}

void CDlgFamilySpeeds::OnAddManualSpeed()
{
    const DWORD dwSetting = RunManualSetup();
    if (dwSetting == 0)
        return;
    if (AppendManualSetting(dwSetting))
        EngineMessage(MSGID_SPEED_ADDED, LoadResString(IDS_MESSAGE), LoadResString(IDS_SPEED_ADDED),
                      MB_OK | MB_ICONINFORMATION);
}

BOOL CDlgFamilySpeeds::AppendManualSetting(DWORD dwSetting)
{
    CandidateList& list = Candidates();
    if (list.nCount >= CandidateList::MAX) {
        AppLogWarn(L"CDlgFamilySpeeds::AppendManualSetting() The list is full, setting 0x%x dropped...", dwSetting);
        return FALSE;
    }
    const DWORD dwMask = GetSameSettingMask();
    for (int i = 0; i < list.nCount; ++i)
        if ((list.dwValue[i] & dwMask) == (dwSetting & dwMask)) {
            EngineMessage(MSGID_SPEED_EXISTS, LoadResString(IDS_WARNING), LoadResString(IDS_SPEED_EXISTS),
                          MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    const int nRow = list.nCount;
    AddCandidateValue(dwSetting);
    AddSpeedRow(dwSetting, nRow);
    AutoSizeColumns();
    AppLogInfo(L"CDlgFamilySpeeds::AppendManualSetting() Setting 0x%x added as candidate %d...", dwSetting, nRow + 1);
    return TRUE;
}

void CDlgFamilySpeeds::OnManualFilter()
{
    if (!RunFilter())
        return;
    m_bShowFilterResult = TRUE;
    FillSpeedList();
}
