// The launcher's settings store: options, the reload flag, tabs and links,
// and the two binary records other programs read.
#include "LauncherSettings.h"

#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

HKEY OpenLauncherKey(const wchar_t* sub = nullptr)
{
    std::wstring path = LAUNCHER_KEY;
    if (sub)
        path += std::wstring(L"\\") + sub;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void SetBinary(const wchar_t* sub, const wchar_t* name, const std::string& bytes, DWORD type = REG_BINARY)
{
    HKEY key = OpenLauncherKey(sub);
    RegSetValueExW(key, name, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size());
    RegCloseKey(key);
}

bool HasValue(const wchar_t* sub, const wchar_t* name)
{
    HKEY key = OpenLauncherKey(sub);
    bool has = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return has;
}

std::vector<std::wstring> SubKeys()
{
    std::vector<std::wstring> names;
    HKEY key = OpenLauncherKey();
    wchar_t name[400];
    for (DWORD i = 0;; ++i) {
        DWORD len = ARRAYSIZE(name);
        if (RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

class LauncherSettings : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY); }
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY); }

    // n tabs titled "T<k>", each with one link named "L<k>".
    void MakeTabs(int n)
    {
        for (int k = 0; k < n; ++k) {
            std::wstring t = L"T" + std::to_wstring(k), l = L"L" + std::to_wstring(k);
            ASSERT_TRUE(m_settings.AppendTab(t.c_str(), k, 1, 0, nullptr));
            ASSERT_TRUE(m_settings.WriteLink(0, l.c_str(), L"\\Windows\\x.exe", nullptr));
            ASSERT_TRUE(m_settings.WriteLinkIcon(0, (BYTE)k, 1, POINT{k, 0}));
        }
        m_settings.Close();
    }

    std::wstring TabTitle(int n)
    {
        wchar_t title[256] = L"";
        DWORD id = 0, show = 0;
        if (!m_settings.OpenTab(n) || !m_settings.ReadTabHeader(title, id, show, nullptr))
            return L"?";
        wchar_t name[256], path[256], params[256];
        m_settings.ReadLink(0, name, path, params);
        return std::wstring(title) + L"/" + name;
    }

    CLauncherSettings m_settings;
};

}  // namespace

TEST_F(LauncherSettings, WithoutAKeyEveryOptionKeepsItsDefault)
{
    ASSERT_TRUE(m_settings.Load());
    EXPECT_EQ(m_settings.m_nCleanTemp, 1);
    EXPECT_EQ(m_settings.m_nVolumeMode, 3);
    EXPECT_EQ(m_settings.m_nGiveUpTime, 30);
    EXPECT_EQ(m_settings.m_nUseCurrentHeight, 1);
    EXPECT_STREQ(m_settings.m_pszSoundOrdinary, L"Alarm4");
    EXPECT_STREQ(m_settings.m_pszExplorer, L"\\windows\\FExplore.exe");
    EXPECT_EQ(m_settings.CheckUpdated(), 0);
    EXPECT_EQ(m_settings.CountTabs(), 0);
}

TEST_F(LauncherSettings, OptionsComeBackAndTheReloadFlagIsSeenOnce)
{
    m_settings.m_nLargeTitle = 2;
    m_settings.m_nAutoCloseMinutes = 15;
    m_settings.m_bLockIcons = TRUE;
    wcscpy(m_settings.m_pszSoundTask, L"Chimes");
    ASSERT_TRUE(m_settings.SaveOptions());

    CLauncherSettings other;
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.m_nLargeTitle, 2);
    EXPECT_EQ(other.m_nAutoCloseMinutes, 15);
    EXPECT_TRUE(other.m_bLockIcons);
    EXPECT_STREQ(other.m_pszSoundTask, L"Chimes");
    EXPECT_EQ(other.CheckUpdated(), 1);
    EXPECT_EQ(other.CheckUpdated(), 0);

    // Only 1 means a change; anything else is left where it is.
    SetBinary(nullptr, L"Updated", std::string("\2\0\0\0", 4), REG_DWORD);
    EXPECT_EQ(other.CheckUpdated(), 0);
    EXPECT_TRUE(HasValue(nullptr, L"Updated"));
    // A number is read only from a number: four bytes of text are not one.
    SetBinary(nullptr, L"LargeTitle", std::string("1\0\0\0", 4), REG_SZ);
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.m_nLargeTitle, 2);
}

