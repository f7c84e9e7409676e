// The Today host, as the device shell plays it, with a trivial item library.
#include "ceplatform.h"

#include "ce/agent.h"
#include "ce/shellbars.h"
#include "ce/today.h"

#include "testkit/canvas.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include "test_item.h"
#include "today_items.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const wchar_t kItemPath[] = L"\\Windows\\todaytestitem.dll";

class TodayHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(
            CopyFileW((testkit::HostPath(testkit::Env(L"TODAY_TEST_ITEM_DIR")) + L"\\todaytestitem.dll").c_str(),
                      L"D:\\Windows\\todaytestitem.dll", FALSE));
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_host.Create(0, 26, 240, 294));
        m_module = LoadLibraryW(L"D:\\Windows\\todaytestitem.dll");
        ASSERT_NE(m_module, nullptr);
        m_state = ((PFN_GetTestItemState)(void*)GetProcAddress(m_module, "GetTestItemState"))();
        *m_state = TestItemState{40};
    }

    void TearDown() override
    {
        m_host.UnloadAll();
        FreeLibrary(m_module);
    }

    static RECT WindowRectIn(HWND hwnd, HWND parent)
    {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        MapWindowPoints(nullptr, parent, (POINT*)&rc, 2);
        return rc;
    }

    ce::CTodayHost m_host;
    HMODULE m_module = nullptr;
    TestItemState* m_state = nullptr;
};

using todaytest::DeleteItem;
using todaytest::WriteItem;

}  // namespace

TEST_F(TodayHost, LoadsAnItemThroughItsOrdinalUnderTheTodayWindow)
{
    int index = m_host.LoadItem(L"Test", kItemPath);
    ASSERT_EQ(index, 0);
    TODAYLISTITEM* item = m_host.Item(0);
    wchar_t cls[64] = L"";
    GetClassNameW(GetParent(item->hwndCustom), cls, ARRAYSIZE(cls));
    EXPECT_STREQ(cls, L"DesktopExplorerWindow");
    EXPECT_EQ(item->hinstDLL, m_module);
    EXPECT_TRUE(item->fOptions);

    // The first poll sizes the item from cyp; the same cyp again is no change.
    EXPECT_EQ(m_host.Poll(), 1);
    EXPECT_EQ(WindowRectIn(item->hwndCustom, m_host.Window()).bottom, 40);
    EXPECT_EQ(m_host.Poll(), 0);
    m_state->wantedHeight = 60;
    EXPECT_EQ(m_host.Poll(), 1);
    EXPECT_EQ(WindowRectIn(item->hwndCustom, m_host.Window()).bottom, 60);

    // A second item goes below the first.
    ASSERT_EQ(m_host.LoadItem(L"Second", kItemPath), 1);
    m_host.Poll();
    RECT second = WindowRectIn(m_host.Item(1)->hwndCustom, m_host.Window());
    EXPECT_EQ(second.top, 60);
    EXPECT_EQ(second.right, 240);
}

TEST_F(TodayHost, LoadsItemLibrariesByAbsolutePathOnly)
{
    for (const wchar_t* path : {L"todaytestitem.dll", L"Windows\\todaytestitem.dll", L"", L"\\Windows\\missing.dll"})
        EXPECT_EQ(m_host.LoadItem(L"Test", path), -1) << testkit::Utf8(path);
    EXPECT_EQ(m_host.ItemCount(), 0);
}

TEST_F(TodayHost, PollsAtTheSetPeriod)
{
    ASSERT_EQ(m_host.LoadItem(L"Test", kItemPath), 0);
    LONG before = m_state->polls;
    m_host.SetPollPeriod(50);
    EXPECT_TRUE(testkit::PumpUntil([&] { return m_state->polls >= before + 3; }));
    m_host.SetPollPeriod(0);
}

