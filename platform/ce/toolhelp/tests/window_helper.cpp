// A device program for tests: one visible top-level window titled by its
// command line, or one per title when "|" separates several; it ends when
// a window is closed. With "-ignoreclose " before the titles its windows
// refuse the close request, as a program holding unsaved work may. With
// "-box " a tap on a window opens a box titled "Box" under the resting
// stylus, as a warning may come up, with its Close button away from the
// tap; a tap on the box's body renames it "Box tapped at X,Y".
#include <windows.h>

#include <wchar.h>

static bool g_ignoreClose = false;
static bool g_box = false;
static const wchar_t kBoxClass[] = L"CeWindowHelperBox";

// The box's place against the tap that opens it, and its Close button's
// within the box: the stylus rests on the box's body, well off Close. A tap
// at 60,100 opens a box over the whole 240x320 screen, so that a tap that
// misses Close lands on the box wherever it lands.
enum { kBoxLeft = 60, kBoxTop = 100, kBoxWidth = 240, kBoxHeight = 320 };
enum { kCloseLeft = 150, kCloseTop = 260, kCloseWidth = 80, kCloseHeight = 28 };

static LRESULT CALLBACK BoxProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        // The owner takes the front again before the box goes, as a dialog's
        // end gives it back: a disabled owner would leave another in front.
        EnableWindow(GetWindow(h, GW_OWNER), TRUE);
        DestroyWindow(h);
        return 0;
    }
    if (m == WM_LBUTTONUP) {
        POINT p = {(short)LOWORD(l), (short)HIWORD(l)};
        ClientToScreen(h, &p);
        wchar_t title[64];
        swprintf(title, 64, L"Box tapped at %ld,%ld", p.x, p.y);
        SetWindowTextW(h, title);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

static void OpenBox(HWND owner, LPARAM l)
{
    POINT p = {(short)LOWORD(l), (short)HIWORD(l)};
    ClientToScreen(owner, &p);
    HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(owner, GWLP_HINSTANCE);
    HWND box = CreateWindowExW(0, kBoxClass, L"Box", WS_POPUP | WS_BORDER | WS_VISIBLE, p.x - kBoxLeft, p.y - kBoxTop,
                               kBoxWidth, kBoxHeight, owner, nullptr, inst, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kCloseLeft, kCloseTop, kCloseWidth,
                    kCloseHeight, box, (HMENU)IDCANCEL, inst, nullptr);
    // Modal, as a warning is: the owner takes no taps while the box is up.
    EnableWindow(owner, FALSE);
    SetForegroundWindow(box);
    MSG msg;
    while (IsWindow(box) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EnableWindow(owner, TRUE);
}

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONUP && g_box) {
        OpenBox(h, l);
        return 0;
    }
    if (m == WM_CLOSE && g_ignoreClose)
        return 0;
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
}

static bool Option(wchar_t*& cmd, const wchar_t* name)
{
    const size_t n = wcslen(name);
    if (!cmd || wcsncmp(cmd, name, n) != 0)
        return false;
    cmd += n;
    return true;
}

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmd, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.lpszClassName = L"CeWindowHelper";
    RegisterClassW(&wc);
    wc.lpfnWndProc = BoxProc;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kBoxClass;
    RegisterClassW(&wc);
    g_ignoreClose = Option(cmd, L"-ignoreclose ");
    g_box = Option(cmd, L"-box ");
    wchar_t* titles = cmd && *cmd ? cmd : const_cast<wchar_t*>(L"Helper");
    for (wchar_t* title = titles; title;) {
        wchar_t* next = wcschr(title, L'|');
        if (next)
            *next++ = 0;
        // A box helper's window fills the screen, as a program's page does.
        if (g_box)
            CreateWindowExW(0, L"CeWindowHelper", title, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, inst, nullptr);
        else
            CreateWindowExW(0, L"CeWindowHelper", title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                            inst, nullptr);
        title = next;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
