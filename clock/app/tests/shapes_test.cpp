// corvanta's main dialog and the dialogs it opens on this device (PXA25x), the
// PXA27x, S3C24xx and OMAP families' dialogs on their chips and every page of
// the settings sheet, at every screen shape: every control on the screen and
// inside its page, none on top of another, texts whole, each reached by a
// finger, a dropped list on the screen, a group's caption below the title
// band; the settings sheet's title band lines in their rooms, its selected
// tab whole in its row, each tab selected and each reached by taps on it and
// the row's arrows; and a picture of each for a person to look at. corvanta
// ships English only.
#include "app_fixture.h"

#include "DlgAbout.h"
#include "DlgOMAPManual.h"
#include "DlgPXA270Filter.h"
#include "DlgPXA270Manual.h"
#include "DlgS3CFilter.h"
#include "DlgS3CManual.h"
#include "DlgSettContainer.h"
#include "SettSheetRes.h"
#include "CConfig.h"
#include "DlgAppSpeed.h"
#include "DlgAppSpeeds.h"
#include "DlgCPUMonitor.h"
#include "DlgChooseSpeed.h"
#include "DlgPXAManual.h"
#include "DlgPXASpeeds.h"
#include "DlgProcesses.h"
#include "DlgPrograms.h"
#include "DlgScaling.h"
#include "DlgSpeedSettings.h"
#include "MonitorGraphCtrl.h"
#include "ScreenMetrics.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "ce/soc.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"
#include "testkit/textfit.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct DialogCase {
    const wchar_t* name;
    UINT templateId;
    std::function<void()> open;  // runs the dialog modally
    // What the page shows once its first tick filled it; null: ready at once.
    bool (*ready)(HWND page);
};

template <class T>
std::function<void()> Modal()
{
    return [] {
        T dlg;
        dlg.DoModal();
    };
}

// The manual set-ups fill their lists and values on their first tick and
// only then let Cancel be tapped.
bool CancelEnabled(HWND page) { return IsWindowEnabled(GetDlgItem(page, IDC_SPEED_CLOSE)) != FALSE; }

int ListRows(HWND page, int id) { return (int)SendDlgItemMessageW(page, id, LVM_GETITEMCOUNT, 0, 0); }
bool ListFilled(HWND page, int id) { return ListRows(page, id) > 0; }
// The running lists fill on their first tick; the walk's own window is always among them.
bool RunningListed(HWND page) { return ListFilled(page, IDC_RUNNING_LIST); }
bool SpeedsListed(HWND page) { return ListFilled(page, IDC_CHOOSE_LIST); }
// A family's speed list fills on its first tick (the device's driver always
// has candidates).
bool SpeedListFilled(HWND page) { return ListFilled(page, IDC_SPEED_LIST); }
// The status lines (load, speed, source) each show a text.
bool LinesShown(HWND page, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (GetWindowTextLengthW(GetDlgItem(page, id)) == 0)
            return false;
    return true;
}
bool StatusShown(HWND page)
{
    return LinesShown(page, {IDC_STATUS_LINE_LOAD, IDC_STATUS_LINE_SPEED, IDC_STATUS_LINE_SOURCE});
}
bool SettingsStatusShown(HWND page) { return LinesShown(page, {IDC_SETTINGS_LOAD, IDC_SETTINGS_SPEED, IDC_SETTINGS_SOURCE}); }
// The graphs show the load history from the first refresh on, each with its label.
bool GraphsShown(HWND page)
{
    for (int id : {IDC_MONITOR_INSTANT, IDC_MONITOR_AVERAGE}) {
        auto* graph = static_cast<CMonitorGraphCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(page, id)));
        if (!graph || graph->GetLabel().IsEmpty())
            return false;
    }
    return StatusShown(page);
}
// The application speeds fill on their first tick: a row for each entry of the table.
bool AppSpeedsListed(HWND page)
{
    return ListRows(page, IDC_APP_SPEEDS_LIST) == std::min(corvanta::CConfig::AppSpeeds.nCount, corvanta::MAX_APP_SPEEDS);
}

