// CSystem and CTarnwellSystem inside a device: the application and process lists, the running-
// application match, heap compaction, hibernation and the special restart.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "RegHelper.h"
#include "System.h"
#include "testkit/events.h"
#include "testkit/window_helper.h"

#include <string>
#include <vector>

namespace {

// Runs the probe with an agent script; its exit code, or -1 when it did not end.
DWORD RunProbe(const wchar_t* args, const char* script)
{
    std::wstring scriptPath = ce::DeviceDir() + L"probe-script.txt";
    HANDLE f = CreateFileW(scriptPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w;
    WriteFile(f, script, (DWORD)strlen(script), &w, nullptr);
    CloseHandle(f);
    SetEnvironmentVariableW(L"CE_AGENT", scriptPath.c_str());
    std::wstring cmd = args;
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessW(L"\\Windows\\tarnwell_system_probe.exe", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi);
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    if (!ok)
        return (DWORD)-2;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, 300000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
        RegHelper::DeleteKey(LAUNCH_REQUEST_KEY, HKEY_LOCAL_MACHINE);
        DeleteFileW(L"\\Windows\\StartUp\\Runfold.lnk");
        DeleteFileW((ce::DeviceDir() + L"state\\restart.request").c_str());
    }
};

}  // namespace

TEST_F(SystemTest, ApplicationAndProcessListsShowWhatTheDeviceRuns)
{
    testkit::WindowHelper one = testkit::StartWindowHelper(L"First helper");
    testkit::WindowHelper two = testkit::StartWindowHelper(L"Second helper");
    ASSERT_NE(nullptr, one.window);
    ASSERT_NE(nullptr, two.window);
    ASSERT_TRUE(CSystem::EnumApps());
    int apps = 0;
    for (const RUNAPPINFO& a : CSystem::s_arrApps) {
        if (a.strText2 == L"First helper" || a.strText2 == L"Second helper") {
            ++apps;
            EXPECT_EQ(0, a.strText1.CompareNoCase(L"\\Windows\\cewindowhelper.exe")) << (LPCWSTR)a.strText1;
            EXPECT_TRUE(a.dwValue2 == one.pi.dwProcessId || a.dwValue2 == two.pi.dwProcessId);
            EXPECT_TRUE(a.dwValue3 == HandleToULong(one.window) || a.dwValue3 == HandleToULong(two.window));
        }
    }
    EXPECT_EQ(2, apps);

    ASSERT_TRUE(CSystem::EnumProcesses());
    int procs = 0;
    for (const RUNAPPINFO& p : CSystem::s_arrProcesses) {
        if (p.strText1.CompareNoCase(L"cewindowhelper.exe") == 0) {
            ++procs;
            EXPECT_EQ(0, p.strText2.CompareNoCase(L"\\Windows\\cewindowhelper.exe")) << (LPCWSTR)p.strText2;
            EXPECT_GE(p.dwValue2, 1u);
        }
    }
    EXPECT_EQ(2, procs);

    struct Case {
        LPCWSTR name;
        BOOL found;
    } const cases[] = {
        {L"cewindowhelper.exe", TRUE},
        {L"CEWINDOWHELPER.EXE", TRUE},
        {L"windowhelper.exe", FALSE},
        {L"\\Windows\\cewindowhelper.exe", TRUE},
        {L"\\Windows\\windowhelper.exe", FALSE},
        {L"", FALSE},
    };
    for (const Case& c : cases) {
        RUNAPPINFO info;
        info.dwValue2 = 12345;
        EXPECT_EQ(c.found, CSystem::FindRunningApp(c.name, &info)) << (LPCWSTR)c.name;
        if (c.found)
            EXPECT_TRUE(info.dwValue2 == one.pi.dwProcessId || info.dwValue2 == two.pi.dwProcessId);
        else
            EXPECT_EQ(12345u, info.dwValue2) << "the caller's record stays untouched";
    }

    ASSERT_TRUE(CTarnwellSystem::CompactHeaps(one.pi.dwProcessId, L"cewindowhelper.exe"));
    EXPECT_TRUE(testkit::HasDeviceEvent("heap compaction\tcewindowhelper.exe\t" + [&] {
        char b[16];
        snprintf(b, 16, "0x%08x", 0xCE000000u | (unsigned)one.pi.dwProcessId);
        return std::string(b);
    }()));
    EXPECT_FALSE(CTarnwellSystem::CompactHeaps(4, L"not in the device"));

    ASSERT_TRUE(CTarnwellSystem::HibernateApps(TRUE));
    EXPECT_TRUE(testkit::HasDeviceEvent("hibernate\tFirst helper"));
    EXPECT_TRUE(testkit::HasDeviceEvent("hibernate\tSecond helper"));
    testkit::StopWindowHelper(one);
    testkit::StopWindowHelper(two);
    EXPECT_FALSE(CSystem::FindRunningApp(L"cewindowhelper.exe"));
}

TEST_F(SystemTest, DeclinedSpecialRestartLeavesNothingBehind)
{
    HANDLE f = CreateFileW(L"\\Windows\\Runfold.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
    EXPECT_EQ(0u, RunProbe(L"reboot 3", "when dialog 1011 appears: click 1049\n"));
    DWORD mode = 77;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 77);
    EXPECT_EQ(0u, mode);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\StartUp\\Runfold.lnk"));
    CString str;
    EXPECT_FALSE(RegHelper::GetString(str, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(testkit::HasDeviceEvent("restart\tExitWindowsEx"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((ce::DeviceDir() + L"state\\restart.request").c_str()));
    DeleteFileW(L"\\Windows\\Runfold.exe");
}

TEST_F(SystemTest, AcceptedSpecialRestartLeavesTheJobTheLinkAndTheRequest)
{
    HANDLE f = CreateFileW(L"\\Windows\\Runfold.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
    RunProbe(L"reboot 2", "when dialog 1011 appears: click 1046\n");
    DWORD mode = 77;
    RegHelper::GetGlobalDWORD(mode, L"RebootMode", 77);
    EXPECT_EQ(2u, mode);
    wchar_t target[300] = L"";
    ASSERT_TRUE(SHGetShortcutTarget(L"\\Windows\\StartUp\\Runfold.lnk", target, 300));
    EXPECT_EQ(0, _wcsicmp(L"\"\\Windows\\Runfold.exe\"", target)) << target;
    CString str;
    EXPECT_TRUE(RegHelper::GetString(str, LAUNCH_REQUEST_KEY, L"AppFile", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0, str.CompareNoCase(L"\"\\Windows\\tarnwell_system_probe.exe\"")) << (LPCWSTR)str;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((ce::DeviceDir() + L"state\\restart.request").c_str()));
    DeleteFileW(L"\\Windows\\Runfold.exe");
}

TEST_F(SystemTest, PowerOffIsThePowerKey)
{
    size_t before = testkit::DeviceEvents().size();
    EXPECT_EQ(0u, RunProbe(L"power", ""));
    std::vector<std::string> ev = testkit::DeviceEvents();
    ASSERT_EQ(before + 1, ev.size());
    EXPECT_EQ("power off\tkeybd_event", ev.back());
}
