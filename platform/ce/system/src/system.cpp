// Version, platform texts, windows and sounds as the device shows them.
#define CE_SYSTEM_NO_REDIRECT
#define CE_SHELL_NO_REDIRECT
#define CE_FS_NO_REDIRECT
#include "ce/system.h"
#include "ce/device.h"
#include "ce/fs.h"
#include "ce/shell.h"

#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>

namespace ce {

std::wstring ProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* def)
{
    std::wstring dir = DeviceDir();
    if (dir.empty())
        return def ? def : L"";
    wchar_t buf[512];
    GetPrivateProfileStringW(section, key, def ? def : L"", buf, ARRAYSIZE(buf), (dir + L"profile.ini").c_str());
    return buf;
}

int ProfileInt(const wchar_t* section, const wchar_t* key, int def)
{
    std::wstring dir = DeviceDir();
    if (dir.empty())
        return def;
    return (int)GetPrivateProfileIntW(section, key, def, (dir + L"profile.ini").c_str());
}

bool ParseOsVersion(const wchar_t* text, DWORD& major, DWORD& minor)
{
    if (!text)
        return false;
    while (iswspace(*text))
        ++text;
    if (!iswdigit(*text))
        return false;
    DWORD ma = 0, mi = 0;
    while (iswdigit(*text))
        ma = ma * 10 + (*text++ - L'0');
    if (*text == L'.') {
        ++text;
        if (!iswdigit(*text))
            return false;
        while (iswdigit(*text))
            mi = mi * 10 + (*text++ - L'0');
    }
    while (iswspace(*text))
        ++text;
    if (*text || ma > 99 || mi > 99)
        return false;
    major = ma;
    minor = mi;
    return true;
}

OsVersion DeviceOsVersion()
{
    OsVersion v;
    std::wstring text = ProfileString(L"os", L"Version", L"5.2");
    DWORD ma, mi;
    if (ParseOsVersion(text.c_str(), ma, mi)) {
        v.major = ma;
        v.minor = mi;
    }
    int build = ProfileInt(L"os", L"Build", (int)v.build);
    if (build >= 0)
        v.build = (DWORD)build;
    return v;
}

