// Power status and idle time from the device profile; priorities recorded per
// thread, because the host's scheduler levels cannot be asserted.
#include "ce/power.h"

#include "ce/device.h"

#include <map>
#include <string>

namespace ce {
namespace power {

namespace {

struct State {
    bool loaded = false;
    IdleMode mode = IdleMode::Host;
    std::vector<int> series;
    size_t next = 0;
    DWORD lastTick = 0;
    bool started = false;
    double idle = 0;
    SYSTEM_POWER_STATUS_EX2 status = {};
    std::map<DWORD, int> priorities;
    CRITICAL_SECTION lock;
    State() { InitializeCriticalSection(&lock); }
};

State& S()
{
    static State s;
    return s;
}

struct Guard {
    Guard() { EnterCriticalSection(&S().lock); }
    ~Guard() { LeaveCriticalSection(&S().lock); }
};

int ProfileInt(const std::wstring& path, const wchar_t* section, const wchar_t* key, int def)
{
    return path.empty() ? def : int(GetPrivateProfileIntW(section, key, def, path.c_str()));
}

std::vector<int> ParseSeries(const std::wstring& text)
{
    std::vector<int> out;
    const wchar_t* p = text.c_str();
    while (*p) {
        wchar_t* end = nullptr;
        long v = wcstol(p, &end, 10);
        if (end == p)
            break;
        out.push_back(int(v < 0 ? 0 : (v > 100 ? 100 : v)));
        p = end;
        while (*p == L',' || *p == L' ')
            ++p;
    }
    return out;
}

void Load()
{
    State& s = S();
    std::wstring dir = DeviceDir();
    std::wstring path = dir.empty() ? std::wstring() : dir + L"profile.ini";
    wchar_t buf[1024] = L"";
    if (!path.empty())
        GetPrivateProfileStringW(L"idle", L"Mode", L"host", buf, 1024, path.c_str());
    std::wstring mode = buf;
    s.mode = _wcsicmp(mode.c_str(), L"series") == 0        ? IdleMode::Series
             : _wcsicmp(mode.c_str(), L"unsupported") == 0 ? IdleMode::Unsupported
                                                           : IdleMode::Host;
    buf[0] = 0;
    if (!path.empty())
        GetPrivateProfileStringW(L"idle", L"Series", L"", buf, 1024, path.c_str());
    s.series = ParseSeries(buf);
    s.next = 0;
    s.started = false;
    s.idle = 0;

    SYSTEM_POWER_STATUS_EX2 st = {};
    st.ACLineStatus = BYTE(ProfileInt(path, L"power", L"ACLineStatus", 1));
    st.BatteryFlag = BYTE(ProfileInt(path, L"power", L"BatteryFlag", 8));
    st.BatteryLifePercent = BYTE(ProfileInt(path, L"power", L"BatteryLifePercent", 100));
    st.BatteryLifeTime = 0xFFFFFFFF;
    st.BatteryFullLifeTime = 0xFFFFFFFF;
    st.BackupBatteryFlag = 1;
    st.BackupBatteryLifePercent = 100;
    st.BackupBatteryLifeTime = 0xFFFFFFFF;
    st.BackupBatteryFullLifeTime = 0xFFFFFFFF;
    st.BatteryVoltage = DWORD(ProfileInt(path, L"power", L"BatteryVoltage", 4100));
    st.BatteryCurrent = DWORD(ProfileInt(path, L"power", L"BatteryCurrent", 0));
    st.BatteryAverageCurrent = st.BatteryCurrent;
    st.BatteryTemperature = DWORD(ProfileInt(path, L"power", L"BatteryTemperature", 250));
    st.BackupBatteryVoltage = 3000;
    st.BatteryChemistry = BYTE(ProfileInt(path, L"power", L"BatteryChemistry", 4));
    s.status = st;
    s.loaded = true;
}

void EnsureLoaded()
{
    if (!S().loaded)
        Load();
}

double HostIdleMs()
{
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user))
        return 0;
    ULONGLONG v = (ULONGLONG(idle.dwHighDateTime) << 32) | idle.dwLowDateTime;
    // The host counts every core; the device has one.
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    DWORD cores = si.dwNumberOfProcessors ? si.dwNumberOfProcessors : 1;
    return double(v) / 10000.0 / cores;
}

}  // namespace

void SetIdleMode(IdleMode mode)
{
    Guard g;
    EnsureLoaded();
    S().mode = mode;
}

void SetIdleSeries(const std::vector<int>& idlePercent)
{
    Guard g;
    EnsureLoaded();
    State& s = S();
    s.mode = IdleMode::Series;
    s.series = idlePercent;
    s.next = 0;
}

IdleMode GetIdleMode()
{
    Guard g;
    EnsureLoaded();
    return S().mode;
}

void SetPowerStatus(const SYSTEM_POWER_STATUS_EX2& status)
{
    Guard g;
    EnsureLoaded();
    S().status = status;
}

void Reset()
{
    Guard g;
    Load();
    S().priorities.clear();
}

}  // namespace power
}  // namespace ce

using namespace ce::power;

extern "C" DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD len, BOOL)
{
    Guard g;
    EnsureLoaded();
    if (!status || len == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD n = len < sizeof(SYSTEM_POWER_STATUS_EX2) ? len : DWORD(sizeof(SYSTEM_POWER_STATUS_EX2));
    memcpy(status, &S().status, n);
    return n;
}

extern "C" DWORD GetIdleTime(void)
{
    Guard g;
    EnsureLoaded();
    State& s = S();
    switch (s.mode) {
    case IdleMode::Unsupported:
        return 0xFFFFFFFF;
    case IdleMode::Host:
        return DWORD(ULONGLONG(HostIdleMs()));
    case IdleMode::Series:
        break;
    }
    DWORD now = GetTickCount();
    if (s.started && !s.series.empty()) {
        size_t i = s.next < s.series.size() ? s.next : s.series.size() - 1;
        s.idle += double(now - s.lastTick) * s.series[i] / 100.0;
        ++s.next;
    }
    s.started = true;
    s.lastTick = now;
    return DWORD(ULONGLONG(s.idle));
}

extern "C" BOOL CeSetThreadPriority(HANDLE thread, int priority)
{
    if (priority < 0 || priority > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // 248-255 are the classic levels 0-7; everything above them is real time.
    static const int classic[8] = {
        THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_BELOW_NORMAL,  THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_IDLE};
    int win = priority >= 248 ? classic[priority - 248] : THREAD_PRIORITY_TIME_CRITICAL;
    DWORD id = GetThreadId(thread);
    if (!id) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SetThreadPriority(thread, win);  // Wine may refuse real-time levels; the record is what counts
    Guard g;
    S().priorities[id] = priority;
    return TRUE;
}

extern "C" int CeGetThreadPriority(HANDLE thread)
{
    DWORD id = GetThreadId(thread);
    Guard g;
    auto it = S().priorities.find(id);
    if (it != S().priorities.end())
        return it->second;
    int win = GetThreadPriority(thread);
    if (win == THREAD_PRIORITY_ERROR_RETURN)
        return THREAD_PRIORITY_ERROR_RETURN;
    switch (win) {
    case THREAD_PRIORITY_TIME_CRITICAL:
        return 248;
    case THREAD_PRIORITY_HIGHEST:
        return 249;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return 250;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 252;
    case THREAD_PRIORITY_LOWEST:
        return 253;
    case THREAD_PRIORITY_IDLE:
        return 255;
    default:
        return 251;
    }
}
