// Program start inside the device: file and parameters apart, shortcuts
// resolved, the child's command line holding its arguments only.
#include <gtest/gtest.h>

// The desktop's tool-help too, to find a host process the device must not see.
#define CE_TOOLHELP_NO_REDIRECT
#include "ceplatform.h"
#include <tlhelp32.h>
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

namespace {

std::string Report() { return testkit::ReadBytes(L"\\Temp\\r.txt"); }

std::string Expected(const std::string& cmdline)
{
    return "module=\\Windows\\ceprobe.exe\ncmdline=" + cmdline + "\ncwd=D:\\\n";
}

int ShellRun(const wchar_t* file, const wchar_t* params, HINSTANCE* inst = nullptr)
{
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"open";
    sei.lpFile = file;
    sei.lpParameters = params;
    BOOL ok = ShellExecuteEx(&sei);
    if (inst)
        *inst = sei.hInstApp;
    if (!ok)
        return -1;
    EXPECT_NE(sei.hProcess, nullptr);
    DWORD code = (DWORD)-1;
    WaitForSingleObject(sei.hProcess, 300000);
    GetExitCodeProcess(sei.hProcess, &code);
    CloseHandle(sei.hProcess);
    return (int)code;
}

TEST(Start, ShellExecuteExPassesParametersAsTheWholeCommandLine)
{
    struct {
        const wchar_t* file;
        const wchar_t* params;
        const char* cmdline;
    } cases[] = {
        {L"\\Windows\\ceprobe.exe", L"report \\Temp\\r.txt", "report \\Temp\\r.txt"},
        {L"\\Windows\\ceprobe.exe", L"report \\Temp\\r.txt \"a b\" c", "report \\Temp\\r.txt \"a b\" c"},
        {L"\\windows\\CEPROBE.EXE", L"report \\Temp\\r.txt ceprobe", "report \\Temp\\r.txt ceprobe"},
        {L"\\Windows\\ceprobe", L"report \\Temp\\r.txt", "report \\Temp\\r.txt"},
        {L"\"\\Windows\\ceprobe.exe\"", L"report \\Temp\\r.txt", "report \\Temp\\r.txt"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.cmdline);
        DeleteFile(L"\\Temp\\r.txt");
        ASSERT_EQ(ShellRun(c.file, c.params), 0);
        std::string report = Report();
        // Wine keeps the module name's case as the caller spelled it.
        EXPECT_EQ(
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, report.c_str(), -1, Expected(c.cmdline).c_str(), -1),
            CSTR_EQUAL)
            << report;
    }
}

