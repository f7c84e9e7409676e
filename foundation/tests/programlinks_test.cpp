// Shortcuts to the running program and the shell's special folders, in a
// throw-away device: how a target is cut to its program, which shortcuts count
// as the program's, what the Start Menu entry replaces, and the path value.
#include <gtest/gtest.h>

#include "ProgramLinks.h"
#include "ProgramStart.h"
#include "RegHelper.h"

#include <string>

namespace {

TEST(ShortcutTargets, CutToTheProgramPath)
{
    struct Case {
        LPCWSTR raw, program;
    } const cases[] = {
        {L"\\Windows\\a.exe", L"\\Windows\\a.exe"},
        {L"\"\\Program Files\\b c\\b.exe\" -min", L"\\Program Files\\b c\\b.exe"},
        {L"\"\\Windows\\runfold.exe\" \"\\x\\y.exe\"", L"\\Windows\\runfold.exe\" \"\\x\\y.exe"},
        {L"\"\\Windows\\half.exe", L""},  // one quote only
        {L"\\Windows\\a.exe -min", L"\\Windows\\a.exe"},
        // Each stop is tried over the whole text in turn: a blank before a "?".
        {L"\\Windows\\q?x y.exe", L"\\Windows\\q?x"},
        {L"\\Windows\\q?x.exe", L"\\Windows\\q"},
        {L"\\Windows\\c.exe,1", L"\\Windows\\c.exe"},
        {L"\\Windows\\d.exe\r\n", L"\\Windows\\d.exe"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.program, CutShortcutTarget(c.raw)) << c.raw;
}

TEST(SpecialFolders, ByTheShellsCodesWithoutATrailingBackslash)
{
    for (int csidl : {CSIDL_PERSONAL, CSIDL_PROGRAM_FILES, CSIDL_STARTMENU, CSIDL_PROGRAMS, CSIDL_STARTUP}) {
        CString folder = GetSpecialFolder(csidl);
        ASSERT_FALSE(folder.IsEmpty()) << csidl;
        EXPECT_NE(L'\\', folder[folder.GetLength() - 1]) << csidl;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder)) << (LPCWSTR)folder;
    }
    EXPECT_STREQ(L"\\Windows\\StartUp", GetSpecialFolder(CSIDL_STARTUP));
    EXPECT_FALSE(GetWindowsFolder().IsEmpty());
}

class ProgramLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_programs = GetSpecialFolder(CSIDL_PROGRAMS);
        m_startMenu = GetSpecialFolder(CSIDL_STARTMENU);
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean()
    {
        DeleteFileW(m_programs + L"\\Other.lnk");
        DeleteFileW(m_startMenu + L"\\Other.lnk");
        DeleteFileW(m_startMenu + L"\\Test.lnk");
    }
    static void Link(const CString& strLink, const std::wstring& target)
    {
        CString strPath = strLink;
        std::wstring t = target;
        ASSERT_TRUE(SHCreateShortcut(strPath.GetBuffer(0), &t[0])) << (LPCWSTR)strLink;
    }
    CString m_programs, m_startMenu;
};

TEST_F(ProgramLinksTest, ShortcutsToTheProgramInEitherFolderInAnyLetterCase)
{
    std::wstring program = GetProgramPath().GetString(), upper = program;
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    struct Case {
        LPCWSTR what;
        bool inPrograms;
        std::wstring target;
        BOOL linked;
    } const cases[] = {
        {L"quoted, upper case, in Programs", true, L"\"" + upper + L"\" -min", TRUE},
        {L"quoted, in the Start Menu", false, L"\"" + program + L"\"", TRUE},
        {L"another program", true, L"\\Windows\\Other.exe", FALSE},
        {L"the program's folder only", false, L"\"" + std::wstring(GetProgramFolder()) + L"\"", FALSE},
    };
    EXPECT_FALSE(IsProgramLinked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString strLink = (c.inPrograms ? m_programs : m_startMenu) + L"\\Other.lnk";
        Link(strLink, c.target);
        EXPECT_EQ(c.linked, IsProgramLinked());
        EXPECT_EQ(c.linked, FindLinkToProgram(c.inPrograms ? m_programs : m_startMenu));
        EXPECT_FALSE(FindLinkToProgram(c.inPrograms ? m_startMenu : m_programs));
        DeleteFileW(strLink);
    }
    EXPECT_FALSE(FindLinkToProgram(L"\\No Such Folder"));
}

// Counts the deletions the program asks for.
int g_nDeleted = 0;
BOOL CountedDelete(LPCWSTR pszPath)
{
    ++g_nDeleted;
    return DeleteFileW(pszPath);
}

TEST_F(ProgramLinksTest, StartMenuEntryReplacesAnOldOneThroughTheProgramsDelete)
{
    const CString strLink = m_startMenu + L"\\Test.lnk";
    struct Case {
        LPCWSTR what;
        bool old;
        BOOL (*pfnDelete)(LPCWSTR);
        int deleted;
    } const cases[] = {
        {L"no old entry", false, CountedDelete, 0},
        {L"an old entry, the program's delete", true, CountedDelete, 1},
        {L"an old entry, the plain delete", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(strLink);
        if (c.old)
            Link(strLink, L"\\Windows\\Other.exe");
        g_nDeleted = 0;
        ASSERT_TRUE(CreateStartMenuLink(L"Test.lnk", c.pfnDelete));
        EXPECT_EQ(c.deleted, g_nDeleted);
        CString strRaw, strTarget;
        ASSERT_TRUE(GetRawShortcutTarget(L"Test.lnk", m_startMenu, strRaw));
        EXPECT_STREQ(L"\"" + GetProgramPath() + L"\"", strRaw);
        ASSERT_TRUE(GetShortcutTarget(L"Test.lnk", m_startMenu, strTarget));
        EXPECT_STREQ(GetProgramPath(), strTarget);
        EXPECT_TRUE(IsProgramLinked());
    }
    CString strMissing = L"left alone";
    EXPECT_FALSE(GetRawShortcutTarget(L"Missing.lnk", m_startMenu, strMissing));
    EXPECT_TRUE(strMissing.IsEmpty());
}

TEST(ProgramPathValue, NamesTheRunningProgram)
{
    const wchar_t kKey[] = L"Software\\FndLinksTest";
    ASSERT_TRUE(RegisterProgramPath(kKey, L"T_APP"));
    CString str;
    ASSERT_TRUE(RegHelper::GetString(str, kKey, L"T_APP", HKEY_LOCAL_MACHINE));
    EXPECT_STREQ(GetProgramPath(), str);
    RegHelper::DeleteKey(kKey, HKEY_LOCAL_MACHINE);
}

}  // namespace
