// A control-panel applet library for tests. Built twice: as "testapplets.cpl"
// (three applets) and, with HTC_STYLE, as "htccpl.cpl", whose last applet
// answers one index late. Each load is noted in \Temp\cplloads.txt.
#include "ceplatform.h"

#include <cwchar>

namespace {

struct Applet {
    const wchar_t* idName;
    const wchar_t* name;
};

#ifdef HTC_STYLE
const Applet kApplets[] = {{L"", L"Backlight"}, {L"Owner", L"Owner"}, {L"", L"Never"}, {L"", L"Late"}};
const int kCount = 3;
const int kFailing = 2;
#else
const Applet kApplets[] = {{L"Bth", L"Bluetooth"}, {L"", L"Sounds & Notifications"}, {L"Zzz", L"Gadget"}};
const int kCount = 3;
const int kFailing = -1;
#endif

void NoteLoad(HINSTANCE module)
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    HANDLE f = CreateFileW(L"D:\\Temp\\cplloads.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    char line[MAX_PATH + 8];
    int n = snprintf(line, sizeof(line), "load %ls\n", wcsrchr(path, L'\\') ? wcsrchr(path, L'\\') + 1 : path);
    DWORD written;
    WriteFile(f, line, (DWORD)n, &written, nullptr);
    CloseHandle(f);
}

}  // namespace

extern "C" LONG APIENTRY CPlApplet(HWND, UINT msg, LPARAM index, LPARAM data)
{
    switch (msg) {
    case CPL_INIT:
        return 1;
    case CPL_GETCOUNT:
        return kCount;
    case CPL_IDNAME:
        if (index >= 0 && index < (LPARAM)ARRAYSIZE(kApplets))
            wcscpy((wchar_t*)data, kApplets[index].idName);
        return 0;
    case CPL_NEWINQUIRE: {
        auto info = (NEWCPLINFOW*)data;
        if (index < 0 || index >= (LPARAM)ARRAYSIZE(kApplets) || index == kFailing || info->dwSize != sizeof(*info))
            return 1;
        wcscpy(info->szName, kApplets[index].name);
        return 0;
    }
    case CPL_EXIT:
        return 0;
    }
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        NoteLoad(module);
    return TRUE;
}
