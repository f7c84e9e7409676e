// The kit's report of a failed test, inside a device: a child run of this
// program fails one case, and its output must carry what the logs gained
// during that case (and nothing from before it), the log the test named, and
// its last picture; a case that passes shows none of it.
#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring DeviceLog() { return testkit::Env(L"CE_DEVICE_DIR") + L"state\\child.log"; }
std::wstring ProgramLog() { return L"\\Windows\\child_program.log"; }
std::wstring NamedLog() { return testkit::Env(L"CE_DEVICE_DIR") + L"named.txt"; }

void Append(const std::wstring& path, const std::string& line)
{
    testkit::WriteBytes(path, testkit::ReadBytes(path) + line + "\r\n");
}

}  // namespace

// The child's cases, in this order.
TEST(FailureReportChild, DISABLED_A_LogsAndPasses)
{
    Append(DeviceLog(), "line before the failing case");
    Append(ProgramLog(), "program line before the failing case");
}

TEST(FailureReportChild, DISABLED_B_LogsAndFails)
{
    testkit::ShowLogOnFailure(NamedLog());
    Append(DeviceLog(), "line of the failing case");
    Append(ProgramLog(), "program line of the failing case");
    Append(NamedLog(), "named line of the failing case");
    testkit::WriteBytes(testkit::Artifact(L"failure_report\\last.png"), "not a picture");
    ADD_FAILURE() << "failed on purpose";
}

TEST(FailureReportChild, DISABLED_C_LogsAndPasses)
{
    Append(DeviceLog(), "line of a passing case");
}

TEST(FailureReport, FailedCaseShowsWhatItsLogsGainedAndItsLastPicture)
{
    for (const std::wstring& log : {DeviceLog(), ProgramLog(), NamedLog()})
        DeleteFileW(log.c_str());
    CreateDirectoryW((testkit::Env(L"CE_DEVICE_DIR") + L"state").c_str(), nullptr);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::string out;
    DWORD code = testkit::RunProgram(std::wstring(L"\"") + exe +
                                         L"\" --gtest_also_run_disabled_tests --gtest_filter=FailureReportChild.*",
                                     &out);
    EXPECT_EQ(code, 1u) << out;
    const char* shown[] = {"line of the failing case", "program line of the failing case",
                           "named line of the failing case", "child.log, added during this test",
                           "child_program.log, added during this test", "last picture: ", "last.png"};
    for (const char* text : shown)
        EXPECT_NE(out.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << out;
    const char* hidden[] = {"line before the failing case", "line of a passing case"};
    for (const char* text : hidden)
        EXPECT_EQ(out.find(text), std::string::npos) << "\"" << text << "\" shown in:\n" << out;
}
