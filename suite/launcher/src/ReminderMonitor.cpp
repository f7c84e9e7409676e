#include "ReminderMonitor.h"

#include "LauncherShared.h"

#include "ce/notify.h"

#include <algorithm>
#include <string>

namespace {

const wchar_t kRemindersKey[] = L"ControlPanel\\Notifications\\Reminders";
const wchar_t kFallbackSound[] = L"\\Windows\\Alarm1";
const DWORD kLoopMs = 5000, kPauseMs = 500;

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip: " + text + L"\n").c_str()); }

class CLock {
public:
    explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CLock() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION& m_cs;
};

LONGLONG ToMs(const SYSTEMTIME& st)
{
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft))
        return 0;
    return (LONGLONG)((((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 10000);
}

std::vector<DWORD> NotificationHandles()
{
    DWORD count = 0;
    if (!CeGetUserNotificationHandles(nullptr, 0, &count) || count == 0)
        return {};
    std::vector<HANDLE> handles(count);
    if (!CeGetUserNotificationHandles(handles.data(), count, &count))
        return {};
    std::vector<DWORD> out;
    for (DWORD i = 0; i < count && i < handles.size(); ++i)
        out.push_back((DWORD)(UINT_PTR)handles[i]);
    return out;
}

// One notification's buffer; empty when it cannot be read.
std::vector<BYTE> ReadNotification(DWORD handle)
{
    DWORD needed = 0;
    CeGetUserNotification((HANDLE)(UINT_PTR)handle, 0, &needed, nullptr);
    if (!needed)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!CeGetUserNotification((HANDLE)(UINT_PTR)handle, needed, &needed, buffer.data()))
        return {};
    return buffer;
}

}  // namespace

CReminderMonitor::CReminderMonitor()
{
    InitializeCriticalSection(&m_lock);
    lstrcpyW(m_szSound, L"Alarm1");
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRemindersKey, 0, KEY_READ | KEY_SET_VALUE, &m_hKey) != ERROR_SUCCESS)
        m_hKey = nullptr;
}

CReminderMonitor::~CReminderMonitor()
{
    // The item stops the thread before the library unloads; here, under the
    // loader's lock, it can only be asked to stop, never waited for or killed.
    if (m_hStop)
        SetEvent(m_hStop);
    if (m_hThread)
        CloseHandle(m_hThread);
    if (m_hStop)
        CloseHandle(m_hStop);
    if (m_hKey)
        RegCloseKey(m_hKey);
    DeleteCriticalSection(&m_lock);
}

void CReminderMonitor::Start()
{
    if (m_hThread)
        return;
    if (!m_hKey &&
        RegOpenKeyExW(HKEY_CURRENT_USER, kRemindersKey, 0, KEY_READ | KEY_SET_VALUE, &m_hKey) != ERROR_SUCCESS)
        m_hKey = nullptr;
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hThread) {
        Log(L"the reminder sound thread could not be started");
        CloseHandle(m_hStop);
        m_hStop = nullptr;
        return;
    }
    SetThreadPriority(m_hThread, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(m_hThread);
}

void CReminderMonitor::Shutdown()
{
    StopAll();
    if (!m_hThread)
        return;
    SetEvent(m_hStop);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    CloseHandle(m_hStop);
    m_hThread = m_hStop = nullptr;
}

DWORD WINAPI CReminderMonitor::ThreadProc(void* param)
{
    ((CReminderMonitor*)param)->ThreadLoop();
    return 0;
}

void CReminderMonitor::ThreadLoop()
{
    do {
        Poll();
        BOOL reload, ring;
        {
            CLock lock(m_lock);
            reload = m_bReloadRequest;
        }
        if (reload) {
            Reload();
            CLock lock(m_lock);
            m_bReloadRequest = FALSE;
        }
        {
            CLock lock(m_lock);
            ring = m_bRingRequest;
        }
        if (ring)
            RingNow();
    } while (WaitForSingleObject(m_hStop, kLoopMs) == WAIT_TIMEOUT);
}

