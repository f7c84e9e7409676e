// The tray icon and its favourites: a tap opens the menu, a favourite sets the
// processor's clock, the setting becomes stable and stays sticky.
#include "app_fixture.h"

#include "CCorvanta.h"
#include "ce/agent.h"
#include "ce/gestures.h"
#include "ce/soc.h"
#include "testkit/pump.h"

#include <algorithm>

using namespace corvanta;

namespace {

// The favourites of a speed popup with their check marks.
struct Shown {
    std::vector<UINT> ids;
    std::vector<bool> checked;
};

Shown FavoritesOf(const std::vector<ce::agent::MenuItem>& items)
{
    Shown s;
    for (const ce::agent::MenuItem& it : items) {
        if (it.id >= ID_FAVORITE_FIRST && it.id <= ID_FAVORITE_LAST) {
            s.ids.push_back(it.id);
            s.checked.push_back(it.checked);
        }
    }
    return s;
}

Shown BuildNow(CCorvantaDlg& dlg)
{
    HMENU h = CreatePopupMenu();
    dlg.BuildSpeedMenu(h);
    Shown s = FavoritesOf(ce::agent::ReadMenu(h));
    DestroyMenu(h);
    return s;
}

}  // namespace

using TrayTest = AppTest;

TEST_F(TrayTest, FavouriteFromTheTraySetsTheClockAndStaysSticky)
{
    SeedFavorites();
    RunProgram([this](CCorvantaDlg& dlg) {
        std::vector<ce::TrayIcon> icons = ce::TrayIcons();
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].hwnd, dlg.m_hWnd);
        EXPECT_EQ(icons[0].callback, (UINT)WM_TRAY_CALLBACK);

        std::vector<ce::agent::MenuItem> shown;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& menu) {
            shown = menu.items;
            return int(ID_FAVORITE_FIRST);
        });
        ASSERT_TRUE(ce::agent::TapTrayIcon(TRAY_ICON_ID));
        ASSERT_TRUE(testkit::PumpUntil([] { return SharedCoreMHz() > 397 && SharedCoreMHz() < 400; }))
            << "core at " << SharedCoreMHz() << " MHz";
        ce::agent::SetMenuListener(nullptr);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].text, L"Speed") << "the favourites popup replaces the first item";
        Shown favorites = FavoritesOf(shown);
        EXPECT_EQ(favorites.ids, (std::vector<UINT>{ID_FAVORITE_FIRST, ID_FAVORITE_FIRST + 1}));
        EXPECT_EQ(favorites.checked, (std::vector<bool>{false, false})) << "the boot setting is no favourite";
        EXPECT_EQ(Profile(L"LastSettingIsStable"), 0u);

        // 50 ticks later the setting counts as stable.
        ASSERT_TRUE(testkit::PumpUntil([] { return Profile(L"LastSettingIsStable") == 1; }));
        EXPECT_EQ(BuildNow(dlg).checked, (std::vector<bool>{true, false}));

        // Another agent turns the clock down: no check mark until the next
        // tick puts the sticky setting back, and logs it.
        ce::soc::Device().PokeCoprocessor(14, 6, 2);
        EXPECT_EQ(BuildNow(dlg).checked, (std::vector<bool>{false, false}));
        ASSERT_TRUE(testkit::PumpUntil([] { return Logged(L"CXScaleCtrl::CheckSticky() Applying sticky"); }));
        EXPECT_EQ(BuildNow(dlg).checked, (std::vector<bool>{true, false}));
    });
    EXPECT_EQ(Profile(L"XScaleSticky"), FAVORITE_398MHZ);
    EXPECT_TRUE(ce::TrayIcons().empty()) << "the icon leaves with the dialog";
}

// Minimized, corvanta leaves nothing on the screen but its icon in the top
// bar; a tap on the icon opens the tray menu, whose Restore brings the
// dialog and its soft keys back.
TEST_F(TrayTest, MinimizedHidesTheSoftKeysAndTheTrayIconRestores)
{
    RunProgram([](CCorvantaDlg& dlg) {
        HWND hBar = dlg.GetMenuBar();
        ASSERT_TRUE(::IsWindow(hBar));
        ASSERT_TRUE(::IsWindowVisible(hBar));
        std::vector<ce::TrayIcon> icons = ce::TrayIcons();
        ASSERT_EQ(icons.size(), 1u);
        HWND hIcon = ce::TrayIconWindow(dlg.m_hWnd, TRAY_ICON_ID);
        ASSERT_TRUE(::IsWindowVisible(hIcon)) << "the icon shows in the top bar";

        dlg.PostMessage(WM_COMMAND, ID_APP_MINIMIZE);
        ASSERT_TRUE(testkit::PumpUntil([&] { return ::IsIconic(dlg.m_hWnd) && !::IsWindowVisible(hBar); }))
            << "the soft keys stay on an empty screen";
        EXPECT_TRUE(::IsWindowVisible(hIcon));

        std::vector<UINT> shown;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& menu) {
            for (const ce::agent::MenuItem& it : menu.items)
                shown.push_back(it.id);
            return int(ID_TRAY_RESTORE);
        });
        // The stylus on the icon, as the top bar takes it.
        ::PostMessageW(hIcon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageW(hIcon, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        ASSERT_TRUE(testkit::PumpUntil([&] { return !::IsIconic(dlg.m_hWnd) && ::IsWindowVisible(hBar); }));
        ce::agent::SetMenuListener(nullptr);
        EXPECT_NE(std::find(shown.begin(), shown.end(), UINT(ID_TRAY_RESTORE)), shown.end());
        EXPECT_TRUE(dlg.IsWindowVisible());
    });
}

