#include "ce/device.h"

namespace ce {

std::wstring DeviceDir()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"CE_DEVICE_DIR", buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring dir(buf, n);
    if (dir.back() != L'\\')
        dir += L'\\';
    return dir;
}

bool RecordEvent(const wchar_t* kind, const std::wstring& details)
{
    std::wstring dir = DeviceDir();
    if (dir.empty())
        return false;
    // One writer at a time across the device's processes.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"CeDeviceEventLog");
    if (mutex)
        WaitForSingleObject(mutex, 5000);
    bool ok = false;
    HANDLE f = CreateFileW((dir + L"events.log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        std::wstring line = std::wstring(kind) + L"\t" + details + L"\n";
        int len = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
        std::string utf8(len, '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &utf8[0], len, nullptr, nullptr);
        DWORD written = 0;
        ok = WriteFile(f, utf8.data(), (DWORD)utf8.size(), &written, nullptr) && written == utf8.size();
        CloseHandle(f);
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return ok;
}

}  // namespace ce
