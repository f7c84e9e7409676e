// The tab bar drawn off screen for an item window under a Today window: what
// it builds from the settings store, how tall it asks to be, and what its
// picture holds.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "QLCmnDefs.h"
#include "TabBar.h"
#include "HostedItemTab.h"
#include "TabItem.h"
#include "TasksTab.h"
#include "launcher_keys.h"
#include "today_doubles.h"

#include "ce/agent.h"
#include "ce/today.h"

#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const COLORREF kStripColour = RGB(0x1c, 0x4c, 0x8c);  // colour 6 of the device's seed

class TabBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        // The process keeps one settings object: each test starts from the defaults.
        for (auto option : {std::make_pair(L"LargeTitle", 0), std::make_pair(L"TitleShow", 0),
                            std::make_pair(L"UseCurrentHeight", 1), std::make_pair(L"UseTransition", 1)})
            SetOption(option.first, option.second);
        HDC screen = GetDC(nullptr);
        g_HIDPI_LogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
        g_HIDPI_LogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
        ASSERT_TRUE(m_host.Create(0, 26, 240, 294));
        m_item = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 100, m_host.Window(), nullptr,
                                 nullptr, nullptr);
        CLauncherShared& shared = LauncherShared();
        shared.m_hModule = GetModuleHandleW(nullptr);
        shared.m_hItemWindow = m_item;
        shared.m_nRowCache = 0;
        shared.m_bSelected = FALSE;
        shared.CreateFonts();
        LoadSuiteImage(shared.m_smallIcons, screen, L"iconarray16.png", nullptr, L"LKImages\\");
        ReleaseDC(nullptr, screen);
    }

    void TearDown() override
    {
        m_bar.DeleteTabs();
        m_bar.ReleaseResources();
        LauncherShared().DeleteFonts();
        LauncherShared().m_smallIcons.Destroy();
        LauncherShared().m_hItemWindow = nullptr;
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        SetColour6(nullptr, 0);
    }

    static void SetOption(const wchar_t* name, DWORD value)
    {
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
        RegCloseKey(key);
    }

    // Colour index 6 of the shell's scheme; no data puts back the seed's value.
    static void SetColour6(const BYTE* data, DWORD size, DWORD type = REG_BINARY)
    {
        static const BYTE seed[] = {0x1c, 0x4c, 0x8c, 0};
        HKEY key;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Color", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        if (data)
            RegSetValueExW(key, L"6", 0, type, data, size);
        else
            RegSetValueExW(key, L"6", 0, REG_BINARY, seed, sizeof(seed));
        RegCloseKey(key);
    }

    static DWORD TabType(int n)
    {
        CLauncherSettings settings;
        DWORD type = 99;
        settings.OpenTab(n);
        settings.ReadTabType(type);
        settings.Close();
        return type;
    }

    int Build()
    {
        LauncherShared().m_settings.Load();
        return m_bar.Build();
    }

    // The bar's picture over a watermark the host paints, as the item paints it.
    void Draw(COrbGDI& surface)
    {
        RECT r = {0, 0, 240, 100 + Scale(18)};
        HDC screen = GetDC(nullptr);
        HDC background = m_bar.CreateBackground(screen, r);
        ReleaseDC(nullptr, screen);
        TODAYDRAWWATERMARKINFO info = {background, r, m_item};
        SendMessageW(m_host.Window(), TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
        ASSERT_TRUE(surface.Create(background, r, false, true, false));
        m_bar.PaintBackdrop(surface, r);
        m_bar.DrawContents(surface, (HFONT)GetStockObject(SYSTEM_FONT), r);
    }

    ce::CTodayHost m_host;
    HWND m_item = nullptr;
    CTabBar m_bar;
};

}  // namespace

