// Linkstrip.dll as the device shell meets it: loaded by the Today host
// through ordinal 240, asked for its height, told to reload, and inside the
// device's own Today screen program.
#include "AppLinkTable.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "OwnerInfoTab.h"
#include "QLCmnDefs.h"
#include "launcher_keys.h"
#include "today_doubles.h"

#include "ce/agent.h"
#include "ce/today.h"

#include "testkit/canvas.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/threads.h"

#include "today_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kItemDll[] = L"\\Windows\\Linkstrip.dll";

// A launcher value another program reads; false when it is not a DWORD.
bool ReadLauncherDword(const wchar_t* name, DWORD& value)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LAUNCHER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = sizeof(value);
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD;
}

HWND ItemWindowFromThr()
{
    DWORD thr = 0;
    return ReadLauncherDword(L"THR", thr) ? (HWND)ULongToHandle(thr) : nullptr;
}

// What another program does to ask for a rebuild: drop every tab and set "Updated".
void DropTabsAndSignal(bool signal)
{
    CLauncherSettings settings;
    for (int n = settings.CountTabs() - 1; n >= 0; --n)
        RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(LAUNCHER_KEY) + L"\\Tab" + std::to_wstring(n)).c_str());
    if (signal)
        settings.SetUpdated();
}

class LinkstripItem : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY); }

    void TearDown() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
    }

    // The item in a host of the screen's size, started: it has said where its window is.
    TODAYLISTITEM* Start(ce::CTodayHost& host, int width, int height)
    {
        testkit::WriteDeviceProfile(testkit::ScreenProfile(width, height));
        EXPECT_TRUE(host.Create(0, 26, width, height - 26));
        EXPECT_EQ(host.LoadItem(L"Linkstrip", kItemDll), 0);
        TODAYLISTITEM* item = host.Item(0);
        if (!item)
            return nullptr;
        EXPECT_TRUE(testkit::PumpUntil([&] { return ItemWindowFromThr() == item->hwndCustom; }));
        return item;
    }
};

}  // namespace

TEST_F(LinkstripItem, StartsUnderTheTodayWindowAndAnswersItsHeight)
{
    ce::CTodayHost host;
    TODAYLISTITEM* item = Start(host, 240, 320);
    ASSERT_NE(item, nullptr);
    wchar_t cls[64] = L"";
    GetClassNameW(item->hwndCustom, cls, ARRAYSIZE(cls));
    EXPECT_STREQ(cls, L"Linkstrip");
    GetClassNameW(GetParent(item->hwndCustom), cls, ARRAYSIZE(cls));
    EXPECT_STREQ(cls, L"DesktopExplorerWindow");

    EXPECT_EQ(host.Poll(), 1);
    int strip = Scale(19) + 1, cyp = (int)item->cyp;
    EXPECT_GT(cyp, strip);
    EXPECT_EQ((cyp - strip) % Scale(18), 0) << cyp;
    RECT rc;
    GetClientRect(item->hwndCustom, &rc);
    EXPECT_EQ(rc.bottom, cyp);
    // The same height again is no change; another one is put right.
    EXPECT_EQ(host.Poll(), 0);
    EXPECT_EQ(host.Send(0, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)item), 0);
    TODAYLISTITEM other = *item;
    other.cyp = cyp + 7;
    EXPECT_EQ(host.Send(0, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&other), 1);
    EXPECT_EQ((int)other.cyp, cyp);

    // The host's background under the strip is what the item keeps to paint
    // on: a hosted item asking for it gets those rows.
    RedrawWindow(item->hwndCustom, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    testkit::CCanvas canvas(240, 20);
    TODAYDRAWWATERMARKINFO info = {canvas.m_dc, {0, 0, 240, 20}, nullptr};
    SendMessageW(item->hwndCustom, TODAYM_DRAWWATERMARK, 0, (LPARAM)&info);
    for (POINT p : {POINT{0, 0}, POINT{17, 9}, POINT{239, 19}})
        EXPECT_EQ(canvas.At(p.x, p.y), ce::CTodayHost::WatermarkColor(p.x, p.y + strip)) << p.x << "," << p.y;
    EXPECT_TRUE(host.Capture(testkit::Artifact(L"linkstrip\\item-240x320.png")));
}

