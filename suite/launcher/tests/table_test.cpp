// The application link table on a device with known folders and applets.
#include "AppLinkTable.h"
#include "ControlPanelApplets.h"
#include "LauncherSettings.h"
#include "Link.h"
#include "QLCmnDefs.h"
#include "TabItem.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Row {
    std::wstring name, path, parameters;
    int icon;
};

std::vector<Row> Rows(CAppLinkTable& table)
{
    std::vector<Row> rows;
    for (int i = 0; i < table.Count(); ++i) {
        wchar_t name[MAX_PATH] = L"", path[MAX_PATH] = L"", params[MAX_PATH] = L"";
        BYTE icon = 0;
        table.GetEntry(i, name, path, params, icon);
        rows.push_back({name, path, params, icon});
    }
    return rows;
}

int IndexOf(const std::vector<Row>& rows, const std::wstring& name)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return (int)i;
    return -1;
}

int Loads() { return (int)testkit::ReadLines(L"D:\\Temp\\cplloads.txt").size(); }

void Link(const wchar_t* file, const wchar_t* target)
{
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)file, (LPWSTR)target)) << testkit::Utf8(file);
}

class AppLinkTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        std::wstring applets = testkit::HostPath(testkit::Env(L"LAUNCHER_APPLETS"));
        for (const wchar_t* file : {L"testapplets.cpl", L"htccpl.cpl"})
            ASSERT_TRUE(
                CopyFileW((applets + L"\\" + file).c_str(), (L"D:\\Windows\\" + std::wstring(file)).c_str(), FALSE));
        for (const wchar_t* dir :
             {L"\\Windows\\Start Menu\\Programs\\Games", L"\\Windows\\Start Menu\\Programs\\Games\\cards",
              L"\\Windows\\Start Menu\\Programs\\Tools", L"\\Windows\\Start Menu\\Hidden", L"\\My Documents\\work"})
            CreateDirectoryW(ce::ToHostPath(dir).c_str(), nullptr);
        SetFileAttributesW(L"D:\\Windows\\Start Menu\\Hidden", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
        Link(L"\\Windows\\Start Menu\\Programs\\Calc.lnk", L"\\Windows\\calc.exe");
        Link(L"\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk", L"\\Windows\\sol.exe");
        Link(L"\\Windows\\Start Menu\\Programs\\Games\\cards\\Hearts.lnk", L"\\Windows\\hearts.exe");
        Link(L"\\Windows\\Start Menu\\Programs\\icon.lnk", L"\\Windows\\x.exe");
        Link(L"\\Windows\\Start Menu\\Programs\\Tools\\ICON.LNK", L"\\Windows\\x.exe");
        Link(L"\\Windows\\Start Menu\\Programs\\.lnk", L"\\Windows\\x.exe");
        Link(L"\\Windows\\Start Menu\\Hidden\\Secret.lnk", L"\\Windows\\x.exe");
        for (const char* file : {"readme.txt", "Sheet.pxl", "note.pwi", "data.bin", "work\\plan.psw"})
            ASSERT_TRUE(testkit::WriteBytes(L"D:\\My Documents\\" + testkit::FromUtf8(file), "x"));
        DeleteFileW(L"D:\\Temp\\cplloads.txt");
    }

    CLauncherSettings m_settings;
};

}  // namespace

