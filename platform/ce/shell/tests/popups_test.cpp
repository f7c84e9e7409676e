// Pop-up menus, their submenus, combo boxes' dropped lists and the system's
// message boxes open wholly on the device screen, which is smaller than the host's display they are
// placed on: near the right edge a submenu opens inside the screen, near the
// bottom a dropped list opens above its box.
#include <gtest/gtest.h>

#include "ce/popups.h"
#include "ceplatform.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/test_device.h"

#include <string>
#include <vector>

namespace {

std::vector<RECT> ShownMenus()
{
    std::vector<RECT> menus;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[16] = L"";
            GetClassNameW(h, cls, 16);
            RECT r;
            if (!wcscmp(cls, L"#32768") && IsWindowVisible(h) && GetWindowRect(h, &r))
                reinterpret_cast<std::vector<RECT>*>(lp)->push_back(r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

HWND FirstMenuWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[16] = L"";
            GetClassNameW(h, cls, 16);
            if (wcscmp(cls, L"#32768") || !IsWindowVisible(h))
                return TRUE;
            *reinterpret_cast<HWND*>(lp) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Where(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool OnScreen(const RECT& r, int w, int h) { return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h; }

struct ScreenCase {
    int w, h;
};
const ScreenCase kScreens[] = {{240, 320}, {320, 240}, {240, 240}};

class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ce::KeepPopupsOnScreen();
        m_owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_TRUE(m_owner);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    HWND m_owner = nullptr;
};

}  // namespace

TEST_F(PopupsTest, SubmenuNearTheRightEdgeOpensOnTheScreen)
{
    for (const ScreenCase& c : kScreens) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
        HMENU sub = CreatePopupMenu();
        for (const wchar_t* item : {L"Rotate 90 degrees clockwise", L"Rotate 90 degrees counter-clockwise",
                                    L"Rotate 180 degrees"})
            AppendMenuW(sub, MF_STRING, 100, item);
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_POPUP, (UINT_PTR)sub, L"Rotate");
        AppendMenuW(menu, MF_STRING, 200, L"About");

        std::vector<RECT> seen;
        // Once the menu shows, the first item is chosen and opened; once the
        // submenu shows, both are read and the menu ends.
        testkit::When(
            m_owner, [] { return FirstMenuWindow() != nullptr; },
            [&] {
                HWND shown = FirstMenuWindow();
                PostMessageW(shown, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(shown, WM_KEYDOWN, VK_RIGHT, 0);
                testkit::When(
                    m_owner, [] { return ShownMenus().size() == 2; },
                    [&] {
                        seen = ShownMenus();
                        EndMenu();
                    });
            });
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, c.w - 10, c.h / 3, m_owner, nullptr);
        DestroyMenu(menu);
        ASSERT_EQ(seen.size(), 2u) << size;
        for (const RECT& r : seen)
            EXPECT_TRUE(OnScreen(r, c.w, c.h)) << size << ": a menu at " << Where(r);
    }
}

TEST_F(PopupsTest, DroppedListWithoutRoomBelowOpensAboveItsBox)
{
    struct Case {
        int boxTop;     // from the screen's bottom
        bool above;     // the list opens above its box
    } const cases[] = {{40, true}, {-1, false}};
    for (const ScreenCase& c : kScreens)
        for (const Case& k : cases) {
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " box " +
                                     (k.above ? "near the bottom" : "near the top");
            testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
            const int top = k.above ? c.h - k.boxTop : 30;
            HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, c.w, c.h, nullptr, nullptr,
                                         nullptr, nullptr);
            HWND box = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 20,
                                       top, 100, 150, frame, nullptr, nullptr, nullptr);
            ASSERT_TRUE(box) << what;
            for (int i = 0; i < 12; ++i)
                SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)std::to_wstring(i).c_str());
            SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
            testkit::PumpMessages();
            COMBOBOXINFO info = {sizeof info};
            ASSERT_TRUE(GetComboBoxInfo(box, &info) && info.hwndList) << what;
            RECT list, field;
            GetWindowRect(info.hwndList, &list);
            GetWindowRect(box, &field);
            EXPECT_TRUE(IsWindowVisible(info.hwndList)) << what;
            EXPECT_TRUE(OnScreen(list, c.w, c.h)) << what << ": the list at " << Where(list);
            if (k.above)
                EXPECT_LE(list.bottom, field.top) << what << ": the list at " << Where(list);
            else
                EXPECT_GE(list.top, field.bottom) << what << ": the list at " << Where(list);
            SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
            DestroyWindow(frame);
        }
}

TEST_F(PopupsTest, MessageBoxesOpenInTheWorkAreaLaidOutForIt)
{
    const wchar_t kText[] =
        L"The card in the slot holds no file system this program can read. Format it now and lose what it holds?";
    struct Case {
        bool owned;
        UINT type;
        int answer;
    } const cases[] = {{false, MB_YESNO | MB_ICONQUESTION, IDNO}, {false, MB_OKCANCEL, IDCANCEL},
                       {true, MB_YESNO, IDYES}};
    for (const ScreenCase& c : kScreens)
        for (const Case& k : cases) {
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) +
                                     (k.owned ? " owned" : " without owner") + " type " + std::to_string(k.type);
            testkit::CTestDevice dev(testkit::ScreenProfile(c.w, c.h));
            const RECT work = ce::WorkArea();
            std::vector<std::wstring> problems;
            RECT at = {};
            bool seen = false;
            testkit::When(
                m_owner, [] { return FindWindowW(L"#32770", L"Card") != nullptr; },
                [&] {
                    HWND box = FindWindowW(L"#32770", L"Card");
                    seen = true;
                    GetWindowRect(box, &at);
                    problems = testkit::PageProblems(box);
                    testkit::KeepShapeShot(box, L"msgbox_" + std::wstring(what.begin(), what.end()));
                    testkit::PostClick(box, k.answer);
                });
            int answer = MessageBoxW(k.owned ? m_owner : nullptr, kText, L"Card", k.type);
            ASSERT_TRUE(seen) << what;
            EXPECT_EQ(answer, k.answer) << what;
            EXPECT_TRUE(at.left >= work.left && at.top >= work.top && at.right <= work.right &&
                        at.bottom <= work.bottom)
                << what << ": the box at " << Where(at);
            for (const std::wstring& p : problems)
                ADD_FAILURE() << what << ": " << testkit::Utf8(p);
        }
}
