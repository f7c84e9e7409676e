// corvanta's main dialog and the dialogs it opens on this device (PXA25x), the
// PXA27x, S3C24xx and OMAP families' dialogs on their chips and every page of
// the settings sheet, at every screen shape: every control on the screen and
// inside its page, none on top of another, texts whole, each reached by a
// finger, a dropped list on the screen, a group's caption below the title
// band; and a picture of each for a person to look at. corvanta ships English
// only.
#include "app_fixture.h"

#include "DlgAbout.h"
#include "DlgOMAPManual.h"
#include "DlgPXA270Filter.h"
#include "DlgPXA270Manual.h"
#include "DlgS3CFilter.h"
#include "DlgS3CManual.h"
#include "DlgSettContainer.h"
#include "SettSheetRes.h"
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
#include "ScreenMetrics.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "ce/soc.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <algorithm>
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

bool ListFilled(HWND page, int id) { return SendDlgItemMessageW(page, id, LVM_GETITEMCOUNT, 0, 0) > 0; }
// The running lists fill on their first tick; the walk's own window is always among them.
bool RunningListed(HWND page) { return ListFilled(page, IDC_RUNNING_LIST); }
bool SpeedsListed(HWND page) { return ListFilled(page, IDC_CHOOSE_LIST); }

const DialogCase kDialogs[] = {
    {L"speeds", IDD_PXA_SPEEDS, Modal<CDlgPXASpeeds>(), nullptr},
    {L"manual", IDD_PXA_MANUAL, Modal<CDlgPXAManual>(), CancelEnabled},
    {L"scaling", IDD_SCALING, Modal<CDlgScaling>(), nullptr},
    {L"monitor", IDD_CPU_MONITOR, Modal<CDlgCPUMonitor>(), nullptr},
    {L"device_speed", IDD_SPEED_SETTINGS, Modal<CDlgSpeedSettings>(), nullptr},
    {L"app_speeds", IDD_APP_SPEEDS, Modal<CDlgAppSpeeds>(), nullptr},
    {L"app_speed", IDD_APP_SPEED, Modal<CDlgAppSpeed>(), nullptr},
    {L"choose_speed", IDD_CHOOSE_SPEED, Modal<CDlgChooseSpeed>(), SpeedsListed},
    {L"programs", IDD_PROGRAMS, Modal<CDlgPrograms>(), RunningListed},
    {L"processes", IDD_PROCESSES, Modal<CDlgProcesses>(), RunningListed},
    {L"about", IDD_ABOUT, Modal<CDlgAbout>(), nullptr},
};

bool FamilyListed(HWND page) { return ListFilled(page, IDC_SPEED_LIST); }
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
     FamilyListed},
    {L"pxa270_manual", ce::soc::Chip::PXA27x, IDD_PXA270_MANUAL, ModalOver<CDlgPXA270Manual>(), CancelEnabled},
    {L"pxa270_filter", ce::soc::Chip::PXA27x, IDD_PXA270_FILTER, ModalOver<CDlgPXA270Filter>(), CancelEnabled},
    {L"s3c_speeds", ce::soc::Chip::S3C2440A, IDD_S3C_SPEEDS, [](CCorvantaDlg& m) { m.OpenS3CSpeeds(); }, S3CListed},
    {L"s3c_manual", ce::soc::Chip::S3C2440A, IDD_S3C_MANUAL, ModalOver<CDlgS3CManual>(), CancelEnabled},
    {L"s3c_filter", ce::soc::Chip::S3C2440A, IDD_S3C_FILTER, ModalOver<CDlgS3CFilter>(), CancelEnabled},
    {L"omap_speeds", ce::soc::Chip::OMAP850, IDD_OMAP_SPEEDS, [](CCorvantaDlg& m) { m.OpenOMAPSpeeds(); },
     FamilyListed},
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
