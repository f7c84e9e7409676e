#include "CCorvanta.h"

#include "AppLog.h"
#include "Benchmark.h"
#include "CConfig.h"
#include "CMem.h"
#include "CSystem.h"
#include "CScale.h"
#include "EngineTexts.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "drivers/CXScaleCtrl.h"

#include <cstring>

namespace corvanta {

BOOL g_bLastShutdownClean = TRUE;
RunningProgram CCorvanta::RunningPrograms[CCorvanta::MAX_RUNNING_PROGRAMS];
int CCorvanta::RunningProgramCount = 0;
BOOL CCorvanta::StickyOn = FALSE;
BOOL CCorvanta::StableCountOn = FALSE;
int CCorvanta::StableTicks = 0;
HANDLE CCorvanta::ProbeThread = nullptr;
ULONGLONG CCorvanta::LastProbeUserTime = 0;
DWORD CCorvanta::LastTickCount = 0, CCorvanta::LastIdleTime = 0;
WORD CCorvanta::CurrentLoad = 0, CCorvanta::SmoothedLoad = 0;
BYTE CCorvanta::RawHistory[CCorvanta::RAW_HISTORY] = {};
BYTE CCorvanta::SmoothHistory[CCorvanta::SMOOTH_HISTORY] = {};
BYTE CCorvanta::PowerStatus[56] = {};
BOOL CCorvanta::PowerStatusValid = FALSE;
BOOL CCorvanta::OnAC = TRUE;
int CCorvanta::BatteryLevel = -1;

namespace {
DWORD DefaultIdleTime() { return GetIdleTime(); }

// Set to end the probe; the thread is joined, never killed: a thread killed
// while the loader starts it keeps the loader's lock and the process cannot exit.
volatile LONG g_lStopProbe = 0;

DWORD WINAPI LoadProbeThreadProc(LPVOID)
{
    while (!InterlockedCompareExchange(&g_lStopProbe, 0, 0)) {}
    return 0;
}

class CEngineFrame : public ISpeedChangeFrame {
public:
    void BeginSpeedChange() override { CCorvanta::BeginSpeedChange(); }
    void EndSpeedChange() override { CCorvanta::EndSpeedChange(); }
    float BenchmarkPerformance() override { return CCorvanta::BenchmarkPerformanceUI(TRUE); }
};
CEngineFrame g_Frame;

// Candidate n of the running driver for a favourite edit, logged under the driver's name.
BOOL FavoriteCandidate(int n, LPCWSTR pszOperation, LPCWSTR pszText, DWORD& dwSetting)
{
    IClockDriver& driver = CConfig::Driver();
    if (!driver.GetCandidate(n, dwSetting))
        return FALSE;
    std::wstring fields = driver.DescribeSetting(dwSetting);
    AppLogNotice(L"%s::%s() %s", driver.GetName(), pszOperation, FormatText(pszText, fields.c_str()).c_str());
    return TRUE;
}
}  // namespace

DWORD(WINAPI* CCorvanta::pfnGetTickCount)() = GetTickCount;
DWORD (*CCorvanta::pfnGetIdleTime)() = DefaultIdleTime;

void CCorvanta::ResetState()
{
    StopLoadMeter();
    CBenchmark::ResetState();
    AppSpeedText.clear();
    ResetStatusCache();
    CPhysMap::ForgetFailures();
    SetSpeedChangeFrame(&g_Frame);
    StickyOn = StableCountOn = FALSE;
    StableTicks = 0;
    LastProbeUserTime = 0;
    LastTickCount = LastIdleTime = 0;
    CurrentLoad = SmoothedLoad = 0;
    memset(RawHistory, 0, sizeof(RawHistory));
    memset(SmoothHistory, 0, sizeof(SmoothHistory));
    memset(PowerStatus, 0, sizeof(PowerStatus));
    PowerStatusValid = FALSE;
    OnAC = TRUE;
    BatteryLevel = -1;
    pfnGetTickCount = GetTickCount;
    pfnGetIdleTime = DefaultIdleTime;
    g_bLastShutdownClean = TRUE;
    ClearRunningPrograms();
}

void CCorvanta::ClearRunningPrograms()
{
    for (int i = 0; i < RunningProgramCount; ++i)
        RunningPrograms[i] = RunningProgram();
    RunningProgramCount = 0;
}

BOOL CCorvanta::AddRunningProgram(const std::wstring& strPath, BOOL bForeground)
{
    if (RunningProgramCount >= MAX_RUNNING_PROGRAMS)
        return FALSE;
    RunningPrograms[RunningProgramCount].strPath = strPath;
    RunningPrograms[RunningProgramCount].bForeground = bForeground;
    ++RunningProgramCount;
    return TRUE;
}

BOOL CCorvanta::Startup()
{
    SetSpeedChangeFrame(&g_Frame);
    CConfig::Startup();
    LoadStickySetting();
    // After a run that did not end cleanly the engines stay off: switching
    // scaling on would apply its top setting, perhaps the one that hung, before
    // the safe-mode check could stop it.
    DWORD dw = 0;
    if (SettingsStore::QueryProfileDWORD(dw, L"CleanShutdown") && dw != 0 && !CConfig::DisableAutoSafeMode) {
        AppLogWarn(L"Last run did not end cleanly, scaling and application speeds stay off...");
        return TRUE;
    }
    CScale::EnableScaling(CConfig::EnableScale ? TRUE : FALSE);
    EnableAppSpeeds(CConfig::EnableAppSS ? TRUE : FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Speed-change frame

void CCorvanta::BeginSpeedChange()
{
    SettingsStore::SetProfileDWORD(L"LastSettingIsStable", 0);
    StableCountOn = FALSE;
    StableTicks = 0;
}

void CCorvanta::EndSpeedChange()
{
    // Only a setting that now runs becomes sticky, and only then is sticky
    // switched on: a refused one, or the empty setting of a device that never
    // switched, would be retried on every tick.
    if (CSpeedState::LastSwitchApplied) {
        CConfig::Driver().KeepLastSetAsSticky();
        StickyOn = TRUE;
    }
    StableCountOn = TRUE;
    StableTicks = 0;
}

void CCorvanta::StableTick()
{
    if (!StableCountOn) {
        StableTicks = 0;
        return;
    }
    if (++StableTicks >= STABLE_TICKS) {
        SettingsStore::SetProfileDWORD(L"LastSettingIsStable", 1);
        StableCountOn = FALSE;
        StableTicks = 0;
    }
}

BOOL CCorvanta::LoadStickySetting()
{
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, L"LastSettingIsStable") || dw != 1) {
        StickyOn = FALSE;
        AppLogNotice(L"CCorvanta::LoadStickySetting() Last speed setting unstable, turning off sticky...");
        return FALSE;
    }
    StickyOn = FALSE;
    IClockDriver& driver = CConfig::Driver();
    LPCWSTR pszValue = driver.GetStickyValueName();
    DWORD dwSticky = 0;
    if (!pszValue || !SettingsStore::QueryProfileDWORD(dwSticky, pszValue) || dwSticky == 0)
        return FALSE;
    if (!driver.IsValidSetting(dwSticky)) {
        AppLogErr(L"CCorvanta::LoadStickySetting() Stored setting 0x%x is no valid %s setting...", dwSticky,
                  driver.GetFamilyName());
        return FALSE;
    }
    AppLogNotice(L"CCorvanta::LoadStickySetting() Last %s speed setting stable, turning on sticky...",
                 driver.GetFamilyName());
    driver.SetStickySetting(dwSticky);
    StickyOn = TRUE;
    return TRUE;
}

void CCorvanta::CheckSticky()
{
    if (StickyOn)
        CConfig::Driver().CheckSticky();
}

BOOL CCorvanta::EnableAppSpeeds(BOOL bOn)
{
    BOOL bOld = CSpeedState::AppSpeedsOn;
    CSpeedState::AppSpeedsOn = bOn;
    SettingsStore::SetProfileDWORD(L"EnableAppSS", bOn ? 1 : 0);
    CConfig::EnableAppSS = bOn ? 1 : 0;
    AppLogNotice(bOn ? L"CCorvanta::EnableAppSpeeds() Application specific speeds ENABLED..."
                     : L"CCorvanta::EnableAppSpeeds() Application specific speeds DISABLED...");
    if (!bOn) {
        // Scaling takes the clock back from the application speed.
        if (CScale::ScalingOn)
            CScale::ReSetSpeed();
        CSpeedState::AppSpeedSI = 0;
        CSpeedState::AppSpeedForced = FALSE;
    }
    return bOld;
}

namespace {

struct AppChoice {
    DWORD dwSetting = 0;
    DWORD dwSI = 0;
    std::wstring strName;
};

// The setting and SI of a table value: the fastest or slowest favourite, or its own.
AppChoice Resolve(DWORD dwValue, DWORD dwOwnSI, const std::wstring& strName)
{
    AppChoice c;
    c.strName = strName;
    DWORD s = dwValue & APPSPEED_SETTING_MASK;
    if (s == APPSPEED_FASTEST) {
        c.dwSetting = CConfig::FastestSetting;
        c.dwSI = CConfig::FastestSI;
    } else if (s == APPSPEED_SLOWEST) {
        c.dwSetting = CConfig::SlowestSetting;
        c.dwSI = CConfig::SlowestSI;
    } else {
        c.dwSetting = s;
        c.dwSI = dwOwnSI;
    }
    return c;
}

std::wstring ShortAppName(const std::wstring& strName)
{
    const size_t MAX_SHOWN = 20;
    return strName.size() > MAX_SHOWN ? L"..." + strName.substr(strName.size() - MAX_SHOWN) : strName;
}

void GiveClockBackToScaling()
{
    if (CSpeedState::LastSpeedDrive == SPEED_DRIVE_APPLICATION)
        CScale::ReSetSpeed();
    CSpeedState::LastSpeedDrive = SPEED_DRIVE_SCALE;
}

}  // namespace

std::wstring CCorvanta::AppSpeedText;

void CCorvanta::ApplyAppSpeeds()
{
    if (!CSpeedState::AppSpeedsOn)
        return;
    const AppSpeedTable& t = CConfig::AppSpeeds;
    const std::wstring strDefault = LoadResString(IDS_DEFAULT_APP_NAME);
    AppChoice forced, other;
    BOOL bMatched = FALSE;
    for (int p = 0; p < RunningProgramCount; ++p) {
        const RunningProgram& prog = RunningPrograms[p];
        for (int i = 0; i < t.nCount && i < MAX_APP_SPEEDS; ++i) {
            if (_wcsicmp(t.strName[i].c_str(), prog.strPath.c_str()) != 0)
                continue;
            if ((t.dwValue[i] & APPSPEED_FOREGROUND_ONLY) && !prog.bForeground)
                continue;
            bMatched = TRUE;
            AppChoice c = Resolve(t.dwValue[i], t.dwSI[i], t.strName[i]);
            if (c.dwSI == 0)
                continue;
            // On equal SI the first match stays.
            AppChoice& winner = (t.dwValue[i] & APPSPEED_FORCE) ? forced : other;
            if (c.dwSI > winner.dwSI)
                winner = c;
        }
    }
    BOOL bForced = forced.dwSI != 0;
    AppChoice choice = bForced ? forced : other;
    if (choice.dwSI == 0) {
        if (CScale::ScalingOn && (CSpeedState::AppSpeedForced || CSpeedState::AppSpeedSI)) {
            GiveClockBackToScaling();
        } else if (!bMatched && !CScale::ScalingOn) {
            // The default is looked up in the table itself, so removing it stops it at once.
            for (int i = 0; i < t.nCount && i < MAX_APP_SPEEDS; ++i)
                if (t.strName[i] == strDefault) {
                    choice = Resolve(t.dwValue[i], t.dwSI[i], strDefault);
                    break;
                }
        }
    }
    CSpeedState::AppSpeedForced = bForced;
    CSpeedState::AppSpeedSI = choice.dwSI;
    AppSpeedText = choice.dwSI ? ShortAppName(choice.strName) : LoadResString(IDS_NOT_AVAILABLE);
    if (choice.dwSI == 0)
        return;
    if (CScale::ScalingOn && !bForced && choice.dwSI <= CScale::ScaleSI) {
        GiveClockBackToScaling();
        return;
    }
    DWORD dwSetting = choice.dwSetting;
    if (CConfig::PlatformType == PLATFORM_S3C24XX || CConfig::PlatformType == PLATFORM_OMAP)
        dwSetting &= 0x7FFFFFFF;
    // Applied again while it runs, the switch would restart the stable count
    // every run, and the setting would never be marked stable.
    DWORD dwRunning = 0, dwMask = SettingCompareMask(CConfig::PlatformType);
    if (CSpeedState::LastSpeedDrive == SPEED_DRIVE_APPLICATION && CConfig::Driver().ReadRunningSetting(dwRunning) &&
        (dwRunning & dwMask) == (dwSetting & dwMask))
        return;
    if (CConfig::Driver().SetSpeed(dwSetting, SPEED_DRIVE_APPLICATION) && CSpeedState::LastSwitchApplied)
        AppLogNotice(L"Speed change was forced by applicaton \"%s\"...", choice.strName.c_str());
}

std::wstring GetModuleFolder(const std::wstring& strModule)
{
    size_t pos = strModule.rfind(L'\\');
    return pos == std::wstring::npos ? L"\\" : strModule.substr(0, pos);
}

BOOL CCorvanta::SetFavoriteSpeed(int n)
{
    if (CConfig::PlatformType == 0 || n < 0 || n >= CConfig::Favorites.nCount || n >= MAX_FAVORITES)
        return FALSE;
    DWORD dwSetting = CConfig::Favorites.dwSetting[n];
    UINT nMsg = 0, nText = 0;
    if (CScale::ScalingOn && !CSpeedState::AppSpeedsOn) {
        nMsg = 5;
        nText = IDS_STOP_SCALING;
    } else if (!CScale::ScalingOn && CSpeedState::AppSpeedsOn) {
        nMsg = 9;
        nText = IDS_STOP_APP_SPEEDS;
    } else if (CScale::ScalingOn && CSpeedState::AppSpeedsOn) {
        nMsg = 10;
        nText = IDS_STOP_BOTH_ENGINES;
    }
    if (nMsg && EngineMessage(nMsg, LoadResString(IDS_WARNING_CAPTION), LoadResString(nText),
                              MB_YESNO | MB_ICONWARNING) != IDYES)
        return FALSE;
    CScale::EnableScaling(FALSE);
    EnableAppSpeeds(FALSE);
    CSpeedState::LastSpeedDrive = SPEED_DRIVE_USER_SPEED;
    if (CConfig::PlatformType == PLATFORM_S3C24XX || CConfig::PlatformType == PLATFORM_OMAP)
        dwSetting &= 0x7FFFFFFF;
    return CConfig::Driver().SetSpeed(dwSetting, SPEED_DRIVE_USER_SPEED);
}

void CCorvanta::GetCurrentFavorite(int& nPos, int& nCount)
{
    nPos = -1;
    nCount = CConfig::Favorites.nCount;
    DWORD dwRunning = 0;
    if (!CConfig::Driver().ReadRunningSetting(dwRunning))
        return;
    DWORD dwMask = SettingCompareMask(CConfig::PlatformType);
    for (int i = 0; i < nCount && i < MAX_FAVORITES; ++i) {
        if ((CConfig::Favorites.dwSetting[i] & dwMask) == (dwRunning & dwMask)) {
            nPos = i + 1;
            return;
        }
    }
}

BOOL CCorvanta::SetFavoriteSetting(int n)
{
    DWORD dwSetting = 0;
    if (!FavoriteCandidate(n, L"SetFavoriteSetting", L"Adding setting (%s) to the favorites list...", dwSetting))
        return FALSE;
    return CConfig::AddFavorite(dwSetting);
}

BOOL CCorvanta::RemoveFavoriteSetting(int n)
{
    DWORD dwSetting = 0;
    if (!FavoriteCandidate(n, L"RemoveFavoriteSetting", L"Removing setting (%s) from the favorites list...", dwSetting))
        return FALSE;
    if (!CConfig::RemoveFavorite(dwSetting)) {
        AppLogNotice(L"%s::RemoveFavoriteSetting() Could not remove setting...", CConfig::Driver().GetName());
        return FALSE;
    }
    // The lines carry the driver's class, as each family logs its own removals.
    LPCWSTR pszLogClass = CConfig::Driver().GetName();
    if (CConfig::RemoveScaleSetting(dwSetting, pszLogClass))
        CScale::Reset();
    CConfig::RemoveAppSpeedsOf(dwSetting, pszLogClass);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Benchmark

namespace {

// The progress dialog, when the program installed one.
struct Progress {
    IBenchmarkProgress* p = GetBenchmarkProgress();
    void Step(int nPos, const std::wstring& strStep)
    {
        if (!p)
            return;
        p->SetPos(nPos);
        p->SetStep(strStep);
        p->Refresh();
    }
};

}  // namespace

float CCorvanta::BenchmarkPerformanceUI(BOOL bBurnIn)
{
    corvanta::BeginWaitCursor();
    Progress ui;
    if (ui.p) {
        ui.p->Open();
        ui.p->SetPos(0);
    }
    CConfig::Driver().ProbeCPUSpeed();
    if (ui.p)
        ui.p->SetCaption(CConfig::Driver().GetCurrentSpeedText());
    if (ui.p)
        ui.p->SetHeading(LoadResString(IDS_BENCH_HEADING));
    ui.Step(0, LoadResString(IDS_BENCH_CPU_INTEGER));

    const BenchmarkSizes& sz = CBenchmark::Sizes;
    AppLogNotice(L"Benchmarking device performance...");
    CBenchmark::IntegerIndex = CBenchmark::DhrystoneBenchmark(sz.nDhrystoneIterations);
    AppLogNotice(L"  MIPS Index = %.2f", double(CBenchmark::IntegerIndex));
    ui.Step(bBurnIn ? 10 : 50, LoadResString(IDS_BENCH_MEMORY));
    CBenchmark::MemoryIndex = CBenchmark::MemoryIndexBenchmark(sz.nMemoryDivisor);
    AppLogNotice(L"  Memory Index = %.2f", double(CBenchmark::MemoryIndex));
    if (bBurnIn) {
        if (ui.p)
            ui.p->SetHeading(LoadResString(IDS_STRESS_HEADING));
    } else {
        ui.Step(100, LoadResString(IDS_COMPLETED));
    }
    CBenchmark::SystemIndex = float(double(CBenchmark::MemoryIndex + CBenchmark::IntegerIndex) * 0.5);
    AppLogNotice(L"  Overall Device Index = %.2f", double(CBenchmark::SystemIndex));

    if (bBurnIn) {
        CBenchmark::pfnPause(sz.dwPauseMs);
        AppLogNotice(L"  Starting burn-in test...");
        for (int r = 0; r < CBenchmark::BURN_IN_ROUNDS; ++r) {
            ui.Step(20 + 8 * r, FormatText(LoadResString(IDS_BURN_IN_STEP).c_str(), r, CBenchmark::BURN_IN_ROUNDS - 1));
            CBenchmark::DhrystoneBenchmark(sz.nDhrystoneIterations);
            CBenchmark::MemoryIndexBenchmark(sz.nMemoryDivisor);
        }
        AppLogNotice(L"  Burn-in test complete...");
        ui.Step(100, LoadResString(IDS_COMPLETED));
    }
    if (ui.p)
        ui.p->Close();
    corvanta::EndWaitCursor();
    // The switch away after a test is never vouched for by an earlier count.
    SettingsStore::SetProfileDWORD(L"LastSettingIsStable", 0);
    return CBenchmark::SystemIndex;
}

// ---------------------------------------------------------------------------
// Automatic configuration

namespace {

// The full PXA25x table the walk tests; its size.
int BuildAutoConfigTable()
{
    CXScaleCtrl::ClearCandidates();
    return CXScaleCtrl::BuildCandidateList(CXScaleCtrl::FULL_TABLE_CODE);
}

void EndAutoConfigure()
{
    SettingsStore::SetProfileDWORD(L"AutoCfgSpeeds", 0);
    SettingsStore::SetProfileDWORD(L"AutoCfgSpdIndex", 0);
    SettingsStore::SetProfileDWORD(L"AutoCfgSpdDirty", 0);
}

}  // namespace

void CCorvanta::StartSpeedAutoConfigure()
{
    int nEntries = CConfig::PlatformType == PLATFORM_PXA25X ? BuildAutoConfigTable() : 0;
    SettingsStore::SetProfileDWORD(L"AutoCfgSpdEntries", DWORD(nEntries));
    AppLogNotice(L"CCorvanta::StartSpeedAutoConfigure(), %d combinations...", nEntries);
    SettingsStore::SetProfileDWORD(L"AutoCfgSpeeds", 1);
    SettingsStore::SetProfileDWORD(L"AutoCfgSpdIndex", 1);
    SettingsStore::SetProfileDWORD(L"AutoCfgSpdDirty", 0);
    SpeedAutoTest();
    AppLogNotice(L"CCorvanta::StartSpeedAutoConfigure() complete...");
    EndAutoConfigure();
}

void CCorvanta::SpeedAutoTest()
{
    DWORD dwOn = 0;
    if (!SettingsStore::QueryProfileDWORD(dwOn, L"AutoCfgSpeeds") || !dwOn || CConfig::PlatformType != PLATFORM_PXA25X)
        return;
    const int nCount = BuildAutoConfigTable();
    DWORD dwDirty = 0, dwEntries = 0, dwIndex = 0;
    SettingsStore::QueryProfileDWORD(dwDirty, L"AutoCfgSpdDirty");
    SettingsStore::QueryProfileDWORD(dwEntries, L"AutoCfgSpdEntries");
    SettingsStore::QueryProfileDWORD(dwIndex, L"AutoCfgSpdIndex");
    // The table rebuilt now may be shorter than the one the walk began with.
    int e = int(dwEntries) < nCount ? int(dwEntries) : nCount;
    int i = int(dwIndex) < 1 ? 1 : int(dwIndex);
    if (dwDirty == 1) {
        AppLogErr(L"CCorvanta::SpeedAutoTest() failed on setting %d/%d last time, skipping to setting %d...", i, e,
                  i + 1);
        DWORD dwSetting = 0;
        std::wstring key;
        if (CConfig::Driver().GetCandidate(i, dwSetting))
            key = CConfig::Driver().GetSpeedKey(dwSetting);
        std::wstring text = FormatText(LoadResString(IDS_AUTOCONFIG_STEP_FAILED).c_str(), i, e, key.c_str(), i + 1);
        if (EngineMessage(0, LoadResString(IDS_WARNING_CAPTION), text, MB_YESNO | MB_ICONWARNING) != IDYES) {
            EndAutoConfigure();
            return;
        }
        AppLogNotice(L"CCorvanta::SpeedAutoTest() resuming from setting %d...", i + 1);
        ++i;
        SettingsStore::SetProfileDWORD(L"AutoCfgSpdIndex", DWORD(i));
    }
    for (; i <= e; ++i) {
        AppLogNotice(L"CCorvanta::SpeedAutoTest() testing combination %d...", i);
        SettingsStore::SetProfileDWORD(L"AutoCfgSpdDirty", 1);
        CConfig::Driver().TestSpeedByIndex(i);
        SettingsStore::SetProfileDWORD(L"AutoCfgSpdDirty", 0);
        SettingsStore::SetProfileDWORD(L"AutoCfgSpdIndex", DWORD(i + 1));
    }
    EndAutoConfigure();
}

// ---------------------------------------------------------------------------
// Crash markers around the run

void CCorvanta::MarkRunning() { SettingsStore::SetProfileDWORD(L"CleanShutdown", 1); }

void CCorvanta::MarkCleanExit()
{
    SettingsStore::SetProfileDWORD(L"LastSettingIsStable", 1);
    SettingsStore::SetProfileDWORD(L"CleanShutdown", 0);
}

BOOL CCorvanta::CheckCleanShutdown()
{
    DWORD dw = 0;
    if (!SettingsStore::QueryProfileDWORD(dw, L"CleanShutdown") || dw == 0) {
        g_bLastShutdownClean = TRUE;
        AppLogNotice(L"Last shutdown was clean, proceeding...");
        return FALSE;
    }
    g_bLastShutdownClean = FALSE;
    if (CConfig::DisableAutoSafeMode) {
        AppLogErr(L"WARNING! Last shutdown wasn't clean. Auto safe mode is disabled, skipping entering safe mode...");
        return FALSE;
    }
    AppLogErr(L"WARNING! Last shutdown wasn't clean. Entering safe mode...");
    SettingsStore::SetProfileDWORD(L"EnableAppSS", 0);
    SettingsStore::SetProfileDWORD(L"EnableScale", 0);
    SettingsStore::SetProfileDWORD(L"LastSettingIsStable", 0);
    CConfig::EnableAppSS = 0;
    CConfig::EnableScale = 0;
    CScale::ScalingOn = FALSE;
    CScale::ScaleSI = 0;
    CSpeedState::LastSpeedDrive = 0;
    EnableAppSpeeds(FALSE);
    StickyOn = FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Load meter and power status

void CCorvanta::StartLoadMeter()
{
    CConfig::ApplySpecificDeviceConfig();
    StopLoadMeter();
    if (!CConfig::IdleTimeSupported || CConfig::Tuning.dwDisableBuiltInScaling) {
        CeSetThreadPriority(GetCurrentThread(), 4);
        InterlockedExchange(&g_lStopProbe, 0);
        ProbeThread = CreateThread(nullptr, 0, LoadProbeThreadProc, nullptr, 0, nullptr);
        if (ProbeThread)
            CeSetThreadPriority(ProbeThread, 255);
        LastProbeUserTime = 0;
    }
}

void CCorvanta::StopLoadMeter()
{
    if (ProbeThread) {
        InterlockedExchange(&g_lStopProbe, 1);
        WaitForSingleObject(ProbeThread, INFINITE);
        CloseHandle(ProbeThread);
        ProbeThread = nullptr;
    }
}

WORD CCorvanta::SampleCPULoad()
{
    WORD wLoad = 0;
    if (ProbeThread) {
        FILETIME c, e, k, u;
        GetThreadTimes(ProbeThread, &c, &e, &k, &u);
        ULONGLONG user = (ULONGLONG(u.dwHighDateTime) << 32) | u.dwLowDateTime;
        DWORD d = (DWORD(user) - DWORD(LastProbeUserTime)) / 10000;
        if (d > 1000)
            d = 1000;
        wLoad = WORD(100 - d / 10);
        LastProbeUserTime = user;
    } else {
        if (LastTickCount != 0) {
            DWORD dwTick = pfnGetTickCount();
            DWORD dwIdle = pfnGetIdleTime();
            if (dwTick != LastTickCount) {
                DWORD idlePct = (dwIdle - LastIdleTime) * 100 / (dwTick - LastTickCount);
                wLoad = idlePct <= 100 ? WORD(100 - idlePct) : 0;
            }
        }
        LastIdleTime = pfnGetIdleTime();
        LastTickCount = pfnGetTickCount();
    }
    CurrentLoad = wLoad;
    RawHistory[0] = BYTE(wLoad);
    memmove(RawHistory + 1, RawHistory, RAW_HISTORY - 1);
    // The average is folded here once per sample; scaling and the status lines read it.
    SmoothedLoad = CScale::Fold(wLoad);
    SmoothHistory[0] = BYTE(SmoothedLoad);
    memmove(SmoothHistory + 1, SmoothHistory, SMOOTH_HISTORY - 1);
    return wLoad;
}

BOOL CCorvanta::ReadPowerStatus()
{
    PowerStatusValid = GetSystemPowerStatusEx2(reinterpret_cast<PSYSTEM_POWER_STATUS_EX2>(PowerStatus),
                                               sizeof(PowerStatus), FALSE) != 0;
    return PowerStatusValid;
}

BOOL CCorvanta::UpdateACLineStatus()
{
    OnAC = !(PowerStatusValid && PowerStatus[0] != 1);
    return OnAC;
}

int CCorvanta::UpdateBatteryLevel()
{
    if (PowerStatusValid && PowerStatus[2] != 255)
        BatteryLevel = PowerStatus[2] > 100 ? 100 : PowerStatus[2];
    else
        BatteryLevel = -1;
    return BatteryLevel;
}

// ---------------------------------------------------------------------------
// Edition check and wait cursor

namespace {
int g_nWaitNesting = 0;
HCURSOR g_hCursorBeforeWait = nullptr;

LPCWSTR EditionOf(int v)
{
    if (v >= 502)
        return L"Windows Mobile 6";
    if (v >= 500)
        return L"Windows Mobile 5";
    if (v >= 420)
        return L"Windows Mobile 2003 Second Edition";
    if (v >= 400)
        return L"Windows Mobile 2003";
    if (v >= 300)
        return L"Pocket PC 2002";
    if (v >= 211)
        return L"Windows CE 2.11";
    return L"";
}
}  // namespace

void BeginWaitCursor()
{
    if (g_nWaitNesting++ == 0)
        g_hCursorBeforeWait = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void EndWaitCursor()
{
    if (g_nWaitNesting == 0)
        return;
    if (--g_nWaitNesting == 0)
        SetCursor(g_hCursorBeforeWait);
}

void CCorvanta::VerifyBuildVersion()
{
    AppLogTrace(L"CCorvanta::VerifyBuildVersion()...");
    DWORD dwMajor, dwMinor, dwBuild;
    CString strSP;
    ::CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strSP);
    int v = int(dwMajor * 100 + dwMinor);
    LPCWSTR pszBuild = L"Windows Mobile 6";
    if (v < 502) {
        LPCWSTR pszDevice = EditionOf(v);
        AppLogWarn(L"  Warning, incompatible software version '%s', need the '%s' version...", pszBuild, pszDevice);
        std::wstring text = FormatText(LoadResString(IDS_WRONG_BUILD).c_str(), GetProductName(), pszBuild,
                                       GetProductWebAddress(), pszDevice, GetProductName());
        EngineMessage(33, LoadResString(IDS_WRONG_BUILD_TITLE),
                      LoadResString(IDS_WRONG_BUILD_SUBTITLE) + L"\r\n" + text, MB_OK | MB_ICONWARNING);
    }
    AppLogTrace(L"CCorvanta::VerifyBuildVersion()");
}

}  // namespace corvanta
