// The header bar and its load graph: the sampler's two measures, the graph
// fed from an injected idle-time series, the probe thread's life, the bar's
// layout around its button groups, its drop-down command and its font.
#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "HeaderBarCtrl.h"
#include "Monitor.h"
#include "ScreenMetrics.h"
#include "ce/power.h"
#include "testkit/pump.h"
#include "testkit/threads.h"

#include <commctrl.h>

namespace {

// The main window's stand-in: it keeps the last command that reached it.
class COwnerWnd : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_nLastCommand = LOWORD(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
    UINT m_nLastCommand = 0;
};

class HeaderBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dwClearType = 0;
        CONTROLSHOST host = {};
        host.pUseClearType = &m_dwClearType;
        InstallControlsHost(host);
        ce::power::SetIdleSeries({30});
        ASSERT_TRUE(m_owner.CreateEx(0, L"STATIC", L"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, NULL, NULL));
        ASSERT_TRUE(m_bar.Create(CRect(0, 0, 240, 26), &m_owner));
    }
    void TearDown() override
    {
        if (m_bar.m_hWnd)
            m_bar.DestroyWindow();
        m_owner.DestroyWindow();
        ce::power::Reset();
        InstallControlsHost({});
        FontCache::Clear();
    }
    CRect GraphRect()
    {
        CRect rc;
        m_bar.m_wndGraph.GetWindowRect(&rc);
        m_bar.ScreenToClient(&rc);
        return rc;
    }
    int ItemWidth(int i)
    {
        RECT rc = {};
        m_bar.SendMessage(TB_GETITEMRECT, i, (LPARAM)&rc);
        return rc.right - rc.left;
    }
    DWORD m_dwClearType = 0;
    COwnerWnd m_owner;
    CHeaderBarCtrl m_bar;
};

}  // namespace

TEST(Monitor, LoadFromTheProbeAndFromIdleTime)
{
    struct {
        ULONGLONG now, before;
        int load;
    } const probe[] = {
        {0, 0, 100},                         // busy: the probe never ran
        {10000000, 0, 0},                    // idle: it ran the whole second
        {25000000, 0, 0},                    // more than a second counts as one
        {20000000 + 3000000, 20000000, 70},  // 300 ms of probe time
        {20000000 + 3059999, 20000000, 70},  // whole milliseconds, then tens
    };
    for (const auto& t : probe)
        EXPECT_EQ(CMonitor::ProbeLoad(t.now, t.before), t.load) << t.now - t.before;
    struct {
        DWORD idleNow, idleBefore, tickNow, tickBefore;
        int load;
    } const idle[] = {
        {500, 0, 1000, 0, 0},                                                 // no sample before
        {500, 0, 1000, 1000, 0},                                              // no time passed
        {5300, 5000, 2000, 1000, 70},                                         // 30 % idle
        {6100, 5000, 2000, 1000, 0},                                          // jitter: more idle than time
        {5000, 5000, 2000, 1000, 100}, {100, 0xFFFFFF00, 50, 0xFFFFFFF0, 0},  // both counters wrapped
    };
    for (const auto& t : idle)
        EXPECT_EQ(CMonitor::IdleLoad(t.idleNow, t.idleBefore, t.tickNow, t.tickBefore), t.load) << t.idleNow;
}

TEST_F(HeaderBar, GraphShowsTheSampledLoadInCurveAndLabel)
{
    ASSERT_TRUE(m_bar.m_wndGraph.Initialize());
    EXPECT_FALSE(CMonitor::HasProbeThread()) << "idle time is known: no probe";
    for (int i = 0; i < 3; ++i) {
        // Samples a little apart, as the timer takes them.
        DWORD dwStart = GetTickCount();
        testkit::PumpUntil([&] { return GetTickCount() - dwStart >= 50; });
        m_bar.m_wndGraph.UpdateFromMonitor();
    }
    int nNewest = m_bar.m_wndGraph.GetValue(0);
    EXPECT_EQ(nNewest, CMonitor::GetLoad(0));
    EXPECT_NEAR(nNewest, 70, 3) << "30 % idle";
    CString strLabel;
    strLabel.Format(L"%d%%", nNewest);
    EXPECT_STREQ(m_bar.m_wndGraph.GetLabel(), strLabel);
    // Only as many samples as the graph is wide.
    int nWidth = GraphRect().Width();
    EXPECT_EQ(m_bar.m_wndGraph.GetValue(nWidth), 0);
    EXPECT_EQ(m_bar.m_wndGraph.GetValue(2), CMonitor::GetLoad(2));
}