TEST_F(TrayTest, NoFavouritesGiveOneGreyedItem)
{
    RunProgram([](CCorvantaDlg& dlg) {
        HMENU h = CreatePopupMenu();
        EXPECT_TRUE(dlg.BuildSpeedMenu(h));
        std::vector<ce::agent::MenuItem> items = ce::agent::ReadMenu(h);
        DestroyMenu(h);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, L"N/A");
        EXPECT_TRUE(items[0].grayed);
    });
}

// The header bar: "Settings" at the left, "Speed" with the favourites at the
// right, and the graph between them showing the engine's load history.
TEST_F(TrayTest, HeaderBarButtonsAndLoadGraph)
{
    SeedFavorites();
    RunProgram([](CCorvantaDlg& dlg) {
        CHeaderBarCtrl& bar = dlg.GetHeaderBar();
        ASSERT_TRUE(::IsWindow(bar.m_hWnd));
        ASSERT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 3) << "two buttons and the room between";
        struct Button {
            int nIndex;
            UINT nCommand;
            LPCWSTR pszText;
        } const buttons[] = {{0, ID_HEADER_SETTINGS, L"Settings"}, {2, ID_HEADER_SPEED, L"Speed"}};
        for (const Button& b : buttons) {
            TBBUTTON tb = {};
            ASSERT_TRUE(bar.SendMessage(TB_GETBUTTON, b.nIndex, (LPARAM)&tb));
            EXPECT_EQ(UINT(tb.idCommand), b.nCommand);
            EXPECT_EQ(tb.fsStyle & (TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE), TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
            wchar_t text[64] = L"";
            bar.SendMessage(TB_GETBUTTONTEXTW, b.nCommand, (LPARAM)text);
            EXPECT_STREQ(text, b.pszText);
        }

        // The Speed drop-down opens the favourites.
        std::vector<ce::agent::MenuItem> shown;
        ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& menu) {
            shown = menu.items;
            return 0;
        });
        NMTOOLBARW nm = {};
        nm.hdr.hwndFrom = bar.m_hWnd;
        nm.hdr.idFrom = IDC_HEADER_BAR;
        nm.hdr.code = TBN_DROPDOWN;
        nm.iItem = ID_HEADER_SPEED;
        dlg.SendMessage(WM_NOTIFY, IDC_HEADER_BAR, (LPARAM)&nm);
        EXPECT_TRUE(testkit::PumpUntil([&] { return !shown.empty(); }));
        ce::agent::SetMenuListener(nullptr);
        EXPECT_EQ(FavoritesOf(shown).ids, (std::vector<UINT>{ID_FAVORITE_FIRST, ID_FAVORITE_FIRST + 1}));

        // The graph: the current load as its label, the older samples as far as it is wide.
        CMonitorGraphCtrl& graph = bar.m_wndGraph;
        ASSERT_TRUE(graph.IsInitialized());
        CRect rc;
        graph.GetClientRect(&rc);
        ASSERT_GT(rc.Width(), 0);
        ASSERT_LT(rc.Width(), CCorvanta::RAW_HISTORY - 1);
        for (int k = 0; k < CCorvanta::RAW_HISTORY; ++k)
            CCorvanta::RawHistory[k] = BYTE(1 + k % 100);
        CCorvanta::RawHistory[0] = 37;
        dlg.UpdateLoadGraph();
        EXPECT_EQ(std::wstring(graph.GetLabel()), L"37%");
        for (int i = 0; i < rc.Width(); ++i)
            ASSERT_EQ(graph.GetValue(i), CCorvanta::RawHistory[i + 1]) << i;
        EXPECT_EQ(graph.GetValue(rc.Width()), 0) << "no more samples than pixels";
    });
}
