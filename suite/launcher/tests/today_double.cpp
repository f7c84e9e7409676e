// A stand-in for an outside Today item (built as Zemlo.dll and Findel.dll):
// its window answers the refresh query with a height the test may change
// (HKCU "Software\TodayDouble" value "<name>Height", pixels) and records the
// Today messages it receives in the device's event log.
#include <ceplatform.h>

#include "ce/device.h"
#include "ce/today.h"

#include <string>

namespace {

HINSTANCE g_module = nullptr;
const wchar_t kName[] = TODAY_DOUBLE_NAME;

int Height(HWND hwnd)
{
    DWORD value = 0, size = sizeof(value), type = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TodayDouble", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        LONG rc =
            RegQueryValueExW(key, (std::wstring(kName) + L"Height").c_str(), nullptr, &type, (BYTE*)&value, &size);
        RegCloseKey(key);
        if (rc == ERROR_SUCCESS && type == REG_DWORD)
            return (int)value;
    }
    HDC dc = GetDC(hwnd);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    return MulDiv(36, dpi, 96);
}

LRESULT CALLBACK DoubleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_TODAYCUSTOM_CLEARCACHE && msg <= WM_TODAYCUSTOM_ACTION) {
        ce::RecordEvent(L"today item", std::wstring(kName) + L"\t" + std::to_wstring(msg) + L"\t" +
                                           std::to_wstring(msg == WM_TODAYCUSTOM_USERNAVIGATION ? wParam : 0));
        if (msg == WM_TODAYCUSTOM_QUERYREFRESHCACHE) {
            auto* item = (TODAYLISTITEM*)wParam;
            if (!item)
                return FALSE;
            int height = Height(hwnd);
            BOOL changed = item->cyp != (DWORD)height;
            item->cyp = (DWORD)height;
            return changed;
        }
        return msg == WM_TODAYCUSTOM_USERNAVIGATION ? 0 : 1;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        DrawTextW(dc, kName, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

extern "C" HWND WINAPI InitializeCustomItem(TODAYLISTITEM* item, HWND parent)
{
    std::wstring cls = std::wstring(L"TodayDouble") + kName;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DoubleProc;
    wc.hInstance = g_module;
    wc.lpszClassName = cls.c_str();
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, cls.c_str(), kName, WS_CHILD, 0, 0, 240, 0, parent, nullptr, g_module, nullptr);
    if (item)
        item->hwndCustom = hwnd;
    ce::RecordEvent(L"today item", std::wstring(kName) + L"\tcreated");
    return hwnd;
}

extern "C" INT_PTR CALLBACK CustomItemOptionsDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = module;
    // A later load registers the class anew with its own window procedure.
    if (reason == DLL_PROCESS_DETACH)
        UnregisterClassW((std::wstring(L"TodayDouble") + kName).c_str(), module);
    return TRUE;
}
