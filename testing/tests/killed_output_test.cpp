// A test program killed in the middle of a case (the runner's deadline) has
// already put out that case's start and what the case printed: a child run of
// this program prints, says it did, and waits until it is killed; what its
// output holds then is read, with the output a file (as the runner's script
// gives it) and a pipe. killed_output_test.sh kills the runner's script.
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The child learns the event to set once it printed, and the process whose
// end is its own: a child whose parent died does not stay behind.
const wchar_t kReadyEnv[] = L"TESTKIT_KILLED_READY";
const wchar_t kParentEnv[] = L"TESTKIT_KILLED_PARENT";
const char kPrinted[] = "a line the case printed before it hung";

}  // namespace

// Run alone (by killed_output_test.sh, under the runner's script), it hangs
// until it is killed.
TEST(KilledProgramChild, DISABLED_PrintsAndHangs)
{
    printf("%s\n", kPrinted);
    std::wstring readyName = testkit::Env(kReadyEnv), parentId = testkit::Env(kParentEnv);
    HANDLE parent = nullptr;
    if (!parentId.empty()) {
        parent = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)_wtoi(parentId.c_str()));
        ASSERT_TRUE(parent) << "no parent to wait for: error " << GetLastError();
    }
    if (!readyName.empty()) {
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, readyName.c_str());
        ASSERT_TRUE(ready) << "no event to set: error " << GetLastError();
        SetEvent(ready);
    }
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    WaitForSingleObject(parent ? parent : never, INFINITE);
}

TEST(KilledProgram, ShowsTheCaseItWasKilledInAndWhatItPrinted)
{
    struct Row {
        const char* output;
        bool pipe;
    };
    const Row rows[] = {{"a file", false}, {"a pipe", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        std::wstring readyName = L"testkit_killed_" + std::to_wstring(GetCurrentProcessId());
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        ASSERT_TRUE(ready) << GetLastError();
        SetEnvironmentVariableW(kReadyEnv, readyName.c_str());
        SetEnvironmentVariableW(kParentEnv, std::to_wstring(GetCurrentProcessId()).c_str());

        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE rd = nullptr, wr = nullptr;
        std::wstring file = testkit::ScratchFolder(L"killed") + L"\\out.txt";
        if (row.pipe) {
            ASSERT_TRUE(CreatePipe(&rd, &wr, &sa, 0)) << GetLastError();
            SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
        } else {
            wr = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, wr) << GetLastError();
        }
        STARTUPINFOW si = {sizeof(si)};
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = wr;
        si.hStdError = wr;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        PROCESS_INFORMATION pi = {};
        bool started = testkit::StartProcess(
            nullptr,
            std::wstring(L"\"") + exe +
                L"\" --gtest_also_run_disabled_tests --gtest_filter=KilledProgramChild.DISABLED_PrintsAndHangs",
            pi, &si, TRUE);
        CloseHandle(wr);
        SetEnvironmentVariableW(kReadyEnv, nullptr);
        SetEnvironmentVariableW(kParentEnv, nullptr);
        ASSERT_TRUE(started);

        HANDLE both[] = {ready, pi.hProcess};
        DWORD woke = WaitForMultipleObjects(2, both, FALSE, testkit::kDeadlineMs);
        bool hanging = woke == WAIT_OBJECT_0;
        // Killed as the runner kills it: nothing of the program runs after this.
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        CloseHandle(ready);

        std::string out;
        if (row.pipe) {
            char chunk[512];
            DWORD n;
            while (ReadFile(rd, chunk, sizeof(chunk), &n, nullptr) && n)
                out.append(chunk, n);
            CloseHandle(rd);
        } else {
            out = testkit::ReadBytes(file);
        }
        ASSERT_TRUE(hanging) << (woke == WAIT_OBJECT_0 + 1 ? "the child ended before it hung"
                                                           : "the child did not say it printed")
                             << "; its output:\n"
                             << out;
        for (const char* text : {"[ RUN      ] KilledProgramChild.DISABLED_PrintsAndHangs", kPrinted})
            EXPECT_NE(out.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << out;
    }
}
