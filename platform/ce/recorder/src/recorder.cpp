// Stand-in for an outside program of the device. Whatever name it was
// installed under, it appends "program started\t<name>\t<arguments>" to the
// device's event log. The profile's [stubs] section may give that name a
// window: "<name>=<class>|<title>|<milliseconds>|<exit code>", all optional;
// the window stays until it is closed, or for the milliseconds when given.
// Outside a device (no CE_DEVICE_DIR) it stands in for a desktop program: it
// appends its module path, current folder and argument vector, tab-separated,
// as one line to the file RECORDER_LOG names.
#include "ceplatform.h"

#include <shellapi.h>

#include <string>

namespace {

const UINT_PTR kStayTimer = 1;

struct StubWindow {
    std::wstring className;
    std::wstring title;
    UINT stayMs = 0;
    int exitCode = 0;
};

StubWindow ParseStub(const std::wstring& text)
{
    StubWindow stub;
    std::wstring fields[4];
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        size_t bar = text.find(L'|', start);
        fields[i] = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
    stub.className = fields[0];
    stub.title = fields[1];
    stub.stayMs = (UINT)_wtoi(fields[2].c_str());
    stub.exitCode = _wtoi(fields[3].c_str());
    return stub;
}

LRESULT CALLBACK StubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_TIMER:
        if (wParam == kStayTimer)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ShowStubWindow(HINSTANCE instance, const StubWindow& stub)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = StubProc;
    wc.hInstance = instance;
    wc.lpszClassName = stub.className.c_str();
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, stub.className.c_str(), stub.title.c_str(), WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd)
        return;
    if (stub.stayMs)
        SetTimer(hwnd, kStayTimer, stub.stayMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string Utf8(const std::wstring& text)
{
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], len, nullptr, nullptr);
    return utf8;
}

// The desktop has no event log: the line goes to the test's own file.
int RecordDesktopStart(const std::wstring& module)
{
    wchar_t logPath[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(L"RECORDER_LOG", logPath, MAX_PATH);
    // Nowhere to record: it ends as it did before it had a desktop role.
    if (n == 0 || n >= MAX_PATH)
        return 0;
    wchar_t folder[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring line = module + L"\t" + folder;
    int argc = 0;
    // The real command line: the desktop hands over the program's path too.
#pragma push_macro("GetCommandLineW")
#undef GetCommandLineW
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
#pragma pop_macro("GetCommandLineW")
    for (int i = 0; argv && i < argc; ++i)
        line += std::wstring(L"\t") + argv[i];
    LocalFree(argv);
    std::string bytes = Utf8(line + L"\n");
    HANDLE f = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    BOOL ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(f);
    return ok ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    wchar_t module[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring name = module;
    if (ce::DeviceDir().empty())
        return RecordDesktopStart(name);
    name = name.substr(name.find_last_of(L'\\') + 1);
    // The device hands a program its arguments only.
    ce::RecordEvent(L"program started", name + L"\t" + GetCommandLineW());
    StubWindow stub = ParseStub(ce::ProfileString(L"stubs", name.c_str(), L""));
    if (!stub.className.empty())
        ShowStubWindow(instance, stub);
    return stub.exitCode;
}
