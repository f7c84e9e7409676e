// A device program for tests: one visible top-level window titled by its
// command line, or one per title when "|" separates several; it ends when
// a window is closed. With "-ignoreclose " before the titles its windows
// refuse the close request, as a program holding unsaved work may.
#include <windows.h>

#include <wchar.h>

static bool g_ignoreClose = false;

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CLOSE && g_ignoreClose)
        return 0;
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmd, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.lpszClassName = L"CeWindowHelper";
    RegisterClassW(&wc);
    const wchar_t kIgnoreClose[] = L"-ignoreclose ";
    const size_t nIgnoreClose = sizeof kIgnoreClose / sizeof kIgnoreClose[0] - 1;
    if (cmd && wcsncmp(cmd, kIgnoreClose, nIgnoreClose) == 0) {
        g_ignoreClose = true;
        cmd += nIgnoreClose;
    }
    wchar_t* titles = cmd && *cmd ? cmd : const_cast<wchar_t*>(L"Helper");
    for (wchar_t* title = titles; title;) {
        wchar_t* next = wcschr(title, L'|');
        if (next)
            *next++ = 0;
        CreateWindowExW(0, L"CeWindowHelper", title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, inst,
                        nullptr);
        title = next;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
