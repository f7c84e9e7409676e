// tarnwell started for real inside a device: the main dialog in the dialog
// area, the start-up question, a second start, the Exit command, and what the
// run leaves in the registry and the log.
#include <gtest/gtest.h>

#include "AppHelpers.h"
#include "RegHelper.h"
#include "ce/agent.h"

#include <string>

namespace {

std::string ReadAll(const std::wstring& path)
{
    std::string out;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(f);
    return out;
}

// Waits for an event of the program (a line in the agent's log), not for a time.
bool WaitForLog(const std::wstring& path, const std::string& text, HANDLE process)
{
    for (int i = 0; i < 600; ++i) {
        if (ReadAll(path).find(text) != std::string::npos)
            return true;
        if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0)
            return ReadAll(path).find(text) != std::string::npos;
    }
    return false;
}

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
    HANDLE f = CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char rules[] = "when dialog 1011 appears: click 1049\n";
    DWORD w;
    WriteFile(f, rules, sizeof rules - 1, &w, nullptr);
    CloseHandle(f);
    DeleteFileW(agentLog.c_str());
    SetEnvironmentVariableW(L"CE_AGENT", script.c_str());

    PROCESS_INFORMATION first = Start();
    ASSERT_NE(nullptr, first.hProcess);
    ASSERT_TRUE(WaitForLog(agentLog, "dialog\t1002\tTarnwell\n", first.hProcess));
    ASSERT_TRUE(WaitForLog(agentLog, "closed\t1011\n", first.hProcess)) << ReadAll(agentLog);

    std::pair<DWORD, HWND> main(first.dwProcessId, nullptr);
    EnumWindows(FindMain, reinterpret_cast<LPARAM>(&main));
    ASSERT_NE(nullptr, main.second);
    RECT r;
    GetWindowRect(main.second, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(26, r.top);
    EXPECT_EQ(240, r.right - r.left);
    EXPECT_EQ(268, r.bottom - r.top);
    wchar_t bin[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"TEST_BINARY_DIR", bin, MAX_PATH);
    std::wstring shot = std::wstring(L"Z:") + bin + L"/tarnwell_main_240x320.png";
    for (auto& c : shot)
        if (c == L'/')
            c = L'\\';
    EXPECT_TRUE(ce::agent::CaptureScreen(shot));

    // A second start finds the first and leaves.
    PROCESS_INFORMATION second = Start();
    ASSERT_NE(nullptr, second.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.hProcess, 30000));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(first.hProcess, 0)) << "the first one still runs";
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);

    // The second start-up timer has run before the user exits.
    ASSERT_TRUE(WaitForLog(L"\\Windows\\Tarnwell.log", "CTarnwellProDlg::CheckSpecialStartupMode()\r\n",
                           first.hProcess) ||
                WaitForLog(L"\\Windows\\Tarnwell.log", "CTarnwellProDlg::CheckSpecialStartupMode()\n", first.hProcess));
    PostMessageW(main.second, WM_COMMAND, MAKEWPARAM(32778, 0), 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first.hProcess, 30000));
    CloseHandle(first.hProcess);
    CloseHandle(first.hThread);
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);

    CString strPath;
    ASSERT_TRUE(RegHelper::GetString(strPath, TARNWELL_APP_KEY, TARNWELL_APP_VALUE, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(0, strPath.CompareNoCase(L"\\Windows\\Tarnwell.exe")) << (LPCWSTR)strPath;
    DWORD v = 99;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"Enable_Sounds", 99)) << "the configuration was saved";
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"DS22", 99) == FALSE) << "nothing remembered without the tick";

    std::string log = ReadAll(L"\\Windows\\Tarnwell.log");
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
}