TEST_F(TabBar, FirstBuildWritesTheDefaultSet)
{
    // Without the outside items their hosted tabs take no place.
    RemoveOutsideItems();
    ASSERT_TRUE(Build());
    const struct {
        const wchar_t* title;
        DWORD type;
    } expected[] = {{L"Apps", TAB_TYPE_LINKS},     {L"Docs", TAB_TYPE_LINKS},
                    {L"Games", TAB_TYPE_LINKS},    {L"Owner Information", TAB_TYPE_OWNER},
                    {L"Settings", TAB_TYPE_LINKS}, {L"Tasks", TAB_TYPE_TASKS}};
    const int n = (int)ARRAYSIZE(expected);
    ASSERT_EQ(m_bar.TabCount(), n);
    EXPECT_EQ(CLauncherSettings().CountTabs(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(TabTitle(i), expected[i].title);
        EXPECT_EQ(TabType(i), expected[i].type) << i;
        EXPECT_EQ(m_bar.Tab(i)->GetType(), (int)expected[i].type) << i;
        if (expected[i].type == TAB_TYPE_LINKS) {
            EXPECT_GT(m_bar.Tab(i)->LinkCount(), 0) << i;
        }
        EXPECT_GE(m_bar.Tab(i)->m_nTabWidth, Scale(14)) << i;
    }
    EXPECT_EQ(m_bar.m_nCurrent, 0);
    EXPECT_EQ(m_bar.StripHeight(), Scale(19) + 1);
}

TEST_F(TabBar, HeightFollowsTheCurrentTabOrTheTallest)
{
    WriteLinkTab(L"Short", {0});
    WriteLinkTab(L"Tall", {0, 3});
    struct Case {
        DWORD useCurrentHeight;
        int rows;
    } cases[] = {{1, 1}, {0, 4}};
    for (const Case& c : cases) {
        SetOption(L"UseCurrentHeight", c.useCurrentHeight);
        ASSERT_TRUE(Build());
        ASSERT_EQ(m_bar.TabCount(), 2);
        EXPECT_EQ(m_bar.GetHeight(TRUE), m_bar.StripHeight() + c.rows * Scale(18)) << c.useCurrentHeight;
        EXPECT_EQ(LauncherShared().m_nRowCache, c.rows);
    }
}

TEST_F(TabBar, StripModesSetTheStripHeightAndContentWidth)
{
    WriteLinkTab(L"One", {0});
    WriteLinkTab(L"Two", {1});
    struct Case {
        DWORD mode;
        int strip;
        int columns;
    } cases[] = {
        {0, Scale(19) + 1, 240 / Scale(18)}, {1, Scale(15), 240 / Scale(18)}, {2, 0, (240 - Scale(19)) / Scale(18)}};
    for (const Case& c : cases) {
        SetOption(L"LargeTitle", c.mode);
        ASSERT_TRUE(Build());
        EXPECT_EQ(m_bar.StripHeight(), c.strip) << c.mode;
        EXPECT_EQ(m_bar.Tab(0)->m_nColumns, c.columns) << c.mode;
        COrbGDI surface;
        Draw(surface);
        // Without a strip only the next arrow shows, and only with a second tab.
        EXPECT_EQ(m_bar.m_bNextShown, c.mode == 2) << c.mode;
    }
}

TEST_F(TabBar, EachStoredTypeGetsItsOwnTabAndKeepsItsKey)
{
    WriteLinkTab(L"Links", {0});
    WriteLinkTab(L"Owner", std::vector<int>(), TAB_TYPE_OWNER);
    WriteLinkTab(L"Hosted", std::vector<int>(), TAB_TYPE_HOSTED);
    WriteLinkTab(L"Tasks", std::vector<int>(), TAB_TYPE_TASKS);
    WriteLinkTab(L"Unknown", std::vector<int>{2}, 7);
    ASSERT_TRUE(Build());
    ASSERT_EQ(m_bar.TabCount(), 5);
    const int types[] = {TAB_TYPE_LINKS, TAB_TYPE_OWNER, TAB_TYPE_HOSTED, TAB_TYPE_TASKS, TAB_TYPE_LINKS};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_bar.Tab(i)->GetType(), types[i]) << i;
        EXPECT_EQ(m_bar.Tab(i)->m_nTabIndex, i);
    }
    // No link grid was written over the special tabs.
    CLauncherSettings settings;
    for (int i : {1, 2, 3}) {
        ASSERT_TRUE(settings.OpenTab(i));
        BYTE icon;
        DWORD kind;
        POINT at;
        EXPECT_FALSE(settings.ReadLinkIcon(0, icon, kind, at)) << i;
        settings.Close();
    }
    EXPECT_EQ(TabType(3), (DWORD)TAB_TYPE_TASKS);
}

TEST_F(TabBar, PaintsTheStripOverTheTodayBackground)
{
    for (const wchar_t* title : {L"Apps", L"Docs", L"Games"})
        WriteLinkTab(title, {0});
    ASSERT_TRUE(Build());
    COrbGDI surface;
    Draw(surface);
    int strip = m_bar.StripHeight();
    // Under the strip, right of the grid's 13 columns, the Today background shows.
    for (POINT p : {POINT{239, strip + 1}, POINT{238, 90}})
        EXPECT_EQ(surface.GetPixel(p.x, p.y), ce::CTodayHost::WatermarkColor(p.x, p.y)) << p.x << "," << p.y;
    // The current tab is closed at the top and right, the next one at the bottom.
    int x0 = Scale(1) + m_bar.m_rcGear.right, right0 = x0 + m_bar.Tab(0)->m_nTabWidth;
    int bottom = strip - Scale(2);
    EXPECT_EQ(surface.GetPixel(x0 + 2, 0), kStripColour);
    EXPECT_EQ(surface.GetPixel(right0, bottom / 2), kStripColour);
    EXPECT_EQ(surface.GetPixel(right0 + 4, bottom), kStripColour);
    EXPECT_NE(surface.GetPixel(x0 + 2, bottom), kStripColour);
    // Three tabs fit beside the arrows: neither arrow shows.
    EXPECT_EQ(m_bar.m_nLastVisible, 2);
    EXPECT_FALSE(m_bar.m_bNextShown);
    EXPECT_FALSE(m_bar.m_bPreviousShown);
}

TEST_F(TabBar, LinksOutsideTheUsableGridAreNotDrawn)
{
    // 240 pixels give 13 columns: a large link at column 12 reaches past them.
    WriteLinkTab(L"Wide", {POINT{0, 0}, POINT{12, 0}}, LinkKindLarge);
    ASSERT_TRUE(Build());
    ASSERT_EQ(m_bar.Tab(0)->m_nColumns, 13);
    COrbGDI surface;
    Draw(surface);
    int k = Scale(18), top = m_bar.StripHeight();
    POINT drawn = {k, top + k}, notDrawn = {12 * k + k, top + k};
    EXPECT_NE(surface.GetPixel(drawn.x, drawn.y), ce::CTodayHost::WatermarkColor(drawn.x, drawn.y));
    EXPECT_EQ(surface.GetPixel(notDrawn.x, notDrawn.y), ce::CTodayHost::WatermarkColor(notDrawn.x, notDrawn.y));
}