TEST(Start, ParametersNeverReachACommandInterpreter)
{
    DeleteFile(L"\\Temp\\r.txt");
    ASSERT_EQ(ShellRun(L"\\Windows\\ceprobe.exe", L"report \\Temp\\r.txt & echo x > \\Temp\\pwned.txt"), 0);
    EXPECT_EQ(Report(), Expected("report \\Temp\\r.txt & echo x > \\Temp\\pwned.txt"));
    EXPECT_EQ(GetFileAttributes(L"\\Temp\\pwned.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(Start, ShortcutIsResolvedWithItsArgumentsFirst)
{
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Windows\\StartUp\\probe.lnk",
                                 (LPWSTR)L"\"\\Windows\\ceprobe.exe\" report \\Temp\\r.txt -k"));
    DeleteFile(L"\\Temp\\r.txt");
    ASSERT_EQ(ShellRun(L"\\Windows\\StartUp\\probe.lnk", L"extra"), 0);
    EXPECT_EQ(Report(), Expected("report \\Temp\\r.txt -k extra"));

    DeleteFile(L"\\Temp\\r.txt");
    ASSERT_EQ(ShellRun(L"\\Windows\\StartUp\\probe.lnk", nullptr), 0);
    EXPECT_EQ(Report(), Expected("report \\Temp\\r.txt -k"));
}

TEST(Start, CreateProcessTakesArgumentsOnly)
{
    struct {
        const wchar_t* app;
        const wchar_t* cmd;
        const char* cmdline;
    } cases[] = {
        {L"\\Windows\\ceprobe.exe", L"report \\Temp\\r.txt x", "report \\Temp\\r.txt x"},
        {nullptr, L"\\Windows\\ceprobe.exe report \\Temp\\r.txt y", "report \\Temp\\r.txt y"},
        {nullptr, L"\"\\Windows\\ceprobe.exe\" report \\Temp\\r.txt \"z z\"", "report \\Temp\\r.txt \"z z\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.cmdline);
        DeleteFile(L"\\Temp\\r.txt");
        std::wstring cmd = c.cmd;
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcess(c.app, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        EXPECT_EQ(testkit::RunToEnd(pi), 0);
        EXPECT_EQ(Report(), Expected(c.cmdline));
    }
}

TEST(Start, ModuleFileNameOfAnotherProcessHasNoDrive)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"CeProbeGo");
    ASSERT_NE(go, nullptr);
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpFile = L"\\Windows\\ceprobe.exe";
    sei.lpParameters = L"report \\Temp\\r.txt";
    ASSERT_TRUE(ShellExecuteEx(&sei));
    wchar_t path[MAX_PATH] = L"";
    EXPECT_EQ(GetModuleFileName((HMODULE)sei.hProcess, path, MAX_PATH), 20u);
    EXPECT_STREQ(path, L"\\Windows\\ceprobe.exe");
    SetEvent(go);
    WaitForSingleObject(sei.hProcess, 300000);
    CloseHandle(sei.hProcess);
    CloseHandle(go);
}

TEST(Start, ModuleFileNameTakesADeviceProcessIdButNoHostOne)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"CeProbeGo");
    ASSERT_NE(go, nullptr);
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpFile = L"\\Windows\\ceprobe.exe";
    sei.lpParameters = L"report \\Temp\\r.txt";
    ASSERT_TRUE(ShellExecuteEx(&sei));
    wchar_t path[MAX_PATH] = L"";
    const DWORD pid = GetProcessId(sei.hProcess);
    EXPECT_EQ(GetModuleFileName((HMODULE)(UINT_PTR)pid, path, MAX_PATH), 20u);
    EXPECT_STREQ(path, L"\\Windows\\ceprobe.exe");
    SetEvent(go);
    WaitForSingleObject(sei.hProcess, 300000);
    CloseHandle(sei.hProcess);
    CloseHandle(go);
    // Wine's own processes (the parent of everything started here is one of
    // them or of the host) are not the device's: no path comes back.
    path[0] = 0;
    EXPECT_EQ(GetModuleFileName((HMODULE)(UINT_PTR)pid, path, MAX_PATH), 0u) << "the process has ended";
    DWORD host = 0;
    for (const wchar_t* name : {L"services.exe", L"winedevice.exe"}) {
        HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W e = {sizeof e};
        for (BOOL ok = ::Process32FirstW(snap, &e); ok && !host; ok = ::Process32NextW(snap, &e))
            if (!_wcsicmp(e.szExeFile, name))
                host = e.th32ProcessID;
        CloseHandle(snap);
    }
    ASSERT_NE(host, 0u);
    EXPECT_EQ(GetModuleFileName((HMODULE)(UINT_PTR)host, path, MAX_PATH), 0u);
}

TEST(Start, FailuresAreReportedAsSuch)
{
    HINSTANCE inst = nullptr;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ShellRun(L"\\Windows\\missing.exe", L"x", &inst), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(inst, (HINSTANCE)SE_ERR_FNF);

    ASSERT_TRUE(testkit::WriteBytes(L"D:\\Temp\\broken.lnk", "not a shortcut"));
    EXPECT_EQ(ShellRun(L"\\Temp\\broken.lnk", nullptr, &inst), -1);
    EXPECT_LE((INT_PTR)inst, 32);

    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    EXPECT_FALSE(ShellExecuteEx(&sei)) << "no file";
    EXPECT_FALSE(ShellExecuteEx(nullptr));
}

