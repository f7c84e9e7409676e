// The logger: line format over the file bytes, levels and masks, the message
// cap, listeners, truncation, gates and writers on several threads.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kLineRe[] =
    R"(\[(emrg|alrt|crit|err!|warn|note|info|dbug|\?\?\?\?) @ \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\]: )";

// Splits the file into lines, each checked to end in CR LF.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        EXPECT_NE(std::string::npos, end) << "line without CR LF at byte " << pos;
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// "tag|message" of one line, after checking the fixed part.
std::string TagAndMessage(const std::string& line)
{
    std::smatch m;
    std::regex re(std::string("^") + kLineRe + "([^\r\n]*)$");
    EXPECT_TRUE(std::regex_match(line, m, re)) << line;
    if (m.empty())
        return "";
    return m[1].str() + "|" + m[2].str();
}

class Recorder : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD dwLevel, LPCWSTR pszLine) override
    {
        m_levels.push_back(dwLevel);
        m_lines.push_back(pszLine);
        return TRUE;
    }
    std::vector<DWORD> m_levels;
    std::vector<std::wstring> m_lines;
};

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testkit::ScratchFolder(L"applog");
        m_path = m_dir + L"\\Test.log";
        AppLogSetGates(nullptr, nullptr, nullptr, nullptr);
        AppLogStart(m_path.c_str());
        AppLogTruncate();
    }
    void TearDown() override
    {
        AppLogSetGates(nullptr, nullptr, nullptr, nullptr);
        AppLogStop();
    }
    std::vector<std::string> FileLines() { return Lines(testkit::ReadBytes(m_path)); }

    std::wstring m_dir, m_path;
};

TEST_F(AppLogTest, FileIsAnsiTextWithCrLfLinesAndNoByteOrderMark)
{
    AppLogNotice(L"Plain %s and %d", L"text", 42);
    AppLogNotice(L"Wide \x00e9\x4e2d end");
    std::string bytes = testkit::ReadBytes(m_path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE("\xEF\xBB\xBF", bytes.substr(0, 3));
    EXPECT_NE('\xFF', bytes[0]);
    EXPECT_EQ(std::string::npos, bytes.find('\0')) << "8-bit text has no zero bytes";

    std::regex file(std::string("(") + kLineRe + "[^\r\n]*\r\n){2}");
    EXPECT_TRUE(std::regex_match(bytes, file)) << bytes;

    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("note|Plain text and 42", TagAndMessage(lines[0]));
    // Non-ASCII text goes through the ANSI code page.
    char ansi[64] = {};
    WideCharToMultiByte(CP_ACP, 0, L"Wide \x00e9\x4e2d end", -1, ansi, sizeof(ansi), nullptr, nullptr);
    EXPECT_EQ(std::string("note|") + ansi, TagAndMessage(lines[1]));
}

TEST_F(AppLogTest, EachLevelFunctionWritesItsTagAndFacility)
{
    struct Case {
        void (*fn)(LPCWSTR, ...);
        const char* tag;
        DWORD facility;
    } cases[] = {
        {AppLogEmerg, "emrg", 1}, {AppLogAlert, "alrt", 1},  {AppLogCrit, "crit", 1}, {AppLogErr, "err!", 1},
        {AppLogWarn, "warn", 1},  {AppLogNotice, "note", 1}, {AppLogInfo, "info", 1}, {AppLogInfo8, "info", 8},
        {AppLogDebug, "dbug", 1}, {AppLogTrace, "dbug", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Written with every facility open, silent when only its own is closed.
        AppLogTruncate();
        AppLogSetMasks(0xFFFFFFFF, 0xFFFFFFFF);
        c.fn(L"x%d", 1);
        AppLogSetMasks(~c.facility, 0xFFFFFFFF);
        c.fn(L"x%d", 2);
        std::vector<std::string> lines = FileLines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(std::string(c.tag) + "|x1", TagAndMessage(lines[0]));
    }
}

TEST_F(AppLogTest, LevelMaskAndOddLevels)
{
    struct Case {
        DWORD facility, level, levelMask;
        const char* expect;  // nullptr: nothing written
    } cases[] = {
        {1, 3, 0xFFFFFFFF, "????"},                        // not a single bit: still written
        {1, 256, 0x100, "????"},     {1, 3, 0x2, "????"},  // shares bit 2 with the mask
        {1, 0, 0xFFFFFFFF, nullptr}, {0, 32, 0xFFFFFFFF, nullptr},
        {1, 32, 0x1F, nullptr},      {4, 64, 0xFFFFFFFF, "info"},  // AppLogMsgEx with any facility
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " facility " << c.facility);
        AppLogTruncate();
        AppLogSetMasks(0xFFFFFFFF, c.levelMask);
        AppLogMsgEx(c.facility, c.level, L"odd");
        std::vector<std::string> lines = FileLines();
        if (!c.expect) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(std::string(c.expect) + "|odd", TagAndMessage(lines[0]));
        }
    }
    AppLogTruncate();
    AppLogSetMasks(0xFFFFFFFF, 0xFFFFFFFF);
    AppLogMsg(16, L"msg");
    EXPECT_EQ("warn|msg", TagAndMessage(FileLines().at(0)));
}