TEST_F(AppLinkTable, GroupsFollowTheFoldersBuiltInsAndApplets)
{
    CAppLinkTable table;
    ASSERT_TRUE(table.Build(m_settings, nullptr));
    std::vector<Row> rows = Rows(table);

    // Start menu: plain folders entered, "icon.lnk" and a bare ".lnk" skipped.
    EXPECT_GE(IndexOf(rows, L"Calc"), 0);
    EXPECT_GE(IndexOf(rows, L"ICON"), 0);
    EXPECT_EQ(IndexOf(rows, L"icon"), -1);
    EXPECT_EQ(IndexOf(rows, L"Secret"), -1);
    EXPECT_EQ(IndexOf(rows, L"Folder: Hidden"), -1);
    int cards = IndexOf(rows, L"Folder: Cards");
    ASSERT_GE(cards, 0);
    EXPECT_EQ(rows[cards].path, L"\\Windows\\Start Menu\\Programs\\Games\\cards\\");

    // Games: the folder entry, then everything inside it.
    int games = IndexOf(rows, L"Folder: Games");
    ASSERT_GE(games, 0);
    EXPECT_EQ(table.GetGroupCount(LinkGroupGames), 3);  // Solitaire, Folder: Cards, Hearts
    for (const wchar_t* name : {L"Solitaire", L"Hearts", L"Folder: Cards"}) {
        int i = IndexOf(rows, name);
        EXPECT_GT(i, games) << testkit::Utf8(name);
        EXPECT_LE(i, games + 3) << testkit::Utf8(name);
    }

    // Built-ins close the Apps group; the journal needs its help file.
    int powerOff = IndexOf(rows, L"- Power Off -");
    ASSERT_GE(powerOff, 0);
    EXPECT_EQ(rows[powerOff].path, L"- Power Off -");
    EXPECT_EQ(rows[powerOff].icon, 53);
    int find = IndexOf(rows, L"Find");
    ASSERT_GE(find, 0);
    EXPECT_EQ(table.GetGroupCount(LinkGroupApps), find + 1);
    EXPECT_EQ(IndexOf(rows, L"Almanook: Weather 1"), -1);

    // Applets: classified, the late one asked at the index after the last.
    struct Applet {
        const wchar_t* name;
        const wchar_t* parameters;
        int icon;
    } applets[] = {{L"Settings - Bluetooth", L"testapplets.cpl,0", 14},
                   {L"Settings - Sounds & Notifications", L"testapplets.cpl,1", 31},
                   {L"Settings - Gadget", L"testapplets.cpl,2", 23},
                   {L"Settings - Backlight", L"htccpl.cpl,0", 22},
                   {L"Settings - Owner", L"htccpl.cpl,1", 25},
                   {L"Settings - Late", L"htccpl.cpl,3", 23}};
    for (const Applet& a : applets) {
        int i = IndexOf(rows, a.name);
        ASSERT_GT(i, find) << testkit::Utf8(a.name);
        EXPECT_EQ(rows[i].path, L"\\Windows\\ctlpnl.exe");
        EXPECT_EQ(rows[i].parameters, a.parameters);
        EXPECT_EQ(rows[i].icon, a.icon) << testkit::Utf8(a.name);
    }
    EXPECT_EQ(IndexOf(rows, L"Settings - Never"), -1);
    EXPECT_EQ(table.GetGroupCount(LinkGroupSettings), 6);

    // Docs: documents open in their editors with the file as parameter.
    EXPECT_EQ(table.GetGroupCount(LinkGroupDocs), 5);  // Folder: Work, plan, readme, Sheet, note
    int readme = IndexOf(rows, L"WORD: readme");
    ASSERT_GE(readme, 0);
    EXPECT_EQ(rows[readme].path, L"\\Windows\\pword.exe");
    EXPECT_EQ(rows[readme].parameters, L"\\My Documents\\readme.txt");
    EXPECT_GE(IndexOf(rows, L"EXCEL: Sheet"), 0);
    EXPECT_GE(IndexOf(rows, L"NOTES: note"), 0);
    EXPECT_GE(IndexOf(rows, L"WORD: plan"), 0);
    EXPECT_EQ(table.GetGroupCount(LinkGroupAll), (int)rows.size());
}

