#include "Link.h"

#include "LauncherResource.h"
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbGDI.h"
#include "OrbUtility.h"
#include "ResString.h"

#include <cwchar>
#include <string>

namespace {

const wchar_t kPowerPanel[] = L"\\windows\\Ampdeck.exe";
const wchar_t kControlPanel[] = L"\\Windows\\ctlpnl.exe";

// Starts a program with its arguments and keeps no handle.
void Start(const wchar_t* program, const std::wstring& arguments)
{
    std::wstring args = arguments;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(program, &args[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void Open(const wchar_t* file, const wchar_t* parameters)
{
    SHELLEXECUTEINFOW sei = {sizeof(sei)};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"OPEN";
    sei.lpFile = file;
    sei.lpParameters = parameters && *parameters ? parameters : nullptr;
    sei.nShow = SW_SHOW;
    if (ShellExecuteEx(&sei) && sei.hProcess)
        CloseHandle(sei.hProcess);
}

bool EndsWithNoCase(const wchar_t* text, const wchar_t* tail)
{
    size_t n = wcslen(text), m = wcslen(tail);
    return n >= m && !_wcsicmp(text + n - m, tail);
}

}  // namespace

int CLink::Set(int kind, const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon)
{
    Clear();
    if (kind == LinkKindDate) {
        m_nKind = kind;
        m_nWidth = 5;
        m_nHeight = 1;
        return 1;
    }
    if (kind != LinkKindSmall && kind != LinkKindLarge)
        return 0;
    m_nKind = kind;
    m_nWidth = m_nHeight = kind == LinkKindLarge ? 2 : 1;
    m_nIcon = icon;
    m_pszName = CopyString(name);
    m_pszPath = CopyString(path);
    m_pszParameters = CopyString(parameters);
    RefreshIcon();
    return 1;
}

int CLink::Clear()
{
    delete[] m_pszPath;
    delete[] m_pszName;
    delete[] m_pszParameters;
    m_pszPath = m_pszName = m_pszParameters = nullptr;
    if (m_hFileIcon)
        DestroyIcon(m_hFileIcon);
    m_hFileIcon = nullptr;
    m_nIcon = 255;
    m_nWidth = m_nHeight = 0;
    return 1;
}

void CLink::RefreshIcon()
{
    if (m_hFileIcon)
        DestroyIcon(m_hFileIcon);
    m_hFileIcon = nullptr;
    if (m_nIcon == 255 && m_pszPath)
        m_hFileIcon = GetProgramIcon(m_pszPath, m_pszParameters,
                                     SHGFI_ICON | (m_nKind == LinkKindLarge ? SHGFI_LARGEICON : SHGFI_SMALLICON));
}

int CLink::ToggleLarge()
{
    if (m_nKind == LinkKindDate)
        return 0;
    m_nKind = m_nKind == LinkKindLarge ? LinkKindSmall : LinkKindLarge;
    m_nWidth = m_nHeight = m_nKind == LinkKindLarge ? 2 : 1;
    if (m_nIcon == 255)
        RefreshIcon();
    return 1;
}

int CLink::FillMenu(HMENU menu)
{
    AppendMenuW(menu, MF_OWNERDRAW, IDM_LINK_ROW, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_LINK_SEND_TO, LauncherString(IDS_MENU_SEND_TO).c_str());
    AppendMenuW(menu, MF_STRING, IDM_LINK_EDIT_ICON, LauncherString(IDS_MENU_EDIT_ICON).c_str());
    AppendMenuW(menu, MF_STRING, IDM_LINK_REMOVE_ICON, LauncherString(IDS_MENU_REMOVE_ICON).c_str());
    if (m_nKind == LinkKindDate)
        return 1;
    if (m_nKind != LinkKindSmall && m_nKind != LinkKindLarge)
        return 0;
    AppendMenuW(menu, MF_STRING | (m_nKind == LinkKindLarge ? MF_CHECKED : MF_UNCHECKED), IDM_LINK_LARGE_ICON,
                LauncherString(IDS_MENU_LARGE_ICON).c_str());
    return 1;
}

int CLink::Draw(HDC dc, POINT origin, int large)
{
    if (m_nWidth == 0 && m_nHeight == 0)
        return 0;
    if (m_nKind == LinkKindDate)
        return DrawDate(dc, origin, LauncherShared().SelectedTextColour(), 0);
    if (m_nKind == LinkKindSmall || m_nKind == LinkKindLarge)
        return DrawIcon(dc, origin, large);
    return 0;
}

int CLink::DrawOnSurface(COrbGDI& surface, POINT origin, int large) { return Draw(surface.GetDC(), origin, large); }

int CLink::DrawGhost(COrbGDI& target, POINT origin)
{
    const UINT kGhostAlpha = 105;
    int cell = Scale(18);
    int width = m_nWidth * cell, height = m_nHeight * cell;
    if (width <= 0 || height <= 0)
        return 0;
    COrbGDI ghost;
    if (!ghost.Create(target.GetDC(), width, height, false, true, false))
        return 0;
    RECT all = {0, 0, width, height};
    COrbGDI::FillSolidRect(ghost.GetDC(), all, ORB_TRANSPARENT_KEY);
    Draw(ghost.GetDC(), POINT{0, 0}, 0);
    COLORREF key = ghost.GetPixel(0, 0);
    COrbGDI::BitBltAlpha(target, origin.x, origin.y, width, height, ghost, 0, 0, kGhostAlpha, key);
    return 1;
}

int CLink::DrawMenuRow(const DRAWITEMSTRUCT& item, const COrbGDI* background)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (background && background->GetDC()) {
        int height = r.bottom - r.top < background->GetHeight() ? r.bottom - r.top : background->GetHeight();
        BitBlt(dc, r.left, r.top, r.right - r.left, height, background->GetDC(), 0, 0, SRCCOPY);
    }
    COLORREF colour = LauncherShared().m_crText;
    if (m_nKind == LinkKindDate)
        return DrawDate(dc, POINT{r.left, r.top}, colour, 1);
    int cell = Scale(18);
    POINT origin = {r.left, r.top + (m_nKind == LinkKindSmall ? cell / 2 : 0)};
    DrawIcon(dc, origin, 0);
    if (m_pszName) {
        RECT text = r;
        text.left += (m_nKind == LinkKindSmall ? cell : 2 * cell) + Scale(5);
        DrawTextInRect(dc, m_pszName, text, DT_VCENTER | DT_NOPREFIX, LauncherShared().m_hBoldClearTypeFont, colour);
    }
    return 1;
}

int CLink::DrawIcon(HDC dc, POINT origin, int large)
{
    if (m_nIcon == 255 && !m_hFileIcon)
        return 0;
    int cell = Scale(18);
    RECT r = {origin.x, origin.y, origin.x + m_nWidth * cell, origin.y + m_nHeight * cell};
    if (m_nIcon == 255) {
        int inset = m_nWidth * Scale(1);
        DrawIconEx(dc, origin.x + inset, origin.y + inset, m_hFileIcon, 0, 0, 0, nullptr, DI_NORMAL);
        return 1;
    }
    if (large && m_nKind != LinkKindLarge) {
        r.right += cell;
        r.bottom += cell;
    }
    COrbUtility::ShrinkRect(r, r, m_nWidth * Scale(1));
    bool useLarge = m_nKind == LinkKindLarge || large == 1;
    COrbBmp& strip = useLarge ? LauncherShared().m_largeIcons : LauncherShared().m_smallIcons;
    int side = Scale(useLarge ? 32 : 16);
    if (!strip.GetDC()) {
        FillRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
        return 1;
    }
    TransparentImage(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, strip.GetDC(), m_nIcon * side, 0, side,
                     side, ORB_TRANSPARENT_KEY);
    return 1;
}

int CLink::DrawDate(HDC dc, POINT origin, COLORREF colour, int longForm)
{
    wchar_t text[260];
    int cell = Scale(18);
    if (!longForm && GetDateFormatW(0, 0, nullptr, L"ddd',' MMM d", text, 260)) {
        RECT r = {origin.x, origin.y, origin.x + m_nWidth * cell, origin.y + m_nHeight * cell};
        DrawTextInRect(dc, text, r, DT_CENTER, LauncherShared().m_hBoldFont, colour);
        return 1;
    }
    if (!GetDateFormatW(0, DATE_LONGDATE, nullptr, nullptr, text, 260))
        return 0;
    RECT r = {origin.x, origin.y, origin.x + Scale(200), origin.y + 2 * m_nHeight * cell};
    DrawTextInRect(dc, text, r, DT_CENTER | DT_VCENTER, LauncherShared().m_hBoldClearTypeFont, colour);
    return 1;
}

int CLink::RunBuiltIn(HWND itemWindow)
{
    if (!m_pszPath)
        return 0;
    const struct {
        UINT id;
        const wchar_t* text;
        const wchar_t* switches;
    } tools[] = {{IDS_SCOURLY, nullptr, L"-sy"},
                 {0, L"- Horalume -", L"-ho"},
                 {IDS_TRIMORA, nullptr, L"-tr"},
                 {IDS_BELLTIDE, nullptr, L"-be"},
                 {IDS_BACKGLOW, nullptr, L"-bk"}};
    for (const auto& tool : tools)
        if (m_pszPath == (tool.text ? std::wstring(tool.text) : LauncherString(tool.id))) {
            Start(kPowerPanel, tool.switches);
            return 1;
        }
    if (m_pszPath == LauncherString(IDS_POWER_OFF)) {
        PressPowerKey();
        return 1;
    }
    if (m_pszPath == LauncherString(IDS_SOFT_RESET)) {
        AskAndReset(itemWindow);
        return 1;
    }
    return 0;
}

void CLink::AskAndReset(HWND itemWindow)
{
    if (ResMessageBox(itemWindow, IDS_LINKSTRIP, IDS_SOFT_RESET_QUESTION, MB_OKCANCEL) == IDOK)
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
}

void CLink::Launch(CLauncherSettings& settings, HWND itemWindow)
{
    if (m_nKind == LinkKindEmpty)
        return;
    if (m_nKind == LinkKindDate) {
        Start(kControlPanel, L"cplmain.cpl,16");
        return;
    }
    if (RunBuiltIn(itemWindow))
        return;
    if (m_pszName && m_pszName == LauncherString(IDS_SOFT_RESET)) {
        AskAndReset(itemWindow);
        return;
    }
    if (!m_pszPath)
        return;
    if (EndsWithNoCase(m_pszPath, L"lnk")) {
        Open(m_pszPath, nullptr);
        return;
    }
    if (!wcscmp(m_pszPath, JOURNAL_WINDOW)) {
        PostJournalPage(itemWindow);
        return;
    }
    if (m_pszName && !wcsncmp(m_pszName, L"Folder: ", 8)) {
        // The explorer gets the folder as one quoted argument; a closing
        // backslash would escape the quote, so it goes (the root keeps it).
        std::wstring folder = m_pszPath;
        if (folder.size() > 1 && folder.back() == L'\\')
            folder.pop_back();
        Start(settings.m_pszExplorer, L"\"" + folder + L"\"");
        return;
    }
    Open(m_pszPath, m_pszParameters);
}

void CLink::PostJournalPage(HWND itemWindow)
{
    HWND journal = nullptr;
    for (HWND w = GetWindow(itemWindow, GW_HWNDFIRST); w && !journal; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t title[128] = L"";
        GetWindowTextW(w, title, 128);
        if (!wcscmp(title, JOURNAL_WINDOW))
            journal = w;
    }
    if (!journal) {
        InvalidateRect(itemWindow, nullptr, FALSE);
        return;
    }
    static const WPARAM kCodes[IDS_ALMANOOK_PAGES] = {1000, 1001, 2000, 2001, 2002, 2003, 2004, 2005, 2006,
                                                      2007, 2008, 2009, 2010, 2011, 2012, 3000, 3001, 4000};
    WPARAM code = 1000;
    for (int i = 0; m_pszParameters && i < IDS_ALMANOOK_PAGES; ++i)
        if (LauncherString(IDS_ALMANOOK_FIRST + i).substr(0, 96) == m_pszParameters) {
            code = kCodes[i];
            break;
        }
    PostMessageW(journal, WM_USER, code, 0);
}
