// The appointment query against device PIM stores seeded by the object
// store's fixture builder (make_stores.py): what the list holds, in which
// order, and the lines drawn for each entry.
#include "AppointmentList.h"

#include "ce/clock.h"
#include "ce/poom.h"

#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Monday 10 June 2030, 09:00.
const SYSTEMTIME kNow = {2030, 6, 1, 10, 9, 0, 0, 0};

class AppointmentQueryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ce::SetDeviceLocalTime(kNow)); }
    void TearDown() override
    {
        DeleteFileW(POOM_STORE);
        ce::SetDeviceClockOffsetMs(0);
    }

    void UseStore(const wchar_t* name)
    {
        std::wstring from = testkit::HostPath(testkit::Env(L"CALENDAR_STORES")) + L"\\" + name;
        ASSERT_TRUE(CopyFileW(from.c_str(), POOM_STORE, FALSE)) << testkit::Utf8(from);
    }

    // Each entry's two lines, as the appointment view draws them now.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_list.Count(); ++i) {
            wchar_t line1[256], line2[256];
            FormatAppointmentLines(*m_list.At(i), kNow, line1, ARRAYSIZE(line1), line2, ARRAYSIZE(line2));
            lines.push_back(testkit::Utf8(line1) + " | " + testkit::Utf8(line2));
        }
        return lines;
    }

    APPTINFO m_work;
    CAppointmentList m_list;
};

TEST_F(AppointmentQueryTest, TheNextThirtyDaysInStartOrderWithTheirPrefixes)
{
    UseStore(L"mixed.vol");
    ASSERT_TRUE(QueryAppointments(m_work, m_list));
    // Not listed: yesterday's, one ending after the window, one ending before it
    // starts, one without a start, the weekly one's occurrences outside the window.
    std::string longSubject = "Long " + std::string(122, 'x');
    std::vector<std::string> expected = {
        "Earlier today | 7:00 AM-8:00 AM",
        "Today | 2:00 PM-3:00 PM",
        "Tomorrow: Dentist | 10:00 AM-10:45 AM (Main St)",
        "Wednesday: Same start A | 9:00 AM-9:30 AM",
        "Wednesday: Same start B | 9:00 AM-10:00 AM",
        "Wednesday: Choir | 5:00 PM-6:00 PM (Church)",
        "Thursday: Fair | All Day (Hall 2)",
        "Friday: Holiday | All Day",
        "Saturday: Five days | 11:00 AM-12:00 PM",
        "Sunday: " + longSubject + " | 8:00 AM-9:00 AM",
        "Jun 18:  | 10:00 AM-11:00 AM",
        "Jun 19: Choir | 5:00 PM-6:00 PM (Church)",
        "Jun 22: Twelve days | 9:00 AM-10:00 AM",
        "Jun 26: Choir | 5:00 PM-6:00 PM (Church)",
        "Jul 03: Choir | 5:00 PM-6:00 PM (Church)",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(lstrlenW(m_list.At(9)->szSubject), 127);
}

TEST_F(AppointmentQueryTest, OfSixtyInTheWindowTheFirstFiftyAreKept)
{
    UseStore(L"sixty.vol");
    ASSERT_TRUE(QueryAppointments(m_work, m_list));
    ASSERT_EQ(m_list.Count(), APPOINTMENT_LIST_MAX);
    for (int i = 0; i < m_list.Count(); ++i) {
        wchar_t subject[8];
        swprintf(subject, ARRAYSIZE(subject), L"#%02d", i);
        EXPECT_STREQ(m_list.At(i)->szSubject, subject);
    }
}

TEST_F(AppointmentQueryTest, TenThousandAppointmentsAreQueriedQuickly)
{
    UseStore(L"large.vol");
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    ASSERT_TRUE(QueryAppointments(m_work, m_list));
    QueryPerformanceCounter(&after);
    double ms = (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
    printf("query of 10,000 appointments: %.0f ms\n", ms);
    RecordProperty("query_ms", (int)ms);
    // One every two hours from 1 May, 00:30: the first in the window is on 10 June.
    ASSERT_EQ(m_list.Count(), APPOINTMENT_LIST_MAX);
    EXPECT_STREQ(m_list.At(0)->szSubject, L"Item 480");
    EXPECT_STREQ(m_list.At(49)->szSubject, L"Item 529");
    // The Today screen waits for this in its paint: a generous bound for a loaded machine.
    EXPECT_LT(ms, 5000.0);
}

TEST_F(AppointmentQueryTest, AStoreThatCannotBeReadGivesAnEmptyList)
{
    for (const wchar_t* store : {L"garbage.vol", (const wchar_t*)nullptr}) {
        DeleteFileW(POOM_STORE);
        if (store)
            UseStore(store);
        m_list.Insert(m_work);
        EXPECT_FALSE(QueryAppointments(m_work, m_list));
        EXPECT_EQ(m_list.Count(), 0);
    }
}

}  // namespace