DWORD WavDurationMs(const wchar_t* path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    BYTE head[12];
    DWORD got = 0, ms = 0, byteRate = 0;
    if (ReadFile(f, head, 12, &got, nullptr) && got == 12 && !memcmp(head, "RIFF", 4) && !memcmp(head + 8, "WAVE", 4)) {
        // Walk the chunks: "fmt " gives the byte rate, "data" the length.
        for (int guard = 0; guard < 64; ++guard) {
            BYTE ch[8];
            if (!ReadFile(f, ch, 8, &got, nullptr) || got != 8)
                break;
            DWORD size = ch[4] | (ch[5] << 8) | (ch[6] << 16) | ((DWORD)ch[7] << 24);
            if (!memcmp(ch, "fmt ", 4) && size >= 16) {
                BYTE fmt[16];
                if (!ReadFile(f, fmt, 16, &got, nullptr) || got != 16)
                    break;
                byteRate = fmt[8] | (fmt[9] << 8) | (fmt[10] << 16) | ((DWORD)fmt[11] << 24);
                size -= 16;
            } else if (!memcmp(ch, "data", 4)) {
                if (byteRate)
                    ms = (DWORD)((ULONGLONG)size * 1000 / byteRate);
                break;
            }
            if (SetFilePointer(f, (LONG)(size + (size & 1)), nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
                break;
        }
    }
    CloseHandle(f);
    return ms;
}

HRESULT RecordEventSoundScript(LPCWSTR script, LPCWSTR text, DWORD value)
{
    RecordEvent(L"sound", std::wstring(L"PlayEventSoundScript\t") + (script ? script : L"") + L"\t" +
                              (text ? text : L"") + L"\t" + std::to_wstring(value));
    return S_OK;
}

}  // namespace ce

namespace {

const wchar_t kExStyleProp[] = L"CeDeviceExStyle";
// Where the dialog bridge keeps the bits it took out of a dialog template.
const wchar_t kDialogExStyleProp[] = L"CeDialogExStyle";

DWORD RememberedExStyle(HWND hwnd)
{
    return (DWORD)(UINT_PTR)GetPropW(hwnd, kExStyleProp) | (DWORD)(UINT_PTR)GetPropW(hwnd, kDialogExStyleProp);
}

// One recorder for both sound calls; a synchronous call lasts as long as the file.
BOOL RecordSound(const wchar_t* call, LPCWSTR sound, DWORD flags, bool byFile)
{
    wchar_t hex[16];
    swprintf(hex, 16, L"0x%08X", (unsigned)flags);
    if (!sound) {
        ce::RecordEvent(L"sound", std::wstring(call) + L"\t\t" + hex + L"\t0");
        return TRUE;
    }
    std::wstring name = IS_INTRESOURCE(sound) ? L"#" + std::to_wstring((UINT)(UINT_PTR)sound) : std::wstring(sound);
    DWORD ms = 0;
    bool exists = false;
    if (byFile && !IS_INTRESOURCE(sound)) {
        // A device path ("\Windows\Alarm1.wav") lies on the device's root.
        std::wstring file = ce::ToHostPath(sound);
        DWORD attr = GetFileAttributesW(file.c_str());
        exists = attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
        if (exists)
            ms = ce::WavDurationMs(file.c_str());
    }
    ce::RecordEvent(L"sound", std::wstring(call) + L"\t" + name + L"\t" + hex + L"\t" + std::to_wstring(ms));
    if (!byFile)
        return TRUE;  // aliases always answer
    if (exists && !(flags & SND_ASYNC) && ms)
        Sleep(ms);
    return exists ? TRUE : FALSE;
}

// Device 0's wave volume: the profile's until a program sets it.
std::mutex g_volumeLock;
bool g_volumeRead = false;
DWORD g_volume = 0;

DWORD DeviceVolume()
{
    std::lock_guard<std::mutex> lock(g_volumeLock);
    if (!g_volumeRead) {
        std::wstring text = ce::ProfileString(L"sound", L"Volume", L"0xFFFFFFFF");
        wchar_t* end = nullptr;
        unsigned long value = wcstoul(text.c_str(), &end, 0);
        g_volume = text.empty() || *end ? 0xFFFFFFFF : (DWORD)value;
        g_volumeRead = true;
    }
    return g_volume;
}

}  // namespace

extern "C" {

BOOL WINAPI ce_GetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    ZeroMemory(info, size);
    info->dwOSVersionInfoSize = size;
    ce::OsVersion v = ce::DeviceOsVersion();
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwBuildNumber = v.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    return TRUE;
}

BOOL WINAPI ce_SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni)
{
    if (action == SPI_GETPLATFORMTYPE || action == SPI_GETOEMINFO) {
        std::wstring text = action == SPI_GETPLATFORMTYPE ? ce::ProfileString(L"os", L"Platform", L"PocketPC")
                                                          : ce::ProfileString(L"os", L"Oem", L"Emulated Device");
        // uiParam is the buffer size in bytes, terminator included.
        UINT need = (UINT)((text.size() + 1) * sizeof(wchar_t));
        if (!pvParam || uiParam < need) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        memcpy(pvParam, text.c_str(), need);
        return TRUE;
    }
    if (action == SPI_GETWORKAREA && pvParam && ce::Screen().simulated) {
        // The device's work area, which follows its turns; Wine's is its desktop.
        *static_cast<RECT*>(pvParam) = ce::WorkArea();
        return TRUE;
    }
    return SystemParametersInfoW(action, uiParam, pvParam, winIni);
}

