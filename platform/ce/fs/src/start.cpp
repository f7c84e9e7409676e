// Program start on the device: device paths, file and parameters kept apart
// (never a command interpreter), shortcuts resolved, and a command line that
// holds the arguments only.
#define CE_FS_NO_REDIRECT
#include "ce/device.h"
#include "ce/fs.h"

using namespace ce;

namespace {

bool EndsWithNoCase(const std::wstring& s, const wchar_t* tail)
{
    size_t n = wcslen(tail);
    return s.size() >= n && CompareStringOrdinal(s.c_str() + s.size() - n, (int)n, tail, (int)n, TRUE) == CSTR_EQUAL;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), (int)a.size(), b.c_str(), (int)b.size(), TRUE) == CSTR_EQUAL;
}

std::wstring LastComponent(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

HINSTANCE ShellError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return (HINSTANCE)SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
        return (HINSTANCE)SE_ERR_PNF;
    case ERROR_ACCESS_DENIED:
        return (HINSTANCE)SE_ERR_ACCESSDENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
        return (HINSTANCE)SE_ERR_OOM;
    case ERROR_BAD_FORMAT:
        return (HINSTANCE)ERROR_BAD_FORMAT;
    default:
        return (HINSTANCE)SE_ERR_NOASSOC;
    }
}

// Starts a program with its arguments; the child sees the arguments only.
BOOL StartProgram(const std::wstring& program, const std::wstring& arguments, HANDLE* process)
{
    std::wstring args = arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!ce_CreateProcessW(program.c_str(), args.empty() ? nullptr : &args[0], nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &si, &pi))
        return FALSE;
    CloseHandle(pi.hThread);
    if (process)
        *process = pi.hProcess;
    else
        CloseHandle(pi.hProcess);
    return TRUE;
}

}  // namespace

namespace ce {

void SplitCommandLine(const std::wstring& commandLine, std::wstring& program, std::wstring& arguments)
{
    size_t pos = commandLine.find_first_not_of(L" \t");
    program.clear();
    arguments.clear();
    if (pos == std::wstring::npos)
        return;
    size_t end;
    if (commandLine[pos] == L'"') {
        size_t close = commandLine.find(L'"', pos + 1);
        program = commandLine.substr(pos + 1, close == std::wstring::npos ? std::wstring::npos : close - pos - 1);
        end = close == std::wstring::npos ? commandLine.size() : close + 1;
    } else {
        end = commandLine.find_first_of(L" \t", pos);
        if (end == std::wstring::npos)
            end = commandLine.size();
        program = commandLine.substr(pos, end - pos);
    }
    size_t rest = commandLine.find_first_not_of(L" \t", end);
    if (rest != std::wstring::npos)
        arguments = commandLine.substr(rest);
}

std::wstring ArgumentsOnly(const std::wstring& commandLine, const std::wstring& modulePath)
{
    std::wstring first, rest;
    SplitCommandLine(commandLine, first, rest);
    std::wstring token = LastComponent(first);
    std::wstring module = LastComponent(modulePath);
    std::wstring stem = EndsWithNoCase(module, L".exe") ? module.substr(0, module.size() - 4) : module;
    if (!token.empty() && (EqualNoCase(token, module) || EqualNoCase(token, stem)))
        return rest;
    return commandLine;
}

}  // namespace ce

