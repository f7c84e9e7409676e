// datebelt.dll as the device shell meets it: loaded by the Today host through
// ordinal 240, asked for its height, moved across midnight by the device
// clock, driven by keys and taps, and starting the device's calendar. The
// device runs in a zone east of UTC (tokyo.ini).
#include "DatebeltItem.h"
#include "QLCmnDefs.h"

#include "ce/agent.h"
#include "ce/poom.h"
#include "ce/today.h"

#include "testkit/canvas.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/textfit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const wchar_t kItemDll[] = L"\\Windows\\datebelt.dll";

int Scaled(int n, int dpi) { return (n * dpi + 48) / 96; }

SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0)
{
    return SYSTEMTIME{year, month, 0, day, hour, minute, second, 0};
}

class DatebeltItemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The recorder plays the device's calendar program.
        ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\poutlook.exe", FALSE));
    }

    void SetUp() override { m_starts = testkit::DeviceEvents("program started").size(); }

    void TearDown() override
    {
        m_host.reset();
        DeleteFileW(POOM_STORE);
        ce::SetDeviceClockOffsetMs(0);
        testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
    }

    // The item in a Today screen of that size, sized by its first refresh query.
    TODAYLISTITEM* Start(int width, int height, const std::string& moreProfile = "")
    {
        EXPECT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(width, height) + moreProfile));
        m_dpi = width > 320 || height > 320 ? 192 : 96;
        m_host.reset(new ce::CTodayHost);
        EXPECT_TRUE(m_host->Create(0, 26, width, height - 26));
        EXPECT_EQ(m_host->LoadItem(L"Datebelt", kItemDll), 0);
        TODAYLISTITEM* item = m_host->Item(0);
        if (item)
            m_host->Poll();
        return item;
    }

    // What the item window shows, repainted now.
    std::unique_ptr<testkit::CCanvas> ItemPixels()
    {
        return testkit::WindowPixels(m_host->Item(0)->hwndCustom);
    }

    void Tap(int logicalX, int logicalY)
    {
        int x = Scaled(logicalX, m_dpi), y = Scaled(logicalY, m_dpi);
        m_host->Pen(0, WM_LBUTTONDOWN, x, y);
        m_host->Pen(0, WM_LBUTTONUP, x, y);
    }
    void TapSwitch() { Tap(6, 24); }
    void TapMainArea() { Tap(120, 18); }

    // Whether the calendar's next start had these arguments, once the recorder
    // wrote it. One tap starts one program: a start other than the one expected,
    // coming first, is a tap that missed its button. A repeat of the start
    // before is passed over: a busy device was seen to record one start twice,
    // and then the next tap's start could be written before it.
    ::testing::AssertionResult CalendarStarted(const std::string& arguments)
    {
        const std::string expected = "program started\tpoutlook.exe\t" + arguments;
        size_t at = 0;
        std::vector<std::string> lines;
        // The wait asks more than once: it only reads.
        bool started = testkit::PumpUntil([&] {
            lines = testkit::DeviceEvents("program started");
            for (at = m_starts; at < lines.size(); ++at)
                if (lines[at] != m_strLastStart || lines[at] == expected)
                    return true;
            return false;
        });
        std::string found = started ? lines[at] : "";
        if (started) {
            m_starts = at + 1;
            m_strLastStart = found;
        }
        if (found == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected \"" << arguments << "\", got "
                                             << (found.empty() ? "no start" : "\"" + found + "\"");
    }

    std::unique_ptr<ce::CTodayHost> m_host;
    int m_dpi = 96;
    size_t m_starts = 0;
    std::string m_strLastStart;
};

TEST_F(DatebeltItemTest, LoadsByOrdinalAndAsksForItsHeightOnce)
{
    struct Case {
        int width, height, cyp;
    } cases[] = {{240, 320, 36}, {480, 640, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cyp);
        TODAYLISTITEM* item = Start(c.width, c.height);
        ASSERT_NE(item, nullptr);
        wchar_t cls[64] = L"";
        GetClassNameW(item->hwndCustom, cls, ARRAYSIZE(cls));
        EXPECT_STREQ(cls, DATEBELT_CLASS);
        EXPECT_EQ((int)item->cyp, c.cyp);
        RECT rc;
        GetClientRect(item->hwndCustom, &rc);
        EXPECT_EQ(rc.bottom, c.cyp);
        EXPECT_EQ(m_host->Poll(), 0);
        EXPECT_EQ(m_host->Send(0, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0), 0);
        TODAYLISTITEM other = *item;
        other.cyp = 5;
        EXPECT_EQ(m_host->Send(0, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&other), 1);
        EXPECT_EQ((int)other.cyp, c.cyp);
    }
}