TEST_F(TabBar, TheSelectionIsBlendedOverTheBackgroundOnNewerSystems)
{
    ASSERT_TRUE(Build());
    struct Case {
        BOOL selected;
        int osVersion;
        bool highlighted;
    } cases[] = {{FALSE, 5, false}, {TRUE, 5, true}, {TRUE, 3, false}};
    CLauncherShared& shared = LauncherShared();
    for (const Case& c : cases) {
        shared.m_bSelected = c.selected;
        shared.m_nOSVersion = c.osVersion;
        COrbGDI surface;
        Draw(surface);
        POINT p = {239, m_bar.StripHeight() + 1};
        EXPECT_EQ(surface.GetPixel(p.x, p.y) != ce::CTodayHost::WatermarkColor(p.x, p.y), c.highlighted)
            << c.selected << " " << c.osVersion;
    }
    shared.m_bSelected = FALSE;
}

TEST_F(TabBar, ArrowsShowWhenTheTabsDoNotFit)
{
    for (int i = 0; i < 6; ++i)
        WriteLinkTab((L"Applications " + std::to_wstring(i)).c_str(), {0});
    ASSERT_TRUE(Build());
    auto arrowPixels = [](COrbGDI& surface, const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += surface.GetPixel(x, y) == RGB(60, 60, 60);
        return n;
    };
    struct Case {
        int firstVisible;
        bool previous;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        m_bar.m_nFirstVisible = c.firstVisible;
        COrbGDI surface;
        Draw(surface);
        EXPECT_TRUE(m_bar.m_bNextShown) << c.firstVisible;
        EXPECT_GT(arrowPixels(surface, m_bar.m_rcNext), 0) << c.firstVisible;
        EXPECT_EQ(m_bar.m_bPreviousShown, c.previous) << c.firstVisible;
        EXPECT_EQ(arrowPixels(surface, m_bar.m_rcPrevious) > 0, c.previous) << c.firstVisible;
        EXPECT_LT(m_bar.m_nLastVisible, 5) << c.firstVisible;
    }
}

TEST_F(TabBar, StripColourNeedsThreeBytesOfBinaryData)
{
    const BYTE green[] = {0, 200, 0}, shortValue[] = {0, 200};
    const wchar_t text[] = L"abc";
    struct Case {
        const BYTE* data;
        DWORD size, type;
        COLORREF expected;
    } cases[] = {{green, 3, REG_BINARY, RGB(0, 200, 0)},
                 {shortValue, 2, REG_BINARY, GetSysColor(COLOR_HIGHLIGHT)},
                 {(const BYTE*)text, sizeof(text), REG_SZ, GetSysColor(COLOR_HIGHLIGHT)}};
    for (const Case& c : cases) {
        SetColour6(c.data, c.size, c.type);
        ASSERT_TRUE(Build());
        COrbGDI surface;
        Draw(surface);
        int right0 = Scale(1) + m_bar.m_rcGear.right + m_bar.Tab(0)->m_nTabWidth;
        EXPECT_EQ(surface.GetPixel(right0, 5), c.expected) << c.size;
    }
}

TEST_F(TabBar, ChangesTabsWithOrWithoutTheTransition)
{
    WriteLinkTab(L"One", {0});
    WriteLinkTab(L"Two", {1});
    for (DWORD transition : {0u, 1u}) {
        SetOption(L"UseTransition", transition);
        ASSERT_TRUE(Build());
        EXPECT_EQ(m_bar.ChangeTab(0, 1), (int)transition);
        // The caller makes the new tab current.
        EXPECT_EQ(m_bar.m_nCurrent, 0);
    }
}

TEST_F(TabBar, StartLinksComeFromTheFirstLinkTabInGridOrder)
{
    WriteLinkTab(L"Links", {2, 0, 1});
    ASSERT_TRUE(Build());
    ASSERT_EQ(m_bar.CountStartLinks(), 3);
    CTabItem& tab = *m_bar.Tab(0);
    for (int n = 0; n < 3; ++n) {
        CLink* link = m_bar.GetStartLink(n);
        ASSERT_NE(link, nullptr);
        // Row n holds link (n + 1) % 3 of the stored order.
        EXPECT_EQ(link, tab.m_links[(n + 1) % 3].link) << n;
    }
    EXPECT_EQ(m_bar.GetStartLink(3), nullptr);
}

namespace {

// The bar driven with the pen and keys; the agent answers menus and questions.
class TabBarInput : public TabBar {
protected:
    void SetUp() override
    {
        TabBar::SetUp();
        std::wstring folder = testkit::ScratchFolder(L"tabbar_input");
        m_log = folder + L"\\agent.log";
        m_script = folder + L"\\script.txt";
        SetEnvironmentVariableW(L"CE_AGENT_LOG", m_log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"CE_AGENT", nullptr);
        ce::agent::SetMenuListener(nullptr);
        ce::agent::SetDialogListener(nullptr);
        ce::agent::Reset();
        ce::SetNextGesture(-1);
        TabBar::TearDown();
    }
    void Script(const std::string& text)
    {
        testkit::WriteBytes(m_script, text);
        SetEnvironmentVariableW(L"CE_AGENT", m_script.c_str());
        ce::agent::Reset();
    }
    // A point in the strip inside tab i, by the widths the bar measured.
    POINT InTab(int i)
    {
        int x = Scale(20);
        for (int t = 0; t < i; ++t)
            x += m_bar.Tab(t)->m_nTabWidth;
        return POINT{x + 2, Scale(5)};
    }
    void Tap(POINT p, int gesture = 0)
    {
        ce::SetNextGesture(gesture);
        m_bar.OnPenDown(m_item, p);
        m_bar.OnPenUp(m_item, p);
    }
    // The tab menu opened on tab i; its command ids.
    std::vector<UINT> HoldTab(int i)
    {
        std::vector<UINT> ids;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
            for (const auto& item : m.items)
                ids.push_back(item.id);
            return 0;
        });
        Tap(InTab(i), 1);
        return ids;
    }
    std::wstring m_log, m_script;
};

}  // namespace

