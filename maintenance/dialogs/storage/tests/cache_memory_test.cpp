// The storage cache and Free RAM pages driven as a user would inside a
// device: the cache settings read from and written to the device registry
// (checked with Wine's reg.exe), and a compaction run over applications of
// the device, one of them hung, with the hibernate messages the device
// records in events.log.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "Dlg_CompactMemory.h"
#include "Dlg_StorageCache.h"
#include "ModuleDlgFrame.h"
#include "RegHelper.h"
#include "System.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "ce/registry.h"
#include "testkit/clicks.h"
#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"
#include "testkit/window_helper.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\CacheMemoryTests";

std::map<UINT, std::function<void(HWND)>> g_on;
// Texts of the message boxes shown, in order.
std::vector<std::wstring> g_boxes;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// ------------------------------------------------------------------ registry

// A value of the storage manager as Wine's reg.exe sees it in the device
// key: -1 when it is missing.
long long RegQuery(const wchar_t* key, const wchar_t* name)
{
    std::string out;
    std::wstring cmd = std::wstring(L"reg.exe query \"HKLM\\") + CE_REGISTRY_DEVICE_KEY + L"\\HKEY_LOCAL_MACHINE\\" +
                       key + L"\" /v " + name;
    if (RunProgram(cmd, &out) != 0)
        return -1;
    size_t at = out.find("REG_DWORD");
    if (at == std::string::npos)
        return -1;
    return std::stoll(out.substr(out.find("0x", at)), nullptr, 16);
}

struct CacheValues {
    long long cacheSize, enable, repl, data, flags;
};

const CacheValues kSeeded = {0, 1, 4096, 0, 36};
const CacheValues kEmpty = {-1, -1, -1, -1, -1};

void SetOrDelete(const wchar_t* key, const wchar_t* name, long long v)
{
    if (v < 0)
        RegHelper::DeleteKeyValue(key, name, HKEY_LOCAL_MACHINE);
    else
        ASSERT_TRUE(RegHelper::SetDWORD((DWORD)v, key, name, HKEY_LOCAL_MACHINE));
}

void Seed(const CacheValues& v)
{
    SetOrDelete(SC_KEY_FATFS, L"CacheSize", v.cacheSize);
    SetOrDelete(SC_KEY_FATFS, L"EnableCache", v.enable);
    SetOrDelete(SC_KEY_REPL_FILTER, L"ReplStoreCacheSize", v.repl);
    SetOrDelete(SC_KEY_FLASH_FATFS, L"DataCacheSize", v.data);
    SetOrDelete(SC_KEY_FLASH_FATFS, L"Flags", v.flags);
}

CacheValues Stored()
{
    return {RegQuery(SC_KEY_FATFS, L"CacheSize"), RegQuery(SC_KEY_FATFS, L"EnableCache"),
            RegQuery(SC_KEY_REPL_FILTER, L"ReplStoreCacheSize"), RegQuery(SC_KEY_FLASH_FATFS, L"DataCacheSize"),
            RegQuery(SC_KEY_FLASH_FATFS, L"Flags")};
}

std::string Text(const CacheValues& v)
{
    return "CacheSize=" + std::to_string(v.cacheSize) + " EnableCache=" + std::to_string(v.enable) +
           " ReplStoreCacheSize=" + std::to_string(v.repl) + " DataCacheSize=" + std::to_string(v.data) +
           " Flags=" + std::to_string(v.flags);
}

// ------------------------------------------------------------------ the page

// What the page shows: the three size fields, "Enable", and OK.
struct CacheScreen {
    std::wstring cacheSize, repl, data;
    bool enable = false, okEnabled = false;
    bool cacheSizeEnabled = false, replEnabled = false, dataEnabled = false, enableEnabled = false;
};

CacheScreen ReadScreen(HWND h)
{
    CacheScreen s;
    auto text = [h](int id) { return ce::agent::ReadControl(h, id).text; };
    auto on = [h](int id) { return IsWindowEnabled(GetDlgItem(h, id)) != FALSE; };
    s.cacheSize = text(IDC_SC_CACHE_SIZE);
    s.repl = text(IDC_SC_REPL_CACHE);
    s.data = text(IDC_SC_DATA_CACHE);
    s.enable = IsDlgButtonChecked(h, IDC_SC_ENABLE) == BST_CHECKED;
    s.okEnabled = on(IDC_SC_OK);
    s.cacheSizeEnabled = on(IDC_SC_CACHE_SIZE);
    s.replEnabled = on(IDC_SC_REPL_CACHE);
    s.dataEnabled = on(IDC_SC_DATA_CACHE);
    s.enableEnabled = on(IDC_SC_ENABLE);
    return s;
}