TEST(Start, FoldersOpenInTheFileExplorerWithTheFolderQuoted)
{
    ASSERT_TRUE(CopyFileW(L"D:\\Windows\\ceprobe.exe", L"D:\\Windows\\fexplore.exe", FALSE));
    const wchar_t* verbs[] = {L"explore", L"open"};
    for (auto verb : verbs) {
        SCOPED_TRACE(testkit::Utf8(verb));
        DeleteFile(L"\\Temp\\fexplore.txt");
        SHELLEXECUTEINFOW sei = {sizeof(sei)};
        sei.fMask = SEE_MASK_NOCLOSEPROCESS;
        sei.lpVerb = verb;
        sei.lpFile = L"\\My Documents";
        ASSERT_TRUE(ShellExecuteEx(&sei));
        WaitForSingleObject(sei.hProcess, 300000);
        CloseHandle(sei.hProcess);
        EXPECT_EQ(testkit::ReadBytes(L"\\Temp\\fexplore.txt"), "\"\\My Documents\"");
    }
    // The explorer named as the program, the folder as its parameters.
    DeleteFile(L"\\Temp\\fexplore.txt");
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"explore";
    sei.lpFile = L"fexplore";
    sei.lpParameters = L"\"\\My Documents\\a b\"";
    ASSERT_TRUE(ShellExecuteEx(&sei));
    WaitForSingleObject(sei.hProcess, 300000);
    CloseHandle(sei.hProcess);
    EXPECT_EQ(testkit::ReadBytes(L"\\Temp\\fexplore.txt"), "\"\\My Documents\\a b\"");
    DeleteFile(L"\\Windows\\fexplore.exe");
}

TEST(Start, ArgumentsOnlyDropsTheProgramNameAndNothingElse)
{
    struct {
        const wchar_t* line;
        const wchar_t* module;
        const wchar_t* args;
    } cases[] = {
        {L"D:\\Windows\\a.exe -x", L"D:\\Windows\\a.exe", L"-x"},
        {L"\"D:\\Program Files\\b c\\a.exe\"  -x \"y z\"", L"D:\\Program Files\\b c\\a.exe", L"-x \"y z\""},
        {L"a -x", L"D:\\Windows\\a.exe", L"-x"},
        {L"A.EXE", L"D:\\Windows\\a.exe", L""},
        {L"Z:\\build\\bin\\a.exe q", L"D:\\Windows\\a.exe", L"q"},
        {L"-x a.exe", L"D:\\Windows\\a.exe", L"-x a.exe"},
        {L"b.exe -x", L"D:\\Windows\\a.exe", L"b.exe -x"},
        {L"", L"D:\\Windows\\a.exe", L""},
    };
    for (auto& c : cases)
        EXPECT_EQ(ce::ArgumentsOnly(c.line, c.module), c.args) << testkit::Utf8(c.line);
}

}  // namespace

TEST(Start, FileInfoOfAPathWithParametersOrOfAShortcut)
{
    ASSERT_TRUE(SHCreateShortcut((LPWSTR)L"\\Temp\\docs.lnk", (LPWSTR)L"\"\\My Documents\""));
    auto icon = [](const wchar_t* path) {
        SHFILEINFOW info = {};
        info.iIcon = -1;
        return SHGetFileInfo(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX) ? info.iIcon : -1;
    };
    int folder = icon(L"\\My Documents");
    int program = icon(L"\\Windows\\ceprobe.exe");
    ASSERT_NE(program, -1);
    ASSERT_NE(folder, program);
    EXPECT_EQ(icon(L"\\Windows\\ceprobe.exe -x \"a b\""), program);
    EXPECT_EQ(icon(L"\\Temp\\docs.lnk"), folder);
    SHFILEINFOW info = {};
    EXPECT_EQ(SHGetFileInfo(L"\\Temp\\missing.txt", 0, &info, sizeof(info), SHGFI_DISPLAYNAME), 0u);
    DeleteFile(L"\\Temp\\docs.lnk");
}