TEST_F(TabBarInput, TheTabMenuDeletesATabAfterAskingAndTheKeysCloseUp)
{
    for (const wchar_t* title : {L"One", L"Two", L"Three"})
        WriteLinkTab(title, {0});
    ASSERT_TRUE(Build());
    EXPECT_EQ((std::vector<UINT>{IDM_TAB_EDIT, IDM_TAB_ADD, IDM_TAB_DELETE}), HoldTab(1));
    EXPECT_EQ(1, m_bar.m_nMenuTab);
    EXPECT_EQ(0, m_bar.m_nCurrent) << "the pen-up ending a long press changes no tab";

    Script("when message box: answer 7\nwhen message box: answer 6\n");
    m_bar.OnCommand(m_item, IDM_TAB_DELETE, 0);
    EXPECT_EQ(3, CLauncherSettings().CountTabs()) << "answered No";
    m_bar.OnCommand(m_item, IDM_TAB_DELETE, 0);
    ASSERT_EQ(2, m_bar.TabCount());
    EXPECT_EQ(2, CLauncherSettings().CountTabs());
    EXPECT_EQ(L"One", TabTitle(0));
    EXPECT_EQ(L"Three", TabTitle(1));
    EXPECT_EQ(1, m_bar.Tab(1)->m_nTabIndex);
    EXPECT_NE(std::string::npos,
              testkit::ReadBytes(m_log).find("message box\tAre you sure you want to delete the Two tab?"));
}

TEST_F(TabBarInput, DeletingTheLastTabLeavesNoneAndTheNextBuildMakesTheDefaultSet)
{
    WriteLinkTab(L"Only", {0});
    ASSERT_TRUE(Build());
    HoldTab(0);
    Script("when message box: answer 6\n");
    m_bar.OnCommand(m_item, IDM_TAB_DELETE, 0);
    EXPECT_EQ(0, m_bar.TabCount());
    EXPECT_EQ(0, CLauncherSettings().CountTabs());
    // Pen and keys on an empty bar do nothing.
    Tap(POINT{50, 50});
    EXPECT_EQ(0, m_bar.Navigate(VK_LEFT));
    RemoveOutsideItems();
    ASSERT_TRUE(Build());
    EXPECT_EQ(6, m_bar.TabCount());
}

TEST_F(TabBarInput, AddingA21stTabIsRefusedBeforeAnyDialog)
{
    for (int i = 0; i < CTabBar::kMaxTabs; ++i)
        WriteLinkTab((L"T" + std::to_wstring(i)).c_str(), {0});
    ASSERT_TRUE(Build());
    const UINT kTabDialog = 170;
    bool dialog = false;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        if (id == kTabDialog) {
            dialog = true;
            ce::agent::EndWith(dlg, IDCANCEL);
        }
    });
    Script("when message box: answer 1\n");
    HoldTab(0);
    m_bar.OnCommand(m_item, IDM_TAB_ADD, 0);
    EXPECT_FALSE(dialog);
    EXPECT_NE(std::string::npos,
              testkit::ReadBytes(m_log).find("message box\tThe launcher holds no more than 20 tabs"));
    EXPECT_EQ(int(CTabBar::kMaxTabs), CLauncherSettings().CountTabs());
}

// The selected look (highlight backdrop, whitened tabs, highlight text) is
// drawn again when the selection comes or goes: left standing, it kept white
// labels on a pale strip while another Today item had the selection.
TEST_F(TabBarInput, TheItemIsDrawnAgainWhenTheSelectionComesOrGoes)
{
    WriteLinkTab(L"One", {0});
    WriteLinkTab(L"Two", {0});
    ASSERT_TRUE(Build());
    const struct {
        const char* what;
        int (CTabBar::*step)();
        BOOL selected;
    } cases[] = {{"received", &CTabBar::ReceiveSelection, TRUE}, {"lost", &CTabBar::LoseSelection, FALSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateWindow(m_item);
        ValidateRect(m_item, nullptr);
        EXPECT_EQ(1, (m_bar.*c.step)());
        EXPECT_EQ(c.selected, LauncherShared().m_bSelected);
        EXPECT_TRUE(GetUpdateRect(m_item, nullptr, FALSE)) << "the item was not drawn again";
    }
}

// A launcher key that takes no lasting sub-key (a volatile one) refuses the
// new tab's key: the bar adds no tab object without its key.
TEST_F(TabBarInput, ATabWhoseKeyCannotBeWrittenIsNotAdded)
{
    const UINT kTabDialog = 170, kTypeCombo = 1053, kOk = 40031;
    WriteLinkTab(L"One", {0});
    ASSERT_TRUE(Build());
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, nullptr, REG_OPTION_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        if (id != kTabDialog)
            return;
        ce::agent::SelectCombo(dlg, kTypeCombo, 3);
        SendMessageW(dlg, WM_COMMAND, kOk, 0);
    });
    HoldTab(0);
    m_bar.OnCommand(m_item, IDM_TAB_ADD, 0);
    EXPECT_EQ(1, m_bar.TabCount());
    EXPECT_EQ(0, CLauncherSettings().CountTabs());
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
}

