#include "ToolPanel.h"

#include "AmpdeckResource.h"
#include "OrbGDI.h"
#include "OrbString.h"
#include "PanelFrame.h"

#include <cmath>
#include <string>

namespace {

struct PageRoute {
    int slot;
    const wchar_t* file;  // below the install folder; the battery library's is absolute
    int kind;
};

// Pages 0-5: which library makes the page's window and of which kind.
const PageRoute kRoutes[] = {
    {SLOT_BATTERY, L"\\Windows\\Zemlo.dll", PWR_KIND_BATTERY}, {SLOT_HORALUME, L"Horalume.dll", PWR_KIND_TIME},
    {SLOT_GRIDWATT, L"Gridwatt.dll", PWR_KIND_CLEAN},          {SLOT_GRIDWATT, L"Gridwatt.dll", PWR_KIND_ALERT},
    {SLOT_GRIDWATT, L"Gridwatt.dll", PWR_KIND_ADJUST},         {SLOT_BACKGLOW, L"Backglow.dll", PWR_KIND_LIGHT},
};

const wchar_t kFamilyWord[] = L"Power";
const wchar_t* const kSecondLines[] = {L"Store", L"Time", L"Clean", L"Alert", L"Adjust", L"Light"};

const COLORREF kHighlight = 0x000092E6;
const UINT kHighlightWeight = 100;
const COLORREF kTransparent = RGB(255, 0, 255);

// Geometry in logical pixels.
const int kToolWidth = 240, kToolHeight = 214;
const int kPortraitPanelHeight = 80, kLandscapePanelWidth = 120;
const int kCollapsedWidth = 20, kCollapsedHeight = 10;
const int kEdge = 11, kColumn = 72, kRow = 40, kIcon = 32, kGap = 8;

void Log(const std::wstring& text) { OutputDebugStringW((L"ampdeck panel: " + text + L"\n").c_str()); }

int VisibleCount(PanelShape shape) { return shape == SHAPE_LANDSCAPE ? 5 : 6; }
int LastFirstVisible(PanelShape shape) { return shape == SHAPE_LANDSCAPE ? 3 : 2; }

}  // namespace

CToolPanel* CToolPanel::s_pInstance = nullptr;

CToolPanel* CToolPanel::GetInstance()
{
    if (!s_pInstance)
        s_pInstance = new CToolPanel;
    return s_pInstance;
}

CToolPanel* CToolPanel::Existing() { return s_pInstance; }

void CToolPanel::DeleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CToolPanel::CToolPanel() {}

CToolPanel::~CToolPanel()
{
    // The libraries go first, in slot order, each after its own release call.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        PwrModule& module = m_Modules[slot];
        if (!module.hModule)
            continue;
        if (module.pfnDestroy)
            module.pfnDestroy();
        if (slot == SLOT_HORALUME) {
            PFN_HLUNINITIALIZE uninitialize = (PFN_HLUNINITIALIZE)GetProcAddress(module.hModule, "HLUninitialize");
            if (uninitialize)
                uninitialize();
        }
        FreeLibrary(module.hModule);
        module = PwrModule{};
    }
    if (m_hHighlightPen)
        DeleteObject(m_hHighlightPen);
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

int CToolPanel::Scaled(int length) { return (length * g_HIDPI_LogPixelsX + 48) / 96; }

PanelShape CToolPanel::Shape()
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (height < width)
        return SHAPE_LANDSCAPE;
    return height == width ? SHAPE_SQUARE : SHAPE_PORTRAIT;
}

// ---- building and placing

void CToolPanel::FillButtons()
{
    for (int i = 0; i < kButtonCount; ++i) {
        PanelButtonText& b = m_Buttons[i];
        if (i < 6) {
            wcscpy(b.szLine1, kFamilyWord);
            wcscpy(b.szLine2, kSecondLines[i]);
        } else {
            wcscpy(b.szLine1, i == PAGE_HELP ? L"Help" : L"Settings");
            b.szLine2[0] = 0;
        }
    }
}

void CToolPanel::LoadImages(HDC dc)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    bool low = (g_HIDPI_LogPixelsX + 48) / 96 == 1;
    m_bmpUp.Create(dc, module, low ? IDB_ARROW_UP : IDB_ARROW_UP_HR, nullptr, 0xFFFF);
    m_bmpDown.Create(dc, module, low ? IDB_ARROW_DOWN : IDB_ARROW_DOWN_HR, nullptr, 0xFFFF);
    m_bmpLeft.Create(dc, module, low ? IDB_ARROW_LEFT : IDB_ARROW_LEFT_HR, nullptr, 0xFFFF);
    m_bmpRight.Create(dc, module, low ? IDB_ARROW_RIGHT : IDB_ARROW_RIGHT_HR, nullptr, 0xFFFF);
    m_bmpStrip.CreateOther(dc, module, low ? IDR_TOOL_STRIP : IDR_TOOL_STRIP_HR, L"PNG", nullptr);
}

