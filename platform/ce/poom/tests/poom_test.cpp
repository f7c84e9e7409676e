// The Pocket Outlook subset through its interfaces, against PIM stores made by
// the object store's fixture builder, and its time-zone table against Python's
// zoneinfo.
#include "ce/poom.h"

#include "../src/Restriction.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() { return p; }
};

std::wstring Fixture(const std::wstring& name)
{
    return testkit::HostPath(testkit::Env(L"POOM_FIXTURES")) + L"\\" + name;
}

void UseStore(const wchar_t* fixture)
{
    DeleteFileW(POOM_STORE);
    if (fixture) {
        ASSERT_TRUE(CopyFileW(Fixture(fixture).c_str(), POOM_STORE, FALSE));
    }
}

class PoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(POOM_PROGID, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, (void**)&m_app.p), S_OK);
    }
    void TearDown() override
    {
        if (m_app.p)
            m_app.p->Release();
        m_app.p = nullptr;
        DeleteFileW(POOM_STORE);
        CoUninitialize();
    }

    // The folder's items after a logon; null when something failed.
    IPOutlookItemCollection* Items(int folder)
    {
        Ref<IFolder> f;
        IPOutlookItemCollection* items = nullptr;
        if (m_app->GetDefaultFolder(folder, &f) == S_OK)
            f->get_Items(&items);
        return items;
    }

    std::wstring ShortDate(WORD year, WORD month, WORD day)
    {
        SYSTEMTIME st = {year, month, 0, day};
        wchar_t text[64] = L"";
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, ARRAYSIZE(text));
        return text;
    }

    // Each item as "yyyy-mm-dd hh:mm subject (location)" plus " all day".
    std::vector<std::string> Lines(IPOutlookItemCollection* items)
    {
        std::vector<std::string> lines;
        IDispatch* item = nullptr;
        for (int i = 1; items->Item(i, &item) == S_OK; ++i) {
            Ref<IAppointment> appt;
            EXPECT_EQ(item->QueryInterface(IID_IAppointment, (void**)&appt), S_OK);
            item->Release();
            DATE start = 0;
            SYSTEMTIME st = {};
            BSTR subject = nullptr, location = nullptr;
            VARIANT_BOOL allDay = VARIANT_FALSE;
            appt->get_Start(&start);
            appt->get_Subject(&subject);
            appt->get_Location(&location);
            appt->get_AllDayEvent(&allDay);
            m_app->VariantTimeToSystemTime(start, &st);
            char when[32];
            snprintf(when, sizeof(when), "%04d-%02d-%02d %02d:%02d ", st.wYear, st.wMonth, st.wDay, st.wHour,
                     st.wMinute);
            std::string line = when + testkit::Utf8(subject);
            if (SysStringLen(location))
                line += " (" + testkit::Utf8(location) + ")";
            if (allDay == VARIANT_TRUE)
                line += " all day";
            lines.push_back(line);
            SysFreeString(subject);
            SysFreeString(location);
        }
        return lines;
    }

    IPOutlookItemCollection* Restricted(IPOutlookItemCollection* items, const std::wstring& text)
    {
        BSTR b = SysAllocString(text.c_str());
        IPOutlookItemCollection* result = nullptr;
        HRESULT hr = items->Restrict(b, &result);
        SysFreeString(b);
        EXPECT_EQ(hr == S_OK, result != nullptr);
        return result;
    }

    Ref<IPOutlookApp> m_app;
};

TEST_F(PoomTest, OnlyThePocketOutlookClassIsServedHereAndTheRestByWine)
{
    CLSID clsid;
    EXPECT_NE(CLSIDFromProgID(L"No.Such.Program", &clsid), S_OK);
    EXPECT_EQ(CLSIDFromProgID(L"pocketoutlook.application", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Application));
    Ref<IUnknown> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&link), S_OK);
    Ref<IDispatch> dispatch;
    EXPECT_EQ(m_app->QueryInterface(IID_IDispatch, (void**)&dispatch), S_OK);
    Ref<IFolder> wrong;
    EXPECT_EQ(m_app->QueryInterface(IID_IFolder, (void**)&wrong), E_NOINTERFACE);
}

