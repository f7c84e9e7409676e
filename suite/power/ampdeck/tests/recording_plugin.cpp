// A tool library for the panel's tests: each export records its call, its
// arguments and what it returns as a "plugin" line of the device's event log
// ("<process id>\t<library>\t<call>[\t<arguments>]"), and PwrCreate makes a
// plain coloured child window titled "<library> <kind>".
#include <ceplatform.h>

#include <string>

namespace {

HINSTANCE g_instance = nullptr;
HWND g_windows[8] = {};
const wchar_t kClass[] = L"RecordingToolWindow";

std::wstring LibraryName()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(g_instance, path, MAX_PATH);
    std::wstring name = path;
    return name.substr(name.find_last_of(L"\\/") + 1);
}

void Record(const std::wstring& call)
{
    ce::RecordEvent(L"plugin", std::to_wstring(GetCurrentProcessId()) + L"\t" + LibraryName() + L"\t" + call);
}

#ifndef WITHOUT_CREATE
std::wstring Handle(HWND hwnd) { return std::to_wstring((UINT_PTR)hwnd); }

LRESULT CALLBACK ToolProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush((COLORREF)GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        wchar_t title[64] = L"";
        GetWindowTextW(hwnd, title, 64);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, title, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
#endif

}  // namespace

extern "C" {

#ifndef WITHOUT_CREATE
__declspec(dllexport) HWND PwrCreate(HWND parent, int kind)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ToolProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    std::wstring title = LibraryName() + L" " + std::to_wstring(kind);
    HWND hwnd = kind >= 0 && kind < 8 ? CreateWindowExW(0, kClass, title.c_str(), WS_CHILD, 0, 0, 10, 10, parent,
                                                        nullptr, g_instance, nullptr)
                                      : nullptr;
    if (hwnd) {
        // A colour per kind, so that a picture shows which tool is up.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, RGB(40 * kind, 200 - 30 * kind, 120));
        g_windows[kind] = hwnd;
    }
    Record(L"PwrCreate\t" + Handle(parent) + L"\t" + std::to_wstring(kind) + L"\t" + Handle(hwnd));
    return hwnd;
}
#endif

#ifndef WITHOUT_INIT
__declspec(dllexport) int PwrInit()
{
    Record(L"PwrInit");
    return 1;
}
#endif

#ifndef WITHOUT_SHOW
__declspec(dllexport) int PwrShow()
{
    Record(L"PwrShow");
    return 1;
}
#endif

__declspec(dllexport) int PwrDestroy()
{
    Record(L"PwrDestroy");
    for (HWND& hwnd : g_windows) {
        if (hwnd && IsWindow(hwnd))
            DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    return 1;
}

#ifdef TIME_LIBRARY
__declspec(dllexport) void HLUninitialize() { Record(L"HLUninitialize"); }
#endif

// The options dialog of a Today item (exported by ordinal 241 through the .def file).
INT_PTR CALLBACK OptionsDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        Record(L"options");
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

}  // extern "C"
