// Stand-in for a started program: after an optional pause (FND_ECHO_DELAY ms)
// it writes its command line, UTF-8, to the file named by FND_ECHO_OUT.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t buf[MAX_PATH];
    if (GetEnvironmentVariableW(L"FND_ECHO_DELAY", buf, MAX_PATH))
        Sleep(_wtoi(buf));
    if (!GetEnvironmentVariableW(L"FND_ECHO_OUT", buf, MAX_PATH))
        return 1;
    std::wstring line = GetCommandLineW();
    int len = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &utf8[0], len, nullptr, nullptr);
    // Appended, so a second start shows up as a second line.
    HANDLE h = CreateFileW(buf, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    utf8 += "\n";
    DWORD n;
    WriteFile(h, utf8.data(), (DWORD)utf8.size(), &n, nullptr);
    CloseHandle(h);
    return 0;
}
