// Editing a link tab inside a device with the pen and the link menu: drags,
// the menu's commands and Send To, each read back from the tab's key.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "Link.h"
#include "QLCmnDefs.h"
#include "TabItem.h"

#include "ce/agent.h"

#include "testkit/events.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const wchar_t kInstallKey[] = L"Software\\Apps\\Nexalor Quillon Pro";

struct Placed {
    int kind, column, row;
    bool operator==(const Placed& o) const { return kind == o.kind && column == o.column && row == o.row; }
};

std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "{" << p.kind << ", " << p.column << ", " << p.row << "}";
}

std::string LinkName(int i) { return "Link " + std::to_string(i); }

class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        HDC screen = GetDC(nullptr);
        g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 96;
        ReleaseDC(nullptr, screen);
        LauncherShared().m_bIconsLocked = FALSE;
        ASSERT_EQ(240, GetSystemMetrics(SM_CXSCREEN)) << "the grid below has 13 columns";
    }

    void TearDown() override
    {
        delete m_tab;
        ce::agent::SetMenuListener(nullptr);
        LauncherShared().m_bIconsLocked = FALSE;
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    }

    // A tab key holding the links, then the tab loaded from it with rowCache + 1 usable rows.
    void Load(const std::vector<Placed>& links, int rowCache = 4)
    {
        CLauncherSettings settings;
        ASSERT_TRUE(settings.AppendTab(L"Apps", 0, 1, 0, nullptr));
        ASSERT_TRUE(settings.OpenTab(0));
        for (size_t i = 0; i < links.size(); ++i) {
            std::wstring name(LinkName((int)i).begin(), LinkName((int)i).end());
            settings.WriteLink((int)i, name.c_str(), L"\\Windows\\notes.exe", nullptr);
            settings.WriteLinkIcon((int)i, 3, links[i].kind, POINT{links[i].column, links[i].row});
        }
        settings.Close();
        m_tab = new CTabItem(LauncherShared().m_settings);
        ASSERT_TRUE(m_tab->Initialise(0, TAB_KIND_FROM_REGISTRY, nullptr, POINT{0, 19}, nullptr, nullptr, rowCache));
        ASSERT_EQ(13, m_tab->m_nColumns);
        ASSERT_EQ(rowCache + 1, m_tab->m_nRows);
    }

    // What the tab's key holds, link by link, as another program reads it.
    static std::vector<Placed> Stored()
    {
        CLauncherSettings settings;
        std::vector<Placed> out;
        settings.OpenTab(0);
        for (int i = 0;; ++i) {
            BYTE icon = 0;
            DWORD kind = 0;
            POINT at = {};
            if (!settings.ReadLinkIcon(i, icon, kind, at))
                break;
            out.push_back({(int)kind, (int)at.x, (int)at.y});
        }
        settings.Close();
        return out;
    }

    // Pen down in a cell (5 pixels inside it), optionally dragged to another cell.
    void Drag(POINT from, POINT to)
    {
        POINT down = {from.x * 18 + 5, from.y * 18 + 5}, up = {to.x * 18 + 5, to.y * 18 + 5};
        m_tab->OnPenDown(nullptr, down, POINT{0, 19}, FALSE);
        m_tab->OnPenMove(nullptr, POINT{(down.x + up.x) / 2, (down.y + up.y) / 2});
        m_tab->OnPenMove(nullptr, up);
        m_tab->OnPenUp(nullptr, up);
    }

    void Tap(POINT cell)
    {
        POINT at = {cell.x * 18 + 5, cell.y * 18 + 5};
        m_tab->OnPenDown(nullptr, at, POINT{0, 19}, FALSE);
        m_tab->OnPenUp(nullptr, at);
    }

    // A long press on a cell; the link menu's items, the menu dismissed.
    std::vector<ce::agent::MenuItem> Hold(POINT cell)
    {
        std::vector<ce::agent::MenuItem> items;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
            items = m.items;
            return 0;
        });
        m_tab->OnPenDown(nullptr, POINT{cell.x * 18 + 5, cell.y * 18 + 5}, POINT{0, 19}, TRUE);
        m_tab->OnPenUp(nullptr, POINT{cell.x * 18 + 5, cell.y * 18 + 5});
        return items;
    }

    CTabItem* m_tab = nullptr;
};

const int S = LinkKindSmall, L = LinkKindLarge, D = LinkKindDate;

}  // namespace

