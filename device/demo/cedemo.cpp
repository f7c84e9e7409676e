// A small device program: one window listing what "\Storage Card" holds.
#include "ceplatform.h"

#include <string>

namespace {

const wchar_t kFolder[] = L"\\Storage Card";

void FillList(HWND list)
{
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFile((std::wstring(kFolder) + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) {
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)L"(nothing to show)");
        return;
    }
    do {
        std::wstring line = fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            line = L"[" + line + L"]";
        else
            line += L"  " + std::to_wstring(fd.nFileSizeLow) + L" B";
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    } while (FindNextFile(find, &fd));
    FindClose(find);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        HWND list = CreateWindowExW(0, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                    0, 0, 0, 0, hwnd, (HMENU)1, ((CREATESTRUCTW*)lp)->hInstance, nullptr);
        SendMessageW(list, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), TRUE);
        FillList(list);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, 1), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"CeDemo";
    RegisterClassW(&wc);
    // Full screen, as device programs are.
    HWND hwnd = CreateWindowExW(0, L"CeDemo", kFolder, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                instance, nullptr);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
