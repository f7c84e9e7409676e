// The power panel with its real tool libraries at every screen shape, in
// English and in German (the longest texts the libraries ship): the frame,
// the button strip and every page (time, clean, alert, adjust, light,
// settings, and the notice of the missing battery library) on the screen and
// inside the frame, each page's controls whole and reachable, the About page
// closed by a tap on the title bar's OK, the launcher's settings opened from
// the settings page with all their pages, the X sending the panel behind the
// window under it, and a picture of each page.
#include "AmpdeckResource.h"
#include "PanelButton.h"
#include "PanelFrame.h"
#include "ToolPanel.h"
#include "panel_kit.h"

#include "QLCmnDefs.h"
#include "ce/agent.h"
#include "ce/shellbars.h"

#include "testkit/canvas.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";
// The launcher's settings dialog: its template in the launcher's library, its tab control and its pages.
const UINT kLauncherOptions = 500;
const int kLauncherOptionsTabs = 1046;
const int kLauncherOptionsPages = 3;

void SetLanguage(DWORD language)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kLocaleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Locale", 0, REG_DWORD, (const BYTE*)&language, sizeof(language));
    RegCloseKey(key);
}

std::wstring Where(const RECT& r)
{
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom) + L")";
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A window wholly on the screen and, for one of the frame's (the strip, a
// page), inside the frame.
void CheckPlaced(HWND wnd, HWND frame, const std::wstring& what, std::vector<std::wstring>& problems)
{
    if (!wnd || !IsWindowVisible(wnd))
        return;
    RECT r, room, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(wnd, &r);
    if (!Inside(r, screen)) {
        problems.push_back(what + L": off the screen at " + Where(r));
        return;
    }
    if (!frame)
        return;
    GetClientRect(frame, &room);
    MapWindowPoints(frame, nullptr, (POINT*)&room, 2);
    if (!Inside(r, room))
        problems.push_back(what + L": outside the frame " + Where(room) + L" at " + Where(r));
}

// What the screen shows at the strip's centre is the strip's own drawing, and
// a tap there reaches the strip.
bool StripShows(CToolPanel* panel)
{
    RECT r;
    GetClientRect(panel->m_hWnd, &r);
    testkit::CCanvas drawn(r.right, r.bottom);
    panel->Render(drawn.m_dc, r.right, r.bottom);
    POINT centre = {r.right / 2, r.bottom / 2};
    HDC dc = GetDC(panel->m_hWnd);
    COLORREF shown = GetPixel(dc, centre.x, centre.y);
    ReleaseDC(panel->m_hWnd, dc);
    ClientToScreen(panel->m_hWnd, &centre);
    return shown == drawn.At(r.right / 2, r.bottom / 2) && WindowFromPoint(centre) == panel->m_hWnd;
}

// Hands each dialog of the template to look once its modal loop runs and it
// is the window in front (the panel it was opened from may still be taking
// back the front from the previous dialog), until the listener is cleared.
std::function<void(HWND)> g_look;
void LookOnceShown(UINT templateId, std::function<void(HWND)> look)
{
    g_look = std::move(look);
    ce::agent::SetDialogListener([templateId](HWND dlg, UINT id) {
        if (id != templateId)
            return;
        testkit::When(
            dlg, [dlg] { return GetForegroundWindow() == dlg; }, [dlg] { g_look(dlg); });
    });
}

// The title bar's OK: the close button at the task bar's right end.
POINT TitleBarOk(const ce::CShellBars& bars)
{
    RECT bar;
    GetWindowRect(bars.TaskBar(), &bar);
    return POINT{bar.right - ce::CShellBars::Scale(ce::kCloseButtonLogicalWidth) / 2, (bar.top + bar.bottom) / 2};
}

const struct {
    int page;
    const wchar_t* name;
} kPages[] = {{PAGE_TIME, L"time"},   {PAGE_CLEAN, L"clean"}, {PAGE_ALERT, L"alert"},      {PAGE_ADJUST, L"adjust"},
              {PAGE_LIGHT, L"light"}, {PAGE_BATTERY, L"battery"}, {PAGE_SETTINGS, L"settings"}};

class AmpdeckShapes : public testing::Test {
protected:
    void SetUp() override
    {
        // The real tool libraries, where the device keeps the build's programs.
        panelkit::SetInstallDir(L"\\Windows");
        DeleteFileW(L"\\Windows\\Zemlo.dll");
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        if (g_PanelHost.m_hFrame && IsWindow(g_PanelHost.m_hFrame))
            DestroyWindow(g_PanelHost.m_hFrame);
        CToolPanel::DeleteInstance();
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        panelkit::SetInstallDir(L"");
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
    }
};

}  // namespace