TEST_F(Grid, DropsSwapOrPushAsideAndRefusedDropsChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<Placed> links;
        POINT from, to;
        std::vector<Placed> after;
    } cases[] = {
        {"a large icon dropped on four small icons inside it swaps them into its place",
         {{L, 0, 0}, {S, 4, 0}, {S, 5, 0}, {S, 4, 1}, {S, 5, 1}},
         {0, 0},
         {4, 0},
         {{L, 4, 0}, {S, 0, 0}, {S, 1, 0}, {S, 0, 1}, {S, 1, 1}}},
        {"overlapping areas push the covered links to the first free cells",
         {{L, 0, 0}, {S, 2, 0}, {S, 2, 1}},
         {0, 0},
         {1, 0},
         {{L, 1, 0}, {S, 0, 0}, {S, 3, 0}}},
        {"a small icon on a large one it cannot hold pushes the large one aside",
         {{S, 0, 0}, {L, 2, 0}},
         {0, 0},
         {2, 0},
         {{S, 2, 0}, {L, 0, 0}}},
        {"a drop on an empty cell moves the link there",
         {{S, 0, 0}, {S, 1, 0}},
         {1, 0},
         {6, 3},
         {{S, 0, 0}, {S, 6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.links);
        Drag(c.from, c.to);
        EXPECT_EQ(c.after, Stored());
        EXPECT_FALSE(m_tab->IsDragging());
        delete m_tab;
        m_tab = nullptr;
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    }
}

TEST_F(Grid, APushThatFindsNoRoomLeavesEveryLinkWhereItWas)
{
    // Two full rows: a large icon, a date link and small icons everywhere else.
    std::vector<Placed> full = {{L, 0, 0}, {D, 2, 0}};
    for (int c = 7; c < 13; ++c)
        full.push_back({S, c, 0});
    for (int c = 2; c < 13; ++c)
        full.push_back({S, c, 1});
    Load(full, 1);
    std::vector<Placed> before = Stored();
    int cells[CTabItem::kRows * CTabItem::kColumns];
    memcpy(cells, m_tab->m_cells, sizeof(cells));
    // The date link it covers would need five free cells in a row.
    Drag({0, 0}, {3, 0});
    EXPECT_EQ(before, Stored());
    EXPECT_EQ(0, memcmp(cells, m_tab->m_cells, sizeof(cells)));
    EXPECT_EQ(2, m_tab->m_links[1].column);
}

TEST_F(Grid, LargeIconGrowsAndPushesOrRevertsWhereItDoesNotFit)
{
    Load({{S, 0, 0}, {S, 1, 0}, {S, 12, 0}});
    auto items = Hold({0, 0});
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(UINT(IDM_LINK_ROW), items[0].id);
    m_tab->OnLinkCommand(nullptr, IDM_LINK_LARGE_ICON);
    EXPECT_EQ((std::vector<Placed>{{L, 0, 0}, {S, 2, 0}, {S, 12, 0}}), Stored());

    // At the last column it cannot grow: it stays small where it is.
    Hold({12, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_LARGE_ICON);
    EXPECT_EQ((std::vector<Placed>{{L, 0, 0}, {S, 2, 0}, {S, 12, 0}}), Stored());
    EXPECT_EQ(LinkKindSmall, m_tab->m_links[2].link->m_nKind);
    EXPECT_EQ(2, m_tab->m_cells[12]);
}

TEST_F(Grid, SmartArrangePutsDateThenSmallThenLargeLinks)
{
    Load({{L, 0, 0}, {S, 4, 2}, {D, 0, 4}, {S, 9, 1}});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_SMART_ARRANGE);
    EXPECT_EQ((std::vector<Placed>{{L, 7, 0}, {S, 5, 0}, {D, 0, 0}, {S, 6, 0}}), Stored());
}

TEST_F(Grid, RemoveIconRenumbersTheLaterLinks)
{
    Load({{S, 0, 0}, {S, 1, 0}, {L, 2, 0}});
    Hold({1, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_REMOVE_ICON);
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {L, 2, 0}}), Stored());
    EXPECT_EQ(-1, m_tab->m_cells[1]);
    EXPECT_EQ(1, m_tab->m_cells[2]);
}