TEST_F(TodayHost, SendsTheItemMessagesAndFollowsTheSelection)
{
    ASSERT_EQ(m_host.LoadItem(L"A", kItemPath), 0);
    ASSERT_EQ(m_host.LoadItem(L"B", kItemPath), 1);
    m_host.Poll();
    m_host.Send(0, WM_TODAYCUSTOM_CLEARCACHE);
    m_host.Send(0, WM_TODAYCUSTOM_ACTION);
    EXPECT_EQ(m_host.Send(0, WM_TODAYCUSTOM_USERNAVIGATION, VK_DOWN), 0);
    EXPECT_EQ(m_state->clearCache, 1);
    EXPECT_EQ(m_state->action, 1);
    EXPECT_EQ(m_state->navigation, 1);

    m_host.Select(1);
    EXPECT_EQ(m_state->received, 1);
    EXPECT_EQ(m_state->lost, 0);
    // A tap on item 0: it takes the selection, item 1 is told it lost it.
    m_host.Pen(0, WM_LBUTTONDOWN, 5, 5);
    m_host.Pen(0, WM_LBUTTONUP, 5, 5);
    ASSERT_TRUE(testkit::PumpUntil([&] { return m_host.Selected() == 0; }));
    EXPECT_EQ(m_state->penDown, 1);
    EXPECT_EQ(m_state->lost, 1);
    EXPECT_EQ(m_state->received, 1);
}

TEST_F(TodayHost, PaintsItsWatermarkIntoTheItem)
{
    ASSERT_EQ(m_host.LoadItem(L"A", kItemPath), 0);
    ASSERT_EQ(m_host.LoadItem(L"B", kItemPath), 1);
    m_host.Poll();
    testkit::CCanvas canvas(240, 40);
    TODAYDRAWWATERMARKINFO info = {canvas.m_dc, {0, 0, 240, 40}, m_host.Item(1)->hwndCustom};
    ASSERT_TRUE(SendMessageW(m_host.Window(), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info));
    // Item 1 sits 40 pixels down: its rows show the host's rows 40 to 79.
    for (POINT p : {POINT{0, 0}, POINT{15, 7}, POINT{16, 8}, POINT{239, 39}})
        EXPECT_EQ(canvas.At(p.x, p.y), ce::CTodayHost::WatermarkColor(p.x, p.y + 40)) << p.x << "," << p.y;
    EXPECT_EQ(SendMessageW(m_host.Window(), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0), (LRESULT)RGB(0, 0, 0));
    UpdateWindow(m_host.Window());
    EXPECT_TRUE(m_host.Capture(testkit::Artifact(L"today\\host.png")));
}

TEST_F(TodayHost, RunsTheOptionsDialogOnTemplate500)
{
    ASSERT_EQ(m_host.LoadItem(L"Options item", kItemPath), 0);
    std::wstring shown;
    UINT templateId = 0;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        templateId = id;
        shown = ce::agent::ReadControl(dlg, IDC_TEST_ITEM_NAME).text;
        ce::agent::Click(dlg, IDOK);
    });
    EXPECT_EQ(m_host.ShowOptions(0), IDOK);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(templateId, (UINT)IDD_TODAY_CUSTOM);
    EXPECT_EQ(shown, L"Options item");
}

TEST_F(TodayHost, LoadsTheRegistrysEnabledItemsInOrderAndReloadsOnSettingChange)
{
    WriteItem(L"Later", kItemPath, 1, 7);
    WriteItem(L"Off", kItemPath, 0, 1);
    WriteItem(L"Relative", L"todaytestitem.dll", 1, 2);
    // The seed's own items have no library path: they are the shell's.
    EXPECT_EQ(m_host.LoadFromRegistry(), 1);
    ASSERT_EQ(m_host.ItemCount(), 1);
    EXPECT_STREQ(m_host.Item(0)->szName, L"Later");

    WriteItem(L"Sooner", kItemPath, 1, 3);
    SendMessageW(m_host.Window(), WM_SETTINGCHANGE, SETTINGCHANGE_TODAYITEMS, 0);
    ASSERT_EQ(m_host.ItemCount(), 2);
    EXPECT_STREQ(m_host.Item(0)->szName, L"Sooner");
    EXPECT_STREQ(m_host.Item(1)->szName, L"Later");
    for (const wchar_t* name : {L"Later", L"Off", L"Relative", L"Sooner"})
        DeleteItem(name);
}

