// Helpers for tests that run inside a throw-away device (add_wine_test DEVICE).
#pragma once

#include "ceplatform.h"

#include <gtest/gtest.h>
#include <string>

namespace cetest {

// Writes the device's profile.ini (replacing it) with the given INI text.
inline void WriteProfile(const std::string& text)
{
    std::wstring path = ce::DeviceDir() + L"profile.ini";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(f);
    // The INI reader keeps a cache; writing an empty value through it drops it.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

inline std::string ReadBytes(const std::wstring& path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(f, &bytes[0], (DWORD)bytes.size(), &read, nullptr);
    CloseHandle(f);
    bytes.resize(read);
    return bytes;
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(f);
}

inline std::string Utf8(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// Runs a process to its end and returns its exit code (-1 when it did not start).
inline int RunToEnd(PROCESS_INFORMATION& pi)
{
    CloseHandle(pi.hThread);
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return (int)code;
}

}  // namespace cetest