TEST_F(LauncherSettings, LinksWithoutParametersAndTheirIconRecords)
{
    ASSERT_TRUE(m_settings.OpenTab(0));
    ASSERT_TRUE(m_settings.WriteLink(3, L"Word", L"\\Windows\\pword.exe", L""));
    ASSERT_TRUE(m_settings.WriteLinkIcon(3, 255, 2, POINT{-1, -1}));
    m_settings.Close();
    EXPECT_TRUE(HasValue(L"Tab0", L"Name3"));
    EXPECT_FALSE(HasValue(L"Tab0", L"Param3"));

    ASSERT_TRUE(m_settings.OpenTab(0));
    wchar_t name[256], path[256], params[256] = L"junk";
    ASSERT_TRUE(m_settings.ReadLink(3, name, path, params));
    EXPECT_STREQ(name, L"Word");
    EXPECT_STREQ(params, L"");
    BYTE icon = 0;
    DWORD kind = 0;
    POINT at = {};
    ASSERT_TRUE(m_settings.ReadLinkIcon(3, icon, kind, at));
    EXPECT_EQ(icon, 255);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(at.x, -1);
    EXPECT_EQ(at.y, -1);
    m_settings.Close();

    // Records of the wrong size are ignored, never read past their end.
    for (size_t size : {15u, 17u, 0u}) {
        SetBinary(L"Tab0", L"Icon4", std::string(size, '\x05'));
        ASSERT_TRUE(m_settings.OpenTab(0));
        icon = 0;
        EXPECT_FALSE(m_settings.ReadLinkIcon(4, icon, kind, at)) << size;
        EXPECT_EQ(icon, 0) << size;
        m_settings.Close();
    }
}

TEST_F(LauncherSettings, PendingLinkOfTheRightSizeOnly)
{
    std::wstring longName(300, L'n');
    ASSERT_TRUE(m_settings.WritePendingLink(longName.c_str(), L"\\Windows\\x.exe", nullptr, 9, 1));
    PendingLink link;
    ASSERT_TRUE(m_settings.ReadPendingLink(link));
    EXPECT_EQ(std::wstring(link.name), std::wstring(255, L'n'));
    EXPECT_STREQ(link.path, L"\\Windows\\x.exe");
    EXPECT_EQ(link.parameters[0], 0);
    EXPECT_EQ(link.icon, 9);
    EXPECT_EQ(link.kind, 1u);

    struct Case {
        std::string bytes;
        DWORD type;
    } bad[] = {
        {std::string(1543, 'a'), REG_BINARY}, {std::string(1545, 'a'), REG_BINARY}, {std::string(1544, 'a'), REG_SZ}};
    for (const Case& c : bad) {
        SetBinary(nullptr, L"Link", c.bytes, c.type);
        EXPECT_FALSE(m_settings.ReadPendingLink(link)) << c.bytes.size();
    }
    // Texts without their terminator end inside their own field.
    SetBinary(nullptr, L"Link", std::string(1544, 'a'));
    ASSERT_TRUE(m_settings.ReadPendingLink(link));
    EXPECT_EQ(wcslen(link.name), 255u);
}

TEST_F(LauncherSettings, DeleteAndSwapKeepTabsNumberedWithoutGaps)
{
    MakeTabs(3);
    ASSERT_TRUE(m_settings.DeleteTab(0));
    EXPECT_EQ(m_settings.CountTabs(), 2);
    EXPECT_EQ(TabTitle(0), L"T1/L1");
    EXPECT_EQ(TabTitle(1), L"T2/L2");
    m_settings.Close();
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Tab0", L"Tab1"}));
    EXPECT_FALSE(m_settings.DeleteTab(2));

    RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
    MakeTabs(3);
    ASSERT_TRUE(m_settings.SwapTabs(0, 2));
    EXPECT_EQ(TabTitle(0), L"T2/L2");
    EXPECT_EQ(TabTitle(1), L"T1/L1");
    EXPECT_EQ(TabTitle(2), L"T0/L0");
    BYTE icon = 0;
    DWORD kind = 0;
    POINT at = {};
    ASSERT_TRUE(m_settings.OpenTab(2));
    ASSERT_TRUE(m_settings.ReadLinkIcon(0, icon, kind, at));
    EXPECT_EQ(icon, 0);
    m_settings.Close();
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Tab0", L"Tab1", L"Tab2"}));
    EXPECT_FALSE(m_settings.SwapTabs(0, 3));
    EXPECT_FALSE(m_settings.SwapTabs(-1, 0));
}