void CToolPanel::Build(HWND frame, int page)
{
    m_hFrame = frame;
    HDC dc = GetDC(frame);
    FillButtons();
    LoadImages(dc);
    if (!m_hWnd)
        m_hWnd =
            CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TOOL_PANEL), frame, PanelDlgProc, 0);
    if (!m_hWnd)
        Log(L"the panel window cannot be made");
    if (page == PAGE_NONE)
        page = PAGE_TIME;
    else if (Shape() == SHAPE_SQUARE)
        m_bCollapsed = TRUE;
    ReleaseDC(frame, dc);
    ShowPage(page);
}

void CToolPanel::Place()
{
    if (!m_hWnd)
        return;
    switch (Shape()) {
    case SHAPE_LANDSCAPE: {
        // A 320-pixel screen leaves 80 beside the tool, which is what the buttons use.
        RECT frame = {0, 0, Scaled(kToolWidth + kLandscapePanelWidth), 0};
        if (m_hFrame)
            GetClientRect(m_hFrame, &frame);
        int width = frame.right - Scaled(kToolWidth);
        if (width > Scaled(kLandscapePanelWidth) || width <= 0)
            width = Scaled(kLandscapePanelWidth);
        MoveWindow(m_hWnd, Scaled(kToolWidth), 0, width, Scaled(kToolHeight), TRUE);
        break;
    }
    case SHAPE_SQUARE:
        LayoutSquare();
        break;
    default:
        MoveWindow(m_hWnd, 0, Scaled(kToolHeight), Scaled(kToolWidth), Scaled(kPortraitPanelHeight), TRUE);
        break;
    }
}

void CToolPanel::LayoutSquare()
{
    if (!m_hWnd)
        return;
    m_CollapseButton.SetColours(0x0033B4EF, 0x000082F8, 0x0089D4F6, 0x00517486, 0x00000000,
                                (g_HIDPI_LogPixelsX + 48) / 96);
    m_CollapseButton.SetTextColours(RGB(0, 0, 0), RGB(255, 255, 255), TRUE);
    const int width = Scaled(kCollapsedWidth), height = Scaled(kCollapsedHeight);
    const int centred = Scaled((kToolWidth - kCollapsedWidth) / 2);
    RECT button;
    if (m_bCollapsed) {
        MoveWindow(m_hWnd, centred, 0, width, height, TRUE);
        button = {0, 0, width, height};
    } else {
        MoveWindow(m_hWnd, 0, 0, Scaled(kToolWidth), Scaled(kPortraitPanelHeight), TRUE);
        button.left = centred;
        button.top = Scaled(kPortraitPanelHeight) - height;
        button.right = button.left + width;
        button.bottom = Scaled(kPortraitPanelHeight);
    }
    m_CollapseButton.Create(button.left, button.top, button.right, button.bottom, L"-", m_hWnd, WM_PANEL_TOGGLE, 1,
                            0x007B7B7B, PANEL_LOOK_BEVELLED, nullptr);
}

void CToolPanel::ToggleCollapsed()
{
    m_bCollapsed = !m_bCollapsed;
    LayoutSquare();
}

void CToolPanel::PlaceToolWindow(HWND wnd)
{
    // Below the panel, which lies over the tool on a square screen; the tool
    // paints around it, or its drawing would hide the collapse button.
    SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(wnd, m_hWnd ? m_hWnd : HWND_TOP, 0, 0, Scaled(kToolWidth), Scaled(kToolHeight), SWP_NOACTIVATE);
    ShowWindow(wnd, SW_SHOW);
    if (m_MenuBar.hwndMB)
        ShowWindow(m_MenuBar.hwndMB, SW_HIDE);
}

// ---- the tool libraries

