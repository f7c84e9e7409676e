// CE text shortcuts, compared byte for byte.
#include <gtest/gtest.h>

#include "ceplatform.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

using testkit::ReadBytes;

namespace {

struct WriteCase {
    const wchar_t* target;
    const char* bytes;
};

TEST(Shortcut, CreateWritesCountHashAndTargetExactly)
{
    const WriteCase cases[] = {
        {L"\\Windows\\calc.exe", "17#\\Windows\\calc.exe"},
        {L"\"\\Program Files\\App\\app.exe\"", "28#\"\\Program Files\\App\\app.exe\""},
        {L"\"\\Program Files\\App\\app.exe\" -x /y=\"a b\"", "40#\"\\Program Files\\App\\app.exe\" -x /y=\"a b\""},
        {L"\\My Documents\\notes.txt", "23#\\My Documents\\notes.txt"},
        {L"x", "1#x"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.target));
        std::wstring target = c.target;
        ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Temp\\case.lnk", &target[0]));
        EXPECT_EQ(ReadBytes(L"\\Temp\\case.lnk"), c.bytes);
        wchar_t back[MAX_PATH];
        ASSERT_TRUE(SHGetShortcutTarget(L"\\Temp\\case.lnk", back, MAX_PATH));
        EXPECT_EQ(std::wstring(back), c.target);
    }
}

TEST(Shortcut, CreateReplacesAnExistingShortcut)
{
    ASSERT_TRUE(testkit::WriteBytes(L"\\Temp\\old.lnk", "40#\\Windows\\some much longer old target name.exe"));
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Temp\\old.lnk", (LPWSTR)L"\\Windows\\a.exe"));
    EXPECT_EQ(ReadBytes(L"\\Temp\\old.lnk"), "14#\\Windows\\a.exe");
}

TEST(Shortcut, TargetOutsideTheAnsiCodePageIsKeptAsUtf16)
{
    std::wstring target = L"\\My Documents\\\x65E5\x672C.txt";
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Temp\\wide.lnk", &target[0]));
    std::wstring text = L"20#" + target;
    std::string expected("\xFF\xFE", 2);
    expected.append((const char*)text.data(), text.size() * 2);
    EXPECT_EQ(ReadBytes(L"\\Temp\\wide.lnk"), expected);
    wchar_t back[MAX_PATH];
    ASSERT_TRUE(SHGetShortcutTarget(L"\\Temp\\wide.lnk", back, MAX_PATH));
    EXPECT_EQ(std::wstring(back), target);
}

TEST(Shortcut, CreateRefusesBadArguments)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SHCreateShortcut((LPWSTR)L"\\Temp\\empty.lnk", (LPWSTR)L""));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetFileAttributesW(L"\\Temp\\empty.lnk"), INVALID_FILE_ATTRIBUTES);
    std::wstring huge(600, L'a');
    EXPECT_FALSE(SHCreateShortcut((LPWSTR)L"\\Temp\\huge.lnk", &huge[0]));
    EXPECT_FALSE(SHCreateShortcut((LPWSTR)L"\\No Such Folder\\x.lnk", (LPWSTR)L"\\Windows\\a.exe"));
}

struct ReadCase {
    std::string bytes;
    bool valid;
    const wchar_t* target;
};

TEST(Shortcut, ReadAcceptsWhatTheShellAcceptsAndNothingElse)
{
    std::wstring wide = L"14#\\Windows\\a.exe";
    std::string utf16((const char*)wide.data(), wide.size() * 2);
    const ReadCase cases[] = {
        {"14#\\Windows\\a.exe", true, L"\\Windows\\a.exe"},
        {"14#\\Windows\\a.exe\r\n", true, L"\\Windows\\a.exe"},
        // A repaired shortcut keeps its old count; the whole text still counts.
        {"5#\"\\Program Files\\a b\\a.exe\"", true, L"\"\\Program Files\\a b\\a.exe\""},
        {"99#\\Windows\\a.exe", true, L"\\Windows\\a.exe"},
        {"14#\\Windows\\a.exe -p q", true, L"\\Windows\\a.exe -p q"},
        {std::string("\xFF\xFE", 2) + utf16, true, L"\\Windows\\a.exe"},
        {utf16, true, L"\\Windows\\a.exe"},
        {"#\\Windows\\a.exe", false, L""},
        {"\\Windows\\a.exe", false, L""},
        {"14", false, L""},
        {"3#", false, L""},
        {"3#\r\n", false, L""},
        {"", false, L""},
        {"1 4#\\Windows\\a.exe", false, L""},
        {std::string(600, '7') + "#x", false, L""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        auto& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        ASSERT_TRUE(testkit::WriteBytes(L"\\Temp\\read.lnk", c.bytes));
        wchar_t back[MAX_PATH] = L"junk";
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SHGetShortcutTarget(L"\\Temp\\read.lnk", back, MAX_PATH), c.valid ? TRUE : FALSE);
        EXPECT_EQ(std::wstring(back), c.target);
        if (!c.valid) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
        }
    }
}

TEST(Shortcut, ReadFailsCleanlyOnMissingFileAndSmallBuffer)
{
    wchar_t back[MAX_PATH] = L"junk";
    EXPECT_FALSE(SHGetShortcutTarget(L"\\Temp\\missing.lnk", back, MAX_PATH));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(back, L"");

    ASSERT_TRUE(testkit::WriteBytes(L"\\Temp\\long.lnk", "14#\\Windows\\a.exe"));
    wchar_t small[14];
    EXPECT_FALSE(SHGetShortcutTarget(L"\\Temp\\long.lnk", small, 14));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    wchar_t exact[15];
    EXPECT_TRUE(SHGetShortcutTarget(L"\\Temp\\long.lnk", exact, 15));
}

}  // namespace