TEST_F(AppLogTest, LongMessageKeepsItsFirst2047Characters)
{
    std::wstring text;
    for (int i = 0; i < 5000; ++i)
        text += wchar_t(L'a' + i % 26);
    Recorder rec;
    AppLogAddListener(&rec);
    AppLogInfo(L"%s", text.c_str());
    AppLogInfo(L"%s", text.substr(0, 2047).c_str());
    AppLogRemoveListener(&rec);

    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(2u, lines.size());
    std::string expected(text.begin(), text.begin() + 2047);
    EXPECT_EQ("info|" + expected, TagAndMessage(lines[0]));
    EXPECT_EQ(lines[0], lines[1]);
    ASSERT_EQ(2u, rec.m_lines.size());
    EXPECT_EQ(std::wstring(L"\r\n"), rec.m_lines[0].substr(rec.m_lines[0].size() - 2));
}

TEST_F(AppLogTest, ListenersGetWrittenLinesOnlyOnceEach)
{
    Recorder a, b, never;
    AppLogAddListener(&a);
    AppLogAddListener(&a);
    AppLogAddListener(nullptr);
    AppLogAddListener(&b);
    AppLogRemoveListener(&never);
    AppLogWarn(L"one");
    AppLogRemoveListener(&b);
    AppLogErr(L"two");

    ASSERT_EQ(2u, a.m_lines.size());
    EXPECT_EQ((std::vector<DWORD>{16, 8}), a.m_levels);
    ASSERT_EQ(1u, b.m_lines.size());
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(2u, lines.size());
    // The listener sees the same line as the file, with its CR LF.
    EXPECT_EQ(std::wstring(lines[0].begin(), lines[0].end()) + L"\r\n", a.m_lines[0]);

    // A restart keeps the object and its listeners and reopens the masks.
    AppLogSetMasks(0, 0);
    AppLogStart(m_path.c_str());
    AppLogNotice(L"three");
    EXPECT_EQ(3u, a.m_lines.size());
    AppLogRemoveListener(&a);
}

TEST_F(AppLogTest, MissingFolderDropsLinesQuietly)
{
    Recorder rec;
    AppLogAddListener(&rec);
    std::wstring lost = m_dir + L"\\no such folder\\Test.log";
    AppLogStart(lost.c_str());
    EXPECT_FALSE(AppLogTruncate());
    AppLogNotice(L"dropped");
    EXPECT_TRUE(rec.m_lines.empty());
    EXPECT_FALSE(testkit::FileExists(lost));
    EXPECT_EQ(lost, AppLogGetPath());

    // The next line tries again once the path works.
    AppLogStart(m_path.c_str());
    AppLogNotice(L"kept");
    EXPECT_EQ(1u, rec.m_lines.size());
    AppLogRemoveListener(&rec);
}

TEST_F(AppLogTest, StopWritesFinishedOnceAndSilencesLaterCalls)
{
    AppLogNotice(L"work");
    AppLogStop();
    AppLogStop();
    AppLogNotice(L"after stop");
    EXPECT_FALSE(AppLogTruncate());
    EXPECT_EQ(L"", AppLogGetPath());
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("note|Finished.", TagAndMessage(lines[1]));

    // A new start has no listeners left over.
    AppLogStart(m_path.c_str());
    EXPECT_TRUE(AppLogTruncate());
    AppLogNotice(L"again");
    EXPECT_EQ(1u, FileLines().size());
}

TEST_F(AppLogTest, GatesFollowTheProgramsSwitches)
{
    DWORD dwErr = 0, dwWarn = 1, dwNotice = 0, dwInfo = 1;
    AppLogSetGates(&dwErr, &dwWarn, &dwNotice, &dwInfo);
    AppLogErr(L"e");
    AppLogWarn(L"w");
    AppLogNotice(L"n");
    AppLogTrace(L"t");
    AppLogInfo(L"i");  // detail lines follow the trace switch
    dwErr = 1;
    AppLogErr(L"e2");
    dwInfo = 0;
    AppLogInfo(L"i2");
    AppLogInfo8(L"i8");
    AppLogDebug(L"d");
    AppLogTrace(L"t2");
    AppLogStop();  // "Finished." needs the notice switch
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("warn|w", TagAndMessage(lines[0]));
    EXPECT_EQ("dbug|t", TagAndMessage(lines[1]));
    EXPECT_EQ("info|i", TagAndMessage(lines[2]));
    EXPECT_EQ("err!|e2", TagAndMessage(lines[3]));
}

// A fresh installation: every switch off, so no line of any kind and no file.
TEST_F(AppLogTest, AllSwitchesOffWriteNoFile)
{
    DWORD dwOff = 0;
    AppLogSetGates(&dwOff, &dwOff, &dwOff, &dwOff);
    DeleteFileW(m_path.c_str());
    AppLogErr(L"e");
    AppLogWarn(L"w");
    AppLogNotice(L"n");
    AppLogTrace(L"t");
    AppLogInfo(L"i");
    AppLogInfo8(L"i8");
    AppLogDebug(L"d");
    AppLogStop();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_path.c_str()));
}

TEST_F(AppLogTest, LinesFromSeveralThreadsStayWhole)
{
    const int kThreads = 4, kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            std::wstring pad(300 + t * 100, wchar_t(L'A' + t));
            for (int i = 0; i < kLines; ++i)
                AppLogInfo(L"T%d #%d %s", t, i, pad.c_str());
        });
    }
    for (std::thread& th : threads)
        th.join();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(size_t(kThreads * kLines), lines.size());
    std::regex msg(R"(info\|T(\d) #\d+ ([A-D]+))");
    for (const std::string& line : lines) {
        std::smatch m;
        std::string tm = TagAndMessage(line);
        ASSERT_TRUE(std::regex_match(tm, m, msg)) << tm.substr(0, 80);
        int t = std::stoi(m[1].str());
        EXPECT_EQ(std::string(300 + t * 100, char('A' + t)), m[2].str());
    }
}

}  // namespace
