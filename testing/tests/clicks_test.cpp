// The kit's taps and the agent's click: they reach only a button a finger
// could reach, and fail the test on any other.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <string>
#include <vector>

namespace {

std::vector<int> g_commands;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED)
        g_commands.push_back(LOWORD(wp));
    return DefWindowProcW(h, msg, wp, lp);
}

class ClicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ClicksTestOwner";
        RegisterClassW(&wc);
        m_owner = CreateWindowW(L"ClicksTestOwner", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_owner);
        Button(m_owner, kShown, WS_VISIBLE);
        Button(m_owner, kHidden, 0);
        Button(m_owner, kDisabled, WS_VISIBLE | WS_DISABLED);
        Button(m_owner, kCheck, WS_VISIBLE | BS_AUTOCHECKBOX);
        g_commands.clear();
    }
    void TearDown() override { DestroyWindow(m_owner); }

    static void Button(HWND parent, int id, DWORD style)
    {
        CreateWindowW(L"BUTTON", L"b", WS_CHILD | style, 0, 0, 40, 20, parent, (HMENU)(INT_PTR)id, nullptr, nullptr);
    }

    static const int kShown = 101, kHidden = 102, kDisabled = 103, kMissing = 104, kCheck = 105;
    HWND m_owner = nullptr;
};

TEST_F(ClicksTest, ReachesAShownEnabledButtonAtOnce)
{
    EXPECT_TRUE(testkit::Click(m_owner, kShown));
    EXPECT_EQ(g_commands, std::vector<int>{kShown});
}

TEST_F(ClicksTest, TurnsACheckBoxOverAsAFingerDoes)
{
    for (UINT expected : {BST_CHECKED, BST_UNCHECKED}) {
        EXPECT_TRUE(testkit::Click(m_owner, kCheck));
        EXPECT_EQ(IsDlgButtonChecked(m_owner, kCheck), expected);
    }
    EXPECT_EQ(g_commands, (std::vector<int>{kCheck, kCheck}));
}

TEST_F(ClicksTest, TickTapsACheckBoxOnlyWhenItShowsTheOtherState)
{
    struct Case {
        bool bOn;
        UINT shown;
        std::vector<int> taps;
    } const cases[] = {
        {true, BST_CHECKED, {kCheck}},
        {true, BST_CHECKED, {}},
        {false, BST_UNCHECKED, {kCheck}},
        {false, BST_UNCHECKED, {}},
    };
    for (const Case& c : cases) {
        g_commands.clear();
        EXPECT_TRUE(testkit::Tick(m_owner, kCheck, c.bOn));
        EXPECT_EQ(IsDlgButtonChecked(m_owner, kCheck), c.shown);
        EXPECT_EQ(g_commands, c.taps) << "a tap only where the tick must change";
    }
    // A plain button never shows a tick: the tap lands but the state stays.
    EXPECT_NONFATAL_FAILURE(testkit::Tick(m_owner, kShown, true), "did not turn on");
    EXPECT_NONFATAL_FAILURE(testkit::Tick(m_owner, kDisabled, true), "found it disabled");
}

// Every way a test taps: the kit's at once and through the loop, and the agent's.
struct Tap {
    const char* name;
    bool (*tap)(HWND dlg, int id);
};
const Tap kTaps[] = {
    {"Click", testkit::Click},
    {"PostClick", testkit::PostClick},
    {"ce::agent::Click", ce::agent::Click},
};

TEST_F(ClicksTest, EveryTapReachesAShownEnabledButton)
{
    for (const Tap& t : kTaps) {
        g_commands.clear();
        EXPECT_TRUE(t.tap(m_owner, kShown)) << t.name;
        testkit::PumpMessages();
        EXPECT_EQ(g_commands, std::vector<int>{kShown}) << t.name;
    }
}

TEST_F(ClicksTest, EveryTapFailsOnAButtonNoFingerReaches)
{
    struct Case {
        int id;
        const char* why;
    } const cases[] = {
        {kMissing, "missing"},
        {kHidden, "hidden"},
        {kDisabled, "disabled"},
    };
    for (const Tap& t : kTaps) {
        for (const Case& c : cases) {
            // The failure names the control and why.
            const std::string expected = "control " + std::to_string(c.id) + " found it " + c.why;
            bool bSent = true;
            EXPECT_NONFATAL_FAILURE(bSent = t.tap(m_owner, c.id), expected);
            EXPECT_FALSE(bSent) << t.name << " " << c.id;
        }
    }
    testkit::PumpMessages();
    EXPECT_TRUE(g_commands.empty()) << "nothing reached the owner";
}

}  // namespace
