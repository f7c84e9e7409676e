#include "General.h"

#include "DeskInstallResource.h"

namespace {

const wchar_t kManagerAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
const wchar_t kManagerDefaultPath[] = L"C:\\Program Files\\Microsoft ActiveSync\\CEAPPMGR.EXE";
const COLORREF kTransparent = RGB(255, 0, 255);
// What CreateProcess takes at most, its terminator included.
const size_t kMaxCommandLine = 32767;

void Show(HWND dlg, int id, BOOL show) { ShowWindow(GetDlgItem(dlg, id), show ? SW_SHOW : SW_HIDE); }

}  // namespace

CGeneral::CGeneral() {}

CGeneral::~CGeneral()
{
    if (m_hTitleFont)
        DeleteObject(m_hTitleFont);
}

void CGeneral::Prepare(HINSTANCE module)
{
    m_hModule = module;
    for (int i = 0; i < kProducts; ++i) {
        LoadStringW(module, IDS_PRODUCT_TITLE_FIRST + i, m_Products[i].title, 64);
        LoadStringW(module, IDS_PRODUCT_DESCRIPTION_FIRST + i, m_Products[i].description, 1000);
    }
    LoadStringW(module, IDS_WELCOME, m_szWelcome, 1000);
    LoadStringW(module, IDS_EXTRAS_PROMPT, m_szExtrasPrompt, 1000);
    LoadStringW(module, IDS_GENERATION_PROMPT, m_szGenerationPrompt, 1000);
    LoadStringW(module, IDS_FINISH_TEXT, m_szFinish, 1000);
    LoadStringW(module, IDS_FINISH_BUTTON, m_szFinishButton, 32);
    LoadStringW(module, IDS_CAPTION, m_szCaption, 256);
    m_hTitleFont = CreateFontW(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

void CGeneral::FindManager()
{
    wchar_t path[131] = L"";
    DWORD type = 0, size = 260;
    HKEY key = nullptr;
    bool found = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kManagerAppPathKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        found = RegQueryValueExW(key, nullptr, nullptr, &type, (BYTE*)path, &size) == ERROR_SUCCESS &&
                (type == REG_SZ || type == REG_EXPAND_SZ) && path[0];
        RegCloseKey(key);
    }
    m_strManager = found ? path : kManagerDefaultPath;
}

INT_PTR CGeneral::RunWizard()
{
    return DialogBoxParamW(m_hModule, MAKEINTRESOURCEW(IDD_WIZARD), nullptr, DialogProc, (LPARAM)this);
}

INT_PTR CALLBACK CGeneral::DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        ((CGeneral*)lParam)->OnInitDialog(dlg);
        return TRUE;
    }
    CGeneral* self = (CGeneral*)GetWindowLongPtrW(dlg, DWLP_USER);
    if (!self)
        return FALSE;
    switch (msg) {
    case WM_COMMAND:
        self->OnCommand(dlg, LOWORD(wParam));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dlg, &ps);
        self->OnPaint(dlg, dc);
        EndPaint(dlg, &ps);
        return TRUE;
    }
    }
    return FALSE;
}

