// The calendar strip in the Today screen at every screen shape (it ships in
// English only): the strip on the screen and inside the Today window, reached
// by a tap, its month header whole, the view switched by a tap on its button,
// and a picture of each view for a person to look at.
#include "DatebeltItem.h"
#include "QLCmnDefs.h"

#include "ce/poom.h"
#include "ce/today.h"

#include "testkit/canvas.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/textfit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const wchar_t kItemDll[] = L"\\Windows\\datebelt.dll";


bool Differ(const testkit::CCanvas& a, const testkit::CCanvas& b, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return true;
    return false;
}

// The month's name over the year, in the header font, in the rooms the
// strip gives them at its width.
std::vector<std::wstring> HeaderProblems(int width, int height)
{
    std::vector<std::wstring> problems;
    HWND wnd =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    {
        CDatebeltItem item;
        item.Initialise(wnd);
        RECT month, year;
        item.MonthHeaderRooms(month, year);
        if (month.bottom > year.top || year.bottom > item.PreviousButton().top)
            problems.push_back(L"the month header runs into the page buttons");
        for (int m = 0; m < 12; ++m) {
            wchar_t name[16] = L"";
            GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + m, name, 16);
            std::wstring cut = testkit::ClippedPaintedText(wnd, L"month", name, item.HeaderFont(), month, false);
            if (!cut.empty())
                problems.push_back(cut);
        }
        std::wstring cut = testkit::ClippedPaintedText(wnd, L"year", L"2026", item.HeaderFont(), year, false);
        if (!cut.empty())
            problems.push_back(cut);
    }
    DestroyWindow(wnd);
    return problems;
}

}  // namespace

TEST(DatebeltShapes, TheStripFitsEveryShapeAndItsButtonTakesATap)
{
    // The seeded calendar, so that the agenda view shows an appointment.
    std::wstring store = testkit::HostPath(testkit::Env(L"CALENDAR_STORES")) + L"\\mixed.vol";
    ASSERT_TRUE(CopyFileW(store.c_str(), POOM_STORE, FALSE));
    for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
        SCOPED_TRACE(testkit::Utf8(shape.name));
        testkit::CScreenShape screen(shape);
        HDC display = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(display, LOGPIXELSX);
        g_HIDPI_LogPixelsY = GetDeviceCaps(display, LOGPIXELSY);
        ReleaseDC(nullptr, display);
        const int top = DatebeltScale(26);
        ce::CTodayHost host;
        ASSERT_TRUE(host.Create(0, top, shape.width, shape.height - top));
        ASSERT_EQ(host.LoadItem(L"Datebelt", kItemDll), 0);
        host.Poll();
        HWND item = host.Item(0)->hwndCustom;
        ASSERT_TRUE(item);
        for (const std::wstring& problem : testkit::PageProblems(host.Window()))
            ADD_FAILURE() << testkit::Utf8(problem);
        EXPECT_TRUE(testkit::KeepShapeShot(host.Window(), std::wstring(shape.name) + L"_agenda"));

        // A tap on the switch at the strip's left edge turns it to the month view.
        RECT rc;
        GetClientRect(item, &rc);
        std::unique_ptr<testkit::CCanvas> before = testkit::WindowPixels(item);
        POINT tap = {DatebeltScale(6), DatebeltScale(24)};
        ClientToScreen(item, &tap);
        EXPECT_TRUE(testkit::TapAt(tap));
        std::unique_ptr<testkit::CCanvas> after;
        EXPECT_TRUE(testkit::PumpUntil([&] {
            after = testkit::WindowPixels(item);
            return Differ(*before, *after, rc.right, rc.bottom);
        })) << "the tap on the switch changed nothing";
        EXPECT_TRUE(testkit::KeepShapeShot(host.Window(), std::wstring(shape.name) + L"_month"));
        // The day grid spans the strip: its frame's right edge, the colour of
        // its left one, lies at the strip's right end.
        std::unique_ptr<testkit::CCanvas> month = testkit::WindowPixels(item);
        const int y = DatebeltScale(18), edge = DatebeltScale(47);
        int right = rc.right - 1;
        while (right > edge && month->At(right, y) != month->At(edge, y))
            --right;
        EXPECT_LE(rc.right - 1 - right, DatebeltScale(6))
            << "the day grid ends at x " << right << " of a strip " << rc.right << " wide";
        for (const std::wstring& problem : HeaderProblems(rc.right, rc.bottom))
            ADD_FAILURE() << testkit::Utf8(problem);
    }
    DeleteFileW(POOM_STORE);
}