TEST_F(AppLinkTable, CursorsOfTheGroups)
{
    CAppLinkTable table;
    ASSERT_TRUE(table.Build(m_settings, nullptr));
    std::vector<Row> rows = Rows(table);
    auto next = [&](int group, const wchar_t* name = L"", BOOL wrap = FALSE) {
        wchar_t n[MAX_PATH], p[MAX_PATH] = L"", params[MAX_PATH] = L"";
        lstrcpynW(n, name, MAX_PATH);
        BYTE icon;
        return table.GetNext(group, n, p, params, icon, wrap) ? std::wstring(n) : std::wstring(L"<end>");
    };

    // Apps in order, then again from the first.
    int apps = table.GetGroupCount(LinkGroupApps);
    for (int i = 0; i < apps; ++i)
        EXPECT_EQ(next(LinkGroupApps), rows[i].name);
    EXPECT_EQ(next(LinkGroupApps), rows[0].name);

    // Games up to the last, then the end once, then again.
    int gamesFolder = IndexOf(rows, L"Folder: Games");
    for (int i = gamesFolder; i <= gamesFolder + 3; ++i)
        EXPECT_EQ(next(LinkGroupGames), rows[i].name);
    EXPECT_EQ(next(LinkGroupGames), L"<end>");
    EXPECT_EQ(next(LinkGroupGames), rows[gamesFolder].name);

    // A named applet comes back whatever the cursor, which stays where it was.
    std::wstring firstSetting = rows[apps].name;
    EXPECT_EQ(next(LinkGroupSettings, L"settings - late"), L"Settings - Late");
    EXPECT_EQ(next(LinkGroupSettings), firstSetting);

    // All entries once without wrap, then only the end.
    CAppLinkTable all;
    ASSERT_TRUE(all.Build(m_settings, nullptr));
    int n = 0;
    wchar_t name[MAX_PATH], path[MAX_PATH], params[MAX_PATH];
    BYTE icon;
    for (name[0] = path[0] = 0; all.GetNext(LinkGroupAll, name, path, params, icon, FALSE); name[0] = path[0] = 0)
        ++n;
    EXPECT_EQ(n, all.Count());
    name[0] = path[0] = 0;
    EXPECT_FALSE(all.GetNext(LinkGroupAll, name, path, params, icon, FALSE));
}

TEST_F(AppLinkTable, AppletsComeFromTheCacheUntilTheirFilesChange)
{
    CLauncherSettings settings;  // a fresh process: fingerprint 0, so a scan
    CAppLinkTable table;
    int before = Loads();
    ASSERT_TRUE(table.Build(settings, nullptr));
    EXPECT_EQ(Loads(), before + 2);
    EXPECT_NE(settings.m_dwCplFingerprint, 0u);

    ASSERT_TRUE(table.Build(settings, nullptr));
    EXPECT_EQ(Loads(), before + 2);
    EXPECT_EQ(table.GetGroupCount(LinkGroupSettings), 6);

    ASSERT_TRUE(CopyFileW(L"D:\\Windows\\testapplets.cpl", L"D:\\Windows\\extra.cpl", FALSE));
    ASSERT_TRUE(table.Build(settings, nullptr));
    EXPECT_EQ(Loads(), before + 5);
    EXPECT_EQ(table.GetGroupCount(LinkGroupSettings), 9);
    DeleteFileW(L"D:\\Windows\\extra.cpl");
    ASSERT_TRUE(table.Build(settings, nullptr));
    EXPECT_EQ(table.GetGroupCount(LinkGroupSettings), 6);
}

TEST_F(AppLinkTable, ACacheWithAGapEndsThere)
{
    CLauncherSettings settings;
    settings.DeleteCplCache();
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(settings.WriteCplEntry(n, (L"Settings - A" + std::to_wstring(n)).c_str(), L"\\Windows\\ctlpnl.exe",
                                           n == 1 ? nullptr : L"a.cpl,0", (BYTE)n));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_CPL_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, L"cplI2");
    RegCloseKey(key);
    CAppLinkTable table;
    ASSERT_TRUE(LoadCplCache(table));
    ASSERT_EQ(table.Count(), 2);
    wchar_t name[MAX_PATH], path[MAX_PATH], params[MAX_PATH] = L"unset";
    BYTE icon;
    ASSERT_TRUE(table.GetEntry(1, name, path, params, icon));
    EXPECT_STREQ(name, L"Settings - A1");
    EXPECT_STREQ(params, L"unset");
    EXPECT_EQ(icon, 1);
}

