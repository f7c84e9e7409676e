// Program paths, the shell start with and without waiting, string-table texts
// and token expansion.
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ProgramStart.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <map>
#include <string>

namespace {

std::wstring EchoExe() { return testkit::BinDir() + L"\\foundation_echo_args.exe"; }

TEST(ProgramPaths, FolderOfAPathEndsBeforeItsLastBackslash)
{
    struct Case {
        LPCWSTR path, folder;
    } const cases[] = {
        {L"\\Windows\\Corvanta.exe", L"\\Windows"},
        {L"\\Program Files\\Corvanta\\Corvanta.exe", L"\\Program Files\\Corvanta"},
        {L"\\Corvanta.exe", L""},  // the root: "%s\\%s" of folder and name gives the path again
        {L"Corvanta.exe", L"\\"},
        {L"", L"\\"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.folder, FolderOfPath(c.path)) << c.path;
    EXPECT_TRUE(FileExists(GetProgramPath()));
    EXPECT_FALSE(FileExists(GetProgramFolder() + L"\\no such file.txt"));
}

TEST(ProgramPaths, FolderAndFileNameSplitThePath)
{
    CString path = GetProgramPath();
    CString folder = GetProgramFolder();
    CString name = GetProgramFileName();
    EXPECT_STREQ(L"\\foundation_program_test.exe", name);
    EXPECT_STREQ(path, folder + name);
}

class ExecFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testkit::ScratchFolder(L"exec");
        m_out = m_dir + L"\\echo.txt";
        SetEnvironmentVariableW(L"FND_ECHO_OUT", m_out.c_str());
        SetEnvironmentVariableW(L"FND_ECHO_DELAY", nullptr);
    }
    std::wstring m_dir, m_out;
};

TEST_F(ExecFileTest, MissingFileFails)
{
    EXPECT_FALSE(ExecFile((m_dir + L"\\missing.exe").c_str(), L"", FALSE, TRUE, nullptr));
    EXPECT_FALSE(testkit::FileExists(m_out));
}

TEST_F(ExecFileTest, WaitReturnsOnlyAfterTheProgramEnded)
{
    // The child writes its file only after a pause longer than the first second.
    SetEnvironmentVariableW(L"FND_ECHO_DELAY", L"1500");
    ASSERT_TRUE(testkit::FileExists(EchoExe())) << "helper program missing";
    EXPECT_TRUE(ExecFile(EchoExe().c_str(), L"one two", FALSE, TRUE, nullptr));
    std::string line = testkit::ReadBytes(m_out);
    EXPECT_NE(std::string::npos, line.find("one two")) << line;
}

TEST_F(ExecFileTest, QuotedFileAndQuotedParametersReachTheProgramAsGiven)
{
    std::wstring quoted = L"\"" + EchoExe() + L"\"";
    EXPECT_TRUE(ExecFile(quoted.c_str(), L"-a \"b c\" d", FALSE, TRUE, nullptr));
    std::string line = testkit::ReadBytes(m_out);
    EXPECT_NE(std::string::npos, line.find("-a \"b c\" d\n")) << line;
}

TEST_F(ExecFileTest, WithoutWaitTheStartIsReported)
{
    EXPECT_TRUE(ExecFile(EchoExe().c_str(), nullptr, FALSE, FALSE, nullptr));
}

TEST(LoadResString, FormatsTheStringTableEntry)
{
    EXPECT_STREQ(L"plain text", LoadResString(100));
    EXPECT_STREQ(L"50% of disk", LoadResString(101, 50, L"disk"));
    EXPECT_STREQ(L".07 GB", LoadResString(102, 7));
    EXPECT_STREQ(L"", LoadResString(999));
    EXPECT_STREQ(L"", LoadResString(999, 1, L"x"));
    // The result is cut to 1,023 characters.
    std::wstring big(3000, L'z');
    EXPECT_EQ(1023, LoadResString(101, 1, big.c_str()).GetLength());
}

TEST(LoadResText, GivesTheEntryAsItStands)
{
    struct Case {
        UINT id;
        LPCWSTR text;
    } const cases[] = {
        {100, L"plain text"},
        {101, L"%d%% of %s"},  // not formatted: no argument is read
        {999, L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, LoadResText(c.id)) << c.id;
    EXPECT_STREQ(L"7 of 9", FormatString(L"%d of %s", 7, L"9"));
    std::wstring big(3000, L'z');
    EXPECT_EQ(1023, FormatString(L"%s", big.c_str()).GetLength());
}

// Thread messages: what the pump took is what no longer waits.
int Waiting(UINT uMsg)
{
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, uMsg, uMsg, PM_REMOVE))
        ++n;
    return n;
}

void Post(int n)
{
    for (int i = 0; i < n; ++i)
        PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
}

TEST(PumpMessages, HandlesUpToTheLimitAndHandsTheQuitOn)
{
    struct Case {
        int posted, limit, left;
    } const cases[] = {
        {3, 1, 2}, {150, 100, 50}, {5, 100, 0}, {0, 100, 0},
    };
    Waiting(WM_APP);
    for (const Case& c : cases) {
        Post(c.posted);
        EXPECT_TRUE(PumpMessages(nullptr, c.limit)) << c.posted << "/" << c.limit;
        EXPECT_EQ(c.left, Waiting(WM_APP)) << c.posted << "/" << c.limit;
    }

    // A quit stops the pump, which posts a new one with exit code 0.
    PostQuitMessage(7);
    EXPECT_FALSE(PumpMessages(nullptr, 100));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
}

class MapResolver : public ITokenResolver {
public:
    BOOL Resolve(LPCWSTR pszToken, CString& strValue) override
    {
        auto it = m_map.find(pszToken);
        if (it == m_map.end())
            return FALSE;
        strValue = it->second.c_str();
        return TRUE;
    }
    std::map<std::wstring, std::wstring> m_map{{L"WINDIR", L"\\Windows"}, {L"", L"<empty>"}, {L"A B", L"ab"}};
};

TEST(ExpandTokens, ReplacesDelimitedTokens)
{
    MapResolver resolver;
    struct Case {
        const wchar_t* in;
        bool withResolver;
        const wchar_t* out;
        BOOL result;
    } cases[] = {
        {L"%WINDIR%\\x.exe", true, L"\\Windows\\x.exe", TRUE},
        {L"a%%b", true, L"a<empty>b", TRUE},
        {L"x%A B", true, L"xab", TRUE},           // unclosed: the rest is one token
        {L"%UNKNOWN%\\x", true, L"", FALSE},      // unknown token empties the text and fails
        {L"a%WINDIR%%UNKNOWN%", true, L"", FALSE},  // also after a known one
        {L"no tokens", true, L"no tokens", TRUE},
        {L"%WINDIR%\\x.exe", false, L"\\x.exe", TRUE},
        {L"", true, L"", TRUE},
    };
    for (const Case& c : cases) {
        CString text = c.in;
        EXPECT_EQ(c.result, ExpandTokens(text, c.withResolver ? &resolver : nullptr, L'%')) << (LPCWSTR)c.in;
        EXPECT_STREQ(c.out, text);
    }
}

}  // namespace
