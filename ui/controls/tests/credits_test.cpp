// The credits control alone, as any program's About box binds it: white until
// it runs or when it has no size, the layers' drift and the stylus steering
// it, and the endless cycle of the owner's pages.
#include <gtest/gtest.h>

#include "CreditsCtrl.h"
#include "testkit/canvas.h"

#include <memory>

namespace {

class Credits : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_ctl.m_hWnd)
            m_ctl.DestroyWindow();
    }
    void Make(int w, int h)
    {
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | SS_NOTIFY, 0, 0, w, h, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(m_ctl.SubclassWindow(hwnd));
        m_ctl.SetPages({L"\tTitle\nv1\n", L"one", L"\rtwo\r", L"\vthree"});
    }
    int WhitePixels(int w, int h)
    {
        testkit::CCanvas c(w, h);
        m_ctl.SendMessage(WM_PRINTCLIENT, (WPARAM)c.m_dc, PRF_CLIENT);
        return c.Count(RGB(255, 255, 255));
    }
    CCreditsCtrl m_ctl;
};

}  // namespace

TEST_F(Credits, WhiteBeforeRunningAndWithoutSize)
{
    Make(40, 20);
    ASSERT_TRUE(m_ctl.Init());
    EXPECT_EQ(WhitePixels(40, 20), 40 * 20) << "not running yet: nothing composed";
    m_ctl.SetRunning(TRUE);
    m_ctl.Tick();
    EXPECT_LT(WhitePixels(40, 20), 40 * 20) << "the plasma once it runs";
    m_ctl.DestroyWindow();

    CCreditsCtrl empty;
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(empty.SubclassWindow(hwnd));
    EXPECT_FALSE(empty.Init()) << "no picture for an empty control";
    empty.SetRunning(TRUE);
    empty.Tick();
    EXPECT_FALSE(empty.IsInitialized());
    empty.DestroyWindow();
}

TEST_F(Credits, LayersDriftAndFollowTheStylus)
{
    Make(40, 20);
    ASSERT_TRUE(m_ctl.Init());
    m_ctl.SetRunning(TRUE);
    int o[6];
    m_ctl.Tick();
    m_ctl.Tick();
    m_ctl.GetLayerOffsets(o);
    // (2, 1) per tick; the second layer half of it; the third keeps the second's.
    EXPECT_EQ(o[0], 4);
    EXPECT_EQ(o[1], 2);
    EXPECT_EQ(o[2], 2);
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(o[4], 2);
    EXPECT_EQ(o[5], 0);

    m_ctl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(m_ctl.GetVelocity().x, -2) << "a drag to the right";
    EXPECT_EQ(m_ctl.GetVelocity().y, 2) << "a drag downwards";
    m_ctl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(m_ctl.GetVelocity().x, 0);
    m_ctl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 4));
    EXPECT_EQ(m_ctl.GetVelocity().x, 2);
    EXPECT_EQ(m_ctl.GetVelocity().y, -2);
}

TEST_F(Credits, PagesCycleEndlessly)
{
    const int H = 10;
    Make(30, H);
    ASSERT_TRUE(m_ctl.Init());
    m_ctl.SetRunning(TRUE);
    EXPECT_EQ(m_ctl.GetPageIndex(), 0);
    // The title page enters 25 pixels below the bottom; each page takes 2H + 1 ticks.
    std::vector<int> pages;
    for (int i = 0; i < 25 + 2 * H + 1 + 4 * (2 * H + 1); ++i) {
        m_ctl.Tick();
        if (pages.empty() || pages.back() != m_ctl.GetPageIndex())
            pages.push_back(m_ctl.GetPageIndex());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(m_ctl.GetTextY(), H) << "page 1 has just entered at the bottom edge";
}

TEST_F(Credits, PageTextShowsWhiteOverThePlasma)
{
    // The plasma holds no blue, so white comes only from a page's black text.
    for (const wchar_t* pszTitle : {L"", L"\tTitle"}) {
        CCreditsCtrl ctl;
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 30, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(ctl.SubclassWindow(hwnd));
        ctl.SetPages({pszTitle});
        ASSERT_TRUE(ctl.Init());
        ctl.SetRunning(TRUE);
        // The title page entered 25 pixels below the bottom; 50 ticks bring it near the top.
        for (int i = 0; i < 50; ++i)
            ctl.Tick();
        testkit::CCanvas c(60, 30);
        ctl.SendMessage(WM_PRINTCLIENT, (WPARAM)c.m_dc, PRF_CLIENT);
        if (*pszTitle)
            EXPECT_GT(c.Count(RGB(255, 255, 255)), 10) << "the title's text";
        else
            EXPECT_EQ(c.Count(RGB(255, 255, 255)), 0) << "an empty page";
        ctl.DestroyWindow();
    }
}