TEST(TodayProgram, ShowsTheRegisteredItemsAndRebuildsThem)
{
    ASSERT_TRUE(CopyFileW((testkit::HostPath(testkit::Env(L"TODAY_TEST_ITEM_DIR")) + L"\\todaytestitem.dll").c_str(),
                          L"D:\\Windows\\todaytestitem.dll", FALSE));
    WriteItem(L"First", kItemPath, 1, 1);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(todaytest::StartTodayScreen(pi));
    auto items = [] {
        HWND host = FindWindowW(L"DesktopExplorerWindow", nullptr);
        int n = 0;
        for (HWND w = FindWindowExW(host, nullptr, TEST_ITEM_CLASS, nullptr); host && w;
             w = FindWindowExW(host, w, TEST_ITEM_CLASS, nullptr))
            ++n;
        return n;
    };
    EXPECT_TRUE(testkit::PumpUntil([&] { return items() == 1; }));
    WriteItem(L"Second", kItemPath, 1, 2);
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_TODAYITEMS, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_TRUE(testkit::PumpUntil([&] { return items() == 2; }));
    PostMessageW(FindWindowW(L"DesktopExplorerWindow", nullptr), WM_CLOSE, 0, 0);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
    DeleteItem(L"First");
    DeleteItem(L"Second");
}

// The bar's close button reads what a tap on it does: "ok" while the window in
// front asks for the shell's OK (by its dialog set-up, its caption style or
// later through SHDoneButton), "X" again once it no longer does.
TEST(ShellBars, TheCloseButtonReadsOkWhileTheWindowInFrontAsksForIt)
{
    ce::CShellBars bars;
    ASSERT_TRUE(bars.Create(false));
    HWND bar = bars.TaskBar();
    auto closeButton = [bar] {
        std::unique_ptr<testkit::CCanvas> px = testkit::WindowPixels(bar);
        std::vector<COLORREF> look;
        for (int y = 0; y < px->m_h; ++y)
            for (int x = px->m_w - ce::CShellBars::Scale(ce::kCloseButtonLogicalWidth); x < px->m_w; ++x)
                look.push_back(px->At(x, y));
        return look;
    };
    auto front = [](HWND w) {
        SetForegroundWindow(w);
        return testkit::PumpUntil([w] { return GetForegroundWindow() == w; });
    };
    HWND plain = CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(front(plain));
    const std::vector<COLORREF> cross = closeButton();

    struct Case {
        const char* asks;
        DWORD exStyle;
        bool initDialog;
    } cases[] = {{"the dialog set-up's Done button", 0, true}, {"the caption OK style", WS_EX_CAPTIONOKBTN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asks);
        HWND dlg = CreateWindowExW(c.exStyle, L"STATIC", L"asks", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, dlg);
        if (c.initDialog) {
            SHINITDLGINFO init = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON};
            ASSERT_TRUE(SHInitDialog(&init));
        }
        ASSERT_TRUE(front(dlg));
        EXPECT_TRUE(testkit::PumpUntil([&] { return closeButton() != cross; }))
            << "the close button reads X while the window in front asks for OK";
        if (c.initDialog) {
            SHDoneButton(dlg, SHDB_HIDE);
            EXPECT_TRUE(testkit::PumpUntil([&] { return closeButton() == cross; }))
                << "the close button still reads ok after the window hid its OK";
        } else {
            ASSERT_TRUE(front(plain));
            EXPECT_TRUE(testkit::PumpUntil([&] { return closeButton() == cross; }))
                << "the close button still reads ok with a window without OK in front";
        }
        DestroyWindow(dlg);
    }
    DestroyWindow(plain);
}