TEST_F(LauncherSettings, ADeleteThatCannotMoveEveryTabPutsAllTabsBack)
{
    MakeTabs(4);
    // Tab2 cannot be read (a DACL without entries), so it cannot move up.
    HKEY locked = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(LAUNCHER_KEY) + L"\\Tab2").c_str(), 0,
                            READ_CONTROL | WRITE_DAC, &locked),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR sd;
    ACL acl;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(InitializeAcl(&acl, sizeof(acl), ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE));
    ASSERT_EQ(RegSetKeySecurity(locked, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    HKEY probe = nullptr;
    bool denied = RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(LAUNCHER_KEY) + L"\\Tab2").c_str(), 0, KEY_READ,
                                &probe) != ERROR_SUCCESS;
    if (probe)
        RegCloseKey(probe);

    int deleted = denied ? m_settings.DeleteTab(0) : -1;
    // The key readable again before anything else, so the fixture can clean up.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
    RegSetKeySecurity(locked, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(locked);
    if (!denied)
        GTEST_SKIP() << "this registry does not refuse a key by its DACL";
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(m_settings.CountTabs(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(TabTitle(k), L"T" + std::to_wstring(k) + L"/L" + std::to_wstring(k)) << k;
    m_settings.Close();
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Tab0", L"Tab1", L"Tab2", L"Tab3"}));
}

TEST_F(LauncherSettings, OnlyTabKeysCount)
{
    MakeTabs(2);
    for (const std::wstring& name : {std::wstring(L"TempTab"), std::wstring(L"Tab01"), std::wstring(L"TabX"),
                                     std::wstring(L"CPL"), std::wstring(L"Tab") + std::wstring(250, L'9')})
        RegCloseKey(OpenLauncherKey(name.c_str()));
    EXPECT_EQ(m_settings.CountTabs(), 2);
}

TEST_F(LauncherSettings, ALeftoverTempTabFillsTheGapItLeft)
{
    // A swap of tabs 0 and 2 stopped after its second step: Tab2 is missing.
    MakeTabs(3);
    HKEY key = OpenLauncherKey();
    ASSERT_EQ(RegDeleteKeyW(key, L"Tab2"), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(OpenLauncherKey(L"TempTab"));
    EXPECT_EQ(m_settings.CountTabs(), 2);
    ASSERT_TRUE(m_settings.Load());
    EXPECT_EQ(m_settings.CountTabs(), 3);
    m_settings.Close();
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Tab0", L"Tab1", L"Tab2"}));
    // A tab left aside by a delete is gone after the next load.
    RegCloseKey(OpenLauncherKey(L"DeletedTab"));
    ASSERT_TRUE(m_settings.Load());
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Tab0", L"Tab1", L"Tab2"}));
}

TEST_F(LauncherSettings, TheReminderThreadSeesWholeValues)
{
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            ReminderOptions o = m_settings.GetReminderOptions();
            // Each load writes one of two consistent sets.
            bool a = o.soundOrdinary == L"AAAAAAAAAAAAAAAAAAAAAAAA" && o.playTime == 11;
            bool b = o.soundOrdinary == L"B" && o.playTime == 22;
            bool initial = o.soundOrdinary == L"Alarm4" && o.playTime == 10;
            if (!a && !b && !initial)
                ++torn;
        }
    });
    for (int i = 0; i < 100; ++i) {
        HKEY key = OpenLauncherKey();
        const wchar_t* sound = i % 2 ? L"B" : L"AAAAAAAAAAAAAAAAAAAAAAAA";
        DWORD time = i % 2 ? 22 : 11;
        RegSetValueExW(key, L"NWC", 0, REG_SZ, (const BYTE*)sound, (DWORD)(wcslen(sound) + 1) * 2);
        RegSetValueExW(key, L"NT1", 0, REG_DWORD, (const BYTE*)&time, 4);
        RegCloseKey(key);
        m_settings.Load();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// Two stages driven by launcher_layout.py, which writes and reads the same
// values with Python's struct module; skipped in the ordinary run.
// The stage launcher_layout.py runs: "read" or "write".
#define LAYOUT_STAGE(name)                                                                                             \
    if (testkit::Env(L"LAUNCHER_LAYOUT_STAGE").empty())                                                                \
        GTEST_SKIP() << "run by launcher_layout.py";                                                                   \
    if (testkit::Env(L"LAUNCHER_LAYOUT_STAGE") != name)                                                                \
        return;

TEST(Layout, ReadsThePythonWrites)
{
    LAYOUT_STAGE(L"read");
    CLauncherSettings settings;
    PendingLink link;
    ASSERT_TRUE(settings.ReadPendingLink(link));
    EXPECT_STREQ(link.name, L"Python link \u00e9");
    EXPECT_STREQ(link.path, L"\\Windows\\pword.exe");
    EXPECT_STREQ(link.parameters, L"");
    EXPECT_EQ(link.icon, 255);
    EXPECT_EQ(link.kind, 2u);
    struct Icon {
        BYTE icon;
        DWORD kind;
        LONG column, row;
    } icons[] = {{17, 1, 3, 4}, {200, 2, -1, -1}};
    ASSERT_TRUE(settings.OpenTab(0));
    for (int i = 0; i < 2; ++i) {
        BYTE icon = 0;
        DWORD kind = 0;
        POINT at = {};
        ASSERT_TRUE(settings.ReadLinkIcon(i, icon, kind, at)) << i;
        EXPECT_EQ(icon, icons[i].icon);
        EXPECT_EQ(kind, icons[i].kind);
        EXPECT_EQ(at.x, icons[i].column);
        EXPECT_EQ(at.y, icons[i].row);
    }
}

TEST(Layout, WritesForThePython)
{
    LAYOUT_STAGE(L"write");
    CLauncherSettings settings;
    ASSERT_TRUE(settings.WritePendingLink(L"Library link", L"\\My Documents\\a b.psw", L"-x 1", 7, 1));
    ASSERT_TRUE(settings.OpenTab(0));
    ASSERT_TRUE(settings.WriteLinkIcon(0, 9, 2, POINT{3, 5}));
    ASSERT_TRUE(settings.WriteLinkIcon(1, 255, 0, POINT{0, 11}));
    settings.Close();
}