int CReminderMonitor::SetSystemReminderSound(int on)
{
    DWORD options = 0, type = 0, size = sizeof(options);
    if (!m_hKey || RegQueryValueExW(m_hKey, L"Options", nullptr, &type, (BYTE*)&options, &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    options = on ? (options | 1) : (options & ~1u);
    return RegSetValueExW(m_hKey, L"Options", 0, REG_DWORD, (const BYTE*)&options, sizeof(options)) == ERROR_SUCCESS;
}

void CReminderMonitor::Reload()
{
    std::vector<DWORD> handles = NotificationHandles();
    if (handles.empty())
        return;
    {
        CLock lock(m_lock);
        for (size_t i = 0; i < m_entries.size();) {
            if (std::find(handles.begin(), handles.end(), m_entries[i].handle) != handles.end()) {
                ++i;
                continue;
            }
            if (m_entries[i].slot >= 0)
                StopSlotTimers(m_entries[i].slot);
            m_entries.erase(m_entries.begin() + i);
        }
    }
    for (DWORD handle : handles) {
        std::vector<BYTE> buffer = ReadNotification(handle);
        if (buffer.empty())
            continue;
        auto* info = (const CE_NOTIFICATION_INFO_HEADER*)buffer.data();
        const CE_NOTIFICATION_TRIGGER* trigger = info->pcent;
        if (!trigger || !info->pceun || !(info->pceun->ActionFlags & PUN_SOUND) || !trigger->lpszApplication ||
            !trigger->lpszApplication[0])
            continue;
        DWORD kind = 0;
        if (!_wcsicmp(trigger->lpszApplication, L"TASKS.EXE"))
            kind = 1;
        else if (!_wcsicmp(trigger->lpszApplication, L"Windows\\Clock.exe"))
            kind = 2;
        // The device keeps trigger times in its local time already.
        CLock lock(m_lock);
        AddOrUpdate(trigger->stStartTime, kind, handle, info->dwStatus);
    }
}

int CReminderMonitor::AddOrUpdate(const SYSTEMTIME& start, DWORD kind, DWORD handle, DWORD status)
{
    if (m_entries.size() >= kMaxEntries || start.wYear == 0 || handle == 0)
        return 0;
    LONGLONG at = ToMs(start);
    size_t insert = m_entries.size();
    ReminderEntry* existing = nullptr;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        LONGLONG other = ToMs(m_entries[i].start);
        if (other == at) {
            existing = &m_entries[i];
            break;
        }
        if (other > at && insert == m_entries.size())
            insert = i;
    }
    if (!existing)
        for (ReminderEntry& e : m_entries)
            if (e.handle == handle)
                existing = &e;
    if (!existing) {
        ReminderEntry e = {handle, kind, start, FALSE, -1, status};
        m_entries.insert(m_entries.begin() + insert, e);
        return 1;
    }
    if (existing->status != status) {
        if (status) {
            Ring(*existing);
        } else {
            existing->fired = FALSE;
            if (existing->slot >= 0)
                StopSlotTimers(existing->slot);
            existing->slot = -1;
        }
    }
    existing->status = status;
    return 1;
}

void CReminderMonitor::ArmMinuteTimer(HWND hwnd)
{
    if (!hwnd)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetTimer(hwnd, kMinuteTimer, 70000 - 1000 * now.wSecond - now.wMilliseconds, nullptr);
}

void CReminderMonitor::Poll()
{
    if (!LauncherShared().m_settings.GetReminderOptions().on)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    LONGLONG nowMs = ToMs(now);
    CLock lock(m_lock);
    for (ReminderEntry& e : m_entries) {
        if (nowMs - ToMs(e.start) < 0)
            break;
        if (!e.fired)
            Fire(e);
    }
    GetLocalTime(&now);
    if (now.wMinute != m_lastPoll.wMinute || now.wHour != m_lastPoll.wHour || now.wDay != m_lastPoll.wDay)
        m_bReloadRequest = TRUE;
    m_lastPoll = now;
}

void CReminderMonitor::Fire(ReminderEntry& e)
{
    e.fired = TRUE;
    for (int slot = 0; slot < kSlots && e.slot < 0; ++slot) {
        bool held = false;
        for (const ReminderEntry& other : m_entries)
            held = held || other.slot == slot;
        if (!held)
            e.slot = slot;
    }
    Ring(e);
    if (e.slot >= 0 && LauncherShared().m_settings.GetReminderOptions().repeatInterval &&
        LauncherShared().m_hItemWindow)
        StartSlotTimers(e.slot);
}

void CReminderMonitor::Ring(const ReminderEntry& e)
{
    std::vector<BYTE> buffer = ReadNotification(e.handle);
    if (!buffer.empty() && ((const CE_NOTIFICATION_INFO_HEADER*)buffer.data())->dwStatus == 0)
        return;
    ReminderOptions options = LauncherShared().m_settings.GetReminderOptions();
    std::wstring sound;
    switch (e.kind) {
    case 0:
        sound = options.soundOrdinary;
        break;
    case 1:
        sound = options.soundTask;
        break;
    case 2:
        sound = options.soundAlarm;
        break;
    default:
        sound = kFallbackSound;
        break;
    }
    // A bare name is one of the device's sounds in \Windows.
    if (sound.find(L'\\') == std::wstring::npos)
        sound = L"\\Windows\\" + sound;
    sound += L".wav";
    lstrcpynW(m_szSound, sound.c_str(), ARRAYSIZE(m_szSound));
    m_dwRinging = e.handle;
    m_bRingRequest = TRUE;
}

bool CReminderMonitor::Dismissed()
{
    DWORD ringing;
    {
        CLock lock(m_lock);
        ringing = m_dwRinging;
    }
    if (!ringing)
        return false;
    std::vector<DWORD> handles = NotificationHandles();
    return !handles.empty() && std::find(handles.begin(), handles.end(), ringing) == handles.end();
}

DWORD CReminderMonitor::PlayOnce(const wchar_t* path)
{
    DWORD before = GetTickCount();
    sndPlaySoundW(path, 0);
    DWORD took = GetTickCount() - before;
    // The file's own length where it can be read: a busy device must not
    // change how the volume rises.
    DWORD length = ce::WavDurationMs(ce::ToHostPath(path).c_str());
    return length ? length : took;
}

void CReminderMonitor::RingNow()
{
    wchar_t path[ARRAYSIZE(m_szSound)];
    {
        CLock lock(m_lock);
        if (!m_bRingRequest)
            return;
        lstrcpyW(path, m_szSound);
    }
    ReminderOptions options = LauncherShared().m_settings.GetReminderOptions();
    DWORD t0 = GetTickCount();
    DWORD volume = 0;
    bool volumeRead = waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR;
    if (!volumeRead)
        volume = (DWORD)-1;
    auto stopped = [&] { return m_hStop && WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0; };
    auto pause = [&] {
        return m_hStop ? WaitForSingleObject(m_hStop, kPauseMs) == WAIT_OBJECT_0 : (Sleep(kPauseMs), false);
    };
    if (volume != 0 || options.whenMuted) {
        if (options.volumeMode == 1)
            waveOutSetVolume(nullptr, kVolumeNormal);
        else if (options.volumeMode == 2)
            waveOutSetVolume(nullptr, kVolumeLoud);
        else if (options.volumeMode == 3)
            waveOutSetVolume(nullptr, kVolumeRiseStart);
        DWORD d = PlayOnce(path) + kPauseMs;
        bool end = pause();
        int level = 0, step = 0;
        if (options.volumeMode == 3 && d) {
            int plays = (int)((DWORD)options.playTime * 1000 / d);
            step = plays ? 223 / plays : 0;
            level = 255 - plays * step;
            waveOutSetVolume(nullptr, (DWORD)level * 257);
        }
        while (!end && GetTickCount() - t0 < (DWORD)options.playTime * 1000 && !Dismissed() && !stopped()) {
            if (options.volumeMode == 3) {
                level = std::min(255, level + step);
                waveOutSetVolume(nullptr, (DWORD)level * 257);
            }
            PlayOnce(path);
            end = pause();
        }
        // Put back only what the ring changed.
        if (volumeRead && options.volumeMode >= 1 && options.volumeMode <= 3)
            waveOutSetVolume(nullptr, volume);
    }
    CLock lock(m_lock);
    m_bRingRequest = FALSE;
    m_dwRinging = 0;
}

void CReminderMonitor::StartSlotTimers(int slot)
{
    HWND item = LauncherShared().m_hItemWindow;
    if (!item)
        return;
    if (GetWindowThreadProcessId(item, nullptr) == GetCurrentThreadId())
        OnSlotTimers(item, slot, TRUE);
    else
        PostMessageW(item, WM_REMINDER_SLOT_TIMERS, (WPARAM)slot, 1);
}

void CReminderMonitor::StopSlotTimers(int slot)
{
    HWND item = LauncherShared().m_hItemWindow;
    if (!item)
        return;
    if (GetWindowThreadProcessId(item, nullptr) == GetCurrentThreadId())
        OnSlotTimers(item, slot, FALSE);
    else
        PostMessageW(item, WM_REMINDER_SLOT_TIMERS, (WPARAM)slot, 0);
}

void CReminderMonitor::OnSlotTimers(HWND hwnd, int slot, BOOL start)
{
    if (slot < 0 || slot >= kSlots)
        return;
    if (!start) {
        KillTimer(hwnd, kFirstRepeatTimer + slot);
        KillTimer(hwnd, kFirstEndTimer + slot);
        return;
    }
    ReminderOptions options = LauncherShared().m_settings.GetReminderOptions();
    if (!options.repeatInterval)
        return;
    SetTimer(hwnd, kFirstRepeatTimer + slot, (UINT)options.repeatInterval * 60000, nullptr);
    SetTimer(hwnd, kFirstEndTimer + slot, (UINT)options.giveUpTime * 60000, nullptr);
}

void CReminderMonitor::OnRepeatTimer(int slot)
{
    if (!LauncherShared().m_settings.GetReminderOptions().on)
        return;
    CLock lock(m_lock);
    for (const ReminderEntry& e : m_entries)
        if (e.slot == slot) {
            Ring(e);
            break;
        }
}

void CReminderMonitor::OnEndTimer(int slot) { StopSlotTimers(slot); }

void CReminderMonitor::StopAll()
{
    HWND item = LauncherShared().m_hItemWindow;
    CLock lock(m_lock);
    m_bRingRequest = FALSE;
    if (item)
        KillTimer(item, kMinuteTimer);
    for (const ReminderEntry& e : m_entries)
        if (e.slot >= 0)
            StopSlotTimers(e.slot);
}

std::vector<ReminderEntry> CReminderMonitor::Entries()
{
    CLock lock(m_lock);
    return m_entries;
}