DWORD WINAPI ce_GetSysColor(int index)
{
    if (index != CE_COLOR_TODAY_HIGHLIGHT)
        return GetSysColor(index);
    // The profile's colour, else the system highlight, as the device's default theme has it.
    std::wstring text = ce::ProfileString(L"today", L"HighlightColor", L"");
    wchar_t* end = nullptr;
    unsigned long value = wcstoul(text.c_str(), &end, 0);
    if (text.empty() || *end || value > 0xFFFFFF)
        return GetSysColor(COLOR_HIGHLIGHT);
    return (DWORD)value;
}

BOOL WINAPI ce_SetForegroundWindow(HWND hwnd)
{
    // The device reads the low bit as "bring the window's owned popups along".
    bool withPopups = ((UINT_PTR)hwnd & 1) != 0;
    HWND real = (HWND)((UINT_PTR)hwnd & ~(UINT_PTR)1);
    BOOL ok = SetForegroundWindow(real);
    if (withPopups && IsWindow(real)) {
        struct Ctx {
            HWND owner;
        } ctx{real};
        EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                auto* c = reinterpret_cast<Ctx*>(lp);
                if (GetWindow(w, GW_OWNER) == c->owner && IsWindowVisible(w))
                    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return TRUE;
            },
            (LPARAM)&ctx);
    }
    return ok;
}

HWND WINAPI ce_CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    DWORD device = exStyle & CE_WS_EX_DEVICE_ONLY;
    HWND hwnd = CreateWindowExW(exStyle & ~CE_WS_EX_DEVICE_ONLY, className, windowName, style, x, y, width, height,
                                parent, menu, instance, param);
    if (hwnd && device)
        SetPropW(hwnd, kExStyleProp, (HANDLE)(UINT_PTR)device);
    return hwnd;
}

LONG WINAPI ce_GetWindowLongW(HWND hwnd, int index)
{
    LONG v = GetWindowLongW(hwnd, index);
    if (index == GWL_EXSTYLE)
        v |= (LONG)RememberedExStyle(hwnd);
    return v;
}

LONG_PTR WINAPI ce_GetWindowLongPtrW(HWND hwnd, int index)
{
    LONG_PTR v = GetWindowLongPtrW(hwnd, index);
    if (index == GWL_EXSTYLE)
        v = (LONG_PTR)(DWORD)((DWORD)v | RememberedExStyle(hwnd));
    return v;
}

BOOL WINAPI ce_PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    bool byFile = (flags & SND_FILENAME) || !(flags & (SND_ALIAS | SND_RESOURCE | SND_MEMORY));
    if (flags & SND_MEMORY)
        sound = L"<memory>";
    return RecordSound(L"PlaySound", sound, flags, byFile);
}

MMRESULT WINAPI ce_waveOutGetVolume(HWAVEOUT device, LPDWORD volume)
{
    if (device)
        return MMSYSERR_BADDEVICEID;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    *volume = DeviceVolume();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ce_waveOutSetVolume(HWAVEOUT device, DWORD volume)
{
    if (device)
        return MMSYSERR_BADDEVICEID;
    DeviceVolume();
    {
        std::lock_guard<std::mutex> lock(g_volumeLock);
        g_volume = volume;
    }
    wchar_t hex[16];
    swprintf(hex, 16, L"0x%04X", (unsigned)volume);
    ce::RecordEvent(L"volume set", hex);
    return MMSYSERR_NOERROR;
}

BOOL WINAPI ce_sndPlaySoundW(LPCWSTR sound, UINT flags)
{
    // A name without a path separator or extension is a system alias.
    bool byFile = sound && !IS_INTRESOURCE(sound) && (wcschr(sound, L'\\') || wcschr(sound, L'.'));
    if (flags & SND_MEMORY)
        return RecordSound(L"sndPlaySound", L"<memory>", flags, false);
    return RecordSound(L"sndPlaySound", sound, flags, byFile);
}

}  // extern "C"