// Typing into a size field: the field's edit control changes, and the page
// hears of it as it does of a user's keys.
void Type(HWND h, int id, const wchar_t* text)
{
    HWND edit = FindWindowExW(GetDlgItem(h, id), nullptr, L"Edit", nullptr);
    ASSERT_NE(nullptr, edit);
    SetWindowTextW(edit, text);
    // Wine's combo box may swallow the edit's first change after a selection.
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), (LPARAM)GetDlgItem(h, id));
}

// A tap on "Enable": the box toggles and the page hears of it at once.
void TapEnable(HWND h) { Click(h, IDC_SC_ENABLE); }

// A list entry picked by its text.
void Pick(HWND h, int id, const wchar_t* entry)
{
    int index = (int)SendDlgItemMessageW(h, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry);
    ASSERT_GE(index, 0) << Narrow(entry);
    ce::agent::SelectCombo(h, id, index);
}

struct CacheRun {
    CacheScreen opened, before;
    INT_PTR result = 0;
};

// Opens the page, records what it shows, applies the user's input, waits for
// the validation, records again, then taps OK when it is enabled (else Cancel).
CacheRun RunCachePage(CDlg_StorageCache& dlg, const std::function<void(HWND)>& input, bool cancel = false,
                      const wchar_t* shot = nullptr)
{
    CacheRun run;
    g_on[IDD_STORAGE_CACHE] = [&](HWND h) {
        When(
            h, [] { return true; },
            [&, h] {
                run.opened = ReadScreen(h);
                if (input)
                    input(h);
                When(
                    h, [&dlg] { return dlg.m_nTimer == 0; },
                    [&, h] {
                        run.before = ReadScreen(h);
                        if (shot) {
                            RedrawWindow(h, nullptr, nullptr,
                                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                            EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(shot)));
                        }
                        PostClick(h, run.before.okEnabled && !cancel ? IDC_SC_OK : IDC_HDR_CANCEL);
                    });
            });
    };
    run.result = dlg.DoModal();
    return run;
}

class CacheMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        RegHelper::SetSettingsRoot(kSettingsRoot);
        RegHelper::SetProfileName(L"Default");
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        AppLogStart((Env(L"CE_DEVICE_DIR") + L"cache_memory_test.log").c_str());
        ce::agent::SetDialogListener([](HWND h, UINT id) {
            if (id == IDD_MSGBOX_NOTICE || id == IDD_MSGBOX_DONTSHOW) {
                g_boxes.push_back(ce::agent::ReadControl(h, IDC_MSG_TEXT).text);
                PostClick(h, GetDlgItem(h, IDC_MSG_YES) ? IDC_MSG_YES : IDC_MSG_CLOSE);
                return;
            }
            auto it = g_on.find(id);
            if (it != g_on.end())
                it->second(h);
        });
    }
    static void TearDownTestSuite()
    {
        ce::agent::SetDialogListener(nullptr);
        RegHelper::DeleteKey(kSettingsRoot, HKEY_LOCAL_MACHINE);
        Seed(kSeeded);
        AppLogStop();
    }
    void SetUp() override
    {
        g_on.clear();
        g_boxes.clear();
    }
};

// ------------------------------------------------------------------ storage cache

