// CReminderMonitor: takes over the sound of the device's reminders. Once a
// minute it reloads the notifications; a due reminder the device signalled
// is rung by a thread of its own with the sound of its kind, for the ring
// time, at the chosen or a rising volume, and again every "NT2" minutes until
// "NT3" minutes passed. The device's volume is put back after every ring.
#pragma once

#include <ceplatform.h>

#include <vector>

// Posted to the item window by the sound thread: window timers belong to the
// window's own thread. wParam the slot, lParam 1 to start its timers, 0 to stop them.
#define WM_REMINDER_SLOT_TIMERS (WM_APP + 0x219)

struct ReminderEntry {
    DWORD handle;
    DWORD kind;  // 0 calendar and others, 1 task, 2 alarm
    SYSTEMTIME start;
    BOOL fired;
    int slot;  // -1 none, else 0-255
    DWORD status;
};

class CReminderMonitor {
public:
    static const UINT_PTR kMinuteTimer = 103;
    static const UINT_PTR kFirstRepeatTimer = 2000, kFirstEndTimer = 3000;
    static const DWORD kMaxEntries = 1024;
    static const int kSlots = 256;
    // Volumes of "NV" 1, 2 and the start of the rising volume of 3.
    static const DWORD kVolumeNormal = 0x5050, kVolumeLoud = 0xFFFF, kVolumeRiseStart = 0x2020;

    CReminderMonitor();
    virtual ~CReminderMonitor();
    CReminderMonitor(const CReminderMonitor&) = delete;
    CReminderMonitor& operator=(const CReminderMonitor&) = delete;

    // The sound thread; started by the item once it runs, never while the
    // library loads.
    void Start();
    // Stops the thread through its stop event and waits for it: a ring in
    // progress ends after its current play and the volume is put back.
    void Shutdown();
    bool Running() const { return m_hThread != nullptr; }

    int SetSystemReminderSound(int on);
    void Reload();
    void ArmMinuteTimer(HWND hwnd);
    void Poll();
    void OnRepeatTimer(int slot);
    void OnEndTimer(int slot);
    void StopAll();
    // The item window's side of WM_REMINDER_SLOT_TIMERS.
    void OnSlotTimers(HWND hwnd, int slot, BOOL start);

    std::vector<ReminderEntry> Entries();
    // The requested ring as the sound thread plays it; nothing without a request.
    void RingNow();

private:
    static DWORD WINAPI ThreadProc(void* param);
    void ThreadLoop();
    int AddOrUpdate(const SYSTEMTIME& start, DWORD kind, DWORD handle, DWORD status);
    void Fire(ReminderEntry& e);
    void Ring(const ReminderEntry& e);
    void StopSlotTimers(int slot);
    void StartSlotTimers(int slot);
    bool Dismissed();
    // Plays the shared sound path once; how long it lasted in ms.
    DWORD PlayOnce(const wchar_t* path);

    CRITICAL_SECTION m_lock;
    std::vector<ReminderEntry> m_entries;
    HKEY m_hKey = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
    SYSTEMTIME m_lastPoll = {};
    // Shared with the sound thread, under the lock.
    wchar_t m_szSound[MAX_PATH + 8];
    BOOL m_bRingRequest = FALSE;
    DWORD m_dwRinging = 0;
    BOOL m_bReloadRequest = FALSE;
};