TEST(ClassifyApplet, NamesAndKeywords)
{
    struct Case {
        const wchar_t *id, *name, *file;
        int icon;
    } cases[] = {
        {L"Bth", L"Anything", L"a.cpl", 14},
        {L"bth", L"", L"a.cpl", 14},
        {L"", L"Sounds & Notifications", L"a.cpl", 31},
        {L"", L"My Wireless LAN", L"a.cpl", 30},
        {L"Owner Information", L"", L"a.cpl", 25},  // keywords then search the identifying name
        {L"Unknown", L"Power", L"a.cpl", 23},       // ... and not the applet name
        {L"", L"Gadget", L"PowerTool.cpl", 26},
        {L"", L"Gadget", L"pow.cpl", 23},
        {L"", L"", L"", 23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyApplet(c.id, c.name, c.file), c.icon) << testkit::Utf8(c.id) << "/" << testkit::Utf8(c.name);
}

namespace {

std::wstring LinkName(CTabItem& tab, int i)
{
    CLink* link = tab.m_links[i].link;
    return link && link->m_pszName ? link->m_pszName : L"";
}

}  // namespace

TEST_F(AppLinkTable, TheAppsSetFollowsTheOsVersionAndComesBackFromTheRegistry)
{
    g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 96;
    for (const wchar_t* name : {L"Inbox", L"Messaging", L"Pictures", L"Pictures & Videos"})
        Link((L"\\Windows\\Start Menu\\Programs\\" + std::wstring(name) + L".lnk").c_str(), L"\\Windows\\x.exe");
    std::string profile = testkit::ReadBytes(ce::ProfilePath());
    struct Case {
        const char* version;
        const wchar_t *mail, *pictures;
    } cases[] = {{"4.20", L"Inbox", L"Pictures"}, {"5.2", L"Messaging", L"Pictures & Videos"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(testkit::WriteDeviceProfile(profile + "\n[os]\nVersion=" + c.version + "\n"));
        CAppLinkTable table;
        ASSERT_TRUE(table.Build(m_settings, nullptr));
        CTabItem tab(m_settings);
        ASSERT_TRUE(tab.Initialise(0, 0, L"Apps", POINT{0, 19}, &table, nullptr, 1));
        EXPECT_EQ(tab.m_nColumns, 13);
        EXPECT_EQ(tab.LinkCount(), 19);
        EXPECT_EQ(tab.m_nIcon, 61);
        EXPECT_EQ(tab.m_links[0].link->m_nKind, LinkKindDate);
        EXPECT_STREQ(tab.m_links[1].link->m_pszPath, L"- Power Off -");
        EXPECT_STREQ(tab.m_links[2].link->m_pszPath, L"- Soft Reset -");
        EXPECT_EQ(LinkName(tab, 6), c.mail) << c.version;
        EXPECT_EQ(LinkName(tab, 15), c.pictures) << c.version;
        EXPECT_EQ(LinkName(tab, 16), L"Find");
        EXPECT_EQ(tab.m_links[7].link->m_nKind, LinkKindLarge);
        EXPECT_EQ(tab.GetRowCount(), 2);

        // The start button's links in grid order.
        EXPECT_EQ(tab.CountStartLinks(), 18);
        EXPECT_EQ(tab.GetStartLink(0), tab.m_links[1].link);
        EXPECT_EQ(tab.GetStartLink(7), tab.m_links[8].link);  // row 1 starts after the large icon
        EXPECT_EQ(tab.GetStartLink(18), nullptr);

        // What was written comes back.
        CTabItem again(m_settings);
        ASSERT_TRUE(again.Initialise(0, TAB_KIND_FROM_REGISTRY, nullptr, POINT{0, 19}, &table, nullptr, 1));
        ASSERT_EQ(again.LinkCount(), 19);
        EXPECT_STREQ(again.m_pszTitle, L"Apps");
        for (int i = 0; i < 19; ++i) {
            EXPECT_EQ(LinkName(again, i), LinkName(tab, i)) << i;
            EXPECT_EQ(again.m_links[i].column * 100 + again.m_links[i].row,
                      tab.m_links[i].column * 100 + tab.m_links[i].row)
                << i;
        }

        // Keys: focus starts at the date, then moves by neighbours.
        again.ResetFocus();
        EXPECT_EQ(again.m_nFocusLink, 0);
        struct Step {
            UINT key;
            int focus;
        } steps[] = {{VK_RIGHT, 1}, {VK_DOWN, 13}, {VK_LEFT, 12}, {VK_UP, 0}};
        for (const Step& s : steps) {
            EXPECT_TRUE(again.OnNavigate(s.key));
            EXPECT_EQ(again.m_nFocusLink, s.focus) << s.key;
        }
    }
    ASSERT_TRUE(testkit::WriteDeviceProfile(profile));
}

TEST_F(AppLinkTable, GamesAndSettingsSets)
{
    g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 96;
    CAppLinkTable table;
    ASSERT_TRUE(table.Build(m_settings, nullptr));
    CTabItem games(m_settings);
    ASSERT_TRUE(games.Initialise(1, 1, L"Games", POINT{0, 19}, &table, nullptr, 1));
    // A few games: large icons side by side, the folder entries included.
    ASSERT_EQ(games.LinkCount(), 4);
    EXPECT_EQ(games.m_nIcon, 62);
    EXPECT_FALSE(games.m_bShowTitle);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(games.m_links[i].link->m_nKind, LinkKindLarge);
        EXPECT_EQ(games.m_links[i].column, 2 * i);
    }
    CTabItem settings(m_settings);
    ASSERT_TRUE(settings.Initialise(2, 3, L"Settings", POINT{0, 19}, &table, nullptr, 1));
    EXPECT_EQ(settings.m_nIcon, 23);
    EXPECT_EQ(settings.LinkCount(), 13);
    EXPECT_EQ(LinkName(settings, 0).substr(0, 11), L"Settings - ");
}

TEST_F(AppLinkTable, StoredLinksThatOverlapAreLoadedUnplacedAndEmptyTabsAreFilled)
{
    g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 96;
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY L"\\Tab5");
    ASSERT_TRUE(m_settings.OpenTab(5));
    m_settings.WriteTabHeader(L"Mine", 3, 1, nullptr);
    struct Stored {
        DWORD kind;
        POINT at;
    } stored[] = {{1, {0, 0}}, {1, {0, 0}}, {1, {25, 0}}, {2, {12, 0}}, {1, {-1, -1}}};
    for (int i = 0; i < 5; ++i) {
        std::wstring name = L"L" + std::to_wstring(i);
        m_settings.WriteLink(i, name.c_str(), L"\\Windows\\x.exe", nullptr);
        m_settings.WriteLinkIcon(i, 4, stored[i].kind, stored[i].at);
    }
    m_settings.Close();
    CTabItem tab(m_settings);
    ASSERT_TRUE(tab.Initialise(5, TAB_KIND_FROM_REGISTRY, nullptr, POINT{0, 19}, nullptr, nullptr, 1));
    ASSERT_EQ(tab.LinkCount(), 5);
    POINT expected[] = {{0, 0}, {1, 0}, {2, 0}, {12, 0}, {3, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tab.m_links[i].column * 100 + tab.m_links[i].row, expected[i].x * 100 + expected[i].y) << i;
    // Each cell names the one link that covers it.
    EXPECT_EQ(tab.m_cells[0], 0);
    EXPECT_EQ(tab.m_cells[1], 1);
    EXPECT_EQ(tab.m_cells[13], 3);
    EXPECT_EQ(tab.m_cells[20 + 13], 3);
    // The stored values stay as they were until the tab is saved.
    BYTE icon;
    DWORD kind;
    POINT at;
    ASSERT_TRUE(m_settings.OpenTab(5));
    ASSERT_TRUE(m_settings.ReadLinkIcon(1, icon, kind, at));
    m_settings.Close();
    EXPECT_EQ(at.x, 0);

    // A link tab without links is filled with the first links of the table.
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY L"\\Tab6");
    ASSERT_TRUE(m_settings.OpenTab(6));
    m_settings.WriteTabHeader(L"Empty", 0, 1, nullptr);
    m_settings.Close();
    CAppLinkTable table;
    CTabItem empty(m_settings);
    ASSERT_TRUE(empty.Initialise(6, TAB_KIND_FROM_REGISTRY, nullptr, POINT{0, 19}, &table, nullptr, 1));
    EXPECT_EQ(empty.LinkCount(), 13);
    ASSERT_TRUE(m_settings.OpenTab(6));
    EXPECT_TRUE(m_settings.ReadLinkIcon(12, icon, kind, at));
    m_settings.Close();
}
