// tarnwell started for real inside a device: the main dialog in the dialog
// area, the start-up question, a second start, the Exit command, and what the
// run leaves in the registry and the log.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "RegHelper.h"
#include "TarnwellRes.h"
#include "testkit/clicks.h"
#include "ce/agent.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <string>

namespace {

PROCESS_INFORMATION Start()
{
    PROCESS_INFORMATION pi = {};
    STARTUPINFOW si = {sizeof si};
    std::wstring cmd;
    CreateProcessW(L"\\Windows\\Tarnwell.exe", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    return pi;
}

BOOL CALLBACK FindMain(HWND h, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t title[32] = L"";
    GetWindowTextW(h, title, 32);
    if (pid == p->first && !wcscmp(title, L"Tarnwell")) {
        p->second = h;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(TarnwellApp, StartsAsksOnceRunsSingleAndExitsCleanly)
{
    RegHelper::SetSettingsRoot(TARNWELL_SETTINGS_ROOT);
    RegHelper::SetProfileName(L"Default");
    RegHelper::DeleteKey(TARNWELL_SETTINGS_ROOT, HKEY_LOCAL_MACHINE);
    RegHelper::DeleteKey(TARNWELL_APP_KEY, HKEY_LOCAL_MACHINE);
    for (LPCWSTR name : {L"AppLog_LogNotice", L"AppLog_LogInfo", L"AppLog_LogErr", L"AppLog_LogWarn"})
        RegHelper::SetProfileDWORD(name, 1);
    std::wstring dev = ce::DeviceDir(), script = dev + L"app-script.txt", agentLog = dev + L"agent.log";
    ASSERT_TRUE(testkit::WriteBytes(script, "when dialog 1011 appears: click 1049\n"));
    DeleteFileW(agentLog.c_str());
    SetEnvironmentVariableW(L"CE_AGENT", script.c_str());

    PROCESS_INFORMATION first = Start();
    ASSERT_NE(nullptr, first.hProcess);
    ASSERT_TRUE(testkit::WaitForText(agentLog, "dialog\t1002\tTarnwell\n", first.hProcess));
    ASSERT_TRUE(testkit::WaitForText(agentLog, "closed\t1011\n", first.hProcess)) << testkit::ReadBytes(agentLog);

    std::pair<DWORD, HWND> main(first.dwProcessId, nullptr);
    EnumWindows(FindMain, reinterpret_cast<LPARAM>(&main));
    ASSERT_NE(nullptr, main.second);
    RECT r;
    GetWindowRect(main.second, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(26, r.top);
    EXPECT_EQ(240, r.right - r.left);
    EXPECT_EQ(268, r.bottom - r.top);
    EXPECT_TRUE(ce::agent::CaptureScreen(testkit::Artifact(L"tarnwell_main_240x320.png")));

    // A second start finds the first and leaves.
    PROCESS_INFORMATION second = Start();
    ASSERT_NE(nullptr, second.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.hProcess, 300000));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(first.hProcess, 0)) << "the first one still runs";
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);

    // The second start-up timer has run before the user exits.
    const wchar_t* programLog = L"\\Windows\\Tarnwell.log";
    ASSERT_TRUE(testkit::WaitForText(programLog, "CTarnwellProDlg::CheckSpecialStartupMode()\r\n", first.hProcess) ||
                testkit::WaitForText(programLog, "CTarnwellProDlg::CheckSpecialStartupMode()\n", first.hProcess));
    testkit::PostCommand(main.second, IDM_EXIT);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.hProcess, testkit::kDeadlineMs));
    CloseHandle(first.hProcess);
    CloseHandle(first.hThread);
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);

    CString strPath;
    ASSERT_TRUE(RegHelper::GetString(strPath, TARNWELL_APP_KEY, TARNWELL_APP_VALUE, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0, strPath.CompareNoCase(L"\\Windows\\Tarnwell.exe")) << (LPCWSTR)strPath;
    DWORD v = 99;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"Enable_Sounds", 99)) << "the configuration was saved";
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"DS22", 99) == FALSE) << "nothing remembered without the tick";

    std::string log = testkit::ReadBytes(programLog);
    size_t a = log.find("Tarnwell Professional v2.82.230 (WM6, ARM) startup...");
    size_t b = log.find("CDsk::Initialize()...");
    size_t c = log.find("Boot complete");
    size_t d = log.find("CTarnwellProDlg::CheckSpecialStartupMode()...");
    size_t e = log.find("Exiting.");
    size_t g = log.find("Finished.");
    ASSERT_NE(std::string::npos, a) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    EXPECT_LT(d, e);
    EXPECT_LT(e, g);
    EXPECT_NE(std::string::npos, g);

    // The system facts and the storage manager's settings come after the
    // start-up line and before the disks; the memory figures once more at exit.
    const char* startUp[] = {"RODUVarir::Initialize()...",
                             "CSystem::GetSystemInfo()...",
                             "  OS Version: ",
                             "CSystem::MemoryInfo()...",
                             "RODUVarir::GetSystemInfo()...",
                             "  PNPUnloadDelay: ",
                             "RODUVarir::DumpSMProfileSettings('SD/MMC card')...",
                             "CDsk::Initialize()..."};
    size_t at = a;
    for (const char* line : startUp) {
        size_t next = log.find(line, at);
        EXPECT_NE(std::string::npos, next) << line;
        at = next == std::string::npos ? at : next;
    }
    size_t memoryAtExit = log.find("CSystem::MemoryInfo()...", log.find("CDsk::Finalize()..."));
    size_t finalize = log.find("RODUVarir::Finalize()...");
    EXPECT_NE(std::string::npos, memoryAtExit);
    EXPECT_LT(memoryAtExit, finalize);
    EXPECT_LT(finalize, e);
}
