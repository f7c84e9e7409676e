// A program's log on its settings: where the file goes, what a start empties,
// what the reads fall back to, the order the settings are read and written,
// and the gates they set.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "ProgramLog.h"
#include "ProgramStart.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <string>
#include <vector>

namespace {

const wchar_t kRoot[] = L"Software\\FndProgramLogTest";

// One program's variables for the ten settings.
struct Values {
    CString strFolder;
    DWORD dw[9] = {};  // truncate, alert, crit, debug, emerg, err, info, notice, warn
};

PROGRAMLOG LogOf(Values& v, LPCWSTR pszFile, DWORD dwTruncateDefault, BOOL bEmptyIsProgram, int nMax)
{
    return {pszFile,
            dwTruncateDefault,
            bEmptyIsProgram,
            nMax,
            {&v.strFolder, &v.dw[0], &v.dw[1], &v.dw[2], &v.dw[3], &v.dw[4], &v.dw[5], &v.dw[6], &v.dw[7], &v.dw[8]}};
}

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        std::wstring s = pszLine;
        m_lines.push_back(s.substr(s.find(L"]: ") + 3));
        return TRUE;
    }
    std::vector<std::wstring> m_lines;
};

class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(kRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        CreateDirectoryW(L"\\LogA", nullptr);
    }
    void TearDown() override
    {
        AppLogStop();
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        DeleteFileW(L"\\LogA\\Test.log");
        DeleteFileW((GetProgramFolder() + L"\\Test.log").GetString());
    }
    static void Put(LPCWSTR pszName, DWORD dw) { ASSERT_TRUE(RegHelper::SetProfileDWORD(pszName, dw)); }
    static void Put(LPCWSTR pszName, LPCWSTR psz) { ASSERT_TRUE(RegHelper::SetProfileString(pszName, psz)); }
    static DWORD Stored(LPCWSTR pszName)
    {
        DWORD dw = 0xDEAD;
        RegHelper::GetDWORD(dw, RegHelper::GetProfileKey(), pszName, HKEY_LOCAL_MACHINE);
        return dw;
    }
};

