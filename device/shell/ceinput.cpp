// The device tooling's hands and eyes on the device screen, run inside the
// device (cedev windows, key, tap): it sees the top-level windows as the
// device's programs do and gives them input through the device's own input
// queue, so nothing depends on the X server's view of a window that may be
// gone, nor on a window manager.
//     ceinput windows
//         one line per top-level window, the front one first:
//         <handle>\t<visible|hidden|minimized>\t<WxH+X+Y>\t<program>\t<title>
//     ceinput key <title> <key>...
//         brings the visible window of that title to the front and presses
//         the keys there, in order: Return, Escape, Tab, space, BackSpace,
//         Delete, Up, Down, Left, Right, Home, End, Prior, Next, F1-F12 or a
//         character, each with ctrl+, shift+ or alt+ before it as needed
//     ceinput tap <x> <y>
//         a stylus tap at that point of the screen
// Ends with 0 when done, 1 when the window or a key is not there or the
// window cannot be brought to the front, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// How long a window may take to become the active one after it is brought
// to the front: its program handles that in its own message loop, on a
// machine that other work keeps busy.
const DWORD kActivateMs = 30000;

void Out(const std::wstring& text)
{
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], len, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), (DWORD)utf8.size(), &written, nullptr);
}

void Fail(const std::wstring& text)
{
    fwprintf(stderr, L"ceinput: %ls\n", text.c_str());
}

std::wstring Title(HWND window)
{
    wchar_t buf[512] = L"";
    GetWindowTextW(window, buf, 512);
    // A line per window: no control characters inside a field.
    for (wchar_t* p = buf; *p; ++p)
        if (*p < L' ')
            *p = L' ';
    return buf;
}

std::wstring Program(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return L"-";
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok)
        return L"-";
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

BOOL CALLBACK Collect(HWND window, LPARAM param)
{
    ((std::vector<HWND>*)param)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(Collect, (LPARAM)&windows);
    return windows;
}

int ListWindows()
{
    for (HWND window : TopLevelWindows()) {
        RECT r;
        if (!GetWindowRect(window, &r))
            continue;  // gone since the enumeration
        const wchar_t* state = !IsWindowVisible(window) ? L"hidden" : IsIconic(window) ? L"minimized" : L"visible";
        wchar_t head[160];
        swprintf(head, 160, L"%08lx\t%ls\t%ldx%ld%+ld%+ld\t", (unsigned long)(ULONG_PTR)window, state,
                 r.right - r.left, r.bottom - r.top, r.left, r.top);
        Out(head + Program(window) + L"\t" + Title(window) + L"\n");
    }
    return 0;
}

HWND FindVisible(const wchar_t* title)
{
    for (HWND window : TopLevelWindows())
        if (IsWindowVisible(window) && Title(window) == title)
            return window;
    return nullptr;
}

struct KeyName {
    const wchar_t* name;
    WORD vk;
};

const KeyName kKeys[] = {
    {L"Return", VK_RETURN}, {L"Enter", VK_RETURN},   {L"Escape", VK_ESCAPE}, {L"Tab", VK_TAB},
    {L"space", VK_SPACE},   {L"BackSpace", VK_BACK}, {L"Delete", VK_DELETE}, {L"Up", VK_UP},
    {L"Down", VK_DOWN},     {L"Left", VK_LEFT},      {L"Right", VK_RIGHT},   {L"Home", VK_HOME},
    {L"End", VK_END},       {L"Prior", VK_PRIOR},    {L"Next", VK_NEXT},
};

