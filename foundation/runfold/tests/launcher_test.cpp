// The launch request: started once with its parameters, deleted afterwards,
// and refused without a start when it names no usable program; then the
// launcher program itself, run as the device's boot would run it.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "LaunchRequest.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

std::wstring EchoExe() { return testkit::BinDir() + L"\\foundation_echo_args.exe"; }

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        std::wstring s = pszLine;
        m_text += s.substr(s.find(L"]: ") + 3);
        return TRUE;
    }
    std::wstring m_text;
};

class LaunchRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetBuild(eRegBuild_Runfold);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Halcyra");
        m_dir = testkit::ScratchFolder(L"launch");
        m_out = m_dir + L"\\echo.txt";
        SetEnvironmentVariableW(L"FND_ECHO_OUT", m_out.c_str());
        AppLogStart((m_dir + L"\\Runfold.log").c_str());
        AppLogAddListener(&m_log);
    }
    void TearDown() override
    {
        AppLogRemoveListener(&m_log);
        AppLogStop();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Halcyra");
    }
    void Request(const std::wstring& appFile, const wchar_t* params)
    {
        ASSERT_TRUE(RegHelper::SetString(appFile.c_str(), LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
        if (params) {
            ASSERT_TRUE(RegHelper::SetString(params, LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE));
        }
    }
    bool ValueExists(const wchar_t* name)
    {
        return RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, LAUNCH_REQUEST_KEY, name) >= 0;
    }
    std::vector<std::string> Started()
    {
        std::vector<std::string> lines;
        std::string bytes = testkit::ReadBytes(m_out);
        size_t pos = 0, end;
        while ((end = bytes.find('\n', pos)) != std::string::npos) {
            lines.push_back(bytes.substr(pos, end - pos));
            pos = end + 1;
        }
        return lines;
    }

    std::wstring m_dir, m_out;
    Lines m_log;
};

TEST_F(LaunchRequestTest, StartsTheProgramOnceWithItsParametersThenDeletesTheRequest)
{
    Request(L"\"" + EchoExe() + L"\"", L"-x \"quoted arg\" & del *");
    CLaunchRequest request;
    EXPECT_TRUE(request.Run());
    std::vector<std::string> started = Started();
    ASSERT_EQ(1u, started.size());
    // Parameters reach the program verbatim, as its arguments only.
    EXPECT_NE(std::string::npos, started[0].find("foundation_echo_args.exe\" -x \"quoted arg\" & del *")) << started[0];
    EXPECT_FALSE(ValueExists(L"AppFile"));
    EXPECT_FALSE(ValueExists(L"Params"));
    EXPECT_TRUE(RegHelper::KeyExists(LAUNCH_REQUEST_KEY, HKEY_LOCAL_MACHINE));
    EXPECT_NE(std::wstring::npos,
              m_log.m_text.find(L"  Starting '" + EchoExe() + L"' with parameters '-x \"quoted arg\" & del *'"));

    // Handled once: a second run starts nothing.
    EXPECT_TRUE(request.Run());
    EXPECT_EQ(1u, Started().size());
}

TEST_F(LaunchRequestTest, UnquotedPathAndMissingParameters)
{
    Request(EchoExe(), nullptr);
    CLaunchRequest request;
    EXPECT_TRUE(request.Run());
    std::vector<std::string> started = Started();
    ASSERT_EQ(1u, started.size());
    EXPECT_EQ('"', started[0].back()) << "started without arguments: " << started[0];
    EXPECT_FALSE(ValueExists(L"AppFile"));
}

