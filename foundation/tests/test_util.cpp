#include <windows.h>

#include "test_util.h"

namespace testutil {

// A fresh, empty folder under the temporary folder, unique to this process.
std::wstring ScratchFolder(const wchar_t* name)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"fnd_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((dir + L"\\" + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    return dir;
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        bytes.append(buf, n);
    CloseHandle(h);
    return bytes;
}

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

std::wstring HostPath(const std::wstring& unixPath)
{
    std::wstring p = unixPath;
    for (auto& ch : p)
        if (ch == L'/')
            ch = L'\\';
    return L"Z:" + p;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace testutil

namespace testutil {

unsigned long RunHostProgram(const std::wstring& commandLine, std::string* output)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE rd = nullptr, wr = nullptr;
    if (output && !CreatePipe(&rd, &wr, &sa, 0))
        return (DWORD)-1;
    if (rd)
        SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {sizeof(si)};
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = wr;
        si.hStdError = wr;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = commandLine;
    BOOL ok = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si, &pi);
    if (wr)
        CloseHandle(wr);
    DWORD code = (DWORD)-1;
    if (ok) {
        if (output) {
            char chunk[512];
            DWORD n;
            while (ReadFile(rd, chunk, sizeof(chunk), &n, nullptr) && n)
                output->append(chunk, n);
        }
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    if (rd)
        CloseHandle(rd);
    return code;
}

}  // namespace testutil