TEST_F(LinkstripItem, ItsReminderThreadEndsWithTheItemWithoutBeingForced)
{
    int threads = testkit::ThreadsOfThisProcess();
    {
        ce::CTodayHost host;
        ASSERT_NE(Start(host, 240, 320), nullptr);
        EXPECT_GT(testkit::ThreadsOfThisProcess(), threads);
        // The item's window goes first, then the library: the thread is
        // stopped and joined on the way, never terminated.
        host.UnloadAll();
    }
    EXPECT_EQ(testkit::ThreadsOfThisProcess(), threads);
}

TEST_F(LinkstripItem, ItsWindowClassGoesWithTheLibrary)
{
    ce::CTodayHost host;
    ASSERT_NE(Start(host, 240, 320), nullptr);
    HMODULE module = GetModuleHandleW(kItemDll);
    ASSERT_NE(module, nullptr);
    WNDCLASSW wc = {};
    EXPECT_TRUE(GetClassInfoW(module, L"Linkstrip", &wc));
    host.UnloadAll();
    ASSERT_EQ(GetModuleHandleW(kItemDll), nullptr);
    EXPECT_FALSE(GetClassInfoW(module, L"Linkstrip", &wc)) << "a class whose procedure was unloaded";
}

TEST_F(LinkstripItem, ReloadsOnceAfterAnotherProgramSetsUpdated)
{
    RemoveOutsideItems();
    ce::CTodayHost host;
    ASSERT_NE(Start(host, 240, 320), nullptr);
    host.Poll();
    DropTabsAndSignal(true);
    host.Poll();
    DWORD updated = 0;
    EXPECT_FALSE(ReadLauncherDword(L"Updated", updated));
    // The rebuild found no tab and wrote the default set again.
    EXPECT_EQ(CLauncherSettings().CountTabs(), 6);
    DropTabsAndSignal(false);
    host.Poll();
    EXPECT_EQ(CLauncherSettings().CountTabs(), 0);
}

TEST_F(LinkstripItem, FirstStartBuildsTheDefaultLinkTabsOnEachScreen)
{
    // Only the battery item of the outside items is installed: a square
    // screen begins with it, the others leave it out.
    RemoveOutsideItems();
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", L"\\Windows\\Zemlo.dll"));
    struct Case {
        int width, height;
        std::vector<std::wstring> titles;
    } cases[] = {
        {240, 320, {L"Apps", L"Docs", L"Games", L"Owner Information", L"Settings", L"Tasks"}},
        {240, 240, {L"Zemlo", L"Apps", L"Docs", L"Games", L"Owner Information", L"Settings", L"Tasks"}},
    };
    for (const Case& c : cases) {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        ce::CTodayHost host;
        TODAYLISTITEM* item = Start(host, c.width, c.height);
        ASSERT_NE(item, nullptr) << size;
        host.Poll();
        ASSERT_EQ(CLauncherSettings().CountTabs(), (int)c.titles.size()) << size;
        for (int i = 0; i < (int)c.titles.size(); ++i)
            EXPECT_EQ(TabTitle(i), c.titles[i]) << size;
        RedrawWindow(item->hwndCustom, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(host.Capture(testkit::Artifact("linkstrip\\first-start-" + size + ".png")));
    }
}

TEST_F(LinkstripItem, ListsTheApplicationLinksThroughItsExports)
{
    HMODULE module = LoadLibraryW(L"D:\\Windows\\Linkstrip.dll");
    ASSERT_NE(module, nullptr);
    auto reset = (BOOL(WINAPI*)())(void*)GetProcAddress(module, "ResetExeLinks");
    auto next = (BOOL(WINAPI*)(wchar_t*, wchar_t*, wchar_t*))(void*)GetProcAddress(module, "GetExeLinkItem");
    ASSERT_TRUE(reset && next);
    wchar_t name[MAX_PATH] = L"", path[MAX_PATH] = L"", parameters[MAX_PATH] = L"";
    EXPECT_FALSE(next(name, path, parameters)) << "before any reset";
    ASSERT_TRUE(reset());
    int n = 0;
    for (;; ++n) {
        name[0] = path[0] = 0;
        if (!next(name, path, parameters) || n > CAppLinkTable::kMaxEntries)
            break;
        EXPECT_NE(name[0], 0) << n;
    }
    CLauncherSettings settings;
    CAppLinkTable table;
    table.Build(settings, nullptr);
    EXPECT_EQ(n, table.Count());
    EXPECT_GT(n, 0);
    FreeLibrary(module);
}

TEST(TodayScreenProgram, LoadsLinkstripAndReloadsItAfterUpdated)
{
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    ASSERT_TRUE(testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320) + "[today]\r\nPollMs=100\r\n"));
    todaytest::WriteItem(L"Linkstrip", kItemDll, 1, 0);

    RemoveOutsideItems();
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(todaytest::StartTodayScreen(pi));
    // Started: its window is where "THR" says, and the host gave it its height.
    auto sized = [] {
        HWND item = ItemWindowFromThr();
        wchar_t cls[64] = L"";
        RECT rc = {};
        return item && GetClassNameW(item, cls, ARRAYSIZE(cls)) && !wcscmp(cls, L"Linkstrip") &&
               GetClientRect(item, &rc) && rc.bottom > 0;
    };
    EXPECT_TRUE(testkit::PumpUntil(sized));
    HWND today = FindWindowW(ce::kTodayWindowClass, nullptr);
    EXPECT_EQ(GetParent(ItemWindowFromThr()), today);
    EXPECT_TRUE(ce::agent::CaptureWindow(today, testkit::Artifact(L"linkstrip\\cetoday.png")));

    DropTabsAndSignal(true);
    DWORD updated = 0;
    EXPECT_TRUE(testkit::PumpUntil(
        [&] { return !ReadLauncherDword(L"Updated", updated) && CLauncherSettings().CountTabs() == 6; }));

    PostMessageW(today, WM_CLOSE, 0, 0);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
    todaytest::DeleteItem(L"Linkstrip");
    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    testkit::WriteDeviceProfile(testkit::ScreenProfile(240, 320));
}