BOOL CToolPanel::LoadTool(int slot, const wchar_t* path)
{
    if (!IsAbsoluteLibraryPath(path)) {
        Log(std::wstring(path) + L": not an absolute path; not loaded");
        return FALSE;
    }
    HMODULE module = LoadLibraryW(path);
    if (!module) {
        Log(std::wstring(path) + L" does not load (" + std::to_wstring(GetLastError()) + L")");
        return FALSE;
    }
    PwrModule loaded = {module};
    loaded.pfnCreate = (PFN_PWRCREATE)GetProcAddress(module, "PwrCreate");
    loaded.pfnInit = (PFN_PWRINIT)GetProcAddress(module, "PwrInit");
    loaded.pfnDestroy = (PFN_PWRDESTROY)GetProcAddress(module, "PwrDestroy");
    loaded.pfnShow = (PFN_PWRSHOW)GetProcAddress(module, "PwrShow");
    // Only the window maker is needed; a missing other export is a call skipped
    // (the outside battery library has no PwrInit or PwrShow).
    if (!loaded.pfnCreate) {
        Log(std::wstring(path) + L" makes no tool window (no PwrCreate); refused");
        FreeLibrary(module);
        return FALSE;
    }
    m_Modules[slot] = loaded;
    return TRUE;
}