TEST_F(AmpdeckShapes, EveryPageFitsEveryShapeInEnglishAndGerman)
{
    const struct {
        DWORD language;
        const wchar_t* tag;
    } languages[] = {{9, L"en"}, {7, L"de"}};
    for (const auto& language : languages) {
        SetLanguage(language.language);
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            const std::wstring stem = std::wstring(language.tag) + L"_" + shape.name;
            SCOPED_TRACE(testkit::Utf8(stem));
            testkit::CScreenShape screen(shape);
            // The density is read once per process; each shape is a process of its own on the device.
            g_HIDPI_LogPixelsX = g_HIDPI_LogPixelsY = 0;
            EnsurePixelDensity();
            ce::CShellBars bars;
            ASSERT_TRUE(bars.Create(false));
            ASSERT_TRUE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW, PAGE_TIME));
            HWND frame = g_PanelHost.m_hFrame;
            CToolPanel* panel = CToolPanel::Existing();
            ASSERT_TRUE(frame && panel);
            std::vector<std::wstring> problems;
            int kept = 0;
            for (const auto& page : kPages) {
                panel->ShowPage(page.page);
                UpdateWindow(frame);
                std::wstring name = stem + L"_" + page.name;
                HWND shown = page.page == PAGE_SETTINGS ? panel->m_SettingsDlg.m_hWnd : nullptr;
                for (HWND w : panel->m_hToolWindows)
                    if (w && IsWindowVisible(w))
                        shown = w;
                CheckPlaced(frame, nullptr, name + L": frame", problems);
                CheckPlaced(panel->m_hWnd, frame, name + L": button strip", problems);
                CheckPlaced(shown, frame, name + L": page", problems);
                // On a square screen the strip lies over the page: it shows there, and a tap reaches it.
                if (CToolPanel::Shape() == SHAPE_SQUARE && !StripShows(panel))
                    problems.push_back(name + L": the button strip is hidden under the page");
                if (shown)
                    for (const std::wstring& problem : testkit::PageProblems(shown))
                        problems.push_back(name + L": " + problem);
                kept += testkit::KeepShapeShot(frame, name) ? 1 : 0;
            }
            EXPECT_EQ(kept, (int)(sizeof(kPages) / sizeof(kPages[0])));

            // The About page, from its key, looked at once its loop runs; a tap on the title bar's OK ends it.
            static bool s_bLeftOpen = false;
            s_bLeftOpen = false;
            bool about = false;
            LookOnceShown(IDD_ABOUT, [&](HWND dlg) {
                about = true;
                for (const std::wstring& problem : testkit::PageProblems(dlg))
                    problems.push_back(stem + L"_about: " + problem);
                EXPECT_TRUE(testkit::KeepShapeShot(dlg, stem + L"_about"));
                // A page the tap leaves open is ended at the deadline, so that the test goes on.
                SetTimer(dlg, 0x5151, testkit::kDeadlineMs, [](HWND d, UINT, UINT_PTR, DWORD) {
                    s_bLeftOpen = true;
                    PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                });
                EXPECT_TRUE(testkit::TapAt(TitleBarOk(bars)));
            });
            SendMessageW(frame, WM_COMMAND, IDM_ABOUT, 0);
            ce::agent::SetDialogListener(nullptr);
            EXPECT_TRUE(about) << "no About page";
            EXPECT_FALSE(s_bLeftOpen) << "the tap on the title bar's OK left the About page open";

            // The launcher's settings from both of its buttons on the settings page, as
            // a user taps them: every tab of the dialog holds its page with its controls.
            int options = 0;
            LookOnceShown(kLauncherOptions, [&](HWND dlg) {
                std::wstring name = stem + L"_launcher_options_" + std::to_wstring(options++);
                HWND tabs = GetDlgItem(dlg, kLauncherOptionsTabs);
                int filled = 0;
                for (HWND page = GetWindow(tabs, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                    filled += GetWindow(page, GW_CHILD) ? 1 : 0;
                if (filled != kLauncherOptionsPages)
                    problems.push_back(name + L": " + std::to_wstring(filled) + L" of its pages hold controls");
                for (const std::wstring& problem : testkit::PageProblems(dlg))
                    problems.push_back(name + L": " + problem);
                EXPECT_TRUE(testkit::KeepShapeShot(dlg, name));
                ce::agent::EndWith(dlg, IDCANCEL);
            });
            panel->ShowPage(PAGE_SETTINGS);
            EXPECT_TRUE(testkit::Click(panel->m_SettingsDlg.m_hWnd, IDC_LAUNCHER_OPTIONS));
            EXPECT_TRUE(testkit::Click(panel->m_SettingsDlg.m_hWnd, IDC_LAUNCHER_OPTIONS2));
            ce::agent::SetDialogListener(nullptr);
            EXPECT_EQ(options, 2) << "the launcher's settings did not open from both buttons";

            // The title bar's X, the panel showing no OK there: the panel goes behind the
            // window under it (the Today screen's stand-in) and keeps running.
            HWND under = CreateWindowExW(0, L"STATIC", L"under", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                                         nullptr, nullptr, nullptr);
            SetWindowPos(under, frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetForegroundWindow(frame);
            EXPECT_TRUE(testkit::TapAt(TitleBarOk(bars)));
            EXPECT_TRUE(testkit::PumpUntil([&] { return GetForegroundWindow() == under; }))
                << "the X left the panel in front";
            EXPECT_TRUE(IsWindow(frame) && IsWindowVisible(frame)) << "the X ended the panel";
            DestroyWindow(under);

            for (const std::wstring& problem : problems)
                ADD_FAILURE() << testkit::Utf8(problem);
            // The frame's end ends the panel, as the program's does.
            DestroyWindow(frame);
            CToolPanel::DeleteInstance();
            MSG msg;
            PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        }
    }
}