TEST_F(Grid, LockedProgramsNeitherMoveNorLaunchOnADragButLaunchOnATap)
{
    Load({{S, 0, 0}, {S, 1, 0}});
    auto items = Hold({5, 3});
    ASSERT_EQ(3u, items.size()) << "an empty cell gives only the tab's own entries";
    EXPECT_EQ(UINT(IDM_LINK_LOCK_PROGRAMS), items[1].id);
    EXPECT_FALSE(items[1].checked);
    m_tab->OnLinkCommand(nullptr, IDM_LINK_LOCK_PROGRAMS);
    EXPECT_TRUE(LauncherShared().m_bIconsLocked);
    EXPECT_TRUE(Hold({5, 3})[1].checked);
    {
        CLauncherSettings stored;
        stored.Load();
        EXPECT_TRUE(stored.m_bLockIcons) << "the lock is written at once";
    }

    size_t before = testkit::DeviceEvents().size();
    Drag({0, 0}, {6, 2});
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {S, 1, 0}}), Stored());
    Tap({1, 0});
    std::vector<std::string> events;
    testkit::PumpUntil([&] { return (events = testkit::DeviceEvents()).size() > before; });
    ASSERT_EQ(before + 1, events.size()) << "the drag launched nothing, the tap one program";
    EXPECT_EQ("program started\tnotes.exe\t", events[before]);
}

namespace {

class SendTo : public Grid {
protected:
    void SetUp() override
    {
        Grid::SetUp();
        HKEY key;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, (const BYTE*)L"\\Windows", sizeof(L"\\Windows"));
        RegCloseKey(key);
        DeleteFileW(L"\\Windows\\pinchoose.exe");
    }
    void TearDown() override
    {
        DeleteFileW(L"\\Windows\\pinchoose.exe");
        Grid::TearDown();
    }
    static bool Pending(PendingLink& link) { return LauncherShared().m_settings.ReadPendingLink(link); }
};

}  // namespace

TEST_F(SendTo, TheLinkBecomesPendingAndLeavesTheTabOnceTheChooserStarted)
{
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\pinchoose.exe", FALSE));
    Load({{S, 0, 0}, {L, 1, 0}, {S, 3, 0}});
    m_tab->m_links[1].link->Set(LinkKindLarge, L"Word", L"\\Windows\\pword.exe", L"-n a", 7);
    size_t before = testkit::DeviceEvents().size();
    Hold({1, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_SEND_TO);
    EXPECT_TRUE(testkit::PumpUntil([&] { return testkit::HasDeviceEvent("program started\tpinchoose.exe\t"); }));
    EXPECT_GT(testkit::DeviceEvents().size(), before);
    PendingLink link = {};
    ASSERT_TRUE(Pending(link));
    EXPECT_STREQ(L"Word", link.name);
    EXPECT_STREQ(L"\\Windows\\pword.exe", link.path);
    EXPECT_STREQ(L"-n a", link.parameters);
    EXPECT_EQ(7, link.icon);
    EXPECT_EQ(DWORD(LinkKindLarge), link.kind);
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {S, 3, 0}}), Stored());
}

TEST_F(SendTo, ALinkStaysInItsTabWhenTheChooserCannotStartOrAnotherIsPending)
{
    // No chooser installed: nothing is left pending either.
    Load({{S, 0, 0}, {S, 1, 0}});
    Hold({1, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_SEND_TO);
    PendingLink link = {};
    EXPECT_FALSE(Pending(link));
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {S, 1, 0}}), Stored());

    // An earlier link not filed yet is kept as it was.
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\pinchoose.exe", FALSE));
    ASSERT_TRUE(LauncherShared().m_settings.WritePendingLink(L"Earlier", L"\\Windows\\a.exe", nullptr, 2, S));
    size_t before = testkit::DeviceEvents().size();
    Hold({1, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_SEND_TO);
    ASSERT_TRUE(Pending(link));
    EXPECT_STREQ(L"Earlier", link.name);
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {S, 1, 0}}), Stored());
    EXPECT_EQ(before, testkit::DeviceEvents().size()) << "no chooser was started";
}

TEST_F(Grid, StoredLinksOfNoLinkKindAreLeftOutAndTheOthersKeepTheirNumbers)
{
    Load({{S, 0, 0}, {3, 1, 0}, {L, 2, 0}, {7, 4, 0}, {S, 5, 0}});
    ASSERT_EQ(3, m_tab->LinkCount());
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {L, 2, 0}, {S, 5, 0}}), Stored());
    EXPECT_EQ(-1, m_tab->m_cells[1]) << "no invisible link holds a cell";
    EXPECT_EQ(2, m_tab->m_cells[5]);
    // An edit of the last link writes its own values, not another's.
    Hold({5, 0});
    m_tab->OnLinkCommand(nullptr, IDM_LINK_REMOVE_ICON);
    EXPECT_EQ((std::vector<Placed>{{S, 0, 0}, {L, 2, 0}}), Stored());
}