TEST_F(TabBarInput, TheTabMenuAddsAndEditsTabsThroughTheTabEditor)
{
    const UINT kTabDialog = 170, kTypeCombo = 1053, kName = 720, kShowText = 714, kOk = 40031, kCancel = 40034;
    WriteLinkTab(L"One", {0});
    WriteLinkTab(L"Two", {0});
    ASSERT_TRUE(Build());
    std::wstring shownName;
    bool typeShown = true;
    auto answer = [&](std::function<void(HWND)> act) {
        ce::agent::SetDialogListener([=](HWND dlg, UINT id) {
            if (id == kTabDialog)
                act(dlg);
        });
    };
    // Cancelled: nothing is added.
    answer([&](HWND dlg) { SendMessageW(dlg, WM_COMMAND, kCancel, 0); });
    HoldTab(0);
    m_bar.OnCommand(m_item, IDM_TAB_ADD, 0);
    EXPECT_EQ(2, m_bar.TabCount());
    EXPECT_EQ(2, CLauncherSettings().CountTabs());

    // The Games default set: a filled link tab in the first free slot.
    answer([&](HWND dlg) {
        ce::agent::SelectCombo(dlg, kTypeCombo, 3);
        SendMessageW(dlg, WM_COMMAND, kOk, 0);
    });
    m_bar.OnCommand(m_item, IDM_TAB_ADD, 0);
    ASSERT_EQ(3, m_bar.TabCount());
    EXPECT_EQ(3, CLauncherSettings().CountTabs());
    EXPECT_EQ(L"Games", TabTitle(2));
    EXPECT_STREQ(L"Games", m_bar.Tab(2)->m_pszTitle);
    EXPECT_EQ(62, m_bar.Tab(2)->m_nIcon);
    EXPECT_GT(m_bar.Tab(2)->LinkCount(), 0);
    EXPECT_EQ(0, m_bar.m_nCurrent);

    // Editing shows the name without the type list and renames tab and key.
    answer([&](HWND dlg) {
        shownName = ce::agent::ReadControl(dlg, kName).text;
        typeShown = ce::agent::ReadControl(dlg, kTypeCombo).visible;
        ce::agent::SetText(dlg, kName, L"Second");
        ce::agent::SetCheck(dlg, kShowText, BST_UNCHECKED);
        SendMessageW(dlg, WM_COMMAND, kOk, 0);
    });
    HoldTab(1);
    m_bar.OnCommand(m_item, IDM_TAB_EDIT, 0);
    EXPECT_EQ(L"Two", shownName);
    EXPECT_FALSE(typeShown);
    EXPECT_EQ(L"Second", TabTitle(1));
    EXPECT_STREQ(L"Second", m_bar.Tab(1)->m_pszTitle);
    EXPECT_FALSE(m_bar.Tab(1)->m_bShowTitle);
    EXPECT_EQ(3, CLauncherSettings().CountTabs());
}

TEST_F(TabBarInput, TheGearAndItsKeyOpenTheOptionsDialog)
{
    WriteLinkTab(L"One", {0});
    ASSERT_TRUE(Build());
    int opened = 0;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        if (id == 500) {
            ++opened;
            ce::agent::PressCaptionOk(dlg);
        }
    });
    Tap(POINT{m_bar.m_rcGear.right / 2, m_bar.m_rcGear.bottom / 2});
    EXPECT_EQ(1, opened);
    m_bar.m_nFocus = BarFocusGear;
    EXPECT_EQ(1, m_bar.Action());
    EXPECT_EQ(2, opened);
    Tap(InTab(0));
    EXPECT_EQ(2, opened) << "a tab is no gear";
}

TEST_F(TabBarInput, TapsChangeTabsAndArrowsScrollOnlyWhenReleasedOnThem)
{
    for (int i = 0; i < 6; ++i)
        WriteLinkTab((L"Applications " + std::to_wstring(i)).c_str(), {0});
    SetOption(L"UseTransition", 0);
    ASSERT_TRUE(Build());
    COrbGDI surface;
    Draw(surface);
    ASSERT_TRUE(m_bar.m_bNextShown);

    Tap(InTab(1));
    EXPECT_EQ(1, m_bar.m_nCurrent);
    Tap(InTab(1));
    EXPECT_EQ(1, m_bar.m_nCurrent) << "the current tab tapped again";
    Tap(POINT{Scale(18) * 8, Scale(30)});
    EXPECT_EQ(1, m_bar.m_nCurrent) << "a tap in the content changes no tab";

    POINT arrow = {(m_bar.m_rcNext.left + m_bar.m_rcNext.right) / 2, m_bar.m_rcNext.bottom / 2};
    ce::SetNextGesture(0);
    m_bar.OnPenDown(m_item, arrow);
    EXPECT_TRUE(m_bar.m_bNextPressed);
    m_bar.OnPenMove(m_item, POINT{arrow.x - 2 * (m_bar.m_rcNext.right - m_bar.m_rcNext.left), arrow.y});
    EXPECT_FALSE(m_bar.m_bNextPressed) << "sliding off the arrow releases it";
    EXPECT_EQ(0, m_bar.m_nFirstVisible);
    Tap(arrow);
    EXPECT_EQ(1, m_bar.m_nFirstVisible);
}

