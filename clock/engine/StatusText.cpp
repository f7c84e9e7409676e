// The texts the dialogs show of the engine's state: application speed
// captions and the speed monitor's three lines.
#include "CCorvanta.h"

#include "CConfig.h"
#include "CScale.h"
#include "EngineTexts.h"
#include "EngineUI.h"
#include "SpeedState.h"

namespace corvanta {

namespace {

// A monitor line as last written; one not shown yet is written at the next call.
struct ShownLine {
    BOOL bShown = FALSE;
    std::wstring strText;
};
ShownLine g_ShownLines[3];

BOOL WriteIfChanged(ShownLine& shown, const std::wstring& strText, std::wstring& strLine)
{
    if (shown.bShown && shown.strText == strText)
        return FALSE;
    shown.bShown = TRUE;
    shown.strText = strText;
    strLine = strText;
    return TRUE;
}

std::wstring BatteryText()
{
    const SYSTEM_POWER_STATUS_EX2& s = *reinterpret_cast<const SYSTEM_POWER_STATUS_EX2*>(CCorvanta::PowerStatus);
    return FormatText(L"%d%% (%dmA)", int(s.BatteryLifePercent), int(LONG(s.BatteryCurrent)));
}

std::wstring LoadLine()
{
    // The average was folded by the sample; reading it here must not fold it again.
    int nLoad = CCorvanta::SmoothedLoad;
    std::wstring strBattery = BatteryText();
    if (!CScale::ScalingOn)
        return FormatText(LoadResString(IDS_LOAD_NO_SCALING).c_str(), nLoad, strBattery.c_str());
    UINT nFormat = CSpeedState::LastSpeedDrive == SPEED_DRIVE_SCALE ? IDS_LOAD_SCALING : IDS_LOAD_SCALING_OVERRIDDEN;
    return FormatText(LoadResString(nFormat).c_str(), nLoad, CScale::GetIndex() + 1, CScale::GetCount(),
                      strBattery.c_str());
}

std::wstring SourceLine()
{
    static const struct {
        int nDrive;
        UINT nText;
    } kSources[] = {
        {SPEED_DRIVE_USER_SPEED, IDS_SOURCE_USER},         {SPEED_DRIVE_SCALE, IDS_SOURCE_SCALE},
        {SPEED_DRIVE_APPLICATION, IDS_SOURCE_APPLICATION}, {SPEED_DRIVE_AC_THROTTLE, IDS_SOURCE_AC_THROTTLE},
        {SPEED_DRIVE_STICKY, IDS_SOURCE_STICKY},
    };
    UINT nText = IDS_SOURCE_NONE;
    for (const auto& s : kSources)
        if (s.nDrive == CSpeedState::LastSpeedDrive)
            nText = s.nText;
    // Only the application's text has a place for its name.
    std::wstring strSource = FormatText(LoadResString(nText).c_str(), CCorvanta::AppSpeedText.c_str());
    return FormatText(LoadResString(IDS_SPEED_SOURCE).c_str(), strSource.c_str());
}

}  // namespace

std::wstring CCorvanta::GetSettingCaption(DWORD dwValue)
{
    DWORD s = dwValue & APPSPEED_SETTING_MASK;
    if (s == APPSPEED_FASTEST)
        return LoadResString(IDS_USE_FASTEST);
    if (s == APPSPEED_SLOWEST)
        return LoadResString(IDS_USE_SLOWEST);
    return CConfig::Driver().GetSettingCaption(s);
}

BOOL CCorvanta::GetStatusText(std::wstring& strLoad, std::wstring& strSpeed, std::wstring& strSource, CWnd* pDialog)
{
    if (!CConfig::ShowMonitorPane)
        return FALSE;
    BOOL bChanged = WriteIfChanged(g_ShownLines[0], LoadLine(), strLoad);
    bChanged |= WriteIfChanged(g_ShownLines[1], CConfig::Driver().GetRunningCaption(), strSpeed);
    bChanged |= WriteIfChanged(g_ShownLines[2], SourceLine(), strSource);
    if (bChanged && pDialog && pDialog->m_hWnd)
        pDialog->UpdateData(FALSE);
    return bChanged;
}

void CCorvanta::ResetStatusCache()
{
    for (ShownLine& line : g_ShownLines)
        line = ShownLine();
}

void CCorvanta::RefreshMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->m_hWnd)
        pMain->Invalidate(TRUE);
}

}  // namespace corvanta
