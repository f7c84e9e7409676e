// Walks the desktop installer's wizard to its end as a user clicks through
// it: every extra package chosen, the newest device generation, Finish.
//     wizard_walker <folder of setup.exe> <screenshot folder>
// Ends with 0 once setup.exe has ended after Finish; the finish page's picture
// is "<screenshot folder>\deskinstall_finish.bmp".
#include <windows.h>

#include "DeskInstallResource.h"

#include <cstdio>
#include <string>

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

// A click on a button of the wizard, as the stylus or mouse gives it.
void Click(HWND dlg, int id) { PostMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// The finish page as a bitmap file, for a person to look at.
bool SavePicture(HWND dlg, const std::wstring& path)
{
    RECT rc;
    GetClientRect(dlg, &rc);
    HDC screen = GetDC(dlg), mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.right, rc.bottom, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    PrintWindow(dlg, mem, PW_CLIENTONLY);
    SelectObject(mem, old);
    DWORD stride = ((rc.right * 3 + 3) & ~3), size = stride * rc.bottom;
    BITMAPFILEHEADER fh = {0x4D42, (DWORD)(sizeof(fh) + sizeof(bi.bmiHeader) + size), 0, 0,
                           (DWORD)(sizeof(fh) + sizeof(bi.bmiHeader))};
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, &fh, sizeof(fh), &n, nullptr) &&
              WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr) && WriteFile(f, bits, size, &n, nullptr);
    if (f != INVALID_HANDLE_VALUE)
        CloseHandle(f);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(dlg, screen);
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
        Click(dlg, IDC_NEXT);
        if (!WaitFor([&] {
                return Visible(dlg, IDC_EXTRA_FIRST) || (Visible(dlg, IDC_PRODUCT_TEXT) &&
                                                         (!product || Text(dlg, IDC_PRODUCT_TEXT) != before));
            }))
            return Fail("the wizard did not turn its page");
    }
    if (!Visible(dlg, IDC_EXTRA_FIRST))
        return Fail("no extras page");
    for (int id = IDC_EXTRA_FIRST; id < IDC_EXTRA_FIRST + 3; ++id)
        if (SendMessageW(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
    Click(dlg, IDC_NEXT);
    if (!WaitFor([&] { return Visible(dlg, IDC_GENERATION_FIRST + 3); }))
        return Fail("no generation page");
    SendMessageW(GetDlgItem(dlg, IDC_GENERATION_FIRST + 3), BM_CLICK, 0, 0);
    if (!WaitFor([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_NEXT)) != FALSE; }))
        return Fail("Next stays disabled after a generation was chosen");
    Click(dlg, IDC_NEXT);
    if (!WaitFor([&] { return Text(dlg, IDC_NEXT) == L"Finish"; }))
        return Fail("no finish page");
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SavePicture(dlg, std::wstring(argv[2]) + L"\\deskinstall_finish.bmp");
    Click(dlg, IDC_NEXT);
    if (WaitForSingleObject(pi.hProcess, kWaitMs) != WAIT_OBJECT_0)
        return Fail("setup.exe did not end after Finish");
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0 ? 0 : Fail("setup.exe ended with an error");
}
