// The appointment list's order and limit, and the two lines drawn for an entry.
#include "AppointmentList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

APPTINFO Appointment(int day, int hour, int minute, const wchar_t* subject, const wchar_t* location = L"",
                     bool allDay = false)
{
    APPTINFO a = {};
    a.stStart = {2026, 3, 0, (WORD)day, (WORD)hour, (WORD)minute, 0, 0};
    a.stEnd = {2026, 3, 0, (WORD)day, (WORD)(hour + 1), (WORD)minute, 0, 0};
    a.bAllDayEvent = allDay;
    lstrcpynW(a.szSubject, subject, APPT_TEXT_MAX);
    lstrcpynW(a.szLocation, location, APPT_TEXT_MAX);
    return a;
}

TEST(AppointmentList, KeepsStartOrderAndTheCalendarsOrderForEqualStarts)
{
    CAppointmentList list;
    EXPECT_TRUE(list.Insert(Appointment(12, 9, 0, L"later")));
    EXPECT_TRUE(list.Insert(Appointment(10, 9, 0, L"first of two")));
    EXPECT_TRUE(list.Insert(Appointment(10, 9, 0, L"second of two")));
    EXPECT_TRUE(list.Insert(Appointment(10, 8, 59, L"earliest")));
    const wchar_t* order[] = {L"earliest", L"first of two", L"second of two", L"later"};
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(list.At(i)->szSubject, order[i]) << i;
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(4), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.At(0), nullptr);
}

TEST(AppointmentList, HoldsTheFirstFiftyOfSixty)
{
    CAppointmentList list;
    for (int i = 0; i < 60; ++i) {
        std::wstring subject = L"#" + std::to_wstring(i);
        EXPECT_EQ(list.Insert(Appointment(1 + i / 10, 8 + i % 10, 0, subject.c_str())), i < APPOINTMENT_LIST_MAX) << i;
    }
    ASSERT_EQ(list.Count(), APPOINTMENT_LIST_MAX);
    EXPECT_STREQ(list.At(0)->szSubject, L"#0");
    EXPECT_STREQ(list.At(49)->szSubject, L"#49");
}

TEST(AppointmentList, LinesCarryTheDayPrefixTheSpanAndTheLocation)
{
    const SYSTEMTIME now = {2026, 3, 2, 10, 9, 0, 0, 0};  // Tuesday 10 March 2026, 09:00
    struct Case {
        APPTINFO appointment;
        const wchar_t* line1;
        const wchar_t* line2;
    } cases[] = {
        {Appointment(10, 22, 0, L"Late call"), L"Late call", L"10:00 PM-11:00 PM"},
        {Appointment(10, 7, 30, L"Earlier today"), L"Earlier today", L"7:30 AM-8:30 AM"},
        {Appointment(11, 10, 0, L"Dentist", L"Main St"), L"Tomorrow: Dentist", L"10:00 AM-11:00 AM (Main St)"},
        {Appointment(12, 10, 0, L"Two days"), L"Thursday: Two days", L"10:00 AM-11:00 AM"},
        {Appointment(15, 10, 0, L"Review"), L"Sunday: Review", L"10:00 AM-11:00 AM"},
        {Appointment(17, 10, 0, L"A week on"), L"Tuesday: A week on", L"10:00 AM-11:00 AM"},
        {Appointment(18, 10, 0, L"Eight days"), L"Mar 18: Eight days", L"10:00 AM-11:00 AM"},
        {Appointment(22, 0, 0, L"Holiday", L"", true), L"Mar 22: Holiday", L"All Day"},
        {Appointment(22, 0, 0, L"Fair", L"Hall 2", true), L"Mar 22: Fair", L"All Day (Hall 2)"},
        {Appointment(11, 10, 0, L"R&D"), L"Tomorrow: R&D", L"10:00 AM-11:00 AM"},
        {Appointment(11, 10, 0, L""), L"Tomorrow: ", L"10:00 AM-11:00 AM"},
    };
    for (const Case& c : cases) {
        wchar_t line1[256], line2[256];
        FormatAppointmentLines(c.appointment, now, line1, ARRAYSIZE(line1), line2, ARRAYSIZE(line2));
        EXPECT_STREQ(line1, c.line1);
        EXPECT_STREQ(line2, c.line2);
    }
}

}  // namespace
