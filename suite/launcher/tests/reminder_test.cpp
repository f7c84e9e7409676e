// The reminder monitor against the device's notification queue, its
// recorded sounds and its wave volume: which reminders ring, how the volume
// rises through the plays and comes back, dismissing, repeating, and a sound
// thread that stops when asked.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "ReminderMonitor.h"

#include "ce/clock.h"
#include "ce/notify.h"

#include "testkit/events.h"
#include "testkit/pump.h"
#include "testkit/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

CReminderMonitor* g_monitor = nullptr;

// The item window's side: the sound thread's timer requests.
LRESULT CALLBACK ItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_REMINDER_SLOT_TIMERS && g_monitor)
        g_monitor->OnSlotTimers(hwnd, (int)wParam, (BOOL)lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void SetOption(const wchar_t* name, DWORD value)
{
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
}

void SetText(const wchar_t* name, const wchar_t* text)
{
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)((wcslen(text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// A timed reminder of the application, due minutesAgo minutes before now on the device's clock.
HANDLE SeedReminder(const wchar_t* application, int minutesAgo, DWORD flags = PUN_SOUND | PUN_DIALOG)
{
    SYSTEMTIME now;
    ce_GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) - (ULONGLONG)minutesAgo * 600000000ULL;
    ft.dwLowDateTime = (DWORD)t;
    ft.dwHighDateTime = (DWORD)(t >> 32);
    CE_NOTIFICATION_TRIGGER trigger = {sizeof(trigger), CNT_TIME, 0, (WCHAR*)application, (WCHAR*)L""};
    FileTimeToSystemTime(&ft, &trigger.stStartTime);
    trigger.stStartTime.wMilliseconds = 0;
    trigger.stEndTime = trigger.stStartTime;
    CE_USER_NOTIFICATION user = {flags, (WCHAR*)L"Meeting", (WCHAR*)L"Room 4", (WCHAR*)L"", 0, 0};
    return CeSetUserNotificationEx(nullptr, &trigger, &user);
}

std::vector<DWORD> VolumeLines(size_t from)
{
    std::vector<DWORD> values;
    std::vector<std::string> lines = testkit::DeviceEvents("volume set");
    for (size_t i = from; i < lines.size(); ++i)
        values.push_back((DWORD)strtoul(lines[i].c_str() + strlen("volume set\t"), nullptr, 16));
    return values;
}

size_t Plays(const char* file)
{
    size_t n = 0;
    for (const std::string& line : testkit::DeviceEvents("sound"))
        if (line.find(file) != std::string::npos)
            ++n;
    return n;
}

const DWORD kStartVolume = 0x12341234;

class ReminderMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        DeleteFileW((ce::DeviceDir() + L"notifications.dat").c_str());
        for (auto option : {std::make_pair(L"NT", 1), std::make_pair(L"NM", 0), std::make_pair(L"NV", 3),
                            std::make_pair(L"NT1", 10), std::make_pair(L"NT2", 5), std::make_pair(L"NT3", 30)})
            SetOption(option.first, option.second);
        // A one-second tone for calendar reminders, another for tasks.
        SetText(L"NWC", L"Alarm1");
        SetText(L"NWT", L"Alarm2");
        LauncherShared().m_settings.Load();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ItemProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ReminderItem";
        RegisterClassW(&wc);
        m_item = CreateWindowExW(0, L"ReminderItem", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        LauncherShared().m_hItemWindow = m_item;
        ASSERT_EQ(waveOutSetVolume(nullptr, kStartVolume), (MMRESULT)MMSYSERR_NOERROR);
        m_volumeLines = testkit::DeviceEvents("volume set").size();
    }

    void TearDown() override
    {
        g_monitor = nullptr;
        LauncherShared().m_hItemWindow = nullptr;
        DestroyWindow(m_item);
        DeleteFileW((ce::DeviceDir() + L"notifications.dat").c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        LauncherShared().m_settings.Load();
    }

    HWND m_item = nullptr;
    size_t m_volumeLines = 0;
};

}  // namespace

TEST_F(ReminderMonitor, OnlySignalledSoundRemindersAreKeptAndTheirKindFollowsTheProgram)
{
    SeedReminder(L"\\Windows\\calendar.exe", 1);
    SeedReminder(L"TASKS.EXE", 2);
    SeedReminder(L"Windows\\Clock.exe", 3);
    SeedReminder(L"\\Windows\\calendar.exe", -60);     // not yet due
    SeedReminder(L"\\Windows\\mail.exe", 4, PUN_LED);  // no sound
    CReminderMonitor monitor;
    monitor.Reload();
    std::vector<ReminderEntry> entries = monitor.Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Sorted by start: the alarm, the task, the calendar reminder, the one to come.
    EXPECT_EQ(entries[0].kind, 2u);
    EXPECT_EQ(entries[1].kind, 1u);
    EXPECT_EQ(entries[2].kind, 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i].status, (DWORD)CNS_SIGNALLED) << i;
    EXPECT_EQ(entries[3].status, 0u);
}

TEST_F(ReminderMonitor, TheVolumeRisesThroughThePlaysAndIsPutBack)
{
    SeedReminder(L"\\Windows\\calendar.exe", 1);
    CReminderMonitor monitor;
    g_monitor = &monitor;
    monitor.Reload();
    monitor.Poll();
    std::vector<ReminderEntry> entries = monitor.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].fired);
    EXPECT_EQ(entries[0].slot, 0);
    size_t plays = Plays("Alarm1.wav");
    monitor.RingNow();

    // NT1 10 s of a 1 s tone: 6 plays in the ramp, step 223 / 6 = 37.
    std::vector<DWORD> volumes = VolumeLines(m_volumeLines);
    ASSERT_GE(volumes.size(), 4u);
    EXPECT_EQ(volumes[0], 0x2020u);
    EXPECT_EQ(volumes[1], 33u * 257);
    for (size_t i = 2; i + 1 < volumes.size(); ++i)
        EXPECT_EQ(volumes[i], std::min<DWORD>(255, 33 + 37 * (DWORD)(i - 1)) * 257) << i;
    EXPECT_EQ(volumes.back(), kStartVolume);
    DWORD now = 0;
    waveOutGetVolume(nullptr, &now);
    EXPECT_EQ(now, kStartVolume);
    EXPECT_GE(Plays("Alarm1.wav") - plays, 6u);
    // Its repeat timers run on the item window.
    EXPECT_TRUE(KillTimer(m_item, CReminderMonitor::kFirstRepeatTimer + 0));
    EXPECT_TRUE(KillTimer(m_item, CReminderMonitor::kFirstEndTimer + 0));
}