const DialogCase kDialogs[] = {
    {L"speeds", IDD_PXA_SPEEDS, Modal<CDlgPXASpeeds>(), SpeedListFilled},
    {L"manual", IDD_PXA_MANUAL, Modal<CDlgPXAManual>(), CancelEnabled},
    {L"scaling", IDD_SCALING, Modal<CDlgScaling>(), StatusShown},
    {L"monitor", IDD_CPU_MONITOR, Modal<CDlgCPUMonitor>(), GraphsShown},
    {L"device_speed", IDD_SPEED_SETTINGS, Modal<CDlgSpeedSettings>(), SettingsStatusShown},
    {L"app_speeds", IDD_APP_SPEEDS, Modal<CDlgAppSpeeds>(), AppSpeedsListed},
    {L"app_speed", IDD_APP_SPEED, Modal<CDlgAppSpeed>(), nullptr},
    {L"choose_speed", IDD_CHOOSE_SPEED, Modal<CDlgChooseSpeed>(), SpeedsListed},
    {L"programs", IDD_PROGRAMS, Modal<CDlgPrograms>(), RunningListed},
    {L"processes", IDD_PROCESSES, Modal<CDlgProcesses>(), RunningListed},
    {L"about", IDD_ABOUT, Modal<CDlgAbout>(), nullptr},
};

bool S3CListed(HWND page) { return ListFilled(page, IDC_S3C_SPEED_LIST); }
bool OmapCancelEnabled(HWND page) { return IsWindowEnabled(GetDlgItem(page, IDC_OMAP_CANCEL)) != FALSE; }

struct FamilyCase {
    const wchar_t* name;
    ce::soc::Chip chip;
    UINT templateId;
    std::function<void(CCorvantaDlg&)> open;
    bool (*ready)(HWND page);
};

template <class T>
std::function<void(CCorvantaDlg&)> ModalOver()
{
    return [](CCorvantaDlg&) {
        T dlg;
        dlg.DoModal();
    };
}

const FamilyCase kFamilyDialogs[] = {
    {L"pxa270_speeds", ce::soc::Chip::PXA27x, IDD_PXA270_SPEEDS, [](CCorvantaDlg& m) { m.OpenPXA270Speeds(); },
     SpeedListFilled},
    {L"pxa270_manual", ce::soc::Chip::PXA27x, IDD_PXA270_MANUAL, ModalOver<CDlgPXA270Manual>(), CancelEnabled},
    {L"pxa270_filter", ce::soc::Chip::PXA27x, IDD_PXA270_FILTER, ModalOver<CDlgPXA270Filter>(), CancelEnabled},
    {L"s3c_speeds", ce::soc::Chip::S3C2440A, IDD_S3C_SPEEDS, [](CCorvantaDlg& m) { m.OpenS3CSpeeds(); }, S3CListed},
    {L"s3c_manual", ce::soc::Chip::S3C2440A, IDD_S3C_MANUAL, ModalOver<CDlgS3CManual>(), CancelEnabled},
    {L"s3c_filter", ce::soc::Chip::S3C2440A, IDD_S3C_FILTER, ModalOver<CDlgS3CFilter>(), CancelEnabled},
    {L"omap_speeds", ce::soc::Chip::OMAP850, IDD_OMAP_SPEEDS, [](CCorvantaDlg& m) { m.OpenOMAPSpeeds(); },
     SpeedListFilled},
    {L"omap_manual", ce::soc::Chip::OMAP850, IDD_OMAP_MANUAL, ModalOver<CDlgOMAPManual>(), OmapCancelEnabled},
};

