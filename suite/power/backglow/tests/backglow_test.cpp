// The light page through the library's exports, as the power panel uses
// them: steady white, the blinking warning light, and a teardown that leaves
// the host's message loop running.
#include "BackglowResource.h"

#include "ce/agent.h"

#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
const UINT_PTR kBlinkTimer = 100;

typedef HWND(WINAPI* CreateFn)(HWND, int);
typedef int(WINAPI* ShowFn)(BOOL);
typedef int(WINAPI* PlainFn)();

class Backglow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hLibrary = LoadLibraryW(L"\\Windows\\Backglow.dll");
        ASSERT_NE(m_hLibrary, nullptr);
        m_create = (CreateFn)GetProcAddress(m_hLibrary, "PwrCreate");
        m_show = (ShowFn)GetProcAddress(m_hLibrary, "PwrShow");
        m_destroy = (PlainFn)GetProcAddress(m_hLibrary, "PwrDestroy");
        ASSERT_TRUE(m_create && m_show && m_destroy && GetProcAddress(m_hLibrary, "PwrInit"));
        m_hFrame = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 214, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (m_destroy)
            m_destroy();
        DestroyWindow(m_hFrame);
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
    }
    HWND Page()
    {
        HWND page = m_create(m_hFrame, 0);
        SetWindowPos(page, HWND_TOP, 0, 0, 240, 214, SWP_SHOWWINDOW);
        return page;
    }
    // A pixel of the page as it shows on screen, once its paint is done.
    static COLORREF At(HWND page, int x, int y)
    {
        UpdateWindow(page);
        HDC dc = GetDC(page);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(page, dc);
        return c;
    }
    // The background at a corner, and whether the advice shows in the text colour.
    static void ExpectColours(HWND page, COLORREF background, COLORREF text, const char* what)
    {
        EXPECT_EQ(At(page, 2, 2), background) << what;
        EXPECT_EQ(At(page, 238, 90), background) << what;
        bool textSeen = false;
        for (int y = 100; y < 140 && !textSeen; ++y)
            for (int x = 15; x < 225 && !textSeen; ++x)
                textSeen = At(page, x, y) == text;
        EXPECT_TRUE(textSeen) << what;
    }

    HMODULE m_hLibrary = nullptr;
    CreateFn m_create = nullptr;
    ShowFn m_show = nullptr;
    PlainFn m_destroy = nullptr;
    HWND m_hFrame = nullptr;
};

}  // namespace

TEST_F(Backglow, SwitchAlternatesBlackAndRedEverySecondAndSwitchesBackToWhite)
{
    HWND page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_create(m_hFrame, 0), page) << "one page per library";
    ExpectColours(page, kWhite, kBlack, "steady");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_white.png")));

    SendMessageW(page, WM_COMMAND, IDC_SWITCH, 0);
    // The device's own timer, not one the test sends.
    ASSERT_TRUE(testkit::PumpUntil([&] { return At(page, 2, 2) == kBlack; }));
    ExpectColours(page, kBlack, kWhite, "first second");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_black.png")));
    ASSERT_TRUE(testkit::PumpUntil([&] { return At(page, 2, 2) == kRed; }));
    ExpectColours(page, kRed, kBlack, "second second");
    EXPECT_TRUE(ce::agent::CaptureWindow(page, testkit::Artifact(L"ampdeck\\flashlight_red.png")));

    SendMessageW(page, WM_COMMAND, IDC_SWITCH, 0);
    ExpectColours(page, kWhite, kBlack, "switched off");
}

TEST_F(Backglow, BlinkingStartedAgainContinuesWhereItStopped)
{
    HWND page = Page();
    SendMessageW(page, WM_COMMAND, IDC_SWITCH, 0);
    // Three ticks: black, red, black.
    for (int i = 0; i < 3; ++i)
        SendMessageW(page, WM_TIMER, kBlinkTimer, 0);
    SendMessageW(page, WM_COMMAND, IDC_SWITCH, 0);
    SendMessageW(page, WM_COMMAND, IDC_SWITCH, 0);
    SendMessageW(page, WM_TIMER, kBlinkTimer, 0);
    EXPECT_EQ(At(page, 2, 2), kRed);
    SendMessageW(page, WM_TIMER, kBlinkTimer + 1, 0);
    EXPECT_EQ(At(page, 2, 2), kRed) << "another timer changes nothing";
}

TEST_F(Backglow, TheEndOfThePageLeavesTheHostsMessageLoopRunning)
{
    EXPECT_EQ(m_show(TRUE), 0) << "no page yet";
    HWND page = Page();
    EXPECT_EQ(m_show(FALSE), 1);
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_EQ(m_show(TRUE), 1);
    EXPECT_TRUE(IsWindowVisible(page));

    EXPECT_EQ(m_destroy(), 1);
    EXPECT_FALSE(IsWindow(page));
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m_show(TRUE), 0);
    EXPECT_EQ(m_destroy(), 1);

    // A page the frame takes with it goes the same way, and comes again.
    page = Page();
    DestroyWindow(page);
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m_show(TRUE), 0);
    HWND again = Page();
    EXPECT_TRUE(IsWindow(again));
}