TEST_F(HeaderBar, ProbeThreadLivesOnlyWithTheGraph)
{
    ce::power::SetIdleMode(ce::power::IdleMode::Unsupported);
    int nBefore = testkit::ThreadsOfThisProcess();
    ASSERT_TRUE(m_bar.m_wndGraph.Initialize());
    EXPECT_TRUE(CMonitor::HasProbeThread());
    EXPECT_EQ(testkit::ThreadsOfThisProcess(), nBefore + 1);
    // A new size initializes again: still one probe.
    m_bar.m_wndGraph.Reinitialize();
    EXPECT_EQ(testkit::ThreadsOfThisProcess(), nBefore + 1);
    m_bar.DestroyWindow();
    EXPECT_FALSE(CMonitor::HasProbeThread());
    EXPECT_EQ(testkit::ThreadsOfThisProcess(), nBefore);
}

TEST_F(HeaderBar, GraphFillsTheSpaceBetweenTheButtonGroups)
{
    m_bar.RecalcLayout();
    CRect rcBar, rcGraph = GraphRect();
    m_bar.GetClientRect(&rcBar);
    // No buttons: all but the gaps.
    EXPECT_EQ(rcGraph.left, 3);
    EXPECT_EQ(rcGraph.top, 1);
    EXPECT_EQ(rcGraph.right, rcBar.right - 3);
    EXPECT_EQ(rcGraph.bottom, rcBar.bottom - 2);
    EXPECT_EQ(ItemWidth(0), rcBar.Width()) << "the placeholder spans the bar";

    ASSERT_TRUE(m_bar.AddLeftButton(0, -1, 45014, TBSTYLE_AUTOSIZE));
    int nLeft = ItemWidth(0);
    EXPECT_GT(nLeft, 0);
    EXPECT_EQ(GraphRect().left, 3 + nLeft);

    ASSERT_TRUE(m_bar.AddViewModeButton(-1));
    int nRight = ItemWidth(2);
    EXPECT_GT(nRight, 0);
    EXPECT_EQ(GraphRect().right, rcBar.right - nRight - 3);
    EXPECT_EQ(ItemWidth(1), rcBar.Width() - nLeft - nRight) << "the placeholder takes the rest";
}

TEST_F(HeaderBar, DropDownReachesTheOwnerAsItsCommand)
{
    ASSERT_TRUE(m_bar.AddViewModeButton(-1));
    NMTOOLBARW nm = {};
    nm.hdr.hwndFrom = m_bar.m_hWnd;
    nm.hdr.idFrom = IDC_HEADER_BAR;
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = ID_HEADER_VIEWMODE;
    EXPECT_EQ(m_owner.SendMessage(WM_NOTIFY, IDC_HEADER_BAR, (LPARAM)&nm), TBDDRET_DEFAULT);
    EXPECT_TRUE(testkit::PumpUntil([&] { return m_owner.m_nLastCommand == ID_HEADER_VIEWMODE; }));
}

TEST_F(HeaderBar, ApplyFontTakesTheNewlyMadeFont)
{
    HFONT hOld = (HFONT)m_bar.SendMessage(WM_GETFONT);
    EXPECT_EQ(hOld, FontCache::GetFont(7));
    m_dwClearType = 1;
    FontCache::Clear();
    m_bar.ApplyFont();
    HFONT hNew = (HFONT)m_bar.SendMessage(WM_GETFONT);
    LOGFONTW lf = {};
    ASSERT_TRUE(GetObjectW(hNew, sizeof(lf), &lf));
    EXPECT_EQ(lf.lfQuality, 5);
    EXPECT_EQ(hNew, FontCache::GetFont(7));
}
