// A device program for tests: reports what it sees and makes device calls.
//   report <file>                      module path, command line, current folder
//   write <file> <text>                writes the text (UTF-8) and nothing else
//   copy <from> <to>                   copies a file
//   reboot ioctl|exitwindows|power     asks for a restart, then marks \Temp\after.txt
//   poweroff exitwindows|power         powers off, then marks \Temp\after.txt
// Installed under another name (fexplore.exe, ...) it records its command line
// in \Temp\<name>.txt, as the device's stand-ins do.
#include "ceplatform.h"

#include <string>

namespace {

bool WriteText(const std::wstring& path, const std::wstring& text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], len, nullptr, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(f, utf8.data(), (DWORD)utf8.size(), &written, nullptr) && FlushFileBuffers(f);
    CloseHandle(f);
    return ok && written == utf8.size();
}

std::wstring Next(std::wstring& rest)
{
    std::wstring word, tail;
    ce::SplitCommandLine(rest, word, tail);
    rest = tail;
    return word;
}

}  // namespace

int main()
{
    std::wstring args = GetCommandLineW();
    wchar_t module[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring name = module;
    name = name.substr(name.find_last_of(L'\\') + 1);
    if (_wcsicmp(name.c_str(), L"ceprobe.exe") != 0)
        return WriteText(L"\\Temp\\" + name.substr(0, name.size() - 4) + L".txt", args) ? 0 : 2;
    std::wstring command = Next(args);
    if (command == L"report") {
        std::wstring file = Next(args);
        // A test that inspects the running process holds it with this event.
        HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, L"CeProbeGo");
        if (go) {
            WaitForSingleObject(go, 300000);
            CloseHandle(go);
        }
        wchar_t module[MAX_PATH] = L"", cwd[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        GetCurrentDirectoryW(MAX_PATH, cwd);
        std::wstring text =
            std::wstring(L"module=") + module + L"\ncmdline=" + GetCommandLineW() + L"\ncwd=" + cwd + L"\n";
        return WriteText(file, text) ? 0 : 2;
    }
    if (command == L"write") {
        std::wstring file = Next(args);
        // One quoted text is written without its quotes.
        if (args.size() >= 2 && args.front() == L'"' && args.back() == L'"' && args.find(L'"', 1) == args.size() - 1)
            args = args.substr(1, args.size() - 2);
        return WriteText(file, args) ? 0 : 2;
    }
    if (command == L"copy") {
        std::wstring from = Next(args);
        std::wstring to = Next(args);
        return CopyFileW(from.c_str(), to.c_str(), FALSE) ? 0 : 2;
    }
    if (command == L"reboot" || command == L"poweroff") {
        std::wstring how = Next(args);
        bool reboot = command == L"reboot";
        if (how == L"ioctl")
            KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
        else if (how == L"exitwindows")
            ExitWindowsEx(reboot ? EWX_REBOOT : EWX_POWEROFF, 0);
        else if (how == L"power")
            SetSystemPowerState(nullptr, reboot ? POWER_STATE_RESET : POWER_STATE_OFF, POWER_FORCE);
        else
            return 3;
        return WriteText(L"\\Temp\\after.txt", L"after") ? 0 : 2;
    }
    return 1;
}