TEST_F(CacheMemory, CacheSettingsAreShownValidatedAndOnlyChangesWritten)
{
    const std::wstring kAuto = L"Automatic";
    struct Case {
        const char* name;
        CacheValues seed;
        std::function<void(HWND)> input;
        // What the page shows when it opens (three fields, "Enable").
        const wchar_t *openCache, *openRepl, *openData;
        bool openEnable;
        // OK enabled after the input; then the values stored and "changed".
        bool okEnabled;
        CacheValues after;
        bool changed;
    } const cases[] = {
        {"seeded, nothing changed", kSeeded, nullptr, L"Automatic", L"4096K", L"Automatic", true, true, kSeeded, false},
        {"empty, nothing changed", kEmpty, nullptr, L"Automatic", L"Automatic", L"Automatic", false, true, kEmpty,
         false},
        // "Disabled" on an empty key: every value equals what was read as 0.
        {"empty, Disabled", kEmpty, [](HWND h) { ce::agent::SelectCombo(h, IDC_SC_PRESET, eCachePreset_Disabled); },
         L"Automatic", L"Automatic", L"Automatic", false, true, kEmpty, false},
        {"seeded, 4 MB preset",
         kSeeded,
         [](HWND h) { ce::agent::SelectCombo(h, IDC_SC_PRESET, eCachePreset_4MB); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {4096, 1, 4096, 4096, 40},
         true},
        {"empty, 4 MB preset",
         kEmpty,
         [](HWND h) { ce::agent::SelectCombo(h, IDC_SC_PRESET, eCachePreset_4MB); },
         L"Automatic",
         L"Automatic",
         L"Automatic",
         false,
         true,
         {4096, 1, 4096, 4096, 40},
         true},
        {"seeded, Default",
         kSeeded,
         [](HWND h) { ce::agent::SelectCombo(h, IDC_SC_PRESET, eCachePreset_Default); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 1, 0, 0, 36},
         true},
        {"typed 16", kSeeded, [](HWND h) { Type(h, IDC_SC_REPL_CACHE, L"16"); }, L"Automatic", L"4096K", L"Automatic",
         true, false, kSeeded, false},
        {"typed 17",
         kSeeded,
         [](HWND h) { Type(h, IDC_SC_REPL_CACHE, L"17"); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 1, 17, 0, 36},
         true},
        {"typed 32768K",
         kSeeded,
         [](HWND h) { Type(h, IDC_SC_DATA_CACHE, L"32768K"); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 1, 4096, 32768, 40},
         true},
        {"typed 32769", kSeeded, [](HWND h) { Type(h, IDC_SC_CACHE_SIZE, L"32769"); }, L"Automatic", L"4096K",
         L"Automatic", true, false, kSeeded, false},
        {"typed 300 with a letter", kSeeded, [](HWND h) { Type(h, IDC_SC_CACHE_SIZE, L"300x"); }, L"Automatic",
         L"4096K", L"Automatic", true, false, kSeeded, false},
        {"typed 300",
         kSeeded,
         [](HWND h) { Type(h, IDC_SC_CACHE_SIZE, L"300"); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {300, 1, 4096, 0, 36},
         true},
        {"2048K from the list",
         kSeeded,
         [](HWND h) { Pick(h, IDC_SC_DATA_CACHE, L"2048K"); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 1, 4096, 2048, 40},
         true},
        // A stored 20 is shown as 20, not as the entry 2048K, and stays.
        {"stored 20 left alone",
         {20, 1, 4096, 0, 36},
         nullptr,
         L"20",
         L"4096K",
         L"Automatic",
         true,
         true,
         {20, 1, 4096, 0, 36},
         false},
        {"Automatic where a size was stored",
         kSeeded,
         [](HWND h) { Pick(h, IDC_SC_REPL_CACHE, L"Automatic"); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 1, 0, 0, 36},
         true},
        {"Enable cleared",
         kSeeded,
         [](HWND h) { TapEnable(h); },
         L"Automatic",
         L"4096K",
         L"Automatic",
         true,
         true,
         {0, 0, 4096, 0, 36},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(c.seed);
        g_boxes.clear();
        CDlg_StorageCache dlg;
        CacheRun run = RunCachePage(dlg, c.input);
        EXPECT_EQ(c.openCache, run.opened.cacheSize);
        EXPECT_EQ(c.openRepl, run.opened.repl);
        EXPECT_EQ(c.openData, run.opened.data);
        EXPECT_EQ(c.openEnable, run.opened.enable);
        EXPECT_TRUE(run.opened.okEnabled);
        EXPECT_EQ(c.okEnabled, run.before.okEnabled);
        EXPECT_EQ(c.okEnabled ? IDOK : IDCANCEL, run.result);
        EXPECT_EQ(c.changed, dlg.m_bChanged != FALSE);
        CacheValues stored = Stored();
        EXPECT_EQ(Text(c.after), Text(stored));
        EXPECT_TRUE(g_boxes.empty()) << Narrow(g_boxes.empty() ? L"" : g_boxes[0]);
    }
}

TEST_F(CacheMemory, PresetsLockTheFieldsAndManualFollowsEnable)
{
    Seed(kSeeded);
    CDlg_StorageCache dlg;
    CacheRun run = RunCachePage(
        dlg, [](HWND h) { ce::agent::SelectCombo(h, IDC_SC_PRESET, eCachePreset_4MB); }, true,
        L"storage_cache_240x320.png");
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ(L"4096K", run.before.cacheSize);
    EXPECT_EQ(L"4096K", run.before.repl);
    EXPECT_EQ(L"4096K", run.before.data);
    EXPECT_TRUE(run.before.enable);
    EXPECT_FALSE(run.before.cacheSizeEnabled || run.before.replEnabled || run.before.dataEnabled ||
                 run.before.enableEnabled)
        << "a preset decides every field";
    EXPECT_EQ(Text(kSeeded), Text(Stored())) << "Cancel writes nothing";
    EXPECT_FALSE(dlg.m_bChanged);

    // "Manual" with "Enable" cleared: only the file system cache is locked.
    CDlg_StorageCache manual;
    run = RunCachePage(
        manual, [](HWND h) { TapEnable(h); }, true);
    EXPECT_TRUE(run.opened.cacheSizeEnabled);
    EXPECT_FALSE(run.before.cacheSizeEnabled);
    EXPECT_TRUE(run.before.replEnabled && run.before.dataEnabled && run.before.enableEnabled);
}

// A value that cannot be written is reported, and only what was written
// counts as a change.
TEST_F(CacheMemory, AFailedWriteIsReportedAndNotCountedAsChanged)
{
    Seed(kSeeded);
    // A volatile parent key takes no lasting child: the replication filter's
    // key cannot be created under it.
    RegHelper::DeleteKey(L"System\\StorageManager\\Filters", HKEY_LOCAL_MACHINE);
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\StorageManager\\Filters", 0, nullptr,
                                             REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    RegCloseKey(hKey);

    struct Case {
        const char* name;
        std::function<void(HWND)> input;
        bool changed;
        long long cacheSize;
    } const cases[] = {
        {"only the failing value", [](HWND h) { Type(h, IDC_SC_REPL_CACHE, L"512"); }, false, 0},
        {"the failing value and another",
         [](HWND h) {
             Type(h, IDC_SC_REPL_CACHE, L"512");
             Type(h, IDC_SC_CACHE_SIZE, L"1024K");
         },
         true, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed({0, 1, -1, 0, 36});
        g_boxes.clear();
        CDlg_StorageCache dlg;
        CacheRun run = RunCachePage(dlg, c.input);
        EXPECT_EQ(IDOK, run.result);
        EXPECT_EQ(c.changed, dlg.m_bChanged != FALSE);
        ASSERT_EQ(1, (int)dlg.m_arrFailedWrites.GetSize());
        EXPECT_EQ(L"ReplStoreCacheSize", std::wstring((LPCWSTR)dlg.m_arrFailedWrites[0]));
        ASSERT_EQ(1u, g_boxes.size()) << "the user is told";
        EXPECT_NE(std::wstring::npos, g_boxes[0].find(L"\"ReplStoreCacheSize\"")) << Narrow(g_boxes[0]);
        EXPECT_EQ(-1, RegQuery(SC_KEY_REPL_FILTER, L"ReplStoreCacheSize"));
        EXPECT_EQ(c.cacheSize, RegQuery(SC_KEY_FATFS, L"CacheSize"));
    }
    RegHelper::DeleteKey(L"System\\StorageManager\\Filters", HKEY_LOCAL_MACHINE);
}

TEST_F(CacheMemory, SizeTextsFollowTheRule)
{
    struct Case {
        const wchar_t* text;
        BOOL valid;
        DWORD size;
    } const cases[] = {
        {L"Automatic", TRUE, 0},
        {L"16", FALSE, 16},
        {L"17", TRUE, 17},
        {L"17K", TRUE, 17},
        {L"32768", TRUE, 32768},
        {L"32769", FALSE, 32769},
        {L"2048K", TRUE, 2048},
        {L"2048KK", FALSE, 2048},
        {L"", FALSE, 0},
        {L"K", FALSE, 0},
        {L" 300", FALSE, 0},
        {L"-300", FALSE, 0},
        {L"99999999999", FALSE, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.valid, CDlg_StorageCache::IsValidSizeText(c.text)) << Narrow(c.text);
        EXPECT_EQ(c.size, CDlg_StorageCache::SizeOfText(c.text)) << Narrow(c.text);
    }
}

// ------------------------------------------------------------------ Free RAM

// A window of the test's own on a thread of its own: it answers the
// hibernate message by giving memory back (or taking more): the device's
// free figure changes by the delta.
class GiverWindow {
public:
    explicit GiverWindow(const wchar_t* title) : m_title(title)
    {
        m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this] { Run(); });
        WaitForSingleObject(m_ready, kDeadlineMs);
    }
    ~GiverWindow()
    {
        if (m_hwnd)
            PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
        m_thread.join();
        CloseHandle(m_ready);
    }

    static void SetFreeMemory(long long bytes)
    {
        s_availPhys = bytes;
        WriteDeviceProfile(ScreenProfile(240, 320) + "\r\n[memory]\r\nAvailPhys=" + std::to_string(bytes) + "\r\n");
    }
    static long long s_availPhys;
    static long long s_delta;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_HIBERNATE) {
            SetFreeMemory(s_availPhys + s_delta);
            return 0;
        }
        if (m == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(h, m, w, l);
    }
    void Run()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CacheMemoryGiver";
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, wc.lpszClassName, m_title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 80, 60, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        SetEvent(m_ready);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }

    const wchar_t* m_title;
    HANDLE m_ready = nullptr;
    HWND m_hwnd = nullptr;
    std::thread m_thread;
};

