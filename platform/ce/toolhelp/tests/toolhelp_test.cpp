// Tool-help inside a device: only device processes, simulated heap
// compaction, the power key and WM_HIBERNATE recorded.
#include <gtest/gtest.h>

// The desktop's tool-help too, to find a host process the device must not see.
#define CE_TOOLHELP_NO_REDIRECT
#include <windows.h>
#include <tlhelp32.h>

#include "ce/device.h"
#include "ce/toolhelp.h"
#include "testkit/events.h"
#include "testkit/pump.h"
#include "testkit/window_helper.h"

#include <string>
#include <vector>

namespace {

std::vector<CE_PROCESSENTRY32> Processes()
{
    std::vector<CE_PROCESSENTRY32> out;
    HANDLE s = ce_CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (s == INVALID_HANDLE_VALUE)
        return out;
    CE_PROCESSENTRY32 e = {};
    e.dwSize = sizeof e;
    for (BOOL ok = ce_Process32First(s, &e); ok; ok = ce_Process32Next(s, &e))
        out.push_back(e);
    EXPECT_TRUE(CloseToolhelp32Snapshot(s));
    return out;
}

// Any process of the host that is not in the device (Wine's own services).
DWORD HostProcess()
{
    HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W e = {sizeof e};
    DWORD pid = 0;
    for (BOOL ok = Process32FirstW(s, &e); ok && !pid; ok = Process32NextW(s, &e))
        if (!_wcsicmp(e.szExeFile, L"services.exe") || !_wcsicmp(e.szExeFile, L"winedevice.exe"))
            pid = e.th32ProcessID;
    CloseHandle(s);
    return pid;
}

}  // namespace

TEST(Toolhelp, SnapshotsListDeviceProcessesOnlyWithStableBases)
{
    testkit::WindowHelper one = testkit::StartWindowHelper(L"Helper One");
    testkit::WindowHelper two = testkit::StartWindowHelper(L"Helper Two");
    ASSERT_NE(nullptr, one.window);
    ASSERT_NE(nullptr, two.window);

    std::vector<CE_PROCESSENTRY32> a = Processes(), b = Processes();
    ASSERT_EQ(a.size(), b.size());
    int helpers = 0;
    bool self = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(564u, a[i].dwSize);
        EXPECT_EQ(a[i].th32MemoryBase, b[i].th32MemoryBase);
        EXPECT_NE(0u, a[i].th32DefaultHeapID);
        if (!_wcsicmp(a[i].szExeFile, L"cewindowhelper.exe"))
            ++helpers;
        self |= a[i].th32ProcessID == GetCurrentProcessId();
        EXPECT_STRNE(L"services.exe", a[i].szExeFile);
        EXPECT_STRNE(L"explorer.exe", a[i].szExeFile);
    }
    EXPECT_EQ(2, helpers);
    EXPECT_TRUE(self);
    // A stray handle is refused.
    CE_PROCESSENTRY32 e = {sizeof e};
    EXPECT_FALSE(ce_Process32First(nullptr, &e));
    testkit::StopWindowHelper(one);
    testkit::StopWindowHelper(two);
}

TEST(Toolhelp, HeapCompactionOfAnotherProcessIsSimulatedAndRecorded)
{
    testkit::WindowHelper h = testkit::StartWindowHelper(L"Heap Helper");
    ASSERT_NE(nullptr, h.window);
    HANDLE s = ce_CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, h.pi.dwProcessId);
    ASSERT_NE(INVALID_HANDLE_VALUE, s);
    CE_HEAPLIST32 hl = {sizeof hl};
    ASSERT_TRUE(ce_Heap32ListFirst(s, &hl));
    EXPECT_EQ(h.pi.dwProcessId, hl.th32ProcessID);
    EXPECT_FALSE(ce_Heap32ListNext(s, &hl));
    CloseToolhelp32Snapshot(s);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(0u, ce_HeapCompact((HANDLE)(UINT_PTR)hl.th32HeapID, 1));
    EXPECT_EQ(DWORD(NO_ERROR), GetLastError());
    wchar_t expect[64];
    swprintf(expect, 64, L"heap compaction\tcewindowhelper.exe\t0x%08x", hl.th32HeapID);
    std::vector<std::string> ev = testkit::DeviceEvents();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(std::string(expect, expect + wcslen(expect)), ev.back());
    // Our own heap goes to the real call and is not recorded.
    ce_HeapCompact(GetProcessHeap(), 0);
    EXPECT_EQ(ev.size(), testkit::DeviceEvents().size());
    testkit::StopWindowHelper(h);
}

TEST(Toolhelp, HostProcessesCannotBeSnappedOpenedOrEnded)
{
    DWORD host = HostProcess();
    ASSERT_NE(0u, host);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(INVALID_HANDLE_VALUE, ce_CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST, host));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, ce_OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, host));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    HANDLE real = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, host);
    if (real) {
        EXPECT_FALSE(ce_TerminateProcess(real, 1));
        EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
        CloseHandle(real);
    }
    // A device process can be opened.
    HANDLE self = ce_OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    EXPECT_NE(nullptr, self);
    CloseHandle(self);
}

TEST(Toolhelp, AProcessOpenedWithTheEmptyMaskCanBeEnded)
{
    // Device programs pass 0 and rely on the device ignoring the mask.
    testkit::WindowHelper h = testkit::StartWindowHelper(L"Doomed");
    ASSERT_NE(nullptr, h.window);
    HANDLE p = ce_OpenProcess(0, FALSE, h.pi.dwProcessId);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(ce_TerminateProcess(p, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(p, testkit::kDeadlineMs));
    CloseHandle(p);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(h.pi.hProcess, &code));
    EXPECT_EQ(0u, code);
    h.window = nullptr;
    testkit::StopWindowHelper(h);
    // A host process stays out of reach with the empty mask too.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, ce_OpenProcess(0, FALSE, HostProcess()));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(Toolhelp, HibernationIsRecorded)
{
    size_t before = testkit::DeviceEvents().size();
    testkit::WindowHelper h = testkit::StartWindowHelper(L"Sleepy");
    ASSERT_NE(nullptr, h.window);
    DWORD_PTR res = 0;
    EXPECT_NE(0, ce_SendMessageTimeoutW(h.window, WM_HIBERNATE, 0, 0, SMTO_ABORTIFHUNG, 5000, &res));
    std::vector<std::string> ev = testkit::DeviceEvents();
    ASSERT_EQ(before + 1, ev.size());
    EXPECT_EQ("hibernate\tSleepy", ev[before]);
    testkit::StopWindowHelper(h);
}