TEST_F(TabBarInput, KeysWalkTheFocusOverContentStripAndTabs)
{
    WriteLinkTab(L"One", {0});
    WriteLinkTab(L"Two", {0});
    SetOption(L"UseTransition", 0);
    ASSERT_TRUE(Build());
    LauncherShared().m_bSelected = TRUE;
    struct Step {
        UINT key;
        int handled, focus, current;
    } steps[] = {
        {VK_LEFT, 0, BarFocusContent, 0},  // the first tab's left edge: the Today screen moves on
        {VK_UP, 1, BarFocusStrip, 0},     {VK_LEFT, 1, BarFocusGear, 0},     {VK_RIGHT, 1, BarFocusStrip, 0},
        {VK_DOWN, 1, BarFocusContent, 0}, {VK_RIGHT, 1, BarFocusContent, 1}, {VK_RIGHT, 0, BarFocusContent, 1},
        {VK_LEFT, 1, BarFocusContent, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.handled, m_bar.Navigate(s.key)) << s.key;
        EXPECT_EQ(s.focus, m_bar.m_nFocus) << s.key;
        EXPECT_EQ(s.current, m_bar.m_nCurrent) << s.key;
    }
    m_bar.m_nFocus = BarFocusStrip;
    m_bar.m_nFocusedTab = 1;
    EXPECT_EQ(1, m_bar.Action());
    EXPECT_EQ(1, m_bar.m_nCurrent);
}

TEST_F(TabBarInput, ADragInTheContentMovesTheLinkOverAFrozenPicture)
{
    WriteLinkTab(L"Links", {0, 1});
    ASSERT_TRUE(Build());
    int strip = m_bar.StripHeight(), cell = Scale(18);
    POINT from = {cell / 2, strip + cell / 2}, to = {5 * cell + cell / 2, strip + cell / 2};
    ce::SetNextGesture(0);
    m_bar.OnPenDown(m_item, from);
    m_bar.OnPenMove(m_item, POINT{3 * cell, from.y});
    ASSERT_TRUE(m_bar.Tab(0)->IsDragging());
    COrbGDI first, second;
    Draw(first);
    m_bar.OnPenMove(m_item, to);
    Draw(second);
    m_bar.OnPenUp(m_item, to);
    EXPECT_FALSE(m_bar.Tab(0)->IsDragging());
    CLauncherSettings settings;
    ASSERT_TRUE(settings.OpenTab(0));
    BYTE icon;
    DWORD kind;
    POINT at;
    ASSERT_TRUE(settings.ReadLinkIcon(0, icon, kind, at));
    EXPECT_EQ(5, at.x);
    EXPECT_EQ(0, at.y);
    settings.Close();
}

// ------------------------------------------------------------ special tabs

namespace {

const wchar_t kZemlo[] = L"\\Windows\\Zemlo.dll";
const wchar_t kTodayItems[] = L"SOFTWARE\\Microsoft\\Today\\Items";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The Today screen's own entry for a library: "Enabled" 0 or 1, or none.
void RegisterTodayItem(const wchar_t* dll, int enabled)
{
    HKEY key;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kTodayItems) + L"\\Double").c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"DLL", 0, REG_SZ, (const BYTE*)dll, (DWORD)(wcslen(dll) + 1) * sizeof(wchar_t));
    DWORD value = (DWORD)enabled;
    RegSetValueExW(key, L"Enabled", 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    RegCloseKey(key);
}

void SetDoubleHeight(const wchar_t* name, int height)
{
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TodayDouble", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (height < 0) {
        RegDeleteValueW(key, (std::wstring(name) + L"Height").c_str());
    } else {
        DWORD value = (DWORD)height;
        RegSetValueExW(key, (std::wstring(name) + L"Height").c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    }
    RegCloseKey(key);
}

int Dpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

bool HasEvent(const std::string& line)
{
    return testkit::PumpUntil([&] { return testkit::HasDeviceEvent(line); });
}

// The owner record of the platform: name at byte 0, telephone at 516, e-mail at 566.
void WriteOwner(const wchar_t* name, const wchar_t* telephone, const wchar_t* email)
{
    BYTE record[768] = {};
    wcsncpy((wchar_t*)record, name, 200);
    wcsncpy((wchar_t*)(record + 516), telephone, 24);
    wcsncpy((wchar_t*)(record + 566), email, 90);
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"ControlPanel\\Owner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Owner", 0, REG_BINARY, record, sizeof(record));
    RegCloseKey(key);
}

class SpecialTabs : public TabBar {
protected:
    void SetUp() override
    {
        TabBar::SetUp();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItems);
        SetDoubleHeight(L"Zemlo", -1);
        RemoveOutsideItems();
        DeleteFileW(L"\\Windows\\ril.dll");
    }
    void TearDown() override
    {
        TabBar::TearDown();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItems);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"ControlPanel\\Owner");
        DeleteFileW(L"\\Windows\\ril.dll");
    }
    CHostedItemTab* Hosted(int i) { return dynamic_cast<CHostedItemTab*>(m_bar.Tab(i)); }
};

}  // namespace