// A combo box's dropped list is a popup of its own: it opens wholly on the screen.
std::vector<std::string> DroppedListProblems(HWND page, const std::wstring& name)
{
    std::vector<std::string> problems;
    const ce::ScreenInfo screen = ce::Screen();
    for (HWND h : testkit::Descendants(page)) {
        wchar_t cls[32] = L"";
        GetClassNameW(h, cls, 32);
        if (_wcsicmp(cls, L"ComboBox") != 0 || !IsWindowVisible(h) || !IsWindowEnabled(h))
            continue;
        if ((GetWindowLongW(h, GWL_STYLE) & 3) == CBS_SIMPLE)
            continue;
        SendMessageW(h, CB_SHOWDROPDOWN, TRUE, 0);
        testkit::PumpMessages();
        COMBOBOXINFO info = {sizeof info};
        RECT r = {};
        if (GetComboBoxInfo(h, &info) && info.hwndList)
            GetWindowRect(info.hwndList, &r);
        SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
        testkit::PumpMessages();
        if (r.left < 0 || r.top < 0 || r.right > screen.width || r.bottom > screen.height)
            problems.push_back(testkit::Utf8(name) + ": list of combo box " + std::to_string(GetDlgCtrlID(h)) +
                               " drops off the screen at (" + std::to_string(r.left) + "," + std::to_string(r.top) +
                               ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")");
    }
    return problems;
}

// A group box's caption is drawn at its top: started on the title band's
// lines (the subtitle stands on the band's rule), the rule cuts it.
std::vector<std::string> CaptionOnBandProblems(HWND page, const std::wstring& name)
{
    std::vector<std::string> problems;
    std::vector<TITLEBANDTEXT> lines;
    if (!GetPaintedTitleLines(page, lines))
        return problems;
    LONG bandBottom = 0;
    for (const TITLEBANDTEXT& line : lines)
        bandBottom = std::max(bandBottom, line.rcRoom.bottom);
    for (HWND h : testkit::Descendants(page)) {
        wchar_t cls[32] = L"";
        GetClassNameW(h, cls, 32);
        if (_wcsicmp(cls, L"Button") != 0 || (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX ||
            !IsWindowVisible(h) || GetWindowTextLengthW(h) == 0)
            continue;
        RECT r = {};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, page, (POINT*)&r, 2);
        if (r.top <= bandBottom)
            problems.push_back(testkit::Utf8(name) + ": caption of group box " + std::to_string(GetDlgCtrlID(h)) +
                               " starts at " + std::to_string(r.top) + ", on the title band down to " +
                               std::to_string(bandBottom));
    }
    return problems;
}

// The title band's painted lines: each room left of the icon column and
// on the part of the page the screen shows, each text whole there unless
// shortened on purpose, and no letter of the subtitle (its own red, read
// back from the screen) outside the rooms. A room alone says nothing of
// where the system put the letters.
std::vector<std::string> BandLineProblems(HWND page, const std::wstring& name)
{
    std::vector<std::string> problems;
    std::vector<TITLEBANDTEXT> lines;
    if (!GetPaintedTitleLines(page, lines)) {
        problems.push_back(testkit::Utf8(name) + ": no title band painted");
        return problems;
    }
    const ce::ScreenInfo screen = ce::Screen();
    RECT client = {}, shown = {0, 0, screen.width, screen.height};
    GetClientRect(page, &client);
    MapWindowPoints(page, nullptr, (POINT*)&client, 2);
    IntersectRect(&shown, &shown, &client);
    OffsetRect(&shown, -client.left, -client.top);
    const LONG iconColumn = std::min(shown.right, client.right - client.left - 36L * (IsHiResScreen() ? 2 : 1));
    LONG bandBottom = 0;
    for (const TITLEBANDTEXT& line : lines) {
        const std::wstring text = (LPCWSTR)line.strText;
        bandBottom = std::max(bandBottom, line.rcRoom.bottom);
        if (text.empty())
            continue;
        const RECT& r = line.rcRoom;
        const std::string where = testkit::Utf8(name) + ": band line \"" + testkit::Utf8(text) + "\" in (" +
                                  std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
                                  std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
        if (r.left < shown.left || r.top < shown.top || r.bottom > shown.bottom)
            problems.push_back(where + " lies outside the page's shown part");
        if (r.right > iconColumn)
            problems.push_back(where + " runs past " + std::to_string(iconColumn) + ", the icon column or the screen");
        if (!line.bShortened) {
            const std::wstring cut =
                testkit::ClippedPaintedText(page, L"band line", text, line.hFont, r, line.bWraps != 0);
            if (!cut.empty())
                problems.push_back(testkit::Utf8(name) + ": " + testkit::Utf8(cut));
        }
    }
    // The band's pixels as the screen shows them.
    const int width = shown.right, height = std::min<LONG>(bandBottom + 2, shown.bottom);
    if (width <= 0 || height <= 0)
        return problems;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screenDc = GetDC(nullptr), memDc = CreateCompatibleDC(screenDc);
    HBITMAP bmp = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memDc, bmp);
    BitBlt(memDc, 0, 0, width, height, screenDc, client.left, client.top, SRCCOPY);
    GdiFlush();
    int outside = 0, rightmost = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if ((static_cast<const DWORD*>(bits)[y * width + x] & 0xFFFFFF) != 0xFF0000)
                continue;
            const POINT at = {x, y};
            bool inRoom = false;
            for (size_t i = 1; i < lines.size() && !inRoom; ++i)
                inRoom = PtInRect(&lines[i].rcRoom, at) != FALSE;
            if (!inRoom) {
                ++outside;
                rightmost = std::max(rightmost, x);
            }
        }
    SelectObject(memDc, old);
    DeleteObject(bmp);
    DeleteDC(memDc);
    ReleaseDC(nullptr, screenDc);
    if (outside)
        problems.push_back(testkit::Utf8(name) + ": " + std::to_string(outside) +
                           " subtitle pixels lie outside its rooms, the rightmost at x=" + std::to_string(rightmost));
    return problems;
}

