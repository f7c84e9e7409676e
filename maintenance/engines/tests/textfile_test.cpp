// Text and ini files byte for byte on scratch files, and the path rule the
// relocation rewrites share.
#include <gtest/gtest.h>

#include "IniFile.h"
#include "RelocPath.h"
#include "TextFile.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <string>

namespace {

std::string Wide(const char* ascii)
{
    std::string bytes;
    for (const char* p = ascii; *p; p++) {
        bytes.push_back(*p);
        bytes.push_back('\0');
    }
    return bytes;
}

class TextFiles : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testkit::ScratchFolder(L"textfile"); }
    std::wstring Path(const wchar_t* name) const { return m_dir + L"\\" + name; }
    std::wstring m_dir;
};

}  // namespace

TEST_F(TextFiles, LinesKeepTheirEndsAndTheFileItsEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        int lines;
        BOOL ansi;
        const wchar_t* firstLine;
        const wchar_t* lastLine;
    } const cases[] = {
        {"CR LF kept", std::string("a\r\nb"), 2, TRUE, L"a\r\n", L"b"},
        {"LF only, final LF", std::string("x=1\ny=2\n"), 2, TRUE, L"x=1\n", L"y=2\n"},
        {"missing final line feed", std::string("[S]\r\nK=V"), 2, TRUE, L"[S]\r\n", L"K=V"},
        {"zero byte splits", std::string("ab\0cd\r\n", 7), 2, TRUE, nullptr, L"cd\r\n"},
        {"UTF-16 without mark", Wide("\\a\r\n \\b"), 2, FALSE, L"\\a\r\n", L" \\b"},
        {"UTF-16 with mark FF FE", std::string("\xFF\xFE", 2) + Wide("\\P\\x\r\n"), 1, FALSE, L"\xFEFF\\P\\x\r\n",
         L"\xFEFF\\P\\x\r\n"},
        {"8-bit text beyond ASCII", std::string("caf\xE9\r\n"), 1, TRUE, L"caf\xE9\r\n", L"caf\xE9\r\n"},
        {"3 bytes of 8-bit text", std::string("a\r\n"), 1, TRUE, L"a\r\n", L"a\r\n"},
        {"one UTF-16 character", Wide("x"), 1, FALSE, L"x", L"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = Path(L"t.txt");
        ASSERT_TRUE(testkit::WriteBytes(path, c.bytes));
        CTextFile text;
        ASSERT_TRUE(text.Load(path.c_str()));
        EXPECT_EQ(c.lines, text.GetLineCount());
        EXPECT_EQ(c.ansi, text.IsAnsi());
        CString line;
        if (c.firstLine) {
            EXPECT_TRUE(text.GetLine(0, line));
            EXPECT_STREQ(c.firstLine, line);
        }
        EXPECT_TRUE(text.GetLine(c.lines - 1, line));
        EXPECT_STREQ(c.lastLine, line);
        ASSERT_TRUE(text.Save(path.c_str()));
        EXPECT_EQ(c.bytes, testkit::ReadBytes(path)) << "a load and a save give the same bytes";
    }
}

