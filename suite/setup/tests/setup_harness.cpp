// Stands in for the device's package installer: loads \Windows\setup.dll by
// its absolute path and calls one export with a parent window of its own.
//     setup_harness <Install_Init|Install_Exit|Uninstall_Init> [installation folder]
// Ends with 10 + the export's result; a reset the export asks for ends it
// before that, as it ends the installer.
#include <ceplatform.h>

#include "ce/agent.h"

#include <string>

typedef int(WINAPI* InstallInitFn)(HWND, BOOL, BOOL, LPCWSTR);
typedef int(WINAPI* InstallExitFn)(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD);
typedef int(WINAPI* UninstallInitFn)(HWND, LPCWSTR);

const int kResultBase = 10;

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    std::wstring folder = argc > 2 ? argv[2] : L"\\Program Files\\Quillon";
    // The agent answers the library's dialogs and message boxes on this thread.
    ce::agent::Enabled();
    HWND parent = CreateWindowExW(0, L"STATIC", L"Package installer", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    HMODULE setup = LoadLibraryW(L"\\Windows\\setup.dll");
    if (!setup)
        return 3;
    std::wstring name = argv[1];
    int result = -1;
    if (name == L"Install_Init") {
        if (auto fn = (InstallInitFn)GetProcAddress(setup, "Install_Init"))
            result = fn(parent, TRUE, FALSE, folder.c_str());
    } else if (name == L"Install_Exit") {
        if (auto fn = (InstallExitFn)GetProcAddress(setup, "Install_Exit"))
            result = fn(parent, folder.c_str(), 0, 0, 0, 0, 0);
    } else if (name == L"Uninstall_Init") {
        if (auto fn = (UninstallInitFn)GetProcAddress(setup, "Uninstall_Init"))
            result = fn(parent, folder.c_str());
    }
    FreeLibrary(setup);
    DestroyWindow(parent);
    return result < 0 ? 4 : kResultBase + result;
}