void CGeneral::OnInitDialog(HWND dlg)
{
    HDC dc = GetDC(dlg);
    m_Logo.Load(dc, m_hModule, IDB_LOGO);
    for (int i = 0; i < kProducts; ++i)
        m_Products[i].picture.Load(dc, m_hModule, IDB_PRODUCT_FIRST + i);
    ReleaseDC(dlg, dc);
    SetWindowTextW(dlg, m_szCaption);
    RECT desktop, rect;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dlg, &rect);
    SetWindowPos(dlg, nullptr, (desktop.right - (rect.right - rect.left)) / 2,
                 (desktop.bottom - (rect.bottom - rect.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetDlgItemTextW(dlg, IDC_PAGE_TEXT, m_szWelcome);
}

void CGeneral::OnCommand(HWND dlg, int id)
{
    if (id == IDCANCEL) {
        if (m_nState != StateFinish)
            EndDialog(dlg, 0);
        return;
    }
    if (id >= IDC_GENERATION_FIRST && id < IDC_GENERATION_FIRST + kGenerations) {
        if (m_nState == StateGeneration) {
            m_nGeneration = id - IDC_GENERATION_FIRST + 1;
            EnableWindow(GetDlgItem(dlg, IDC_NEXT), TRUE);
        }
        return;
    }
    if (id == IDC_BACK) {
        if (m_nState == 0)
            ShowWelcomePage(dlg);
        else if (m_nState == 1 || m_nState == 2)
            ShowProductPage(dlg, m_nState - 1);
        else if (m_nState == StateExtras)
            ShowProductPage(dlg, kProducts - 1);
        else if (m_nState == StateGeneration)
            ShowExtrasPage(dlg);
        return;
    }
    if (id != IDC_NEXT)
        return;
    if (m_nState == StateWelcome)
        ShowProductPage(dlg, 0);
    else if (m_nState < kProducts - 1)
        ShowProductPage(dlg, m_nState + 1);
    else if (m_nState == kProducts - 1)
        ShowExtrasPage(dlg);
    else if (m_nState == StateExtras)
        ShowGenerationPage(dlg);
    else if (m_nState == StateGeneration)
        Install(dlg);
    else if (m_nState == StateFinish)
        EndDialog(dlg, 0);
}

void CGeneral::OnPaint(HWND, HDC dc)
{
    if (m_nState >= 0 && m_nState < kProducts) {
        const Product& product = m_Products[m_nState];
        HGDIOBJ oldFont = SelectObject(dc, m_hTitleFont);
        SetBkMode(dc, TRANSPARENT);
        RECT title = {257, 20, 542, 54};
        DrawTextW(dc, product.title, -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, oldFont);
        if (product.picture.m_hDC)
            BitBlt(dc, 10, 10, product.picture.m_Info.bmWidth, product.picture.m_Info.bmHeight, product.picture.m_hDC,
                   0, 0, SRCCOPY);
    } else if (m_Logo.m_hDC) {
        TransparentBlt(dc, 10, 10, m_Logo.m_Info.bmWidth, m_Logo.m_Info.bmHeight, m_Logo.m_hDC, 0, 0,
                       m_Logo.m_Info.bmWidth, m_Logo.m_Info.bmHeight, kTransparent);
    }
}

void CGeneral::ShowExtras(HWND dlg, BOOL show)
{
    for (int i = 0; i < kExtras; ++i) {
        Show(dlg, IDC_EXTRA_FIRST + i, show);
        EnableWindow(GetDlgItem(dlg, IDC_EXTRA_FIRST + i), show);
    }
}

void CGeneral::ShowGenerations(HWND dlg, BOOL show)
{
    for (int i = 0; i < kGenerations; ++i) {
        Show(dlg, IDC_GENERATION_FIRST + i, show);
        EnableWindow(GetDlgItem(dlg, IDC_GENERATION_FIRST + i), show);
    }
}

void CGeneral::ShowWelcomePage(HWND dlg)
{
    m_nState = StateWelcome;
    Show(dlg, IDC_BACK, FALSE);
    Show(dlg, IDC_PAGE_TEXT, TRUE);
    Show(dlg, IDC_PRODUCT_TEXT, FALSE);
    InvalidateRect(dlg, nullptr, TRUE);
}

void CGeneral::ShowProductPage(HWND dlg, int page)
{
    m_nState = page;
    Show(dlg, IDC_BACK, TRUE);
    Show(dlg, IDC_PAGE_TEXT, FALSE);
    Show(dlg, IDC_PROMPT_TEXT, FALSE);
    SetDlgItemTextW(dlg, IDC_PRODUCT_TEXT, m_Products[page].description);
    Show(dlg, IDC_PRODUCT_TEXT, TRUE);
    ShowExtras(dlg, FALSE);
    InvalidateRect(dlg, nullptr, TRUE);
}

void CGeneral::ShowExtrasPage(HWND dlg)
{
    m_nState = StateExtras;
    SetDlgItemTextW(dlg, IDC_PROMPT_TEXT, m_szExtrasPrompt);
    ShowExtras(dlg, TRUE);
    ShowGenerations(dlg, FALSE);
    Show(dlg, IDC_PRODUCT_TEXT, FALSE);
    Show(dlg, IDC_PROMPT_TEXT, TRUE);
    EnableWindow(GetDlgItem(dlg, IDC_NEXT), TRUE);
    InvalidateRect(dlg, nullptr, TRUE);
}

void CGeneral::ShowGenerationPage(HWND dlg)
{
    m_nState = StateGeneration;
    ShowExtras(dlg, FALSE);
    ShowGenerations(dlg, TRUE);
    SetDlgItemTextW(dlg, IDC_PROMPT_TEXT, m_szGenerationPrompt);
    EnableWindow(GetDlgItem(dlg, IDC_NEXT), m_nGeneration != 0);
    InvalidateRect(dlg, nullptr, TRUE);
}

void CGeneral::Install(HWND dlg)
{
    for (int i = 0; i < kExtras; ++i)
        m_bExtras[i] = IsDlgButtonChecked(dlg, IDC_EXTRA_FIRST + i) == BST_CHECKED;
    Show(dlg, IDC_BACK, FALSE);
    Show(dlg, IDCANCEL, FALSE);
    ShowExtras(dlg, FALSE);
    SetDlgItemTextW(dlg, IDC_NEXT, m_szFinishButton);
    SetDlgItemTextW(dlg, IDC_PAGE_TEXT, m_szFinish);
    Show(dlg, IDC_PAGE_TEXT, TRUE);
    Show(dlg, IDC_PROMPT_TEXT, FALSE);
    m_nState = StateFinish;
    InvalidateRect(dlg, nullptr, TRUE);
    UpdateWindow(dlg);
    std::wstring commandLine;
    if (!BuildCommandLine(commandLine) || !StartManager(commandLine)) {
        wchar_t text[256] = L"";
        LoadStringW(m_hModule, IDS_START_FAILED, text, 256);
        MessageBoxW(nullptr, text, m_szCaption, MB_OK | MB_ICONERROR);
    }
}

std::wstring CGeneral::PackageName(UINT id, const wchar_t* fallback)
{
    wchar_t name[MAX_PATH] = L"";
    return LoadStringW(m_hModule, id, name, MAX_PATH) ? name : fallback;
}

bool CGeneral::BuildCommandLine(std::wstring& commandLine)
{
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0)
        return false;
    std::wstring folder(length, L'\0');
    length = GetCurrentDirectoryW(length, &folder[0]);
    if (length == 0 || length >= folder.size())
        return false;
    folder.resize(length);
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    std::wstring packages[] = {
        m_bExtras[0] ? PackageName(IDS_EXTRA_PACKAGE_FIRST, L"quil.ini") : std::wstring(),
        m_bExtras[1] ? PackageName(IDS_EXTRA_PACKAGE_FIRST + 1, L"wayvo.ini") : std::wstring(),
        PackageName(IDS_MAIN_PACKAGE_BASE + m_nGeneration, L"qvr_wm6.ini"),
        m_bExtras[2] ? PackageName(IDS_EXTRA_PACKAGE_FIRST + 2, L"tw.ini") : std::wstring(),
    };
    // The path is quoted: unquoted, a blank in it would start another program.
    commandLine = L"\"" + m_strManager + L"\"";
    for (const std::wstring& package : packages)
        if (!package.empty())
            commandLine += L" \"" + folder + L"\\" + package + L"\"";
    return commandLine.size() < kMaxCommandLine;
}

int CGeneral::StartManager(const std::wstring& commandLine)
{
    std::wstring line = commandLine;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(m_strManager.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}