TEST_F(LaunchRequestTest, BadRequestsStartNothingAndAreDeleted)
{
    struct Case {
        const char* what;
        std::wstring appFile;
        const wchar_t* logged;
    } cases[] = {
        {"missing program", m_dir + L"\\missing.exe", L"not found, nothing started"},
        {"only quotes", L"\"\"", L"is not an absolute program path"},
        {"empty", L"", L"is not an absolute program path"},
        {"relative", L"foundation_echo_args.exe", L"is not an absolute program path"},
        {"relative with folder", L"bin\\foundation_echo_args.exe", L"is not an absolute program path"},
        {"wildcard", testkit::BinDir() + L"\\foundation_echo_*.exe", L"is not an absolute program path"},
        {"quote inside", L"\"" + EchoExe() + L"\" \"x", L"is not an absolute program path"},
        {"network path", L"\\\\server\\share\\x.exe", L"is not an absolute program path"},
        {"folder", testkit::BinDir(), L"is a folder, nothing started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.m_text.clear();
        Request(c.appFile, L"p");
        CLaunchRequest request;
        request.m_nFileChecks = 3;
        request.m_dwCheckPause = 10;
        EXPECT_TRUE(request.Run());
        EXPECT_TRUE(Started().empty());
        EXPECT_FALSE(ValueExists(L"AppFile"));
        EXPECT_FALSE(ValueExists(L"Params"));
        EXPECT_NE(std::wstring::npos, m_log.m_text.find(c.logged))
            << std::string(m_log.m_text.begin(), m_log.m_text.end());
    }
}

TEST_F(LaunchRequestTest, UnreadableAppFileIsNoRequest)
{
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"wrong type", REG_EXPAND_SZ, {'\\', 0, 'x', 0, 0, 0}},
        {"number", REG_DWORD, {1, 0, 0, 0}},
        {"too long", REG_SZ, std::vector<BYTE>(2050, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY h;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, LAUNCH_REQUEST_KEY, 0, nullptr, 0, KEY_WRITE,
                                                 nullptr, &h, nullptr));
        RegSetValueExW(h, L"AppFile", 0, c.type, c.data.data(), (DWORD)c.data.size());
        RegCloseKey(h);
        CLaunchRequest request;
        EXPECT_TRUE(request.Run());
        EXPECT_TRUE(Started().empty());
        // Nothing is deleted either.
        EXPECT_TRUE(ValueExists(L"AppFile"));
    }
}

TEST(LaunchPaths, AcceptableProgramPaths)
{
    struct Case {
        const wchar_t* path;
        BOOL ok;
    } cases[] = {
        {L"\\Windows\\tarnwell.exe", TRUE},
        {L"\\Program Files\\T W\\t.exe", TRUE},
        {L"D:\\x.exe", TRUE},
        {L"\\", FALSE},
        {L"", FALSE},
        {L"x.exe", FALSE},
        {L"C:x.exe", FALSE},
        {L"C:\\", FALSE},
        {L"\\\\srv\\x.exe", FALSE},
        {L"\\Windows\\*.exe", FALSE},
        {L"\\a?.exe", FALSE},
        {L"\\a\".exe", FALSE},
        {L"\\a|b.exe", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, CLaunchRequest::IsAcceptablePath(c.path)) << std::string(c.path, c.path + wcslen(c.path));
}

// The program as the boot runs it: a request in the registry, the launcher
// started without arguments, its log in its own folder.
TEST(RunfoldProgram, HandlesTheRequestAndLogsWhatItRan)
{
    RegHelper::SetBuild(eRegBuild_Runfold);
    std::wstring dir = testkit::ScratchFolder(L"runfold");
    std::wstring out = dir + L"\\echo.txt";
    SetEnvironmentVariableW(L"FND_ECHO_OUT", out.c_str());
    ASSERT_TRUE(
        RegHelper::SetString((L"\"" + EchoExe() + L"\"").c_str(), LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(RegHelper::SetString(L"/defrag=\"\\Storage Card\"", LAUNCH_REQUEST_KEY, L"Params", HKEY_LOCAL_MACHINE));

    std::wstring runfold = testkit::BinDir() + L"\\runfold.exe";
    ASSERT_TRUE(testkit::FileExists(runfold));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "second start" : "first start");
        EXPECT_EQ(0u, testkit::RunProgram(L"\"" + runfold + L"\""));
        std::string started = testkit::ReadBytes(out);
        EXPECT_EQ(1, std::count(started.begin(), started.end(), '\n')) << started;
        EXPECT_NE(std::string::npos, started.find("/defrag=\"\\Storage Card\"\n")) << started;
        EXPECT_LT(RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, LAUNCH_REQUEST_KEY, L"AppFile"), 0);
        EXPECT_LT(RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, LAUNCH_REQUEST_KEY, L"Params"), 0);

        // The log was emptied at the start and ends with "Finished.".
        std::string log = testkit::ReadBytes(testkit::BinDir() + L"\\Runfold.log");
        std::string stamp = R"(\[(note|err!) @ \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\]: )";
        std::string expected = run == 0 ? stamp + "  Launch request: AppFile=[^\r\n]*\r\n" + stamp +
                                              "  Starting '[^\r\n]*foundation_echo_args.exe' with parameters "
                                              "'/defrag=\"\\\\Storage Card\"'\r\n" +
                                              stamp + "  '[^\r\n]*' has ended\r\n" + stamp + "Finished\\.\r\n"
                                        : stamp + "Finished\\.\r\n";
        EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Halcyra");
}

}  // namespace