// The arrows that scroll a row of tabs wider than the screen; null when it fits.
HWND TabArrows(HWND tabs)
{
    for (HWND h : testkit::Descendants(tabs)) {
        wchar_t cls[32] = L"";
        GetClassNameW(h, cls, 32);
        if (_wcsicmp(cls, UPDOWN_CLASSW) == 0 && IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

// The part of the row the tabs show in, left of the arrows.
RECT VisibleTabRow(HWND tabs)
{
    RECT row = {};
    GetClientRect(tabs, &row);
    if (HWND arrows = TabArrows(tabs)) {
        RECT r = {};
        GetWindowRect(arrows, &r);
        MapWindowPoints(nullptr, tabs, (POINT*)&r, 2);
        row.right = std::min(row.right, r.left);
    }
    return row;
}

// A tab reached as a user does: the arrows tapped until some of it shows,
// then a tap on what shows. False when it could not be reached. The control
// gives no rectangle for a tab scrolled off the row's start.
bool TapTab(HWND tabs, int index, POINT& lastTap)
{
    auto where = [tabs, index] {
        RECT item = {};
        return TabCtrl_GetItemRect(tabs, index, &item) ? item : RECT{};
    };
    for (int step = 0; step <= TabCtrl_GetItemCount(tabs); ++step) {
        const RECT item = where(), row = VisibleTabRow(tabs);
        RECT shown = {};
        if (IntersectRect(&shown, &item, &row)) {
            // A tap where the last one landed is a double tap, which selects nothing.
            const int third = (shown.right - shown.left) / 3;
            POINT at = {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
            ClientToScreen(tabs, &at);
            if (std::abs(at.x - lastTap.x) <= GetSystemMetrics(SM_CXDOUBLECLK))
                at.x += at.x > lastTap.x ? third / 2 : -third / 2;
            lastTap = at;
            return testkit::TapAt(at) && testkit::PumpUntil([&] { return TabCtrl_GetCurSel(tabs) == index; });
        }
        HWND arrows = TabArrows(tabs);
        RECT r = {};
        if (!arrows || !GetWindowRect(arrows, &r))
            return false;
        // The left arrow brings the tabs before the row's first into view, the right one those after.
        const bool before = item.left < row.right;
        POINT at = {before ? r.left + (r.right - r.left) / 4 : r.right - (r.right - r.left) / 4, (r.top + r.bottom) / 2};
        lastTap = at;
        if (!testkit::TapAt(at) || !testkit::PumpUntil([&] {
                const RECT now = where();
                return !EqualRect(&item, &now);
            }))
            return false;
    }
    return false;
}

// A row of tabs wider than the screen scrolls under its arrows: the selected
// tab lies wholly in the row left of them, and its label reads whole.
std::vector<std::string> SelectedTabProblems(HWND sheet, const std::wstring& name)
{
    std::vector<std::string> problems;
    HWND tabs = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    const int selected = tabs ? TabCtrl_GetCurSel(tabs) : -1;
    RECT item = {}, row = {};
    if (selected < 0 || !TabCtrl_GetItemRect(tabs, selected, &item)) {
        problems.push_back(testkit::Utf8(name) + ": no selected tab");
        return problems;
    }
    row = VisibleTabRow(tabs);
    wchar_t label[64] = L"";
    TCITEMW it = {};
    it.mask = TCIF_TEXT;
    it.pszText = label;
    it.cchTextMax = 64;
    TabCtrl_GetItem(tabs, selected, &it);
    const std::string where = testkit::Utf8(name) + ": tab " + std::to_string(selected) + " \"" +
                              testkit::Utf8(label) + "\" at (" + std::to_string(item.left) + "-" +
                              std::to_string(item.right) + ")";
    if (item.left < row.left || item.right > row.right)
        problems.push_back(where + " lies outside the row's visible part (" + std::to_string(row.left) + "-" +
                           std::to_string(row.right) + ")");
    RECT shown = {};
    IntersectRect(&shown, &item, &row);
    const std::wstring cut = testkit::ClippedPaintedText(tabs, L"label", label,
                                                         (HFONT)SendMessageW(tabs, WM_GETFONT, 0, 0), shown, false);
    if (!cut.empty())
        problems.push_back(where + " " + testkit::Utf8(cut));
    return problems;
}

}  // namespace

using CorvantaShapes = AppTest;

TEST_F(CorvantaShapes, EveryDialogFitsEveryShape)
{
    SeedFavorites();
    for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
        UseScreen(shape.width, shape.height);
        std::vector<std::string> problems;
        auto check = [&](HWND h, const std::wstring& name) {
            testkit::PumpMessages();
            for (const std::wstring& problem : testkit::PageProblems(h))
                problems.push_back(testkit::Utf8(name + L": " + problem));
            EXPECT_TRUE(testkit::KeepShapeShot(h, name)) << testkit::Utf8(name);
            // The shot painted the title band.
            for (const std::string& problem : CaptionOnBandProblems(h, name))
                problems.push_back(problem);
        };
        RunProgram([&](CCorvantaDlg& main) {
            check(main.m_hWnd, std::wstring(shape.name) + L"_main");
            for (const DialogCase& c : kDialogs) {
                const std::wstring name = std::wstring(shape.name) + L"_" + c.name;
                bool shown = false;
                ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
                    std::wstring text;
                    if (AnswerMessageDlg(h, templateId, IDOK, &text))
                        return;
                    if (templateId != c.templateId || shown)
                        return;
                    shown = true;
                    if (c.ready) {
                        EXPECT_TRUE(testkit::PumpUntil([&] { return c.ready(h); })) << testkit::Utf8(name);
                    }
                    check(h, name);
                    ce::agent::EndWith(h, IDCANCEL);
                });
                c.open();
                EXPECT_TRUE(shown) << testkit::Utf8(name);
            }
            // The program's exit may still ask.
            ce::agent::SetDialogListener([](HWND h, UINT templateId) { AnswerMessageDlg(h, templateId, IDOK); });
        });
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    }
    UseScreen(240, 320);
}