long long GiverWindow::s_availPhys = 0;
long long GiverWindow::s_delta = 0;

const wchar_t kHungTitle[] = L"Compact hung";
const wchar_t kOutsiderTitle[] = L"Compact outsider";
const wchar_t kChildSwitch[] = L"CACHE_MEMORY_CHILD";

// Started with the switch, this program is another application: "hung" has
// one window and then never takes a message again; "outsider" has one that
// closes when asked. Other processes, because asking a window of one's own
// process for its title waits on its thread.
const bool g_bChild = [] {
    wchar_t v[16] = L"";
    if (!GetEnvironmentVariableW(kChildSwitch, v, 16))
        return false;
    bool hung = wcscmp(v, L"hung") == 0;
    HWND h = CreateWindowExW(0, L"Static", hung ? kHungTitle : kOutsiderTitle, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 80, 60,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    MSG msg;
    if (hung) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(INFINITE);
    }
    while (IsWindow(h) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_CLOSE)
            break;
        DispatchMessageW(&msg);
    }
    ExitProcess(0);
    return true;
}();

// Starts this program as a child from a path, with the child switch.
PROCESS_INFORMATION StartChild(const std::wstring& exe, const wchar_t* mode, const wchar_t* title)
{
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si = {sizeof si};
    SetEnvironmentVariableW(kChildSwitch, mode);
    CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(kChildSwitch, nullptr);
    PumpUntil([title] { return FindWindowW(nullptr, title) != nullptr; });
    return pi;
}

