// The device screen: metrics per mode, rotation, pinned dialog units.
#include <gtest/gtest.h>

#include "ceplatform.h"
#include "testkit/test_device.h"

namespace {

std::string Profile(int w, int h, const char* extra = "") { return testkit::ScreenProfile(w, h) + extra; }

// A dialog template in memory with one static control and the given font.
std::vector<WORD> Template(const wchar_t* face, WORD points, DWORD exStyle = 0)
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s) {
        do
            t.push_back(*s);
        while (*s++);
    };
    dword(WS_POPUP | DS_SETFONT);
    dword(exStyle);
    t.push_back(1);
    t.push_back(0);
    t.push_back(0);
    t.push_back(100);
    t.push_back(80);
    t.push_back(0);
    t.push_back(0);
    text(L"T");
    t.push_back(points);
    text(face);
    if (t.size() % 2)
        t.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    t.push_back(4);
    t.push_back(8);
    t.push_back(40);
    t.push_back(16);
    t.push_back(100);
    t.push_back(0xFFFF);
    t.push_back(0x0082);
    text(L"x");
    t.push_back(0);
    return t;
}

INT_PTR CALLBACK NullProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

struct ModeCase {
    int w, h;
    int dpi;
    RECT work;
    int bx, by;
};

TEST(ShellScreen, MetricsDensityWorkAreaAndBaseUnitsPerMode)
{
    const ModeCase cases[] = {
        {240, 320, 96, {0, 26, 240, 294}, 6, 12},   {320, 240, 96, {0, 26, 320, 214}, 6, 12},
        {240, 240, 96, {0, 26, 240, 214}, 6, 12},   {480, 640, 192, {0, 52, 480, 588}, 12, 23},
        {640, 480, 192, {0, 52, 640, 428}, 12, 23}, {480, 480, 192, {0, 52, 480, 428}, 12, 23},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        testkit::CTestDevice dev(Profile(c.w, c.h));
        EXPECT_EQ(c.w, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(c.h, GetSystemMetrics(SM_CYSCREEN));
        HDC dc = GetDC(nullptr);
        EXPECT_EQ(c.w, GetDeviceCaps(dc, HORZRES));
        EXPECT_EQ(c.h, GetDeviceCaps(dc, VERTRES));
        EXPECT_EQ(c.dpi, GetDeviceCaps(dc, LOGPIXELSY));
        ReleaseDC(nullptr, dc);
        RECT wa = ce::WorkArea();
        EXPECT_TRUE(EqualRect(&wa, &c.work)) << wa.left << "," << wa.top << "," << wa.right << "," << wa.bottom;
        LONG bu = GetDialogBaseUnits();
        EXPECT_EQ(c.bx, LOWORD(bu));
        EXPECT_EQ(c.by, HIWORD(bu));
    }
}

TEST(ShellScreen, TemplateFontMapsToPinnedUnitsAtBothDensities)
{
    for (int side : {320, 640}) {
        SCOPED_TRACE(side);
        testkit::CTestDevice dev(Profile(side * 3 / 4, side));
        std::vector<WORD> t = Template(L"System", 8);
        std::vector<BYTE> prepared = ce::PrepareDialogTemplate(t.data(), t.size() * 2);
        ASSERT_FALSE(prepared.empty());
        HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                              reinterpret_cast<LPCDLGTEMPLATEW>(prepared.data()), nullptr, NullProc, 0);
        ASSERT_NE(nullptr, dlg);
        RECT r = {0, 0, 4, 8};
        MapDialogRect(dlg, &r);
        LONG bu = GetDialogBaseUnits();
        // The template mapping gives what the layout code computes with.
        EXPECT_EQ(LOWORD(bu), r.right);
        EXPECT_EQ(HIWORD(bu), r.bottom);
        // The control sits where its dialog units say.
        RECT c;
        GetWindowRect(GetDlgItem(dlg, 100), &c);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&c), 2);
        EXPECT_EQ(4 * LOWORD(bu) / 4, c.left);
        EXPECT_EQ(40 * LOWORD(bu) / 4, c.right - c.left);
        DestroyWindow(dlg);
    }
}

TEST(ShellScreen, TemplateLosesCeExtendedStylesAndKeepsControls)
{
    testkit::CTestDevice dev(Profile(240, 320));
    std::vector<WORD> t = Template(L"MS Shell Dlg", 8, WS_EX_CAPTIONOKBTN | WS_EX_NOANIMATION | WS_EX_TOPMOST);
    DWORD removed = 0;
    std::vector<BYTE> p = ce::PrepareDialogTemplate(t.data(), t.size() * 2, &removed);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(DWORD(WS_EX_CAPTIONOKBTN | WS_EX_NOANIMATION), removed);
    DWORD ex;
    memcpy(&ex, p.data() + 4, 4);
    EXPECT_EQ(DWORD(WS_EX_TOPMOST), ex);
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(p.data()),
                                          nullptr, NullProc, 0);
    ASSERT_NE(nullptr, dlg);
    wchar_t text[8] = L"";
    GetDlgItemTextW(dlg, 100, text, 8);
    EXPECT_STREQ(L"x", text);
    DestroyWindow(dlg);
    EXPECT_TRUE(ce::PrepareDialogTemplate(t.data(), 10).empty());
}