// The virtual keys to hold and the key to press for a name like "ctrl+q";
// false for a name it does not know.
bool ParseKey(std::wstring name, std::vector<WORD>& held, WORD& key)
{
    const struct {
        const wchar_t* prefix;
        WORD vk;
    } modifiers[] = {{L"ctrl+", VK_CONTROL}, {L"shift+", VK_SHIFT}, {L"alt+", VK_MENU}};
    for (bool more = true; more;) {
        more = false;
        for (auto& m : modifiers) {
            size_t n = wcslen(m.prefix);
            if (name.size() > n && _wcsnicmp(name.c_str(), m.prefix, n) == 0) {
                held.push_back(m.vk);
                name = name.substr(n);
                more = true;
            }
        }
    }
    for (auto& k : kKeys) {
        if (_wcsicmp(name.c_str(), k.name) == 0) {
            key = k.vk;
            return true;
        }
    }
    if ((name[0] == L'F' || name[0] == L'f') && name.size() <= 3) {
        int n = _wtoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) {
            key = WORD(VK_F1 + n - 1);
            return true;
        }
    }
    if (name.size() == 1) {
        SHORT scan = VkKeyScanW(name[0]);
        if (scan == -1)
            return false;
        if (scan & 0x100)
            held.push_back(VK_SHIFT);
        key = LOBYTE(scan);
        return true;
    }
    return false;
}

INPUT KeyInput(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The window is the active one of the front thread, with a focus its keys go
// to: until then the device's input queue would hand them elsewhere.
bool Activated(HWND window)
{
    GUITHREADINFO info = {sizeof(info)};
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    return GetForegroundWindow() == window && GetGUIThreadInfo(thread, &info) && info.hwndActive == window &&
           info.hwndFocus != nullptr;
}

int PressKeys(const wchar_t* title, int count, wchar_t** names)
{
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i) {
        std::vector<WORD> held;
        WORD key = 0;
        if (!ParseKey(names[i], held, key)) {
            Fail(std::wstring(L"no key ") + names[i]);
            return 1;
        }
        for (WORD vk : held)
            inputs.push_back(KeyInput(vk, false));
        inputs.push_back(KeyInput(key, false));
        inputs.push_back(KeyInput(key, true));
        for (auto vk = held.rbegin(); vk != held.rend(); ++vk)
            inputs.push_back(KeyInput(*vk, true));
    }
    HWND window = FindVisible(title);
    if (!window) {
        Fail(std::wstring(L"no visible window titled \"") + title + L"\"");
        return 1;
    }
    SetForegroundWindow(window);
    DWORD start = GetTickCount();
    while (!Activated(window)) {
        if (!IsWindow(window)) {
            Fail(std::wstring(L"the window \"") + title + L"\" went away");
            return 1;
        }
        if (GetTickCount() - start > kActivateMs) {
            Fail(std::wstring(L"the window \"") + title + L"\" did not come to the front");
            return 1;
        }
        Sleep(20);
    }
    if (SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT)) != inputs.size()) {
        Fail(L"the keys were not taken (error " + std::to_wstring(GetLastError()) + L")");
        return 1;
    }
    return 0;
}

int Tap(int x, int y)
{
    // The stylus lands where it touches: the pointer goes there first, the
    // press and release follow at that point.
    if (!SetCursorPos(x, y)) {
        Fail(L"the pointer cannot go to " + std::to_wstring(x) + L"," + std::to_wstring(y));
        return 1;
    }
    // The press and the release carry the point too: the device's desktop
    // may still report the pointer at the last tap's point (a crossing from
    // before the move), and a press without a point lands where that report
    // left the pointer.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = width > 1 ? (x * 65535 + (width - 1) / 2) / (width - 1) : 0;
        i.mi.dy = height > 1 ? (y * 65535 + (height - 1) / 2) / (height - 1) : 0;
    }
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(2, in, sizeof(INPUT)) != 2) {
        Fail(L"the tap was not taken (error " + std::to_wstring(GetLastError()) + L")");
        return 1;
    }
    return 0;
}

bool Number(const wchar_t* text, int& value)
{
    wchar_t* end = nullptr;
    long v = wcstol(text, &end, 10);
    if (!*text || *end)
        return false;
    value = (int)v;
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring verb = argc > 1 ? argv[1] : L"";
    int x = 0, y = 0;
    if (verb == L"windows" && argc == 2)
        return ListWindows();
    if (verb == L"key" && argc >= 4)
        return PressKeys(argv[2], argc - 3, argv + 3);
    if (verb == L"tap" && argc == 4 && Number(argv[2], x) && Number(argv[3], y))
        return Tap(x, y);
    fwprintf(stderr, L"usage: ceinput windows | key <title> <key>... | tap <x> <y>\n");
    return 2;
}