TEST_F(ProgramLogTest, FolderReadsAndTheirFallBacks)
{
    const CString program = GetProgramFolder();
    const std::wstring tooLong(40, L'x');
    struct Case {
        LPCWSTR what;
        const wchar_t* stored;  // nullptr: no value
        BOOL bEmptyIsProgram;
        int nMax;
        CString folder;
    } const cases[] = {
        {L"a stored folder", L"\\LogA", FALSE, 0, L"\\LogA"},
        {L"no value: the program's folder", nullptr, FALSE, 0, program},
        {L"empty, kept where the program keeps it", L"", FALSE, 0, L""},
        {L"empty, read as the program's folder", L"", TRUE, 0, program},
        {L"longer than the program writes", tooLong.c_str(), FALSE, 39, program},
        {L"as long as the program writes", tooLong.c_str(), FALSE, 40, tooLong.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        if (c.stored)
            Put(L"AppLog_Folder", c.stored);
        Values v;
        UseProgramLog(LogOf(v, L"Test.log", 0, c.bEmptyIsProgram, c.nMax));
        LoadAppLogSettings();
        EXPECT_STREQ(c.folder, v.strFolder);
    }
}

TEST_F(ProgramLogTest, StartEmptiesTheFileOnlyWhenAskedAndReopenFollowsTheFolder)
{
    struct Case {
        LPCWSTR what;
        DWORD dwStored;  // 2: no value
        DWORD dwDefault;
        bool emptied;
    } const cases[] = {
        {L"stored on", 1, 0, true},
        {L"stored off", 0, 1, false},
        {L"missing, default on", 2, 1, true},
        {L"missing, default off", 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        Put(L"AppLog_Folder", L"\\LogA");
        if (c.dwStored != 2)
            Put(L"AppLog_TruncateLog", c.dwStored);
        ASSERT_TRUE(testkit::WriteBytes(L"\\LogA\\Test.log", "old line\r\n"));
        Values v;
        StartAppLog(LogOf(v, L"Test.log", c.dwDefault, FALSE, 0));
        AppLogStop();
        EXPECT_STREQ(L"\\LogA\\Test.log", GetLogFilePath());
        EXPECT_EQ(c.emptied, testkit::ReadBytes(L"\\LogA\\Test.log").find("old line") == std::string::npos);
        EXPECT_EQ(c.dwStored == 2 ? c.dwDefault : c.dwStored, v.dw[0]);
    }

    // A reopen reads nothing and empties nothing: it takes the folder as the
    // program holds it now.
    Values v;
    Put(L"AppLog_TruncateLog", 1);
    StartAppLog(LogOf(v, L"Test.log", 0, FALSE, 0));
    AppLogStop();
    ASSERT_TRUE(testkit::WriteBytes(L"\\LogA\\Test.log", "kept\r\n"));
    v.strFolder = GetProgramFolder();
    ReopenAppLog();
    AppLogStop();
    EXPECT_STREQ(GetProgramFolder() + L"\\Test.log", GetLogFilePath());
    EXPECT_NE(std::string::npos, testkit::ReadBytes(L"\\LogA\\Test.log").find("kept"));
}

// A folder picked or stored with its closing backslash, the root above all,
// still names one file in it: "\\Test.log" would be another name.
TEST_F(ProgramLogTest, TheFileLiesInTheStoredFolderWhateverItsEnd)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* path;
    } const cases[] = {
        {L"\\LogA", L"\\LogA\\Test.log"},
        {L"\\LogA\\", L"\\LogA\\Test.log"},
        {L"\\", L"\\Test.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.stored));
        RegHelper::DeleteKey(kRoot, HKEY_LOCAL_MACHINE);
        Put(L"AppLog_Folder", c.stored);
        Put(L"AppLog_LogNotice", 1);
        DeleteFileW(c.path);
        Values v;
        StartAppLog(LogOf(v, L"Test.log", 0, FALSE, 0));
        AppLogNotice(L"a line");
        AppLogStop();
        EXPECT_STREQ(c.path, GetLogFilePath());
        EXPECT_NE(std::string::npos, testkit::ReadBytes(c.path).find("a line")) << "the log was written there";
        DeleteFileW(c.path);
    }
    AppLogSetGates(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ProgramLogTest, SwitchesAreReadAndWrittenInOneOrderAndGateTheLines)
{
    Values v;
    v.strFolder = L"\\LogA";
    for (DWORD i = 0; i < 9; ++i)
        v.dw[i] = 10 + i;
    UseProgramLog(LogOf(v, L"Test.log", 0, FALSE, 0));
    SaveAppLogSettings();
    const LPCWSTR names[] = {L"AppLog_TruncateLog", L"AppLog_LogAlert",  L"AppLog_LogCrit",
                             L"AppLog_LogDebug",    L"AppLog_LogEmerg",  L"AppLog_LogErr",
                             L"AppLog_LogInfo",     L"AppLog_LogNotice", L"AppLog_LogWarn"};
    for (DWORD i = 0; i < 9; ++i)
        EXPECT_EQ(10 + i, Stored(names[i])) << names[i];

    // Read back into fresh variables, in the same order, as the read's own
    // lines show.
    Put(L"AppLog_LogNotice", 1);
    Values w;
    UseProgramLog(LogOf(w, L"Test.log", 0, FALSE, 0));
    AppLogSetGates(nullptr, nullptr, nullptr, nullptr);
    AppLogStart(L"\\LogA\\Test.log");
    Lines lines;
    AppLogAddListener(&lines);
    LoadAppLogSettings();
    AppLogRemoveListener(&lines);
    EXPECT_STREQ(L"\\LogA", w.strFolder);
    std::vector<std::wstring> read;
    for (const std::wstring& line : lines.m_lines)
        read.push_back(line.substr(0, line.find(L"', Value=")));
    std::vector<std::wstring> expected = {L"  Setting 'AppLog_Folder"};
    for (LPCWSTR name : names)
        expected.push_back(std::wstring(L"  Setting '") + name);
    EXPECT_EQ(expected, read);
    for (DWORD i = 0; i < 9; ++i)
        EXPECT_EQ(i == 7 ? 1u : 10 + i, w.dw[i]) << names[i];

    // The error, warning, notice and info switches gate the lines from now on.
    struct Case {
        DWORD w[9];
        size_t lines;
    } const cases[] = {
        {{0, 0, 0, 0, 0, 1, 1, 1, 1}, 4},
        {{0, 0, 0, 0, 0, 0, 1, 1, 1}, 3},  // error off
        {{0, 0, 0, 0, 0, 1, 0, 1, 1}, 3},  // info (trace) off
        {{0, 0, 0, 0, 0, 1, 1, 0, 1}, 3},  // notice off
        {{0, 0, 0, 0, 0, 1, 1, 1, 0}, 3},  // warning off
        {{1, 1, 1, 1, 1, 0, 0, 0, 0}, 0},  // the other four switch nothing
    };
    for (const Case& c : cases) {
        for (DWORD i = 0; i < 9; ++i)
            Put(names[i], c.w[i]);
        LoadAppLogSettings();
        Lines gated;
        AppLogAddListener(&gated);
        AppLogErr(L"e");
        AppLogTrace(L"t");
        AppLogNotice(L"n");
        AppLogWarn(L"w");
        AppLogRemoveListener(&gated);
        EXPECT_EQ(c.lines, gated.m_lines.size()) << c.w[5] << c.w[6] << c.w[7] << c.w[8];
    }
    AppLogSetGates(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