TEST_F(SpecialTabs, HostedItemIsLoadedOnlyWhenItMayAndTheTodayScreenDoesNotShowIt)
{
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", kZemlo));
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", L"\\Temp\\Zemlo.dll"));
    const int cell = Scale(18), height = MulDiv(36, Dpi(), 96);
    struct Case {
        const wchar_t* location;
        int registered;  // -1 none, else the Today screen's "Enabled"
        bool hosted, refused;
    } const cases[] = {
        {kZemlo, -1, true, false},
        {kZemlo, 0, true, false},
        {kZemlo, 1, false, true},
        // Never a library a tab key names on its own.
        {L"Zemlo.dll", -1, false, false},
        {L"\\Temp\\Zemlo.dll", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.location) + " registered " + std::to_string(c.registered));
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItems);
        if (c.registered >= 0)
            RegisterTodayItem(c.location, c.registered);
        ASSERT_TRUE(CLauncherSettings().AppendTab(L"Zemlo", 26, 0, TAB_TYPE_HOSTED, c.location));
        WriteLinkTab(L"Links", {0});
        ASSERT_TRUE(Build());
        ASSERT_EQ(2, m_bar.TabCount());
        CHostedItemTab* tab = Hosted(0);
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ(c.hosted, tab->m_hHosted != nullptr);
        EXPECT_EQ(c.hosted, GetModuleHandleW(L"Zemlo.dll") != nullptr);
        if (c.hosted) {
            EXPECT_EQ(height, tab->m_nHeight);
            EXPECT_EQ((height + cell - 1) / cell, tab->GetRowCount());
            EXPECT_EQ(m_item, GetParent(tab->m_hHosted));
        }
        EXPECT_EQ(c.refused, tab->m_pszRefusal != nullptr);
        if (c.refused) {
            EXPECT_STREQ(L"Unable to load a plugin that\n is already loaded on the Today Screen", tab->m_pszRefusal);
            EXPECT_EQ(2, tab->GetRowCount());
        }
        m_bar.DeleteTabs();
        EXPECT_EQ(nullptr, GetModuleHandleW(L"Zemlo.dll")) << "the library stays loaded after its tab";
    }
}

TEST_F(SpecialTabs, HostedItemFollowsItsHeightAndGetsTheTodayMessages)
{
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", kZemlo));
    ASSERT_TRUE(CLauncherSettings().AppendTab(L"Zemlo", 26, 0, TAB_TYPE_HOSTED, kZemlo));
    ASSERT_TRUE(Build());
    CHostedItemTab* tab = Hosted(0);
    ASSERT_NE(nullptr, tab);
    ASSERT_NE(nullptr, tab->m_hHosted);
    EXPECT_TRUE(IsWindowVisible(tab->m_hHosted)) << "the current tab shows its item";
    SetDoubleHeight(L"Zemlo", 3 * Scale(18));
    TODAYLISTITEM item = {};
    m_bar.QueryRefresh(&item);
    EXPECT_EQ(3 * Scale(18), tab->m_nHeight);
    RECT r;
    GetClientRect(tab->m_hHosted, &r);
    EXPECT_EQ(3 * Scale(18), r.bottom);
    EXPECT_EQ(3, tab->GetRowCount());
    m_bar.ReceiveSelection();
    EXPECT_TRUE(HasEvent("today item\tZemlo\t" + std::to_string(WM_TODAYCUSTOM_RECEIVEDSELECTION) + "\t0"));
    EXPECT_EQ(0, tab->OnNavigate(VK_DOWN));
    EXPECT_TRUE(HasEvent("today item\tZemlo\t" + std::to_string(WM_TODAYCUSTOM_USERNAVIGATION) + "\t" +
                         std::to_string(VK_DOWN)));
}

TEST_F(SpecialTabs, OwnerRecordFieldsAndTheTextsOfTheTasksTab)
{
    struct Case {
        const wchar_t *name, *telephone, *email;
    } const cases[] = {{L"Ann Oak", L"+1 555 0100", L"ann@example.org"}, {L"", L"", L"only@example.org"}};
    for (const Case& c : cases) {
        WriteOwner(c.name, c.telephone, c.email);
        OWNERFIELDS owner;
        ASSERT_TRUE(ReadOwnerRecord(owner));
        EXPECT_EQ(c.name, owner.name);
        EXPECT_EQ(c.telephone, owner.telephone);
        EXPECT_EQ(c.email, owner.email);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, L"ControlPanel\\Owner");
    OWNERFIELDS none;
    EXPECT_FALSE(ReadOwnerRecord(none));

    // The tasks folder of a seeded store, and one that cannot be read.
    struct Store {
        const wchar_t* file;
        const wchar_t* text;
    } const stores[] = {{L"two.vol", L"2 Active Tasks"}, {L"one.vol", L"1 Active Task"}, {L"garbage.vol", L"No Tasks"}};
    for (const Store& s : stores) {
        std::wstring from = testkit::Env(L"TASK_STORES") + L"\\" + s.file;
        ASSERT_TRUE(CopyFileW(from.c_str(), L"\\pim.vol", FALSE)) << Narrow(from);
        EXPECT_EQ(s.text, CTasksTab::TasksText(CTasksTab::CountTasks())) << Narrow(s.file);
    }
    DeleteFileW(L"\\pim.vol");
    EXPECT_EQ(L"No Tasks", CTasksTab::TasksText(0));
}

TEST_F(SpecialTabs, NewOwnerTabWritesItsFourValues)
{
    for (const wchar_t* t : {L"A", L"B", L"C"})
        WriteLinkTab(t, {0});
    COwnerInfoTab tab(LauncherShared().m_settings);
    ASSERT_EQ(1, tab.Initialise(3, 7, nullptr, POINT{0, 20}, nullptr, m_item, 1));
    CLauncherSettings settings;
    ASSERT_TRUE(settings.OpenTab(3));
    wchar_t title[256] = L"";
    DWORD id = 0, show = 1, type = 0;
    ASSERT_TRUE(settings.ReadTabHeader(title, id, show, nullptr));
    ASSERT_TRUE(settings.ReadTabType(type));
    settings.Close();
    EXPECT_STREQ(L"Owner Information", title);
    EXPECT_EQ(10u, id);
    EXPECT_EQ(0u, show);
    EXPECT_EQ(1u, type);
}