TEST_F(CorvantaShapes, FamilyDialogsFitEveryShape)
{
    for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
        UseScreen(shape.width, shape.height);
        std::vector<std::string> problems;
        for (const FamilyCase& c : kFamilyDialogs) {
            const std::wstring name = std::wstring(shape.name) + L"_" + c.name;
            ce::soc::Config chip;
            chip.chip = c.chip;
            ce::soc::ResetDevice(chip);
            bool shown = false;
            RunProgram([&](CCorvantaDlg& main) {
                ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
                    if (AnswerMessageDlg(h, templateId, IDOK))
                        return;
                    if (templateId != c.templateId || shown)
                        return;
                    shown = true;
                    EXPECT_TRUE(testkit::PumpUntil([&] { return c.ready(h); })) << testkit::Utf8(name);
                    testkit::PumpMessages();
                    for (const std::wstring& problem : testkit::PageProblems(h))
                        problems.push_back(testkit::Utf8(name + L": " + problem));
                    for (const std::string& problem : DroppedListProblems(h, name))
                        problems.push_back(problem);
                    EXPECT_TRUE(testkit::KeepShapeShot(h, name)) << testkit::Utf8(name);
                    for (const std::string& problem : CaptionOnBandProblems(h, name))
                        problems.push_back(problem);
                    ce::agent::EndWith(h, IDCANCEL);
                });
                c.open(main);
                ce::agent::SetDialogListener([](HWND h, UINT templateId) { AnswerMessageDlg(h, templateId, IDOK); });
            });
            EXPECT_TRUE(shown) << testkit::Utf8(name);
        }
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    }
    ce::soc::ResetDevice();
    UseScreen(240, 320);
}

