// Kernel I/O controls and the restart and power calls of the device.
#define CE_KERNEL_NO_REDIRECT
#include "ce/kernel.h"
#include "ce/device.h"
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"

#include <map>
#include <mutex>
#include <vector>

namespace ce {

namespace {

// Used when the profile names no device ID.
const wchar_t kDefaultDeviceId[] = L"44455649-434530303031";

std::mutex g_lock;

std::map<DWORD, IoControlHandler>& Handlers()
{
    static std::map<DWORD, IoControlHandler> handlers;
    return handlers;
}

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ToDevicePath(std::wstring(path, n < MAX_PATH ? n : 0));
}

bool WriteRestartRequest(const std::wstring& how)
{
    std::wstring dir = DeviceDir();
    if (dir.empty())
        return false;
    CreateDirectoryW((dir + L"state").c_str(), nullptr);
    HANDLE f = CreateFileW((dir + L"state\\restart.request").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    std::wstring line = how + L"\t" + ProgramPath() + L"\n";
    int len = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &utf8[0], len, nullptr, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(f, utf8.data(), (DWORD)utf8.size(), &written, nullptr);
    FlushFileBuffers(f);
    CloseHandle(f);
    return ok && written == utf8.size();
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool ParseHex(const std::wstring& text, std::string& bytes)
{
    bytes.clear();
    int high = -1;
    for (wchar_t c : text) {
        if (c == L' ' || c == L'\t')
            continue;
        int d = HexDigit(c);
        if (d < 0)
            return false;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back((char)(high << 4 | d));
            high = -1;
        }
    }
    return high < 0;
}

BOOL GetDeviceIdControl(LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD returned)
{
    wchar_t text[512] = L"";
    std::wstring dir = DeviceDir();
    if (!dir.empty())
        GetPrivateProfileStringW(L"ident", L"DeviceId", kDefaultDeviceId, text, ARRAYSIZE(text),
                                 (dir + L"profile.ini").c_str());
    else
        wcscpy(text, kDefaultDeviceId);
    std::string preset, platform;
    if (!ParseDeviceId(text, preset, platform)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    DWORD needed = 0;
    bool ok = BuildDeviceId(preset, platform, out, outSize, &needed);
    if (returned)
        *returned = ok ? needed : 0;
    return ok;
}

BOOL RebootControl(LPVOID, DWORD, LPVOID, DWORD, LPDWORD) { RequestRestart(L"KernelIoControl"); }

void RegisterBuiltIns()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Handlers()[IOCTL_HAL_REBOOT] = RebootControl;
        Handlers()[IOCTL_HAL_GET_DEVICEID] = GetDeviceIdControl;
    });
}

}  // namespace

void RegisterIoControl(DWORD code, IoControlHandler handler)
{
    RegisterBuiltIns();
    std::lock_guard<std::mutex> lock(g_lock);
    Handlers()[code] = std::move(handler);
}

void RequestRestart(const wchar_t* how)
{
    RecordEvent(L"restart", how);
    WriteRestartRequest(how);
    // The device goes down under the program: nothing after the call runs.
    ExitProcess(0);
}

void RecordPowerOff(const wchar_t* how) { RecordEvent(L"power off", how); }

bool ParseDeviceId(const std::wstring& text, std::string& preset, std::string& platform)
{
    size_t dash = text.find(L'-');
    if (dash == std::wstring::npos) {
        preset.clear();
        return ParseHex(text, platform) && !platform.empty();
    }
    return ParseHex(text.substr(0, dash), preset) && ParseHex(text.substr(dash + 1), platform) &&
           !(preset.empty() && platform.empty());
}

bool BuildDeviceId(const std::string& preset, const std::string& platform, void* out, DWORD outSize, DWORD* needed)
{
    DWORD size = (DWORD)(sizeof(DEVICE_ID) + preset.size() + platform.size());
    *needed = size;
    if (!out || outSize < size) {
        // Callers ask with a small buffer first and read the size needed.
        if (out && outSize >= sizeof(DWORD))
            ((DEVICE_ID*)out)->dwSize = size;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    auto id = (DEVICE_ID*)out;
    id->dwSize = size;
    id->dwPresetIDOffset = sizeof(DEVICE_ID);
    id->dwPresetIDBytes = (DWORD)preset.size();
    id->dwPlatformIDOffset = (DWORD)(sizeof(DEVICE_ID) + preset.size());
    id->dwPlatformIDBytes = (DWORD)platform.size();
    memcpy((BYTE*)out + id->dwPresetIDOffset, preset.data(), preset.size());
    memcpy((BYTE*)out + id->dwPlatformIDOffset, platform.data(), platform.size());
    return true;
}

}  // namespace ce

extern "C" {

BOOL WINAPI KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned)
{
    ce::RegisterBuiltIns();
    ce::IoControlHandler handler;
    {
        std::lock_guard<std::mutex> lock(ce::g_lock);
        auto it = ce::Handlers().find(code);
        if (it != ce::Handlers().end())
            handler = it->second;
    }
    if (!handler) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return handler(in, inSize, out, outSize, returned);
}

DWORD WINAPI ce_SetSystemPowerState(LPCWSTR, DWORD stateFlags, DWORD)
{
    if (stateFlags & (POWER_STATE_RESET | POWER_STATE_BOOT))
        ce::RequestRestart(L"SetSystemPowerState");
    if (stateFlags & (POWER_STATE_OFF | POWER_STATE_SUSPEND | POWER_STATE_CRITICAL)) {
        ce::RecordPowerOff(L"SetSystemPowerState");
        return ERROR_SUCCESS;
    }
    if (stateFlags & (POWER_STATE_ON | POWER_STATE_IDLE))
        return ERROR_SUCCESS;
    return ERROR_INVALID_PARAMETER;
}

BOOL WINAPI ce_ExitWindowsEx(UINT flags, DWORD)
{
    UINT action = flags & 0xFF & ~(EWX_FORCE | EWX_FORCEIFHUNG);
    if (action & EWX_REBOOT)
        ce::RequestRestart(L"ExitWindowsEx");
    if (action & (EWX_POWEROFF | EWX_SHUTDOWN)) {
        ce::RecordPowerOff(L"ExitWindowsEx");
        return TRUE;
    }
    // The device has no log-off; the host's session is never touched.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void WINAPI ce_keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra)
{
    if (vk == VK_OFF) {
        // One press is a down and an up; the down is the power off.
        if (!(flags & KEYEVENTF_KEYUP))
            ce::RecordPowerOff(L"keybd_event");
        return;
    }
    keybd_event(vk, scan, flags, extra);
}

}  // extern "C"
