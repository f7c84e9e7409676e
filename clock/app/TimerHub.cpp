// The main dialog's timers: the one periodic driver of the engine, and the
// start-up questions and notices once the dialog is on the screen.
#include "AppLog.h"
#include "AppServices.h"
#include "CConfig.h"
#include "CCorvanta.h"
#include "CScale.h"
#include "CorvantaDlg.h"
#include "EngineUI.h"
#include "MsgBox.h"
#include "SettingsStore.h"
#include "SpeedState.h"

using namespace corvanta;

namespace {

// Devices of the device table whose sticky setting is left alone on AC power.
bool IsDockedDevice(int nId) { return nId == 60 || nId == 61; }

const int MODULE_PATH_CHARS = 512;

}  // namespace

void CCorvantaDlg::StartTimers()
{
    AppLogNotice(L"Starting timers...");
    if (m_nLowResTimer) {
        AppLogErr(L"  IDT_LOWRES is already initialized...");
        return;
    }
    m_nLowResTimer = SetTimer(IDT_LOWRES, LOWRES_INTERVAL_MS);
    AppLogNotice(L"  IDT_LOWRES set to %dms...", int(LOWRES_INTERVAL_MS));
}

void CCorvantaDlg::KillTimers()
{
    AppLogNotice(L"Stopping timers...");
    if (!m_nLowResTimer) {
        AppLogErr(L"  IDT_LOWRES is already stopped...");
        return;
    }
    KillTimer(m_nLowResTimer);
    m_nLowResTimer = 0;
    AppLogNotice(L"  Stopping IDT_LOWRES...");
}

void CCorvantaDlg::PollCurrentSpeed()
{
    int nPos = -1, nCount = 0;
    CCorvanta::GetCurrentFavorite(nPos, nCount);
    if (nPos != CurrentFavorite || nCount != m_nPolledCount) {
        CurrentFavorite = nPos;
        m_nPolledCount = nCount;
    }
}

BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam)
{
    return CollectRunningProgram(reinterpret_cast<CCorvantaDlg*>(lParam), hWnd);
}

BOOL CollectRunningProgram(CCorvantaDlg*, HWND hWnd)
{
    LONG lStyle = GetWindowLongW(hWnd, GWL_STYLE);
    if (!(lStyle & WS_VISIBLE) || (lStyle & WS_CHILD) || hWnd == GetDesktopWindow() ||
        (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) || GetWindowTextLengthW(hWnd) == 0)
        return TRUE;
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    wchar_t path[MODULE_PATH_CHARS + 1] = {};
    HANDLE hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwProcess);
    if (hProcess) {
        DWORD n = GetModuleFileName((HMODULE)hProcess, path, MODULE_PATH_CHARS);
        path[n < DWORD(MODULE_PATH_CHARS) ? n : MODULE_PATH_CHARS] = 0;
        CloseHandle(hProcess);
    }
    CCorvanta::AddRunningProgram(path, hWnd == GetForegroundWindow());
    return TRUE;
}

void CCorvantaDlg::ScanRunningPrograms()
{
    CCorvanta::ClearRunningPrograms();
    EnumWindows(EnumWindowsProc, reinterpret_cast<LPARAM>(this));
}

void CCorvantaDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_STARTUP_QUESTIONS) {
        if (m_nStartupTimer) {
            KillTimer(m_nStartupTimer);
            m_nStartupTimer = 0;
        }
        if (!IsProgramLinked()) {
            std::wstring text = FormatText(LoadResString(IDS_ASK_START_MENU_LINK).c_str(), GetProductName());
            if (MsgBoxConfirm(text.c_str(), LoadResString(IDS_SHELL_INTEGRATION).c_str(),
                              LoadResString(IDS_QUESTION).c_str(), MSGID_START_MENU_LINK) == IDYES)
                CreateStartMenuLink();
        }
        CCorvanta::VerifyBuildVersion();
        m_nStartupTimer = SetTimer(IDT_STARTUP_NOTICES, 2000);
    } else if (nIDEvent == IDT_STARTUP_NOTICES) {
        if (m_nStartupTimer) {
            KillTimer(m_nStartupTimer);
            m_nStartupTimer = 0;
            ShowStartupNotices();
        }
    }

    // Every timer message is a tick of the periodic work.
    if (CConfig::AutoMin && !m_bFirstTick) {
        ShowWindow(SW_MINIMIZE);
        ShowWindow(SW_MINIMIZE);
    }
    m_bFirstTick = TRUE;

    if (++m_nMonitorTicks >= 5) {
        m_nMonitorTicks = 0;
        PollCurrentSpeed();
        UpdateLoadGraph();
    }
    if (++m_nLoadTicks >= 5) {
        WORD wLoad = CCorvanta::SampleCPULoad();
        m_nLoadTicks = 0;
        CScale::ScaleStep(wLoad);
        UpdateMonitorPane();
    }
    if (++m_nAppTicks >= 10) {
        m_nAppTicks = 0;
        // Only the application speeds read the list: switched off, nothing is scanned.
        if (CSpeedState::AppSpeedsOn) {
            ScanRunningPrograms();
            CCorvanta::ApplyAppSpeeds();
        }
    }
    BOOL bDocked = IsDockedDevice(CConfig::DeviceTableId);
    if (++m_nPowerTicks >= 5 || bDocked) {
        m_nPowerTicks = 0;
        CCorvanta::ReadPowerStatus();
        CCorvanta::UpdateACLineStatus();
        CCorvanta::UpdateBatteryLevel();
    }
    if (++m_nStickyTicks >= 1) {
        m_nStickyTicks = 0;
        if (!(bDocked && CCorvanta::OnAC))
            CCorvanta::CheckSticky();
    }
    CCorvanta::StableTick();
    CDialog::OnTimer(nIDEvent);
}

void CCorvantaDlg::ShowStartupNotices()
{
    LPCWSTR pszProduct = GetProductName();
    std::wstring strMessage = LoadResString(IDS_MESSAGE), strWarning = LoadResString(IDS_WARNING);
    MsgBoxNotice(FormatText(LoadResString(IDS_NOTICE_WELCOME).c_str(), pszProduct, GetHomePageURL().c_str()).c_str(),
                 strMessage.c_str(), L"", MSGID_WELCOME);
    if (CConfig::Favorites.nCount == 0)
        MsgBoxNotice(FormatText(LoadResString(IDS_NOTICE_FAVORITES).c_str(), pszProduct).c_str(), strMessage.c_str(),
                     L"", MSGID_NO_FAVORITES);
    MsgBoxWarning(FormatText(LoadResString(IDS_NOTICE_CONFLICTS).c_str(), pszProduct).c_str(), strWarning.c_str(), L"",
                  MSGID_CONFLICTS);
    if (!g_bLastShutdownClean && !CConfig::DisableAutoSafeMode)
        MsgBoxWarning(FormatText(LoadResString(IDS_NOTICE_SAFE_MODE).c_str(), pszProduct).c_str(), strWarning.c_str(),
                      L"", MSGID_SAFE_MODE);
}
