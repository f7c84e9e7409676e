// The recorder, installed under the names of the device's outside programs.
#include "ceplatform.h"

#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PROCESS_INFORMATION Start(const wchar_t* program, const wchar_t* arguments)
{
    std::wstring args = arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    EXPECT_TRUE(CreateProcess(program, &args[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    return pi;
}

}  // namespace

TEST(Recorder, InstalledUnderEveryStubName)
{
    int count = 0;
    for (const std::string& name :
         testkit::ReadLines(testkit::HostPath(testkit::Env(L"RECORDER_STUBS_DIR")) + L"\\stubs.txt")) {
        if (name.empty() || name[0] == '#')
            continue;
        ++count;
        EXPECT_TRUE(testkit::FileExists(L"D:\\Windows\\" + testkit::FromUtf8(name))) << name;
    }
    EXPECT_GT(count, 0);
}

TEST(Recorder, RecordsItsNameAndArgumentsOnly)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* arguments;
        const char* line;
    } cases[] = {
        {L"\\Windows\\pword.exe", L"\"\\My Documents\\a b.psw\"",
         "program started\tpword.exe\t\"\\My Documents\\a b.psw\""},
        {L"\\Windows\\ctlpnl.exe", L"cplmain.cpl,16", "program started\tctlpnl.exe\tcplmain.cpl,16"},
        {L"\\Windows\\shfind.exe", L"", "program started\tshfind.exe\t"},
    };
    for (const Case& c : cases) {
        size_t before = testkit::DeviceEvents("program started").size();
        PROCESS_INFORMATION pi = Start(c.program, c.arguments);
        EXPECT_EQ(testkit::RunToEnd(pi), 0);
        std::vector<std::string> lines = testkit::DeviceEvents("program started");
        ASSERT_EQ(lines.size(), before + 1) << c.line;
        EXPECT_EQ(lines.back(), c.line);
    }
}

TEST(Recorder, ShowsTheProfilesWindowUntilClosed)
{
    std::string profile = testkit::ReadBytes(ce::ProfilePath());
    ASSERT_TRUE(testkit::WriteDeviceProfile(profile + "\n[stubs]\nnotes.exe=CeStubNotes|Notes|0|3\n"));
    PROCESS_INFORMATION pi = Start(L"\\Windows\\notes.exe", L"-n");
    HWND hwnd = nullptr;
    ASSERT_TRUE(testkit::PumpUntil([&] { return (hwnd = FindWindowW(L"CeStubNotes", L"Notes")) != nullptr; }));
    // Still there while nobody closes it.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(testkit::RunToEnd(pi), 3);
    EXPECT_TRUE(testkit::HasDeviceEvent("program started\tnotes.exe\t-n"));
    ASSERT_TRUE(testkit::WriteDeviceProfile(profile));
}

// Outside a device it stands in for a desktop program: the whole argument
// vector, its own path first, and the current folder go to RECORDER_LOG.
TEST(Recorder, OutsideADeviceLogsItsArgumentsAndFolder)
{
    std::wstring log = L"D:\\Temp\\recorder.log";
    DeleteFileW(log.c_str());
    std::wstring device = testkit::Env(L"CE_DEVICE_DIR");
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", nullptr);
    SetEnvironmentVariableW(L"RECORDER_LOG", log.c_str());
    std::wstring commandLine = L"\"D:\\Windows\\notes.exe\" plain \"with blank\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // The desktop's own call: the device's would hand over the arguments only.
#pragma push_macro("CreateProcessW")
#undef CreateProcessW
    BOOL started = CreateProcessW(L"D:\\Windows\\notes.exe", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  L"D:\\My Documents", &si, &pi);
#pragma pop_macro("CreateProcessW")
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", device.c_str());
    SetEnvironmentVariableW(L"RECORDER_LOG", nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(testkit::RunToEnd(pi), 0);
    std::vector<std::string> lines = testkit::ReadLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "D:\\Windows\\notes.exe\tD:\\My Documents\tD:\\Windows\\notes.exe\tplain\twith blank");
}