// A hung application of the device: a copy of this program in the device's
// own folders.
struct HungApp {
    PROCESS_INFORMATION pi = {};
    HungApp()
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        CreateDirectoryW(L"\\Temp", nullptr);
        CopyFileW(self, L"\\Temp\\hungapp.exe", FALSE);
        pi = StartChild(L"D:\\Temp\\hungapp.exe", L"hung", kHungTitle);
    }
    ~HungApp()
    {
        if (!pi.hProcess)
            return;
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, kDeadlineMs);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        DeleteFileW(L"\\Temp\\hungapp.exe");
    }
};

// A program outside the device's folders (this test program itself, which
// runs from the test folder) with a window in the same window list.
struct Outsider {
    PROCESS_INFORMATION pi = {};
    Outsider()
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        pi = StartChild(self, L"outsider", kOutsiderTitle);
    }
    ~Outsider()
    {
        PostMessageW(FindWindowW(nullptr, kOutsiderTitle), WM_CLOSE, 0, 0);
        WaitForSingleObject(pi.hProcess, kDeadlineMs);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

// Runs the page: Free RAM as soon as it shows, the statistics box read and
// closed, then Next (or the given end button).
struct FreeRamRun {
    INT_PTR result = 0;
    bool nextEnabledBefore = true, nextEnabledAfter = false;
    std::wstring shot;
};

void RunFreeRam(CDlg_CompactMemory& dlg, FreeRamRun& run, int endButton = IDC_HDR_NEXT)
{
    g_on[IDD_COMPACT_MEMORY] = [&, endButton](HWND h) {
        When(
            h, [] { return true; },
            [&, h, endButton] {
                run.nextEnabledBefore = IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT)) != FALSE;
                if (!run.shot.empty()) {
                    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    EXPECT_TRUE(ce::agent::CaptureWindow(h, Artifact(run.shot)));
                }
                size_t boxes = g_boxes.size();
                PostClick(h, IDC_CM_FREE_RAM);
                When(
                    h, [boxes] { return g_boxes.size() > boxes; },
                    [&, h, endButton] {
                        run.nextEnabledAfter = IsWindowEnabled(GetDlgItem(h, IDC_HDR_NEXT)) != FALSE;
                        PostClick(h, endButton);
                    });
            });
    };
    run.result = dlg.DoModal();
}