namespace {

// The page of a template inside the options dialog's tab control.
HWND OptionsPage(HWND dlg, UINT templateId)
{
    HWND tabs = GetDlgItem(dlg, 1046);
    for (HWND child = GetWindow(tabs, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ce::agent::TemplateId(child) == templateId)
            return child;
    return nullptr;
}

void ShowOptionsPage(HWND dlg, int page)
{
    HWND tabs = GetDlgItem(dlg, 1046);
    NMHDR header = {tabs, 1046, (UINT)TCN_SELCHANGING};
    SendMessageW(dlg, WM_NOTIFY, 1046, (LPARAM)&header);
    SendMessageW(tabs, TCM_SETCURSEL, page, 0);
    header.code = (UINT)TCN_SELCHANGE;
    SendMessageW(dlg, WM_NOTIFY, 1046, (LPARAM)&header);
}

}  // namespace

// As the Today settings and the power panel open it: template 500 with the
// procedure of ordinal 241, which binds the module's one dialog object.
TEST_F(LinkstripItem, OrdinalOneFortyOneRunsTheOptionsDialogOnEachOpening)
{
    const UINT kOptions = 500, kTitlePage = 173, kUseTransition = 716;
    HMODULE module = LoadLibraryW(L"D:\\Windows\\Linkstrip.dll");
    ASSERT_NE(module, nullptr);
    auto procedure = (DLGPROC)(void*)GetProcAddress(module, MAKEINTRESOURCEA(241));
    ASSERT_NE(procedure, nullptr);
    for (int size : {240, 480}) {
        testkit::WriteDeviceProfile(testkit::ScreenProfile(size, size * 4 / 3));
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        CLauncherSettings().AppendTab(L"Apps", 61, 1, 0, nullptr);
        CLauncherSettings().AppendTab(L"Games", 62, 1, 0, nullptr);
        bool edit = true;
        std::vector<RECT> sizes;
        ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
            if (id != kOptions)
                return;
            RECT r;
            GetWindowRect(dlg, &r);
            sizes.push_back(r);
            const char* names[] = {"tabs", "options", "task_start"};
            for (int page = 2; page >= 0; --page) {
                ShowOptionsPage(dlg, page);
                std::string file =
                    "linkstrip\\options_" + std::string(names[page]) + "_" + std::to_string(size) + ".png";
                if (edit) {
                    EXPECT_TRUE(ce::agent::CaptureWindow(dlg, testkit::Artifact(file)));
                }
            }
            if (edit)
                ce::agent::SetCheck(OptionsPage(dlg, kTitlePage), kUseTransition, BST_UNCHECKED);
            ce::agent::PressCaptionOk(dlg);
        });
        EXPECT_EQ(1, DialogBoxParamW(module, MAKEINTRESOURCEW(kOptions), nullptr, procedure, 0));
        DWORD value = 9;
        EXPECT_TRUE(ReadLauncherDword(L"UseTransition", value));
        EXPECT_EQ(0u, value);
        EXPECT_TRUE(ReadLauncherDword(L"Updated", value));
        // The same object again: an opening without an edit saves nothing.
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        edit = false;
        EXPECT_EQ(0, DialogBoxParamW(module, MAKEINTRESOURCEW(kOptions), nullptr, procedure, 0));
        EXPECT_FALSE(ReadLauncherDword(L"Updated", value));
        ce::agent::SetDialogListener(nullptr);
        ASSERT_EQ(2u, sizes.size());
        EXPECT_EQ(size, sizes[0].right - sizes[0].left) << "full screen";
    }
    FreeLibrary(module);
}