TEST_F(CorvantaShapes, EverySettingsPageFitsEveryShape)
{
    for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
        UseScreen(shape.width, shape.height);
        std::vector<std::string> problems;
        int pages = 0;
        bool shown = false;
        ce::agent::SetDialogListener([&](HWND h, UINT templateId) {
            if (templateId != IDD_SETT_STARTUP || shown)
                return;
            shown = true;
            HWND sheet = GetParent(h);
            HWND tabs = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
            pages = tabs ? int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
            for (int i = 0; i < pages; ++i) {
                SendMessageW(sheet, PSM_SETCURSEL, i, 0);
                HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
                testkit::PumpMessages();
                const std::wstring name = std::wstring(shape.name) + L"_settings_" + std::to_wstring(i);
                for (const std::wstring& problem : testkit::PageProblems(page))
                    problems.push_back(testkit::Utf8(name + L": " + problem));
                for (const std::string& problem : DroppedListProblems(page, name))
                    problems.push_back(problem);
                EXPECT_TRUE(testkit::KeepShapeShot(sheet, name)) << testkit::Utf8(name);
                for (const std::string& problem : CaptionOnBandProblems(page, name))
                    problems.push_back(problem);
                for (const std::string& problem : BandLineProblems(page, name))
                    problems.push_back(problem);
                for (const std::string& problem : SelectedTabProblems(sheet, name))
                    problems.push_back(problem);
            }
            // Each tab tapped, reached by the arrows where the row hides it:
            // back from the last to the first, then on to the last again.
            std::vector<int> taps;
            POINT lastTap = {-100, -100};
            for (int i = pages - 2; i >= 0; --i)
                taps.push_back(i);
            for (int i = 1; i < pages; ++i)
                taps.push_back(i);
            for (int i : taps) {
                const std::wstring name = std::wstring(shape.name) + L"_tapped_tab_" + std::to_wstring(i);
                if (!TapTab(tabs, i, lastTap)) {
                    problems.push_back(testkit::Utf8(name) + ": the tab took no tap");
                    continue;
                }
                testkit::PumpMessages();
                for (const std::string& problem : SelectedTabProblems(sheet, name))
                    problems.push_back(problem);
            }
            testkit::PostClick((HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), IDC_SETT_CANCEL);
        });
        CDlg_Sett_Container sheet(nullptr);
        sheet.DoModal();
        EXPECT_TRUE(shown) << shape.width << "x" << shape.height;
        EXPECT_GE(pages, 8) << shape.width << "x" << shape.height << ": every page walked";
        ce::agent::SetDialogListener(nullptr);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
    }
    UseScreen(240, 320);
}