TEST_F(DatebeltItemTest, KeysWalkTheFocusAndLeaveUpAndDownToTheTodayScreen)
{
    ASSERT_NE(Start(240, 320), nullptr);
    // From the switch button (0): right goes 2, 1, 3, then is not handled.
    struct Step {
        WPARAM key;
        LRESULT result;
    } steps[] = {
        {VK_UP, 0}, {VK_DOWN, 0}, {VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 1}, {VK_RIGHT, 1}, {VK_RIGHT, 0},
        {VK_UP, 0}, {VK_DOWN, 0}, {VK_LEFT, 1}, {VK_LEFT, 1},  {VK_LEFT, 1},  {VK_LEFT, 0},  {VK_RETURN, 0},
    };
    for (const Step& s : steps)
        EXPECT_EQ(m_host->Send(0, WM_TODAYCUSTOM_USERNAVIGATION, s.key), s.result) << s.key;
}

TEST_F(DatebeltItemTest, TheMonthViewOpensTheCalendarAtTheShownMonth)
{
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2008, 3, 15, 12, 0)));
    ASSERT_NE(Start(240, 320), nullptr);
    TapSwitch();
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -vm -d20080301"));
    // A tap outside the main area and the buttons opens nothing; the next button steps.
    Tap(2, 4);
    Tap(33 + 4, 24);
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -vm -d20080401"));
    // The action key on the main area (focus 3) does the same.
    for (int i = 0; i < 3; ++i)
        m_host->Send(0, WM_TODAYCUSTOM_USERNAVIGATION, VK_RIGHT);
    m_host->Send(0, WM_TODAYCUSTOM_ACTION);
    EXPECT_TRUE(CalendarStarted("calendar -vm -d20080401"));
}

TEST_F(DatebeltItemTest, AChangeOfDayReturnsTheViewToTodaysMonth)
{
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 1, 31, 23, 59, 50)));
    TODAYLISTITEM* item = Start(240, 320);
    ASSERT_NE(item, nullptr);
    TapSwitch();
    Tap(19 + 4, 24);  // previous: December 2029
    Tap(19 + 4, 24);  // November 2029
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 2, 1, 0, 0, 10)));
    // The day changed: no new height, but the view is back on today's month.
    EXPECT_EQ(m_host->Poll(), 0);
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -vm -d20300201"));
}

TEST_F(DatebeltItemTest, WithoutAppointmentsTheAgendaOpensAtTheLocalDate)
{
    // Just after midnight in Tokyo it is still the day before in UTC.
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 6, 1, 0, 5)));
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    ASSERT_EQ(utc.wDay, 31) << "the device should run in a zone east of UTC";
    ASSERT_NE(Start(240, 320), nullptr);
    RedrawWindow(m_host->Item(0)->hwndCustom, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -va -d20300601"));
}

TEST_F(DatebeltItemTest, TheAgendaOpensAtTheShownAppointmentsDate)
{
    // The seeded calendar: two today, then tomorrow's dentist.
    std::wstring store = testkit::HostPath(testkit::Env(L"CALENDAR_STORES")) + L"\\mixed.vol";
    ASSERT_TRUE(CopyFileW(store.c_str(), POOM_STORE, FALSE));
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 6, 10, 9, 0)));
    for (int width : {240, 480}) {
        SCOPED_TRACE(width);
        ASSERT_NE(Start(width, width * 4 / 3), nullptr);
        std::string size = std::to_string(width) + "x" + std::to_string(width * 4 / 3);
        EXPECT_TRUE(m_host->Capture(testkit::Artifact("datebelt\\agenda-seeded-" + size + ".png")));
        TapMainArea();
        EXPECT_TRUE(CalendarStarted("calendar -va -d20300610"));
        Tap(33 + 4, 24);
        Tap(33 + 4, 24);
        TapMainArea();
        EXPECT_TRUE(CalendarStarted("calendar -va -d20300611"));
        // Back past the first entry stays on it.
        for (int i = 0; i < 3; ++i)
            Tap(19 + 4, 24);
        TapMainArea();
        EXPECT_TRUE(CalendarStarted("calendar -va -d20300610"));
    }
}

TEST_F(DatebeltItemTest, TapsBeforeTheFirstPaintStepThroughTheAppointments)
{
    std::wstring store = testkit::HostPath(testkit::Env(L"CALENDAR_STORES")) + L"\\mixed.vol";
    ASSERT_TRUE(CopyFileW(store.c_str(), POOM_STORE, FALSE));
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 6, 10, 9, 0)));
    // No message is pumped before the taps: the strip has not painted yet.
    ASSERT_NE(Start(240, 320), nullptr);
    Tap(33 + 4, 24);
    Tap(33 + 4, 24);
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -va -d20300611"));
}

TEST_F(DatebeltItemTest, AnUnreadableStoreStillPaintsAndOpensTheAgendaToday)
{
    ASSERT_TRUE(testkit::WriteBytes(POOM_STORE, std::string(300, '\xff')));
    ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2030, 6, 10, 9, 0)));
    ASSERT_NE(Start(240, 320), nullptr);
    EXPECT_TRUE(m_host->Capture(testkit::Artifact("datebelt\\agenda-unreadable-store.png")));
    TapMainArea();
    EXPECT_TRUE(CalendarStarted("calendar -va -d20300610"));
    EXPECT_EQ(testkit::ReadBytes(POOM_STORE), std::string(300, '\xff'));
}

