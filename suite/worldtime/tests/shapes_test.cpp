// The world clock's pages at every screen shape, in English and in German
// (the longest texts): the time page, a city's detail page and both pages of
// the settings dialog, each opened and closed by taps as a person does, with
// everything on the screen, whole and reachable, and a picture of each.
#include "HoralumeResource.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"
#include "WorldTimeSettingsDlg.h"
#include "WorldTimeWnd.h"
#include "worldtime_fixture.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "ce/shellbars.h"

#include "testkit/caption.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/textfit.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";
const wchar_t kInstallKey[] = L"Software\\Apps\\Nexalor Quillon Pro";

void SetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value)
{
    HKEY key = nullptr;
    RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// A frame like the power panel's: the screen below the task bar.
class CFrame {
public:
    CFrame()
    {
        int top = ce::CShellBars::Scale(ce::kTaskBarLogicalHeight);
        m_hWnd = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, top, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN) - top, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(m_hWnd);
    }
    ~CFrame() { DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

POINT CentreOnScreen(HWND wnd, const RECT& client)
{
    POINT p = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(wnd, &p);
    return p;
}

// The title bar's OK: the close button at the task bar's right end.
POINT TitleBarOk(const ce::CShellBars& bars)
{
    RECT bar;
    GetWindowRect(bars.TaskBar(), &bar);
    return POINT{bar.right - ce::CShellBars::Scale(ce::kCloseButtonLogicalWidth) / 2, (bar.top + bar.bottom) / 2};
}

class HoralumeShapes : public WorldTimeKey {
protected:
    void SetUp() override
    {
        WorldTimeKey::SetUp();
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        const wchar_t device[] = L"\\Windows";
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(device), sizeof(device));
        RegCloseKey(key);
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        CWorldTimeWnd::DestroyInstance();
        CWorldTimeCore::DestroyInstance();
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInstallKey);
        WorldTimeKey::TearDown();
    }
};

}  // namespace