namespace {

int ScreenDpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

// The screen with the open menu, taken from inside the menu's own loop.
UINT_PTR g_menuShotTimer = 0;
std::wstring g_menuShotPath;
bool g_menuShotTaken = false;

void CALLBACK TakeMenuShot(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, g_menuShotTimer);
    g_menuShotTaken = ce::agent::CaptureScreen(g_menuShotPath);
    EndMenu();
}

// The item drawn afresh, in its Today window.
bool Shot(ce::CTodayHost& host, const std::string& name)
{
    RedrawWindow(host.Item(0)->hwndCustom, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return host.Capture(testkit::Artifact("linkstrip\\" + name + ".png"));
}

}  // namespace

// What a user sees in the middle of a drag, with the tab menu open and on a
// hosted item's tab, on a small and a large screen.
TEST_F(LinkstripItem, ScreenshotsOfADragTheTabMenuAndAHostedTab)
{
    RemoveOutsideItems();
    const wchar_t kZemlo[] = L"\\Windows\\Zemlo.dll";
    ASSERT_TRUE(InstallTodayDouble(L"Zemlo.dll", kZemlo));
    for (int width : {240, 480}) {
        std::string size = std::to_string(width) + "x" + std::to_string(width * 4 / 3);
        SCOPED_TRACE(size);
        // A new screen is a new device: its density is read again.
        g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 0;
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        WriteLinkTab(L"Links", {0, 1});
        {
            ce::CTodayHost host;
            TODAYLISTITEM* item = Start(host, width, width * 4 / 3);
            ASSERT_NE(item, nullptr);
            host.Poll();
            const int dpi = ScreenDpi(), cell = MulDiv(18, dpi, 96), strip = MulDiv(19, dpi, 96) + 1;
            HWND w = item->hwndCustom;
            auto pen = [&](UINT msg, int x, int y) {
                SendMessageW(w, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
            };

            ce::SetNextGesture(0);
            pen(WM_LBUTTONDOWN, cell / 2, strip + cell / 2);
            pen(WM_MOUSEMOVE, 3 * cell, strip + cell / 2);
            EXPECT_TRUE(Shot(host, "drag-" + size));
            pen(WM_LBUTTONUP, 5 * cell + cell / 2, strip + cell / 2);

            std::vector<UINT> ids;
            g_menuShotPath = testkit::Artifact("linkstrip\\tab-menu-" + size + ".png");
            g_menuShotTaken = false;
            ce::agent::SetMenuListener([&](const ce::agent::PopupMenu& m) {
                for (const auto& it : m.items)
                    ids.push_back(it.id);
                g_menuShotTimer = SetTimer(nullptr, 0, 50, TakeMenuShot);
                return -1;
            });
            ce::SetNextGesture(1);
            pen(WM_LBUTTONDOWN, MulDiv(20, dpi, 96) + 2, MulDiv(5, dpi, 96));
            pen(WM_LBUTTONUP, MulDiv(20, dpi, 96) + 2, MulDiv(5, dpi, 96));
            ce::agent::SetMenuListener(nullptr);
            EXPECT_EQ(3u, ids.size()) << "edit, add and delete";
            EXPECT_TRUE(g_menuShotTaken);
        }
        EXPECT_EQ(1, CLauncherSettings().CountTabs()) << "the menu closed without a command";

        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        ASSERT_TRUE(CLauncherSettings().AppendTab(L"Zemlo", 26, 0, TAB_TYPE_HOSTED, kZemlo));
        WriteLinkTab(L"Links", {0});
        ce::CTodayHost host;
        TODAYLISTITEM* item = Start(host, width, width * 4 / 3);
        ASSERT_NE(item, nullptr);
        host.Poll();
        HWND hosted = FindWindowExW(item->hwndCustom, nullptr, nullptr, nullptr);
        ASSERT_NE(hosted, nullptr) << "the hosted item's window";
        EXPECT_TRUE(IsWindowVisible(hosted));
        EXPECT_TRUE(Shot(host, "hosted-" + size));
    }
    RemoveOutsideItems();
    g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 0;
}
