#include "testkit/paths.h"

#include <windows.h>

namespace testkit {

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[1024] = L"";
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

std::wstring HostPath(const std::wstring& unixPath)
{
    // Inside a device the environment already names the device's own drives.
    if (unixPath.size() >= 2 && unixPath[1] == L':')
        return unixPath;
    std::wstring p = unixPath;
    for (auto& ch : p)
        if (ch == L'/')
            ch = L'\\';
    return L"Z:" + p;
}

std::wstring HostPath(const std::string& unixPath) { return HostPath(FromUtf8(unixPath)); }

std::wstring SourceDir() { return HostPath(Env(L"TEST_SOURCE_DIR")); }

std::wstring BinaryDir() { return HostPath(Env(L"TEST_BINARY_DIR")); }

std::wstring BinDir() { return BinaryDir() + L"\\bin"; }

namespace {
std::wstring g_lastPicture;
}

std::wstring LastPicture() { return g_lastPicture; }

std::wstring Artifact(const std::wstring& relative)
{
    // A test inside a device reaches only the artifacts folder it was given.
    std::wstring root = Env(L"TEST_ARTIFACT_DIR").empty() ? BinaryDir() : HostPath(Env(L"TEST_ARTIFACT_DIR"));
    std::wstring path = root + L"\\" + relative;
    for (size_t sep = path.find(L'\\', 3); sep != std::wstring::npos; sep = path.find(L'\\', sep + 1))
        CreateDirectoryW(path.substr(0, sep).c_str(), nullptr);
    if (path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".png") == 0)
        g_lastPicture = path;
    return path;
}

std::wstring Artifact(const std::string& relative) { return Artifact(FromUtf8(relative)); }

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

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &s[0], n, nullptr, nullptr);
    return s;
}

std::string Utf8(const wchar_t* text) { return text ? Utf8(std::wstring(text)) : std::string(); }

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &w[0], n);
    return w;
}

}  // namespace testkit