TEST_F(HoralumeShapes, EveryPageFitsEveryShapeInEnglishAndGermanAndClosesByATap)
{
    const struct {
        DWORD language;
        const wchar_t* tag;
    } languages[] = {{9, L"en"}, {7, L"de"}};
    for (const auto& language : languages) {
        SetDword(HKEY_CURRENT_USER, kLocaleKey, L"Locale", language.language);
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            const std::wstring stem = std::wstring(language.tag) + L"_" + shape.name;
            SCOPED_TRACE(testkit::Utf8(stem));
            testkit::CScreenShape screen(shape);
            // The density is read once per process; each shape is a process of its own on the device.
            g_WorldDpiX = g_WorldDpiY = 0;
            ce::CShellBars bars;
            ASSERT_TRUE(bars.Create(false));
            CFrame frame;
            CWorldTimeWnd* wnd = CWorldTimeWnd::CreateInstance();
            ASSERT_TRUE(wnd);
            HWND page = wnd->CreateToolWindow(frame.m_hWnd, GetModuleHandleW(nullptr));
            ASSERT_TRUE(page);
            // The host gives the page all of its frame, whatever the shape.
            RECT room;
            GetClientRect(frame.m_hWnd, &room);
            SetWindowPos(page, HWND_TOP, 0, 0, room.right, room.bottom, SWP_NOACTIVATE | SWP_SHOWWINDOW);
            UpdateWindow(page);

            std::vector<std::wstring> problems = testkit::PageProblems(frame.m_hWnd);
            // The cards fill the page: the last one ends at its lower right corner.
            RECT last = wnd->m_panels[WORLDTIME_CITY_SLOTS - 1].m_world.GetRect();
            if (room.right - last.right > ScaleX(2) || room.bottom - last.bottom > ScaleX(2))
                problems.push_back(L"the city cards leave the page's right or lower part empty: the last ends at (" +
                                   std::to_wstring(last.right) + L"," + std::to_wstring(last.bottom) + L") of (" +
                                   std::to_wstring(room.right) + L"," + std::to_wstring(room.bottom) + L")");
            EXPECT_TRUE(testkit::KeepShapeShot(frame.m_hWnd, stem + L"_time"));

            // A tap on the second city's world button opens its detail page,
            // which a tap on the page or on the title bar's OK leaves.
            const struct {
                const wchar_t* how;
                bool titleBarOk;
            } leaves[] = {{L"a tap on the page", false}, {L"a tap on the title bar's OK", true}};
            for (const auto& leave : leaves) {
                SCOPED_TRACE(testkit::Utf8(leave.how));
                POINT world = CentreOnScreen(page, wnd->m_panels[1].m_world.GetRect());
                EXPECT_TRUE(testkit::TapAt(world));
                EXPECT_TRUE(testkit::PumpUntil([&] { return wnd->InDetail(); })) << "the world button opened nothing";
                if (!wnd->InDetail())
                    continue;
                if (!leave.titleBarOk) {
                    for (const std::wstring& problem : testkit::PageProblems(frame.m_hWnd))
                        problems.push_back(L"detail: " + problem);
                    EXPECT_TRUE(testkit::KeepShapeShot(frame.m_hWnd, stem + L"_detail"));
                }
                RECT client;
                GetClientRect(page, &client);
                EXPECT_TRUE(testkit::TapAt(leave.titleBarOk ? TitleBarOk(bars) : CentreOnScreen(page, client)));
                if (!testkit::PumpUntil([&] { return !wnd->InDetail(); })) {
                    ADD_FAILURE() << testkit::Utf8(leave.how) << " left the detail page open";
                    wnd->LeaveDetail();
                }
            }

            // The settings button opens the dialog; its title bar's OK ends it.
            static bool s_bLeftOpen = false;
            s_bLeftOpen = false;
            int pagesSeen = 0;
            ce::agent::SetDialogListener([&](HWND dlg, UINT templateId) {
                if (templateId != IDD_WORLDTIME_SETTINGS)
                    return;
                HWND tabs = GetDlgItem(dlg, IDC_WT_TABS);
                // A device dialog fills the screen between its bars.
                RECT shown, work = ce::WorkArea();
                GetWindowRect(dlg, &shown);
                if (!EqualRect(&shown, &work))
                    problems.push_back(L"settings: not full screen");
                const std::wstring thin = testkit::ThinCaption(dlg);
                if (!thin.empty())
                    problems.push_back(L"settings: " + thin);
                // Every hour and frequency reads whole in its list.
                for (HWND page = FindWindowExW(tabs, nullptr, L"#32770", nullptr); page;
                     page = FindWindowExW(tabs, page, L"#32770", nullptr))
                    for (int id : {IDC_WT_AWAKE_START, IDC_WT_AWAKE_END, IDC_WT_WORK_START, IDC_WT_WORK_END,
                                   IDC_WT_FREQUENCY})
                        if (HWND list = GetDlgItem(page, id))
                            for (const std::wstring& cut : testkit::ClippedChoices(list))
                                problems.push_back(L"settings: text cut: " + cut);
                for (int tab = 0; tab < WORLDTIME_SETTINGS_PAGES; ++tab) {
                    NMHDR header = {tabs, IDC_WT_TABS, (UINT)TCN_SELCHANGING};
                    SendMessageW(dlg, WM_NOTIFY, IDC_WT_TABS, (LPARAM)&header);
                    SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
                    header.code = (UINT)TCN_SELCHANGE;
                    SendMessageW(dlg, WM_NOTIFY, IDC_WT_TABS, (LPARAM)&header);
                    std::wstring name = stem + L"_settings" + std::to_wstring(tab + 1);
                    for (const std::wstring& problem : testkit::PageProblems(dlg))
                        problems.push_back(L"settings page " + std::to_wstring(tab + 1) + L": " + problem);
                    pagesSeen += testkit::KeepShapeShot(dlg, name) ? 1 : 0;
                }
                // A dialog the tap leaves open is ended at the deadline, so that the test goes on.
                SetTimer(dlg, 0x5151, testkit::kDeadlineMs, [](HWND d, UINT, UINT_PTR, DWORD) {
                    s_bLeftOpen = true;
                    PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                });
                EXPECT_TRUE(testkit::TapAt(TitleBarOk(bars)));
            });
            POINT settings = CentreOnScreen(page, wnd->m_settings.GetRect());
            EXPECT_TRUE(testkit::TapAt(settings));
            EXPECT_TRUE(testkit::PumpUntil([&] { return pagesSeen == WORLDTIME_SETTINGS_PAGES; }))
                << "the settings button opened no dialog";
            EXPECT_TRUE(testkit::PumpUntil([&] { return !CWorldTimeSettingsDlg::GetInstance(); }));
            ce::agent::SetDialogListener(nullptr);
            EXPECT_FALSE(s_bLeftOpen) << "the tap on the title bar's OK left the settings open";

            for (const std::wstring& problem : problems)
                ADD_FAILURE() << testkit::Utf8(problem);
            CWorldTimeWnd::DestroyInstance();
            CWorldTimeCore::DestroyInstance();
        }
    }
}
