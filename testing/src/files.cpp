#include "testkit/files.h"
#include "testkit/paths.h"

#include <cstdio>

namespace testkit {

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE f =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[65536];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // Shared with readers: a program the test started may be reading the file
    // (the device's profile, which every program reads) as the test replaces it.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    CloseHandle(f);
    return ok != FALSE;
}

std::vector<std::string> ReadLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    std::string all = ReadBytes(path);
    size_t start = 0;
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        size_t end = nl == std::string::npos ? all.size() : nl;
        lines.push_back(all.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r')
            lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

bool CopyFolderFiles(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ok = CopyFileW((from + L"\\" + fd.cFileName).c_str(), (to + L"\\" + fd.cFileName).c_str(), FALSE) && ok;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return ok;
}

bool WaitForText(const std::wstring& path, const std::string& text, HANDLE process, DWORD deadlineMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (ReadBytes(path).find(text) != std::string::npos)
            return true;
        if (GetTickCount() - start > deadlineMs)
            return false;
        if (process && WaitForSingleObject(process, 100) == WAIT_OBJECT_0)
            return ReadBytes(path).find(text) != std::string::npos;
        if (!process)
            Sleep(100);
    }
}

bool WaitWhileHeld(const std::wstring& hold, const std::wstring& held, DWORD deadlineMs)
{
    if (!FileExists(hold))
        return true;
    WriteBytes(held, "held\n");
    DWORD start = GetTickCount();
    while (FileExists(hold)) {
        if (GetTickCount() - start > deadlineMs)
            return false;
        Sleep(100);
    }
    return true;
}

bool StartProcess(const wchar_t* application, const std::wstring& commandLine, PROCESS_INFORMATION& pi,
                  STARTUPINFOW* startup, BOOL inheritHandles, DWORD flags)
{
    STARTUPINFOW plain = {sizeof(plain)};
    std::wstring cmd = commandLine;
    if (CreateProcessW(application, &cmd[0], nullptr, nullptr, inheritHandles, flags, nullptr, nullptr,
                       startup ? startup : &plain, &pi))
        return true;
    DWORD error = GetLastError();
    fprintf(stderr, "testkit: could not start %s (error %lu)\n", Utf8(commandLine).c_str(), (unsigned long)error);
    fflush(stderr);
    SetLastError(error);
    return false;
}

DWORD RunProgram(const std::wstring& commandLine, std::string* output)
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
    bool ok = StartProcess(nullptr, commandLine, pi, &si, output != nullptr);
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
        code = (DWORD)RunToEnd(pi);
    }
    if (rd)
        CloseHandle(rd);
    return code;
}

int RunToEnd(PROCESS_INFORMATION& pi)
{
    CloseHandle(pi.hThread);
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, kDeadlineMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, code);  // a hung child must not outlive its test
    CloseHandle(pi.hProcess);
    return (int)code;
}

}  // namespace testkit