TEST_F(SpecialTabs, OwnerTabDialsOnAPhoneAndOpensTheOwnerSettingsElsewhere)
{
    WriteOwner(L"Ann Oak", L"+1 555 0100", L"ann@example.org");
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "no phone");
        if (phone) {
            ASSERT_TRUE(CopyFileW(L"\\Windows\\phone.dll", L"\\Windows\\ril.dll", FALSE));
        }
        COwnerInfoTab tab(LauncherShared().m_settings);
        ASSERT_EQ(1, tab.Initialise(0, 7, nullptr, POINT{0, 20}, nullptr, m_item, 1));
        EXPECT_EQ(phone, tab.m_bPhone != 0);
        COrbGDI surface;
        HDC screen = GetDC(nullptr);
        ASSERT_TRUE(surface.Create(screen, 240, 100, false, true, false));
        ReleaseDC(nullptr, screen);
        RECT content = {0, 20, 240, 100};
        tab.Draw(surface, nullptr, content, POINT{0, 20}, nullptr, nullptr, FALSE);
        ASSERT_NE(nullptr, tab.m_pszTelephone);
        if (phone) {
            // The button lies right of the text, up to two pixels before the edge.
            EXPECT_EQ(240 - Scale(2), tab.m_rcButton.right);
            EXPECT_EQ(2 * Scale(18), tab.m_rcButton.bottom);
            EXPECT_EQ(1, tab.OnNavigate(VK_RIGHT));
            EXPECT_EQ(0, tab.OnNavigate(VK_RIGHT));
            tab.OnPenUp(m_item, POINT{tab.m_rcButton.left + 2, 5});
            EXPECT_TRUE(HasEvent("call\tplaced\t+1 555 0100"));
        } else {
            EXPECT_EQ(0, tab.OnNavigate(VK_RIGHT));
            tab.OnPenUp(m_item, POINT{200, 5});
            EXPECT_TRUE(testkit::PumpUntil([] {
                for (const std::string& e : testkit::DeviceEvents("program started"))
                    if (e.find("ctlpnl.exe") != std::string::npos && e.find("cplmain.cpl,2") != std::string::npos)
                        return true;
                return false;
            }));
        }
    }
}

TEST_F(SpecialTabs, ASquareScreenBeginsTheDefaultSetWithTheHostedItems)
{
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", kZemlo));
    ASSERT_TRUE(InstallTodayDouble(L"Findel.dll", L"\\Windows\\Findel.dll"));
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 240)));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES));
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(Build());
    const wchar_t* titles[] = {L"Zemlo",    L"Findel", L"Apps", L"Docs", L"Games", L"Owner Information",
                               L"Settings", L"Tasks"};
    ASSERT_EQ((int)ARRAYSIZE(titles), m_bar.TabCount());
    for (int i = 0; i < (int)ARRAYSIZE(titles); ++i)
        EXPECT_EQ(titles[i], TabTitle(i)) << i;
    EXPECT_EQ(TAB_TYPE_HOSTED, m_bar.Tab(1)->GetType());
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320)));
}

TEST_F(TabBarInput, EveryAddedTabKindGetsItsObjectSoADeleteReachesItsOwnKey)
{
    const UINT kTabDialog = 170, kTypeCombo = 1053, kOk = 40031;
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", kZemlo));
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItems);
    RegisterTodayItem(kZemlo, 0);
    WriteLinkTab(L"One", {0});
    ASSERT_TRUE(Build());
    // Type list: links, four default sets, owner, tasks, then the Today items.
    struct Case {
        int entry;
        int type;
    } const cases[] = {{5, TAB_TYPE_OWNER}, {6, TAB_TYPE_TASKS}, {7, TAB_TYPE_HOSTED}, {0, TAB_TYPE_LINKS}};
    int count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("type entry " + std::to_string(c.entry));
        ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
            if (id != kTabDialog)
                return;
            ce::agent::SelectCombo(dlg, kTypeCombo, c.entry);
            if (c.entry == 0)
                ce::agent::SetText(dlg, 720, L"Mine");
            SendMessageW(dlg, WM_COMMAND, kOk, 0);
        });
        m_bar.OnCommand(m_item, IDM_TAB_ADD, 0);
        ++count;
        ASSERT_EQ(count, CLauncherSettings().CountTabs());
        ASSERT_EQ(count, m_bar.TabCount()) << "the new tab has its object at once";
        EXPECT_EQ(c.type, m_bar.Tab(count - 1)->GetType());
        EXPECT_EQ((DWORD)c.type, TabType(count - 1));
    }
    // Deleting the owner tab removes its key, and the tasks tab after it moves
    // up together with its key.
    m_bar.m_nMenuTab = 1;
    Script("when message box: answer 6\n");
    m_bar.OnCommand(m_item, IDM_TAB_DELETE, 0);
    const int left[] = {TAB_TYPE_LINKS, TAB_TYPE_TASKS, TAB_TYPE_HOSTED, TAB_TYPE_LINKS};
    ASSERT_EQ((int)ARRAYSIZE(left), m_bar.TabCount());
    ASSERT_EQ((int)ARRAYSIZE(left), CLauncherSettings().CountTabs());
    for (int i = 0; i < (int)ARRAYSIZE(left); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(left[i], m_bar.Tab(i)->GetType());
        EXPECT_EQ((DWORD)left[i], TabType(i));
        EXPECT_EQ(i, m_bar.Tab(i)->m_nTabIndex);
        EXPECT_EQ(TabTitle(i), m_bar.Tab(i)->m_pszTitle ? m_bar.Tab(i)->m_pszTitle : L"");
    }
    EXPECT_EQ(L"Mine", TabTitle(3));
    m_bar.DeleteTabs();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTodayItems);
    DeleteFileW(kZemlo);
}