// The month's name over the year, each line whole, both above the page
// buttons, for every month of the user's language and at both densities.
TEST(DatebeltHeader, MonthAndYearFitAboveThePageButtons)
{
    for (SIZE screen : {SIZE{240, 320}, SIZE{480, 640}}) {
        SCOPED_TRACE(screen.cx);
        ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(screen.cx, screen.cy)));
        HDC display = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(display, LOGPIXELSX);
        ReleaseDC(nullptr, display);
        HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, screen.cx, screen.cx / 4, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(wnd);
        {
            CDatebeltItem item;
            item.Initialise(wnd);
            RECT month, year;
            item.MonthHeaderRooms(month, year);
            EXPECT_GE(month.top, 0);
            EXPECT_LE(month.bottom, year.top);
            EXPECT_LE(year.bottom, item.PreviousButton().top);
            HDC dc = GetDC(wnd);
            HGDIOBJ old = SelectObject(dc, item.HeaderFont());
            TEXTMETRICW tm = {};
            GetTextMetricsW(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(wnd, dc);
            EXPECT_LE(tm.tmHeight, month.bottom - month.top);
            EXPECT_LE(tm.tmHeight, year.bottom - year.top);
            for (int m = 0; m < 12; ++m) {
                wchar_t name[16] = L"";
                GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + m, name, 16);
                EXPECT_EQ(testkit::ClippedPaintedText(wnd, L"month", name, item.HeaderFont(), month, false), L"");
            }
            EXPECT_EQ(testkit::ClippedPaintedText(wnd, L"year", L"2026", item.HeaderFont(), year, false), L"");
        }
        DestroyWindow(wnd);
    }
    testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
}

TEST_F(DatebeltItemTest, TodayIsFramedAtItsColumnInASixWeekMonth)
{
    // May 2010: six weeks; the 20th is a Thursday (column 4) in display row 2.
    for (int width : {240, 480}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2010, 5, 20, 10, 0)));
        TODAYLISTITEM* item = Start(width, width * 4 / 3);
        ASSERT_NE(item, nullptr);
        TapSwitch();
        std::unique_ptr<testkit::CCanvas> canvas = ItemPixels();
        POINT red = canvas->Find(RGB(255, 0, 0));
        EXPECT_EQ(red.x, Scaled(154, m_dpi) - Scaled(1, m_dpi));
        EXPECT_EQ(red.y, Scaled(19, m_dpi) - Scaled(1, m_dpi));
        std::string size = std::to_string(width) + "x" + std::to_string(width * 4 / 3);
        EXPECT_TRUE(m_host->Capture(testkit::Artifact("datebelt\\month-today-" + size + ".png")));
    }
}

TEST_F(DatebeltItemTest, TheSelectionIsShownFromCe421On)
{
    struct Case {
        const char* version;
        bool shown;
    } cases[] = {{"4.20", false}, {"4.21", true}, {"5.2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_NE(Start(240, 320, std::string("[os]\nVersion=") + c.version + "\n"), nullptr);
        m_host->Send(0, WM_TODAYCUSTOM_CLEARCACHE);
        m_host->Send(0, WM_TODAYCUSTOM_LOSTSELECTION);
        std::unique_ptr<testkit::CCanvas> plain = ItemPixels();
        m_host->Send(0, WM_TODAYCUSTOM_RECEIVEDSELECTION);
        std::unique_ptr<testkit::CCanvas> selected = ItemPixels();
        // A corner of the strip (background only) and the text's colour.
        EXPECT_EQ(plain->At(239, 35) != selected->At(239, 35), c.shown);
        EXPECT_EQ(selected->Count(GetSysColor(COLOR_HIGHLIGHTTEXT)) > plain->Count(GetSysColor(COLOR_HIGHLIGHTTEXT)),
                  c.shown);
    }
}

TEST_F(DatebeltItemTest, ScreenshotsOfBothViewsSelectedAndNot)
{
    for (int width : {240, 480}) {
        std::string size = std::to_string(width) + "x" + std::to_string(width * 4 / 3);
        ASSERT_TRUE(ce::SetDeviceLocalTime(LocalTime(2026, 3, 10, 9, 0)));
        ASSERT_NE(Start(width, width * 4 / 3), nullptr);
        for (const char* view : {"agenda", "month"}) {
            m_host->Send(0, WM_TODAYCUSTOM_LOSTSELECTION);
            EXPECT_TRUE(m_host->Capture(testkit::Artifact("datebelt\\" + std::string(view) + "-" + size + ".png")));
            m_host->Send(0, WM_TODAYCUSTOM_CLEARCACHE);
            m_host->Send(0, WM_TODAYCUSTOM_RECEIVEDSELECTION);
            EXPECT_TRUE(
                m_host->Capture(testkit::Artifact("datebelt\\" + std::string(view) + "-selected-" + size + ".png")));
            TapSwitch();
        }
    }
}

}  // namespace
