// A device program for tests: writes what the running program's processor
// published (its clocks and the last value written to each register) and the
// texts of some controls of a window, so a script can watch a real program
// drive the chip and show what it did.
//   socstate_probe <out file> [<window title> <control id>...]
// Lines: "core <MHz>", "writes <count>", "reg <address> <value>" (hex) per
// register written, "text <id> <text>" per control; "core 0" while no program
// has published.
#include "ce/device.h"
#include "ce/soc.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

bool WriteUtf8(const std::wstring& path, const std::wstring& text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(len, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], len, nullptr, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(f, utf8.data(), (DWORD)utf8.size(), &written, nullptr);
    CloseHandle(f);
    return ok && written == utf8.size();
}

std::wstring Hex(DWORD v)
{
    wchar_t buf[16];
    swprintf(buf, 16, L"%08lX", (unsigned long)v);
    return buf;
}

// The first top-level window of that title that has the control.
struct WindowSearch {
    const wchar_t* title;
    int id;
    HWND control;
};

BOOL CALLBACK FindControl(HWND window, LPARAM param)
{
    WindowSearch* s = (WindowSearch*)param;
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    if (wcscmp(title, s->title) != 0)
        return TRUE;
    s->control = GetDlgItem(window, s->id);
    return s->control == nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc % 2 == 1) {
        fwprintf(stderr, L"usage: socstate_probe <out file> [<window title> <control id>...]\n");
        return 2;
    }
    std::wstring out;
    // Opened only to read: the probe builds no processor of its own, which
    // would reset the block.
    HANDLE block = ce::soc::OpenSharedState(ce::DeviceDir());
    static ce::soc::SharedState state;
    if (block && ce::soc::ReadSharedState(block, state)) {
        wchar_t buf[64];
        swprintf(buf, 64, L"core %.2f\n", state.clocks[0] / 1e6);
        out += buf;
        out += L"writes " + std::to_wstring(state.writeCount) + L"\n";
        std::map<DWORD, DWORD> last;
        DWORD first = state.writeCount > DWORD(ce::soc::SHARED_WRITES) ? state.writeCount - ce::soc::SHARED_WRITES : 0;
        for (DWORD n = first; n < state.writeCount; ++n) {
            const ce::soc::SharedWrite& w = state.writes[n % ce::soc::SHARED_WRITES];
            if (!w.coprocessor)
                last[w.address] = w.newValue;
        }
        for (const auto& kv : last)
            out += L"reg " + Hex(kv.first) + L" " + Hex(kv.second) + L"\n";
    } else {
        out += L"core 0\nwrites 0\n";
    }
    if (block)
        CloseHandle(block);
    for (int i = 2; i + 1 < argc; i += 2) {
        WindowSearch search = {argv[i], _wtoi(argv[i + 1]), nullptr};
        EnumWindows(FindControl, (LPARAM)&search);
        int id = search.id;
        wchar_t text[512] = L"";
        HWND control = search.control;
        if (control)
            GetWindowTextW(control, text, 512);
        out += L"text " + std::to_wstring(id) + L" " + text + L"\n";
    }
    return WriteUtf8(argv[1], out) ? 0 : 1;
}