TEST_F(ReminderMonitor, RepeatsWhileSignalledUntilTheEndTimer_AndNotWithRemindersOff)
{
    SetOption(L"NT1", 1);
    SetOption(L"NV", 0);
    LauncherShared().m_settings.Load();
    SeedReminder(L"TASKS.EXE", 1);
    CReminderMonitor monitor;
    g_monitor = &monitor;
    monitor.Reload();
    monitor.Poll();
    monitor.RingNow();
    size_t plays = Plays("Alarm2.wav");
    EXPECT_GE(plays, 1u);
    // The repeat timer rings it again.
    monitor.OnRepeatTimer(0);
    monitor.RingNow();
    EXPECT_GT(Plays("Alarm2.wav"), plays);
    // After NT3 minutes both timers stop.
    monitor.OnEndTimer(0);
    EXPECT_FALSE(KillTimer(m_item, CReminderMonitor::kFirstRepeatTimer + 0));
    EXPECT_FALSE(KillTimer(m_item, CReminderMonitor::kFirstEndTimer + 0));
    // NV 0 leaves the device volume alone.
    EXPECT_EQ(VolumeLines(m_volumeLines), (std::vector<DWORD>{}));
    // With reminders off a repeat no longer rings.
    SetOption(L"NT", 0);
    LauncherShared().m_settings.Load();
    plays = Plays("Alarm2.wav");
    monitor.OnRepeatTimer(0);
    monitor.RingNow();
    EXPECT_EQ(Plays("Alarm2.wav"), plays);
}

TEST_F(ReminderMonitor, TheSoundThreadRingsStopsOnDismissAndEndsWhenAsked)
{
    int threads = testkit::ThreadsOfThisProcess();
    HANDLE reminder = SeedReminder(L"\\Windows\\calendar.exe", 1);
    ASSERT_NE(reminder, nullptr);
    // A later one keeps the queue from going empty, which is no dismissal.
    SeedReminder(L"\\Windows\\calendar.exe", -120);
    size_t plays = Plays("Alarm1.wav");
    CReminderMonitor monitor;
    g_monitor = &monitor;
    monitor.Start();
    ASSERT_TRUE(monitor.Running());
    // The thread's first poll finds the due reminder and rings it.
    ASSERT_TRUE(testkit::PumpUntil([&] { return Plays("Alarm1.wav") >= plays + 2; }));
    ASSERT_TRUE(CeClearUserNotification(reminder));
    // Dismissed: the play in progress ends the ring and the volume comes back.
    ASSERT_TRUE(testkit::PumpUntil([&] {
        std::vector<DWORD> v = VolumeLines(m_volumeLines);
        return v.size() > 1 && v.back() == kStartVolume;
    }));
    EXPECT_LE(Plays("Alarm1.wav"), plays + 3);
    monitor.Shutdown();
    EXPECT_FALSE(monitor.Running());
    EXPECT_EQ(testkit::ThreadsOfThisProcess(), threads);
}