namespace {
struct SizeLog {
    int sizes = 0;
    int settingChanges = 0;
    WPARAM lastSetting = 0;
};
LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    auto* log = reinterpret_cast<SizeLog*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (log && m == WM_SIZE)
        ++log->sizes;
    if (log && m == WM_SETTINGCHANGE) {
        ++log->settingChanges;
        log->lastSetting = w;
    }
    return DefWindowProcW(h, m, w, l);
}
}  // namespace

TEST(ShellScreen, RotationSwapsSizeResizesFullScreenWindowsAndRecords)
{
    testkit::CTestDevice dev(Profile(240, 320, "Orientations=5\r\n"));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = L"RotTest";
    RegisterClassW(&wc);
    RECT wa = ce::WorkArea();
    HWND w = CreateWindowExW(0, L"RotTest", L"r", WS_POPUP | WS_VISIBLE, wa.left, wa.top, wa.right - wa.left,
                             wa.bottom - wa.top, nullptr, nullptr, nullptr, nullptr);
    SizeLog log;
    SetWindowLongPtrW(w, GWLP_USERDATA, (LONG_PTR)&log);

    DEVMODEW dm = {};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DISPLAYQUERYORIENTATION;
    ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr));
    EXPECT_EQ(5u, dm.dmDisplayOrientation);
    dm.dmFields = DM_DISPLAYORIENTATION;
    ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr));
    EXPECT_EQ(DWORD(DMDO_0), dm.dmDisplayOrientation);

    // 180 is not in the mask.
    dm.dmDisplayOrientation = DMDO_180;
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr));
    EXPECT_EQ(240, GetSystemMetrics(SM_CXSCREEN));

    dm.dmDisplayOrientation = DMDO_270;
    ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr));
    EXPECT_EQ(320, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(240, GetSystemMetrics(SM_CYSCREEN));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(26, r.top);
    EXPECT_EQ(320, r.right);
    EXPECT_EQ(214, r.bottom);
    EXPECT_GE(log.sizes, 1);
    EXPECT_EQ(1, log.settingChanges);
    EXPECT_EQ(WPARAM(SETTINGCHANGE_RESET), log.lastSetting);
    dm.dmFields = DM_DISPLAYORIENTATION;
    ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr);
    EXPECT_EQ(DWORD(DMDO_270), dm.dmDisplayOrientation);

    dm.dmDisplayOrientation = DMDO_0;
    ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr));
    EXPECT_EQ(240, GetSystemMetrics(SM_CXSCREEN));
    std::vector<std::string> ev = dev.Events();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ("rotate\t270\t320x240", ev[0]);
    EXPECT_EQ("rotate\t0\t240x320", ev[1]);
    DestroyWindow(w);
}

// What a program reads of the screen after a turn, and the shell's own menu bar:
// the work area it asks for and the bar at the bottom follow the turn and back.
TEST(ShellScreen, WorkAreaAndMenuBarFollowATurn)
{
    testkit::CTestDevice dev(Profile(240, 320));
    RECT wa = ce::WorkArea();
    HWND page = CreateWindowExW(0, L"STATIC", L"page", WS_POPUP | WS_VISIBLE, wa.left, wa.top, wa.right - wa.left,
                                wa.bottom - wa.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    // The bar of shell_test.rc: its soft keys share the bar's width.
    SHMENUBARINFO mbi = {sizeof(SHMENUBARINFO), page, 0, 200, GetModuleHandleW(nullptr)};
    ASSERT_TRUE(SHCreateMenuBar(&mbi));
    ASSERT_NE(nullptr, mbi.hwndMB);
    // The bar of a page that is away for now shows again at the new bottom.
    HWND away = CreateWindowExW(0, L"STATIC", L"away", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SHMENUBARINFO hidden = {sizeof(SHMENUBARINFO), away, SHCMBF_EMPTYBAR | SHCMBF_HIDDEN};
    ASSERT_TRUE(SHCreateMenuBar(&hidden));
    ASSERT_FALSE(IsWindowVisible(hidden.hwndMB));

    struct Turn {
        DWORD code;
        RECT work, bar;
    };
    const Turn turns[] = {
        {DMDO_90, {0, 26, 320, 214}, {0, 214, 320, 240}},
        {DMDO_0, {0, 26, 240, 294}, {0, 294, 240, 320}},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.code);
        DEVMODEW dm = {};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_DISPLAYORIENTATION;
        dm.dmDisplayOrientation = t.code;
        ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr));
        RECT area = {};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
        EXPECT_TRUE(EqualRect(&area, &t.work)) << area.left << "," << area.top << "," << area.right << ","
                                               << area.bottom;
        RECT r;
        GetWindowRect(page, &r);
        EXPECT_TRUE(EqualRect(&r, &t.work)) << "the page fills the work area";
        for (HWND bar : {mbi.hwndMB, hidden.hwndMB}) {
            GetWindowRect(bar, &r);
            EXPECT_TRUE(EqualRect(&r, &t.bar)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
        HWND last = GetWindow(GetWindow(mbi.hwndMB, GW_CHILD), GW_HWNDLAST);
        ASSERT_NE(nullptr, last);
        GetWindowRect(last, &r);
        EXPECT_EQ(t.bar.right, r.right) << "the last soft key ends at the bar's right edge";
    }
    DestroyWindow(away);
    DestroyWindow(page);
}

TEST(ShellScreen, NoRotationWhenTheDeviceHasNone)
{
    testkit::CTestDevice dev(Profile(240, 320, "Orientations=0\r\n"));
    DEVMODEW dm = {};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_DISPLAYQUERYORIENTATION;
    EXPECT_NE(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr));
}
