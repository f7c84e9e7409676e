// homeset counts its starts, offers the portal as the home page on the first
// and every thirtieth, and opens the portal in the browser every time.
#include <ceplatform.h>

#include "home_page.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/pump.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const DWORD kNoCount = 0xFFFFFFFF;

void SetCount(DWORD count)
{
    if (count == kNoCount) {
        RegDeleteKeyW(HKEY_CURRENT_USER, kWayvoKey);
        return;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kWayvoKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"HomeCount", 0, REG_DWORD, (const BYTE*)&count, sizeof(count));
    RegCloseKey(key);
}

DWORD Count()
{
    DWORD count = kNoCount, size = sizeof(count);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWayvoKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kNoCount;
    RegQueryValueExW(key, L"HomeCount", nullptr, nullptr, (BYTE*)&count, &size);
    RegCloseKey(key);
    return count;
}

void SetHomePage(const std::wstring& page)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"home", 0, REG_SZ, (const BYTE*)page.c_str(), (DWORD)((page.size() + 1) * 2));
    RegCloseKey(key);
}


std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = towupper(c);
    return text;
}

// Runs homeset once; answers its question, when it asks one, with answer.
// True when it asked.
bool RunHomeset(int answer)
{
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    EXPECT_TRUE(
        CreateProcessW(L"\\Windows\\homeset.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    HWND box = nullptr;
    EXPECT_TRUE(testkit::PumpUntil([&] {
        box = FindWindowW(L"#32770", L"Wayvo");
        return box || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    }));
    if (box)
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
    return box != nullptr;
}

}  // namespace

TEST(Homeset, OffersOnTheFirstAndEveryThirtiethStartAndAlwaysOpensThePortal)
{
    const std::wstring portal = PORTAL_START_PAGE;
    const std::wstring other = L"http://elsewhere.example/";
    struct Case {
        DWORD count;
        std::wstring home;
        int answer;
        bool offered;
        DWORD countAfter;
        std::wstring homeAfter;
    } cases[] = {
        {kNoCount, other, IDYES, true, 1, portal},
        {kNoCount, other, IDNO, true, 1, other},
        {1, other, IDYES, false, 2, other},
        {29, other, IDYES, false, 30, other},
        {30, other, IDYES, true, 31, portal},
        {31, other, IDYES, false, 32, other},
        {60, Upper(portal), IDYES, false, 61, Upper(portal)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << (int)c.count << " answer " << c.answer);
        SetCount(c.count);
        SetHomePage(c.home);
        size_t before = testkit::DeviceEvents("program started").size();
        EXPECT_EQ(RunHomeset(c.answer), c.offered);
        EXPECT_EQ(Count(), c.countAfter);
        EXPECT_EQ(HomePage(), c.homeAfter);
        // The browser is started without waiting: its line may follow homeset's end.
        std::string line = "program started\tiexplore.exe\t" + testkit::Utf8(portal);
        EXPECT_TRUE(testkit::PumpUntil([&] { return testkit::DeviceEvents("program started").size() > before; }));
        std::vector<std::string> started = testkit::DeviceEvents("program started");
        ASSERT_EQ(started.size(), before + 1);
        EXPECT_EQ(started.back(), line);
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kWayvoKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAboutUrlsKey);
}

// Without "home", the first value whose name starts with "home" in any case
// is the page compared.
TEST(Homeset, FindsTheHomePageUnderAnotherCase)
{
    const std::wstring portal = PORTAL_START_PAGE;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAboutUrlsKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAboutUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"HOMEPAGE", 0, REG_SZ, (const BYTE*)portal.c_str(), (DWORD)((portal.size() + 1) * 2));
    RegCloseKey(key);
    SetCount(kNoCount);
    EXPECT_FALSE(RunHomeset(IDYES));
    EXPECT_EQ(Count(), 1u);
    RegDeleteKeyW(HKEY_CURRENT_USER, kWayvoKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAboutUrlsKey);
}