void CToolPanel::StartHelp()
{
    wchar_t arguments[] = L"file:zmhelp.htp#Main_Contents";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // By its full path, like every program and library the panel starts or loads.
    if (!CreateProcessW(L"\\Windows\\peghelp.exe", arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Log(L"the help viewer does not start (" + std::to_wstring(GetLastError()) + L")");
        return;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

void CToolPanel::ShowPage(int page)
{
    HWND shown = nullptr;
    if (page == PAGE_HELP) {
        StartHelp();
        return;
    }
    if (page == PAGE_SETTINGS) {
        m_SettingsDlg.DoModeless(m_hFrame, GetModuleHandleW(nullptr), IDD_PANEL_SETTINGS);
        m_nCurrentPage = PAGE_SETTINGS;
        m_hToolWindows[kSettingsEntry] = m_SettingsDlg.m_hWnd;
        shown = m_SettingsDlg.m_hWnd;
    } else if (page >= PAGE_BATTERY && page <= PAGE_LIGHT) {
        const PageRoute& route = kRoutes[page];
        m_nCurrentPage = page;
        PwrModule& module = m_Modules[route.slot];
        if (!module.hModule) {
            wchar_t path[MAX_PATH] = L"";
            if (route.slot != SLOT_BATTERY)
                COrbUtility::Instance()->GetInstallDirectory(path);
            COrbString::Instance()->Concatenate(path, route.file, MAX_PATH);
            LoadTool(route.slot, path);
        }
        HWND& window = m_hToolWindows[route.kind];
        // A library may have destroyed its window: it is asked for a new one.
        if (window && !IsWindow(window)) {
            Log(L"the window of kind " + std::to_wstring(route.kind) + L" has gone; made again");
            window = nullptr;
        }
        if (module.hModule && !window) {
            if (route.slot == SLOT_HORALUME && module.pfnInit)
                module.pfnInit();
            window = module.pfnCreate(m_hFrame, route.kind);
            if (Shape() == SHAPE_SQUARE) {
                m_bCollapsed = TRUE;
                LayoutSquare();
            }
        }
        shown = window;
    } else {
        return;
    }
    for (HWND w : m_hToolWindows)
        if (w)
            ShowWindow(w, SW_HIDE);
    Invalidate();
    if (shown)
        PlaceToolWindow(shown);
}

// ---- input

void CToolPanel::ScrollForward()
{
    if (m_nFirstVisible < LastFirstVisible(Shape()))
        ++m_nFirstVisible;
}

void CToolPanel::ScrollBack()
{
    if (m_nFirstVisible > 0)
        --m_nFirstVisible;
}

void CToolPanel::OnKey(UINT key)
{
    const PanelShape shape = Shape();
    const int steps = shape == SHAPE_LANDSCAPE ? 1 : 2;
    switch (key) {
    case VK_RETURN:
        ShowPage(m_nSelected);
        break;
    case VK_LEFT:
        if (m_nSelected > 0) {
            --m_nSelected;
            if (m_nSelected < m_nFirstVisible)
                for (int i = 0; i < steps; ++i)
                    ScrollBack();
        }
        break;
    case VK_RIGHT:
        if (m_nSelected < kButtonCount - 1) {
            ++m_nSelected;
            if (m_nSelected >= m_nFirstVisible + VisibleCount(shape))
                for (int i = 0; i < steps; ++i)
                    ScrollForward();
        }
        break;
    }
    Invalidate();
}

void CToolPanel::OnTap(int x, int y)
{
    const PanelShape shape = Shape();
    if (shape == SHAPE_LANDSCAPE) {
        if (y < Scaled(kEdge)) {
            ScrollBack();
        } else {
            for (int slot = 0; slot < 5; ++slot) {
                if (y < Scaled(kEdge) + (slot + 1) * Scaled(kIcon) + slot * Scaled(kGap)) {
                    ShowPage(m_nFirstVisible + slot);
                    return;
                }
            }
            ScrollForward();
        }
        Invalidate();
        return;
    }
    if (shape == SHAPE_SQUARE && m_CollapseButton.OnLButtonUp(POINT{x, y}))
        return;
    const int lower = y >= Scaled(kRow) ? 1 : 0;
    if (x < Scaled(kEdge)) {
        ScrollBack();
        ScrollBack();
    } else if (x < 3 * Scaled(kColumn)) {
        ShowPage(m_nFirstVisible + 2 * (x / Scaled(kColumn)) + lower);
        return;
    } else if (x > 3 * Scaled(kColumn) + Scaled(kEdge)) {
        ScrollForward();
        ScrollForward();
    }
    Invalidate();
}

// ---- drawing

void CToolPanel::Invalidate()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CToolPanel::DrawGradient(HDC dc, int width, int height)
{
    for (int i = 0; i < height; ++i) {
        double t = (double)((float)i / (float)height);
        double w1 = sin(1.0 - t), w2 = sin(t);
        BYTE channel[3];
        for (int k = 0; k < 3; ++k) {
            int shift = 8 * k;
            int top = (m_crTop >> shift) & 0xFF, bottom = (m_crBottom >> shift) & 0xFF;
            channel[k] = (BYTE)((int)(top * w1) + (int)(bottom * w2));
        }
        RECT row = {0, i, width, i + 1};
        COrbGDI::FillSolidRect(dc, row, RGB(channel[0], channel[1], channel[2]));
    }
}

void CToolPanel::DrawHighlight(COrbGDI& surface)
{
    const PanelShape shape = Shape();
    const int slot = m_nCurrentPage - m_nFirstVisible;
    if (m_nCurrentPage == PAGE_NOT_SHOWN || slot < 0 || slot >= VisibleCount(shape))
        return;
    RECT r;
    if (shape == SHAPE_LANDSCAPE) {
        r.left = 0;
        r.top = slot * Scaled(kRow) + Scaled(kEdge) - Scaled(1);
        r.right = Scaled(80);
        r.bottom = (slot + 1) * Scaled(kRow) + Scaled(kEdge) - Scaled(7);
    } else {
        int row = slot % 2, column = slot / 2;
        r.left = Scaled(kEdge) + column * Scaled(kColumn);
        r.right = Scaled(kEdge) + (column + 1) * Scaled(kColumn);
        r.top = row * Scaled(kRow);
        r.bottom = r.top + Scaled(kRow);
    }
    COrbGDI::AlphaFillRect(surface, r, kHighlight, kHighlightWeight);
    if (m_hHighlightPen)
        DeleteObject(m_hHighlightPen);
    m_hHighlightPen = CreatePen(PS_SOLID, 2, kHighlight);
    HGDIOBJ old = SelectObject(surface.m_hDC, m_hHighlightPen);
    POINT frame[] = {{r.left + 1, r.top + 1},
                     {r.right - 1, r.top + 1},
                     {r.right - 1, r.bottom - 1},
                     {r.left + 1, r.bottom - 1},
                     {r.left + 1, r.top + 1}};
    Polyline(surface.m_hDC, frame, 5);
    SelectObject(surface.m_hDC, old);
}

void CToolPanel::DrawButtons(HDC dc)
{
    const PanelShape shape = Shape();
    const int icon = Scaled(kIcon), cell = m_bmpStrip.m_nHeight;
    const int height = Scaled(13);
    for (int slot = 0; slot < VisibleCount(shape); ++slot) {
        const int index = m_nFirstVisible + slot;
        int iconX, iconY, textX, line1Y, line2Y;
        if (shape == SHAPE_LANDSCAPE) {
            iconX = Scaled(4);
            iconY = slot * Scaled(kRow) + Scaled(kEdge);
            textX = Scaled(56);
            line1Y = slot * Scaled(kRow) + Scaled(12);
            line2Y = slot * Scaled(kRow) + Scaled(26);
        } else {
            int column = slot / 2, offset = slot % 2 ? Scaled(kRow) : 0;
            iconX = column * Scaled(kColumn) + Scaled(kEdge);
            iconY = offset + Scaled(4);
            textX = column * Scaled(kColumn) + Scaled(63);
            line1Y = offset + Scaled(5);
            line2Y = offset + Scaled(18);
        }
        if (m_bmpStrip.GetDC() && cell > 0)
            TransparentBlt(dc, iconX, iconY, icon, icon, m_bmpStrip.GetDC(), index * cell, 0, cell, cell, kTransparent);
        const PanelButtonText& b = m_Buttons[index];
        m_Utility.SetTextAttrib(textX, line1Y, height, FW_NORMAL, L"Tahoma", b.szLine1, dc, RGB(0, 0, 0), 1, 1, FALSE);
        if (b.szLine2[0])
            m_Utility.SetTextAttrib(textX, line2Y, height, FW_NORMAL, L"Tahoma", b.szLine2, dc, RGB(0, 0, 0), 1, 1,
                                    FALSE);
    }
}

void CToolPanel::DrawArrows(HDC dc)
{
    auto draw = [dc](COrbBmp& image, int x, int y) {
        if (image.GetDC())
            TransparentBlt(dc, x, y, image.m_nWidth, image.m_nHeight, image.GetDC(), 0, 0, image.m_nWidth,
                           image.m_nHeight, kTransparent);
    };
    const PanelShape shape = Shape();
    const bool back = m_nFirstVisible > 0, forward = m_nFirstVisible < LastFirstVisible(shape);
    if (shape == SHAPE_LANDSCAPE) {
        if (back)
            draw(m_bmpUp, Scaled(30), Scaled(2));
        if (forward)
            draw(m_bmpDown, Scaled(30), Scaled(202));
    } else {
        if (back)
            draw(m_bmpLeft, Scaled(2), Scaled(30));
        if (forward)
            draw(m_bmpRight, Scaled(228), Scaled(30));
    }
}

void CToolPanel::Render(HDC dc, int width, int height)
{
    COrbGDI surface;
    if (!surface.Create(dc, width, height, false, true, false))
        return;
    if (!m_bCollapsed) {
        DrawGradient(surface.m_hDC, width, height);
        DrawHighlight(surface);
        DrawButtons(surface.m_hDC);
        DrawArrows(surface.m_hDC);
    }
    if (Shape() == SHAPE_SQUARE)
        m_CollapseButton.Draw((HFONT)GetStockObject(SYSTEM_FONT), surface.m_hDC, nullptr);
    BitBlt(dc, 0, 0, width, height, surface.m_hDC, 0, 0, SRCCOPY);
}

void CToolPanel::OnPaint(HWND wnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT client;
    GetClientRect(wnd, &client);
    // Takes back the strip below that the hidden command bar held.
    if (m_hFrame)
        FillBelowTitleBar(m_hFrame);
    Render(dc, client.right - client.left, client.bottom - client.top);
    EndPaint(wnd, &ps);
}

INT_PTR CALLBACK CToolPanel::PanelDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CToolPanel* panel = Existing();
    if (!panel)
        return FALSE;
    // The device hands pen positions over as two unsigned 16-bit halves.
    POINT pt = {(LONG)(WORD)LOWORD(lParam), (LONG)(WORD)HIWORD(lParam)};
    switch (msg) {
    case WM_CREATE:
    case WM_INITDIALOG:
        panel->m_MenuBar = SHMENUBARINFO{sizeof(SHMENUBARINFO)};
        panel->m_MenuBar.hwndParent = hwnd;
        panel->m_MenuBar.dwFlags = SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON;
        panel->m_MenuBar.nToolBarId = IDR_AMPDECK_BAR;
        panel->m_MenuBar.hInstRes = GetModuleHandleW(nullptr);
        if (SHCreateMenuBar(&panel->m_MenuBar))
            ShowWindow(panel->m_MenuBar.hwndMB, SW_HIDE);
        else
            panel->m_MenuBar.hwndMB = nullptr;
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
    case WM_PAINT:
        panel->OnPaint(hwnd);
        return TRUE;
    case WM_ERASEBKGND:
        return TRUE;  // the whole panel is painted from its own bitmap
    case WM_KEYUP:
        // One step per key press: down, up and the character would each move the selection.
        panel->OnKey((UINT)wParam);
        return TRUE;
    case WM_LBUTTONDOWN:
        panel->m_CollapseButton.OnLButtonDown(pt);
        return TRUE;
    case WM_LBUTTONUP:
        panel->OnTap(pt.x, pt.y);
        return TRUE;
    case WM_PANEL_TOGGLE:
        panel->ToggleCollapsed();
        return TRUE;
    }
    return FALSE;
}
