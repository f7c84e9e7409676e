// Queues made by the seeding tool, read and changed through the component;
// the tool's own reading of each notification is the reference.
#include "ce/notify.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Fixture(const wchar_t* name) { return testkit::HostPath(testkit::Env(L"NOTIFY_FIXTURES")) + L"\\" + name; }

// A fresh device whose queue is the fixture `name` (none: no queue file).
struct SeededDevice {
    testkit::CTestDevice device{""};
    std::wstring queue = device.Dir() + L"notifications.dat";
    explicit SeededDevice(const wchar_t* name = nullptr)
    {
        if (name) {
            EXPECT_TRUE(CopyFileW(Fixture(name).c_str(), queue.c_str(), FALSE)) << testkit::Utf8(name);
        }
    }
};

std::string When(const SYSTEMTIME& t)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return buf;
}

// One notification as the seeding tool prints it; empty when it cannot be read.
std::string Line(HANDLE h)
{
    DWORD needed = 0;
    EXPECT_FALSE(CeGetUserNotification(h, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(needed);
    if (!needed || !CeGetUserNotification(h, needed, &needed, buffer.data()))
        return "";
    const auto* header = (const CE_NOTIFICATION_INFO_HEADER*)buffer.data();
    const CE_NOTIFICATION_TRIGGER* t = header->pcent;
    EXPECT_EQ(header->hNotification, h);
    std::string line = std::to_string((UINT_PTR)h) + " type=" + std::to_string(t->dwType) +
                       " event=" + std::to_string(t->dwEvent) + " app=" + testkit::Utf8(t->lpszApplication) +
                       " args=" + testkit::Utf8(t->lpszArguments) + " start=" + When(t->stStartTime) +
                       " end=" + When(t->stEndTime);
    if (const CE_USER_NOTIFICATION* u = header->pceun)
        line += " flags=" + std::to_string(u->ActionFlags) + " title=" + testkit::Utf8(u->pwszDialogTitle) +
                " text=" + testkit::Utf8(u->pwszDialogText) + " sound=" + testkit::Utf8(u->pwszSound);
    return line;
}

std::vector<HANDLE> Handles()
{
    DWORD count = 0;
    EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &count));
    std::vector<HANDLE> handles(count);
    if (count) {
        EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
    }
    return handles;
}

std::vector<std::string> ReadQueue()
{
    std::vector<std::string> lines;
    for (HANDLE h : Handles())
        lines.push_back(Line(h));
    return lines;
}

TEST(NotifyTest, ASeededQueueReadsAsTheToolWroteIt)
{
    SeededDevice d(L"seeded.dat");
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"seeded.txt"));
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(ReadQueue(), expected);

    // Room for some handles but not all: refused, with the number needed.
    HANDLE two[2];
    DWORD needed = 0;
    EXPECT_FALSE(CeGetUserNotificationHandles(two, 2, &needed));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 4u);
    // A buffer one byte short of a notification is refused.
    HANDLE first = Handles()[0];
    CeGetUserNotification(first, 0, &needed, nullptr);
    std::vector<BYTE> buffer(needed);
    EXPECT_FALSE(CeGetUserNotification(first, needed - 1, &needed, buffer.data()));
    EXPECT_FALSE(CeGetUserNotification((HANDLE)99, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(NotifyTest, AddedReplacedAndClearedNotificationsPersist)
{
    SeededDevice d(L"seeded.dat");
    std::vector<std::string> expected = testkit::ReadLines(Fixture(L"seeded.txt"));
    std::vector<HANDLE> handles = Handles();

    ASSERT_TRUE(CeClearUserNotification(handles[1]));
    EXPECT_FALSE(CeClearUserNotification(handles[1]));
    expected.erase(expected.begin() + 1);

    CE_NOTIFICATION_TRIGGER trigger = {sizeof(trigger), CNT_TIME, 0, (WCHAR*)L"\\Windows\\clock.exe",
                                       (WCHAR*)L"-alarm"};
    trigger.stStartTime = {2030, 5, 0, 5, 6, 45, 0, 0};
    CE_USER_NOTIFICATION user = {PUN_SOUND | PUN_REPEAT, (WCHAR*)L"Alarm", (WCHAR*)L"Wake up",
                                 (WCHAR*)L"\\Windows\\alarm3.wav", MAX_PATH};
    HANDLE added = CeSetUserNotificationEx(nullptr, &trigger, &user);
    ASSERT_NE(added, nullptr);
    for (HANDLE h : handles)
        EXPECT_NE(added, h) << "handles are never reused";
    expected.push_back(std::to_string((UINT_PTR)added) +
                       " type=2 event=0 app=\\Windows\\clock.exe args=-alarm start=2030-05-05 06:45:00 "
                       "end=0000-00-00 00:00:00 flags=24 title=Alarm text=Wake up sound=\\Windows\\alarm3.wav");

    // Replacing keeps the handle and the place in the queue; without a user part it has none.
    trigger.dwType = CNT_CLASSICTIME;
    EXPECT_EQ(CeSetUserNotificationEx(handles[3], &trigger, nullptr), handles[3]);
    expected[2] = std::to_string((UINT_PTR)handles[3]) +
                  " type=4 event=0 app=\\Windows\\clock.exe args=-alarm start=2030-05-05 06:45:00 "
                  "end=0000-00-00 00:00:00";
    EXPECT_EQ(CeSetUserNotificationEx((HANDLE)999, &trigger, nullptr), nullptr);
    trigger.dwType = 7;
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, &trigger, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    EXPECT_EQ(ReadQueue(), expected);
}

TEST(NotifyTest, AMissingQueueIsEmptyAndTheFirstNotificationMakesIt)
{
    SeededDevice d;
    EXPECT_TRUE(Handles().empty());
    EXPECT_FALSE(testkit::FileExists(d.queue)) << "reading makes no file";
    CE_NOTIFICATION_TRIGGER trigger = {sizeof(trigger), CNT_EVENT, NOTIFICATION_EVENT_WAKEUP, (WCHAR*)L"a.exe"};
    HANDLE h = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadQueue(), std::vector<std::string>{"1 type=1 event=11 app=a.exe args= start=0000-00-00 00:00:00 "
                                                    "end=0000-00-00 00:00:00"});
}

TEST(NotifyTest, FilesThatAreNoQueueAreRefusedAndLeftAsTheyAre)
{
    for (const wchar_t* name : {L"garbage.dat", L"truncated.dat"}) {
        SeededDevice d(name);
        std::string before = testkit::ReadBytes(d.queue);
        DWORD count = 0;
        EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 0, &count)) << testkit::Utf8(name);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
        CE_NOTIFICATION_TRIGGER trigger = {sizeof(trigger), CNT_EVENT, 1, (WCHAR*)L"a.exe"};
        EXPECT_EQ(CeSetUserNotificationEx(nullptr, &trigger, nullptr), nullptr);
        EXPECT_FALSE(CeClearUserNotification((HANDLE)1));
        EXPECT_EQ(testkit::ReadBytes(d.queue), before);
    }
}

}  // namespace