TEST_F(PoomTest, FoldersCountWhatTheStoreHolds)
{
    UseStore(L"calendar.vol");
    Ref<IFolder> folder;
    EXPECT_EQ(m_app->GetDefaultFolder(olFolderCalendar, &folder), E_FAIL) << "not logged on yet";
    ASSERT_EQ(m_app->Logon(0), S_OK);
    EXPECT_EQ(m_app->GetDefaultFolder(5, &folder), E_INVALIDARG);

    Ref<IPOutlookItemCollection> calendar, tasks;
    calendar.p = Items(olFolderCalendar);
    tasks.p = Items(olFolderTasks);
    ASSERT_TRUE(calendar.p && tasks.p);
    int count = -1;
    // The record without a start has no place in the calendar.
    EXPECT_EQ(calendar->get_Count(&count), S_OK);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(tasks->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    struct Expected {
        const wchar_t* subject;
        VARIANT_BOOL complete;
    } expected[] = {{L"Buy milk", VARIANT_FALSE}, {L"File taxes", VARIANT_TRUE}, {L"Call Ann", VARIANT_FALSE}};
    for (int i = 0; i < 3; ++i) {
        Ref<IDispatch> item;
        ASSERT_EQ(tasks->Item(i + 1, &item), S_OK);
        Ref<IPOutlookTask> task;
        ASSERT_EQ(item->QueryInterface(IID_IPOutlookTask, (void**)&task), S_OK);
        BSTR subject = nullptr;
        VARIANT_BOOL complete = 2;
        task->get_Subject(&subject);
        task->get_Complete(&complete);
        EXPECT_STREQ(subject, expected[i].subject);
        EXPECT_EQ(complete, expected[i].complete);
        SysFreeString(subject);
    }
    Ref<IDispatch> none;
    EXPECT_NE(tasks->Item(0, &none), S_OK);
    EXPECT_NE(tasks->Item(4, &none), S_OK);
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(m_app->Logoff(), S_OK);
}

TEST_F(PoomTest, ARestrictedSortedCalendarListsOccurrencesInsideTheWindowOnly)
{
    UseStore(L"calendar.vol");
    ASSERT_EQ(m_app->Logon(0), S_OK);
    std::wstring window =
        L"[Start] >= \"" + ShortDate(2030, 6, 10) + L"\" and [End] <= \"" + ShortDate(2030, 7, 10) + L"\"";
    struct Case {
        bool recurrences;
        std::vector<std::string> lines;
    } cases[] = {
        {true,
         {"2030-06-11 00:00 Holiday (Home) all day", "2030-06-12 09:00 Inside", "2030-06-12 18:00 Weekly (Room 4)",
          "2030-06-15 08:00 Same start A", "2030-06-15 08:00 Same start B", "2030-06-17 12:00 Fortnightly",
          "2030-06-19 18:00 Weekly (Room 4)", "2030-06-20 07:00 Three mornings", "2030-06-21 07:00 Three mornings",
          "2030-06-22 07:00 Three mornings", "2030-06-26 18:00 Weekly (Room 4)", "2030-07-03 18:00 Weekly (Room 4)"}},
        // Without recurrences a series is its first occurrence.
        {false,
         {"2030-06-11 00:00 Holiday (Home) all day", "2030-06-12 09:00 Inside", "2030-06-15 08:00 Same start A",
          "2030-06-15 08:00 Same start B", "2030-06-20 07:00 Three mornings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recurrences);
        Ref<IPOutlookItemCollection> items, restricted;
        items.p = Items(olFolderCalendar);
        ASSERT_NE(items.p, nullptr);
        items->put_IncludeRecurrences(c.recurrences ? VARIANT_TRUE : VARIANT_FALSE);
        restricted.p = Restricted(items.p, window);
        ASSERT_NE(restricted.p, nullptr);
        BSTR key = SysAllocString(L"[Start]");
        EXPECT_EQ(restricted->Sort(key, VARIANT_FALSE), S_OK);
        SysFreeString(key);
        EXPECT_EQ(Lines(restricted.p), c.lines);
        int count = 0;
        restricted->get_Count(&count);
        EXPECT_EQ(count, (int)c.lines.size());
    }
}

TEST_F(PoomTest, TextsThatAreNoRestrictionAreRefused)
{
    UseStore(L"calendar.vol");
    ASSERT_EQ(m_app->Logon(0), S_OK);
    Ref<IPOutlookItemCollection> items;
    items.p = Items(olFolderCalendar);
    ASSERT_NE(items.p, nullptr);
    std::wstring date = ShortDate(2030, 6, 10);
    const std::wstring texts[] = {
        L"",
        L"[Start] >= " + date,
        L"[Subject] = \"" + date + L"\"",
        L"[Start] >= \"" + date + L"\" or [End] <= \"" + date + L"\"",
        L"[Start] >= \"" + date + L"\" and",
        L"[Start] >= \"99/99/2030\"",
        L"[Start] >= \"yesterday\"",
    };
    for (const std::wstring& text : texts) {
        BSTR b = SysAllocString(text.c_str());
        IPOutlookItemCollection* result = reinterpret_cast<IPOutlookItemCollection*>(1);
        EXPECT_EQ(items->Restrict(b, &result), E_INVALIDARG) << testkit::Utf8(text);
        EXPECT_EQ(result, nullptr);
        SysFreeString(b);
    }
    BSTR other = SysAllocString(L"[Subject]");
    EXPECT_EQ(items->Sort(other, VARIANT_FALSE), E_INVALIDARG);
    SysFreeString(other);
}

TEST_F(PoomTest, AStoreThatCannotBeReadFailsTheLogonAndAMissingOneIsEmpty)
{
    UseStore(L"garbage.vol");
    EXPECT_EQ(m_app->Logon(0), E_FAIL);
    Ref<IFolder> folder;
    EXPECT_EQ(m_app->GetDefaultFolder(olFolderCalendar, &folder), E_FAIL);
    EXPECT_EQ(testkit::ReadBytes(POOM_STORE), testkit::ReadBytes(Fixture(L"garbage.vol")));

    for (const wchar_t* store : {L"empty.vol", (const wchar_t*)nullptr}) {
        UseStore(store);
        ASSERT_EQ(m_app->Logon(0), S_OK);
        Ref<IPOutlookItemCollection> items;
        items.p = Items(olFolderCalendar);
        ASSERT_NE(items.p, nullptr);
        int count = -1;
        items->get_Count(&count);
        EXPECT_EQ(count, 0);
        m_app->Logoff();
    }
    // Looking never makes a store.
    EXPECT_FALSE(testkit::FileExists(POOM_STORE));
}

TEST(PoomDates, ShortDatesAreReadInThePatternsOrder)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        double date;  // 0: refused
    } cases[] = {
        {L"M/d/yyyy", L"6/10/2030", 47644},
        {L"dd.MM.yyyy", L"10.06.2030", 47644},
        {L"yyyy-MM-dd", L"2030-06-10", 47644},
        {L"d/M/yy", L"10/6/30", 47644},
        {L"d/M/yy", L"1/1/99", 36161},
        {L"'Day' d 'of' M, yyyy", L"Day 10 of 6, 2030", 47644},
        {L"M/d/yyyy", L"6/10/2030 6:00 PM", 47644.75},
        {L"M/d/yyyy", L"2/30/2030", 0},
        {L"M/d/yyyy", L"13/1/2030", 0},
        {L"M/d/yyyy", L"6/10", 0},
        {L"dd.MM.yyyy", L"", 0},
    };
    for (const Case& c : cases) {
        DATE date = 0;
        EXPECT_EQ(ParseShortDate(c.text, c.pattern, date), c.date != 0) << testkit::Utf8(c.text);
        if (c.date != 0) {
            EXPECT_DOUBLE_EQ(date, c.date) << testkit::Utf8(c.text);
        }
    }
}

TEST_F(PoomTest, VariantTimesAreOleDates)
{
    struct Case {
        SYSTEMTIME st;
        DATE date;
    } cases[] = {
        {{1899, 12, 0, 30, 0, 0, 0, 0}, 0.0},
        {{2000, 1, 0, 1, 0, 0, 0, 0}, 36526.0},
        {{2030, 6, 0, 10, 12, 0, 0, 0}, 47644.5},
        {{2030, 6, 0, 10, 18, 0, 0, 0}, 47644.75},
    };
    for (Case& c : cases) {
        DATE date = -1;
        EXPECT_EQ(m_app->SystemTimeToVariantTime(&c.st, &date), S_OK);
        EXPECT_DOUBLE_EQ(date, c.date);
        SYSTEMTIME back = {};
        EXPECT_EQ(m_app->VariantTimeToSystemTime(c.date, &back), S_OK);
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
    }
    SYSTEMTIME bad = {2030, 13, 0, 40};
    DATE date;
    EXPECT_EQ(m_app->SystemTimeToVariantTime(&bad, &date), E_INVALIDARG);
}

TEST_F(PoomTest, TheZoneTableGivesZoneinfosLocalTimes2024To2030)
{
    std::vector<std::string> cases = testkit::ReadLines(Fixture(L"zone_cases.txt"));
    ASSERT_GT(cases.size(), 500u);
    for (const std::string& line : cases) {
        int index;
        int u[5], l[5];
        ASSERT_EQ(sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %d %d %d", &index, &u[0], &u[1], &u[2], &u[3], &u[4],
                         &l[0], &l[1], &l[2], &l[3], &l[4]),
                  11);
        TIME_ZONE_INFORMATION zone;
        ASSERT_EQ(m_app->GetTimeZoneInformationFromIndex(index, &zone), S_OK) << index;
        SYSTEMTIME utc = {(WORD)u[0], (WORD)u[1], 0, (WORD)u[2], (WORD)u[3], (WORD)u[4], 0, 0}, local = {};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
        char got[32];
        snprintf(got, sizeof(got), "%04d %02d %02d %02d %02d", local.wYear, local.wMonth, local.wDay, local.wHour,
                 local.wMinute);
        EXPECT_EQ(line.substr(line.size() - 16), got) << line;
    }
    TIME_ZONE_INFORMATION zone;
    EXPECT_EQ(m_app->GetTimeZoneInformationFromIndex(3, &zone), E_INVALIDARG);
}

}  // namespace