TEST_F(TextFiles, EditsAndFailedSaves)
{
    std::wstring path = Path(L"e.txt");
    ASSERT_TRUE(testkit::WriteBytes(path, Wide("one\r\ntwo\r\n")));
    CTextFile text;
    ASSERT_TRUE(text.Load(path.c_str()));
    EXPECT_FALSE(text.InsertLine(2, L"x")) << "inserting at the end is AddLine's";
    EXPECT_FALSE(text.SetLine(2, L"x"));
    CString line;
    EXPECT_FALSE(text.GetLine(2, line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_TRUE(text.InsertLine(0, L"zero\r\n"));
    EXPECT_TRUE(text.SetLine(2, L"2"));
    EXPECT_TRUE(text.AddLine(L"\r\nend"));
    ASSERT_TRUE(text.Save(path.c_str()));
    EXPECT_EQ(Wide("zero\r\none\r\n2\r\nend"), testkit::ReadBytes(path)) << "shorter lines leave nothing behind";

    // A file that cannot be replaced keeps its bytes, and no temporary stays.
    std::wstring locked = Path(L"ro.txt");
    ASSERT_TRUE(testkit::WriteBytes(locked, "old\r\n"));
    CTextFile other;
    ASSERT_TRUE(other.Load(locked.c_str()));
    other.SetLine(0, L"new\r\n");
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(other.Save(locked.c_str()));
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ("old\r\n", testkit::ReadBytes(locked));
    EXPECT_FALSE(testkit::FileExists(locked + L".~new"));
    EXPECT_FALSE(other.Save(Path(L"missing\\x.txt").c_str()));
}

TEST_F(TextFiles, IniValuesChangeOnlyTheirLine)
{
    const std::string kPrefs = "; settings\r\n"
                               "[User Prefs]\r\n"
                               "Cache Directory4=x\r\n"
                               "Home URL = old\r\n"
                               "; Opera Directory=commented\r\n"
                               "Opera Directory=[brackets]\r\n"
                               "Dup=first\r\n"
                               "Dup=second\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Key=o\r\n"
                               "[User Prefs]\r\n"
                               "Late=twice\r\n"
                               "[Last]\r\n"
                               "A=1";
    struct Case {
        const char* name;
        const wchar_t *key, *section, *value;
        eIniSet result;
        std::string before, after;  // the changed part of the file
    } const cases[] = {
        {"replace, case ignored", L"cache directory4", L"user prefs", L"\\Storage Card\\c", eIniSet_Changed,
         "Cache Directory4=x\r\n", "cache directory4=\\Storage Card\\c\r\n"},
        {"a key ending in a blank is another key", L"Home URL", L"User Prefs", L"h", eIniSet_Added, "\r\n[Other]",
         "\r\nHome URL=h\r\n\r\n[Other]"},
        {"brackets in a value end no section", L"Dup", L"User Prefs", L"d", eIniSet_Changed, "Dup=first\r\n",
         "Dup=d\r\n"},
        {"only the first occurrence of a section", L"Late", L"User Prefs", L"l", eIniSet_Added, "\r\n[Other]",
         "\r\nLate=l\r\n\r\n[Other]"},
        {"added to the last section, which had no line end", L"B", L"Last", L"2", eIniSet_Added, "A=1",
         "A=1\r\nB=2\r\n"},
        {"a new section", L"K", L"New", L"v", eIniSet_Added, "A=1", "A=1\r\n[New]\r\n\r\nK=v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = Path(L"opera.ini");
        ASSERT_TRUE(testkit::WriteBytes(path, kPrefs));
        CIniFile ini;
        ASSERT_TRUE(ini.Open(path.c_str()));
        EXPECT_EQ(c.result, ini.SetValue(c.key, c.section, c.value));
        std::string expected = kPrefs;
        expected.replace(expected.find(c.before), c.before.size(), c.after);
        EXPECT_EQ(expected, testkit::ReadBytes(path));
        CIniFile again;
        again.Open(path.c_str());
        CString value;
        EXPECT_TRUE(again.GetValue(c.key, c.section, value));
        EXPECT_STREQ(c.value, value);
    }

    CIniFile ini;
    ASSERT_TRUE(ini.Open(Path(L"opera.ini").c_str()));
    CString value;
    EXPECT_TRUE(ini.GetValue(L"Opera Directory", L"User Prefs", value));
    EXPECT_STREQ(L"[brackets]", value) << "the commented line is never matched";
    EXPECT_TRUE(ini.GetValue(L"Home URL ", L"User Prefs", value));
    EXPECT_STREQ(L" old", value);
    EXPECT_FALSE(ini.GetValue(L"Key", L"User Prefs", value));
    EXPECT_TRUE(ini.GetValue(L"Key", L"", value)) << "no section: the whole file";
}

TEST_F(TextFiles, IniNewAndUnwritableFiles)
{
    std::wstring path = Path(L"new.ini");
    CIniFile ini;
    EXPECT_FALSE(ini.Open(path.c_str()));
    EXPECT_EQ(eIniSet_Added, ini.SetValue(L"K", L"S", L"V"));
    EXPECT_EQ("[S]\r\n\r\nK=V\r\n", testkit::ReadBytes(path));

    std::wstring locked = Path(L"ro.ini");
    ASSERT_TRUE(testkit::WriteBytes(locked, "[S]\r\nK=1\r\n"));
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    CIniFile ro;
    ro.Open(locked.c_str());
    EXPECT_EQ(eIniSet_Failed, ro.SetValue(L"K", L"S", L"2"));
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ("[S]\r\nK=1\r\n", testkit::ReadBytes(locked));

    // Another program writes the file and lets nobody read it meanwhile: the
    // read fails, but a replace would not. The file keeps every line.
    std::wstring busy = Path(L"busy.ini");
    ASSERT_TRUE(testkit::WriteBytes(busy, "[S]\r\nK=1\r\nOther=keep\r\n"));
    HANDLE hWriter = CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hWriter);
    CIniFile held;
    EXPECT_FALSE(held.Open(busy.c_str()));
    EXPECT_EQ(eIniSet_Failed, held.SetValue(L"K", L"S", L"2"));
    CloseHandle(hWriter);
    EXPECT_EQ("[S]\r\nK=1\r\nOther=keep\r\n", testkit::ReadBytes(busy));

    CIniFile unnamed;
    EXPECT_FALSE(unnamed.Load());
    EXPECT_FALSE(unnamed.Save());
}

TEST(RelocPath, RewritesOnlyPathsBelowTheOldBase)
{
    RELOCBASES bases;
    bases.Set(L"\\Program Files\\Game", L"\\Storage Card");
    EXPECT_STREQ(L"\\Game", bases.strOldLeaf);
    struct Case {
        const wchar_t* text;
        const wchar_t* result;  // null: unchanged
    } const cases[] = {
        {L"\"\\Program Files\\Game\\game.exe\" -run", L"\"\\Storage Card\\Game\\game.exe\" -run"},
        {L"\\Program Files\\Game", L"\\Storage Card\\Game"},
        {L"\\program files\\game\\sub\\a.dat", L"\\Storage Card\\Game\\sub\\a.dat"},
        {L"\\Program Files\\GameData\\x", nullptr},
        {L"\\Program Files\\Gam", nullptr},
        {L"no path here", nullptr},
        {L"23#\"\\Program Files\\Game\\g.exe\"", L"23#\"\\Storage Card\\Game\\g.exe\""},
        {L" \\Program Files\\Game\\a.dll\r\n", L" \\Storage Card\\Game\\a.dll\r\n"},
        {L"\\Program Files\\Game\\b,c?d", L"\\Storage Card\\Game\\b,c?d"},
        {L"\\Program Files\\Game?x", L"\\Storage Card\\Game?x"},
        {L"\"\\Program Files\\Game\\game.exe\",0", L"\"\\Storage Card\\Game\\game.exe\",0"},
        {L"/Program Files/Game/game.exe", L"\\Storage Card\\Game/game.exe"},
        {L"\"/program files/game\" -x", L"\"\\Storage Card\\Game\" -x"},
        // A "/" before the path is a switch or a scheme, not where the path starts.
        {L"setup.exe /s \"\\Program Files\\Game\\a.cab\"", L"setup.exe /s \"\\Storage Card\\Game\\a.cab\""},
        {L"setup.exe /s \\Program Files\\Game\\a.cab", L"setup.exe /s \\Storage Card\\Game\\a.cab"},
        {L"file://\\Program Files\\Game\\h.htm", L"file://\\Storage Card\\Game\\h.htm"},
        {L"\"\\Program Files\\Game\\game.exe\" /s /v:2", L"\"\\Storage Card\\Game\\game.exe\" /s /v:2"},
        {L"/x \"\\Program Files\\Other\\a.cab\"", nullptr},
        // What precedes the base is kept as written, separators too.
        {L"file:///Program Files/Game/h.htm", L"file://\\Storage Card\\Game/h.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.text));
        CString text = c.text;
        EXPECT_EQ(c.result != nullptr, ReplaceBasePath(text, bases));
        EXPECT_STREQ(c.result ? c.result : c.text, text);
    }
    // The nearest stop ends the candidate, whatever kind it is.
    const struct {
        const wchar_t* text;
        const wchar_t* candidate;
    } candidates[] = {
        {L"x \\A\\b,c?d", L"\\A\\b"},
        {L"x \\A\\b?c,d", L"\\A\\b"},
        {L"\"\\A\\b.dat\",0", L"\\A\\b.dat"},
        {L"'\\A\\b' \"x\"", L"\\A\\b"},
        {L"\\A\\b\r\n,", L"\\A\\b"},
        {L"/A/b,c", L"/A/b"},
        {L"setup.exe /s \"\\A\\b\"", L"\\A\\b"},
        {L"file://\\A\\b", L"\\A\\b"},
        {L"no separator", L""},
    };
    for (const auto& c : candidates)
        EXPECT_STREQ(c.candidate, FindPathCandidate(c.text)) << testkit::Utf8(c.text);

    // What a move left behind keeps its references, and so do the folders
    // that still hold it; the rest of the folder's content moves.
    bases.arrStayed = {L"\\Program Files\\Game\\sub\\held.dat", L"\\Program Files\\Game\\run.exe"};
    bases.Set(L"\\Program Files\\Game", L"\\Storage Card");
    const Case stayed[] = {
        {L"\\Program Files\\Game", nullptr},
        {L"\\program files\\game\\SUB", nullptr},
        {L"\\Program Files\\Game\\sub\\held.dat", nullptr},
        {L"\\Program Files\\Game\\run.exe -x", nullptr},
        {L"\\Program Files\\Game\\sub\\other.dat", L"\\Storage Card\\Game\\sub\\other.dat"},
        {L"\\Program Files\\Game\\run.exe2", L"\\Storage Card\\Game\\run.exe2"},
        {L"\"\\Program Files\\Game\\run.exe\",0", nullptr},
        {L"/Program Files/Game/sub/held.dat", nullptr},
        {L"/Program Files/Game/sub/other.dat", L"\\Storage Card\\Game/sub/other.dat"},
    };
    for (const Case& c : stayed) {
        SCOPED_TRACE(testkit::Utf8(c.text));
        CString text = c.text;
        EXPECT_EQ(c.result != nullptr, ReplaceBasePath(text, bases));
        EXPECT_STREQ(c.result ? c.result : c.text, text);
    }

    RELOCBASES flat;
    flat.Set(L"Game", L"\\Card");
    CString text = L"Game\\x";
    EXPECT_FALSE(ReplaceBasePath(text, flat)) << "no backslash, no candidate";
}