extern "C" {

LPWSTR WINAPI ce_GetCommandLineW(void)
{
    // Computed once: callers keep the pointer, as they do with the real one.
    static std::wstring line = [] {
        wchar_t module[32768];
        DWORD n = GetModuleFileNameW(nullptr, module, ARRAYSIZE(module));
        return ArgumentsOnly(GetCommandLineW(), std::wstring(module, n < ARRAYSIZE(module) ? n : 0));
    }();
    return &line[0];
}

BOOL WINAPI ce_CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                              LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                              LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                              LPPROCESS_INFORMATION processInfo)
{
    std::wstring cmd = commandLine ? commandLine : L"";
    std::wstring app;
    if (application && *application) {
        app = application;
        // The device has no current folder: a bare program name is one of \Windows.
        if (app.find_first_of(L"\\/:") == std::wstring::npos)
            app = L"\\Windows\\" + app;
        app = ToHostPath(app);
        // The device passes the arguments only; the program path goes first so
        // that the child's run-time library skips it and not the first argument.
        if (ArgumentsOnly(cmd, app) == cmd || cmd.empty())
            cmd = Quoted(app) + (cmd.empty() ? L"" : L" " + cmd);
    } else {
        std::wstring program, args;
        SplitCommandLine(cmd, program, args);
        if (program.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        app = ToHostPath(program);
        cmd = Quoted(app) + (args.empty() ? L"" : L" " + args);
    }
    // Children start with the device root as their current drive.
    std::wstring dir = currentDirectory ? ToHostPath(currentDirectory) : std::wstring();
    if (dir.empty() && !RootDrive().empty())
        dir = RootDrive() + L"\\";
    return CreateProcessW(app.c_str(), &cmd[0], processAttributes, threadAttributes, inheritHandles, flags, environment,
                          dir.empty() ? nullptr : dir.c_str(), startupInfo, processInfo);
}

BOOL WINAPI ce_ShellExecuteExW(SHELLEXECUTEINFOW* info)
{
    if (!info || info->cbSize < sizeof(SHELLEXECUTEINFOW) || !info->lpFile || !*info->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hProcess = nullptr;
    std::wstring verb = info->lpVerb ? info->lpVerb : L"open";
    std::wstring file = info->lpFile;
    // The device takes a file name in double quotes as the name itself.
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
        file = file.substr(1, file.size() - 2);
    std::wstring params = info->lpParameters ? info->lpParameters : L"";
    HANDLE* process = (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? &info->hProcess : nullptr;

    if (EndsWithNoCase(file, L".lnk")) {
        wchar_t target[MAX_PATH];
        if (!SHGetShortcutTarget(file.c_str(), target, MAX_PATH)) {
            info->hInstApp = ShellError(GetLastError());
            return FALSE;
        }
        std::wstring linkArgs;
        SplitCommandLine(target, file, linkArgs);
        if (!linkArgs.empty())
            params = params.empty() ? linkArgs : linkArgs + L" " + params;
    }

    // The connection error report of the Connection Manager: recorded, not shown.
    if (EqualNoCase(file, L":MSREMNET")) {
        ce::RecordEvent(L"connection error", params);
        info->hInstApp = (HINSTANCE)33;
        return TRUE;
    }

    BOOL ok;
    DWORD attrs = GetFileAttributesW(ToHostPath(file).c_str());
    const bool folder = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
    const bool isProgram = EndsWithNoCase(file, L".exe") || file.find(L'.') == std::wstring::npos;
    if (folder || (EqualNoCase(verb, L"explore") && !isProgram)) {
        // Folders open in the device's file explorer.
        ok = StartProgram(L"\\Windows\\fexplore.exe", Quoted(file), process);
    } else if ((EqualNoCase(verb, L"open") || EqualNoCase(verb, L"explore")) && isProgram) {
        // "explore" with a program (the explorer itself, given the folder as
        // its parameters) starts that program.
        std::wstring program = file;
        if (!EndsWithNoCase(program, L".exe"))
            program += L".exe";
        // A bare program name is the device's own, from \Windows.
        if (program.find(L'\\') == std::wstring::npos)
            program = L"\\Windows\\" + program;
        ok = StartProgram(program, params, process);
    } else if (EqualNoCase(verb, L"open")) {
        // Documents go to their registered program, still with file and
        // parameters apart.
        SHELLEXECUTEINFOW copy = *info;
        std::wstring host = ToHostPath(file);
        copy.lpFile = host.c_str();
        copy.lpParameters = params.empty() ? nullptr : params.c_str();
        ok = ShellExecuteExW(&copy);
        info->hInstApp = copy.hInstApp;
        info->hProcess = copy.hProcess;
        return ok;
    } else {
        SetLastError(ERROR_NO_ASSOCIATION);
        ok = FALSE;
    }
    info->hInstApp = ok ? (HINSTANCE)33 : ShellError(GetLastError());
    return ok;
}

}  // extern "C"

DWORD_PTR WINAPI ce_SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags)
{
    if (!path || (flags & SHGFI_PIDL))
        return SHGetFileInfoW(path, attributes, info, size, flags);
    std::wstring file = path;
    // The device takes "<path> <parameters>" too: only the path names the file.
    if (!(flags & SHGFI_USEFILEATTRIBUTES) && GetFileAttributesW(ToHostPath(file).c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::wstring args;
        SplitCommandLine(path, file, args);
    }
    // A device shortcut shows its target's icon.
    wchar_t target[MAX_PATH];
    if ((flags & (SHGFI_ICON | SHGFI_SYSICONINDEX)) && EndsWithNoCase(file, L".lnk") &&
        SHGetShortcutTarget(file.c_str(), target, MAX_PATH)) {
        std::wstring args;
        SplitCommandLine(target, file, args);
    }
    return SHGetFileInfoW(ToHostPath(file).c_str(), attributes, info, size, flags);
}
