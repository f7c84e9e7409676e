// Walks the desktop installer's wizard to its end as a user clicks through
// it: every extra package chosen, the newest device generation, Finish.
//     wizard_walker <folder of setup.exe> <screenshot folder>
// Ends with 0 once setup.exe has ended after Finish; the finish page's picture
// is "<screenshot folder>\deskinstall_finish.bmp".
#include <windows.h>

#include "DeskInstallResource.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t kCaption[] = L"Nexalor Corvanta Setup";
// Deadlines for a machine that other work keeps busy.
const DWORD kWaitMs = 300 * 1000;

template <class Done> bool WaitFor(Done done)
{
    for (DWORD waited = 0; !done(); waited += 50) {
        if (waited > kWaitMs)
            return false;
        Sleep(50);
    }
    return true;
}

bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }

std::wstring Text(HWND dlg, int id)
{
    wchar_t text[256] = L"";
    GetDlgItemTextW(dlg, id, text, 256);
    return text;
}

// A click on a button of the wizard, as the stylus or mouse gives it. A
// button a user could not click (missing, hidden or disabled) is not clicked:
// false, and the reason is printed.
bool Click(HWND dlg, int id)
{
    HWND button = GetDlgItem(dlg, id);
    const char* why = !button                     ? "missing"
                      : !IsWindowVisible(button) ? "hidden"
                      : !IsWindowEnabled(button) ? "disabled"
                                                 : nullptr;
    if (why) {
        fprintf(stderr, "wizard_walker: the click on button %d found it %s\n", id, why);
        return false;
    }
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

// The finish page as the screen shows it, as a bitmap file for a person to
// look at; false while it shows no more than a blank window's colours.
bool SavePicture(HWND dlg, const std::wstring& path)
{
    RECT rc;
    GetWindowRect(dlg, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr), mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    SelectObject(mem, old);
    DWORD stride = ((w * 3 + 3) & ~3), size = stride * h;
    int colours = 0;
    std::vector<DWORD> seen;
    for (int y = 0; y < h && colours <= 4; ++y)
        for (int x = 0; x < w && colours <= 4; ++x) {
            const BYTE* px = (const BYTE*)bits + y * stride + x * 3;
            DWORD c = px[0] | (px[1] << 8) | (px[2] << 16);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
                seen.push_back(c);
                ++colours;
            }
        }
    BITMAPFILEHEADER fh = {0x4D42, (DWORD)(sizeof(fh) + sizeof(bi.bmiHeader) + size), 0, 0,
                           (DWORD)(sizeof(fh) + sizeof(bi.bmiHeader))};
    HANDLE f = colours > 4 ? CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)
                           : INVALID_HANDLE_VALUE;
    DWORD n = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, &fh, sizeof(fh), &n, nullptr) &&
              WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr) && WriteFile(f, bits, size, &n, nullptr);
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

int Fail(const char* what)
{
    fprintf(stderr, "wizard_walker: %s\n", what);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return Fail("usage: wizard_walker <folder of setup.exe> <screenshot folder>");
    std::wstring folder = argv[1], setup = folder + L"\\setup.exe", line = L"\"" + setup + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(setup.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return Fail("setup.exe does not start");
    HWND dlg = nullptr;
    if (!WaitFor([&] { return (dlg = FindWindowW(L"#32770", kCaption)) != nullptr && IsWindowVisible(dlg); }))
        return Fail("no wizard");
    // Welcome, then the product pages, up to the extras.
    for (int i = 0; i < 8 && !Visible(dlg, IDC_EXTRA_FIRST); ++i) {
        std::wstring before = Text(dlg, IDC_PRODUCT_TEXT);
        bool product = Visible(dlg, IDC_PRODUCT_TEXT);
        if (!Click(dlg, IDC_NEXT))
            return Fail("Next cannot be clicked on the welcome or a product page");
        if (!WaitFor([&] {
                return Visible(dlg, IDC_EXTRA_FIRST) || (Visible(dlg, IDC_PRODUCT_TEXT) &&
                                                         (!product || Text(dlg, IDC_PRODUCT_TEXT) != before));
            }))
            return Fail("the wizard did not turn its page");
    }
    if (!Visible(dlg, IDC_EXTRA_FIRST))
        return Fail("no extras page");
    for (int id = IDC_EXTRA_FIRST; id < IDC_EXTRA_FIRST + 3; ++id)
        if (SendMessageW(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) != BST_CHECKED && !Click(dlg, id))
            return Fail("an extra package cannot be chosen");
    if (!Click(dlg, IDC_NEXT))
        return Fail("Next cannot be clicked on the extras page");
    if (!WaitFor([&] { return Visible(dlg, IDC_GENERATION_FIRST + 3); }))
        return Fail("no generation page");
    if (!Click(dlg, IDC_GENERATION_FIRST + 3))
        return Fail("the newest generation cannot be chosen");
    if (!WaitFor([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_NEXT)) != FALSE; }))
        return Fail("Next stays disabled after a generation was chosen");
    if (!Click(dlg, IDC_NEXT))
        return Fail("Next cannot be clicked on the generation page");
    if (!WaitFor([&] { return Text(dlg, IDC_NEXT) == L"Finish"; }))
        return Fail("no finish page");
    SetForegroundWindow(dlg);
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    if (!WaitFor([&] { return SavePicture(dlg, std::wstring(argv[2]) + L"\\deskinstall_finish.bmp"); }))
        return Fail("the finish page is not painted");
    if (!Click(dlg, IDC_NEXT))
        return Fail("Finish cannot be clicked");
    if (WaitForSingleObject(pi.hProcess, kWaitMs) != WAIT_OBJECT_0)
        return Fail("setup.exe did not end after Finish");
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0 ? 0 : Fail("setup.exe ended with an error");
}