int CountEvents(const std::string& line)
{
    std::vector<std::string> ev = DeviceEvents();
    return (int)std::count(ev.begin(), ev.end(), line);
}

TEST_F(CacheMemory, FreeRamHibernatesEachDeviceWindowOnceAndMeasuresTheMemory)
{
    GiverWindow::SetFreeMemory(20ll * 1024 * 1024);
    GiverWindow::s_delta = 65536;
    WindowHelper one = StartWindowHelper(L"Compact one");
    WindowHelper two = StartWindowHelper(L"Compact two");
    ASSERT_NE(nullptr, one.window);
    ASSERT_NE(nullptr, two.window);
    GiverWindow giver(L"Compact giver");
    HungApp hung;
    ASSERT_NE(nullptr, FindWindowW(nullptr, kHungTitle));
    Outsider outsider;
    ASSERT_NE(nullptr, FindWindowW(nullptr, kOutsiderTitle));

    CDlg_CompactMemory dlg;
    FreeRamRun run;
    run.shot = L"free_ram_240x320.png";
    RunFreeRam(dlg, run);
    EXPECT_EQ(MODULE_END_NEXT, run.result);
    EXPECT_FALSE(run.nextEnabledBefore) << "no report before a run";
    EXPECT_TRUE(run.nextEnabledAfter);

    // Each window once, the hung one included, and the run went on past it.
    for (const char* title : {"Compact one", "Compact two", "Compact giver", "Compact hung"})
        EXPECT_EQ(1, CountEvents(std::string("hibernate\t") + title)) << title;
    EXPECT_EQ(0, CountEvents("hibernate\tCompact outsider")) << "not a program of the device";
    EXPECT_GE(dlg.m_dwApps, 4u);
    EXPECT_GE(dlg.m_dwProcesses, 4u) << "this test, the two helpers and the hung one";
    char heap[64];
    snprintf(heap, sizeof heap, "heap compaction\tcewindowhelper.exe\t0x%08x",
             0xCE000000u | (unsigned)one.pi.dwProcessId);
    EXPECT_EQ(1, CountEvents(heap));
    EXPECT_EQ(20ull * 1024 * 1024, dlg.m_qwFreeBefore);
    EXPECT_EQ(20ull * 1024 * 1024 + 65536, dlg.m_qwFreeAfter);
    EXPECT_EQ(65536ull, dlg.m_qwReclaimed);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_NE(std::wstring::npos,
              g_boxes[0].find(L"Invoked hibernate on " + std::to_wstring(dlg.m_dwApps) + L" applications."))
        << Narrow(g_boxes[0]);
    EXPECT_NE(std::wstring::npos, g_boxes[0].find(L"is 65536 bytes.")) << Narrow(g_boxes[0]);

    // Shown again, as after Back from the report: Next waits for a new run,
    // and memory that shrank reclaims nothing.
    GiverWindow::SetFreeMemory(10ll * 1024 * 1024);
    GiverWindow::s_delta = -4096;
    FreeRamRun again;
    RunFreeRam(dlg, again, IDC_HDR_BACK);
    EXPECT_EQ(MODULE_END_BACK, again.result);
    EXPECT_FALSE(again.nextEnabledBefore);
    EXPECT_EQ(2, CountEvents("hibernate\tCompact hung"));
    EXPECT_EQ(10ull * 1024 * 1024 - 4096, dlg.m_qwFreeAfter);
    EXPECT_EQ(0ull, dlg.m_qwReclaimed);
    ASSERT_EQ(2u, g_boxes.size());
    EXPECT_NE(std::wstring::npos, g_boxes[1].find(L"is 0 bytes.")) << Narrow(g_boxes[1]);

    StopWindowHelper(one);
    StopWindowHelper(two);
    WriteDeviceProfile(ScreenProfile(240, 320));
}

}  // namespace
