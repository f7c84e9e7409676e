// The launcher's settings dialog, each of its pages, at every screen shape,
// in English and in German (the longest texts): everything on the screen,
// whole and reachable, and a picture of each for a person to look at.
#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "OptionsDlg.h"
#include "OptionsResource.h"
#include "QLCmnDefs.h"

#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";

// What each page holds for a person to use, whatever the shape and language.
const std::vector<int> kPageControls[] = {
    {IDC_TAB_LIST, IDC_ADD_TAB, IDC_EDIT_TAB, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_DELETE_TAB},
    {IDC_TITLE_SHOW, IDC_LARGE_TITLE, IDC_USE_CURRENT_HEIGHT, IDC_USE_TRANSITION},
    {IDC_TASK_NOTE, IDC_TASK_BUTTON, IDC_TAP_X_CLOSES, IDC_SHOW_SYNC, IDC_AUTO_CLOSE_LABEL, IDC_AUTO_CLOSE,
     IDC_AUTO_CLOSE_UNIT, IDC_SHOW_START, IDC_TAP_N_HOLD, IDC_OLD_START},
};

// The page in view: the shown dialog inside the tab control.
HWND ShownPage(HWND dlg)
{
    HWND tabs = GetDlgItem(dlg, IDC_OPTIONS_TABS);
    for (HWND h = GetWindow(tabs, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h))
            return h;
    return nullptr;
}

// A control the page should show that is hidden or has no size: the walk
// passes over such a control, a person just does not find it.
std::vector<std::wstring> MissingControls(HWND dlg, int page)
{
    std::vector<std::wstring> missing;
    HWND shown = ShownPage(dlg);
    if (!shown)
        return {L"no page shown"};
    for (int id : kPageControls[page]) {
        HWND h = GetDlgItem(shown, id);
        RECT r = {};
        if (!h || !IsWindowVisible(h) || !GetWindowRect(h, &r) || IsRectEmpty(&r))
            missing.push_back(std::to_wstring(id) + L": not shown");
    }
    return missing;
}

void SetLanguage(DWORD language)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kLocaleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Locale", 0, REG_DWORD, (const BYTE*)&language, sizeof(language));
    RegCloseKey(key);
}

// The page of that tab brought up, as a tap on the tab does.
void SelectPage(HWND dlg, int page)
{
    HWND tabs = GetDlgItem(dlg, IDC_OPTIONS_TABS);
    NMHDR header = {tabs, IDC_OPTIONS_TABS, (UINT)TCN_SELCHANGING};
    SendMessageW(dlg, WM_NOTIFY, IDC_OPTIONS_TABS, (LPARAM)&header);
    SendMessageW(tabs, TCM_SETCURSEL, page, 0);
    header.code = (UINT)TCN_SELCHANGE;
    SendMessageW(dlg, WM_NOTIFY, IDC_OPTIONS_TABS, (LPARAM)&header);
}

class OptionsShapes : public testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        LauncherShared().m_hModule = GetModuleHandleW(nullptr);
        // Two tabs, one with a long title, for the tabs page's list.
        CLauncherSettings settings;
        settings.AppendTab(L"Main", 5, 1, 0, nullptr);
        settings.AppendTab(L"Programme und Einstellungen", 5, 1, 0, nullptr);
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
    }
};

}  // namespace

TEST_F(OptionsShapes, EveryPageFitsEveryShapeInEnglishAndGerman)
{
    const struct {
        DWORD language;
        const wchar_t* tag;
    } languages[] = {{9, L"en"}, {7, L"de"}};
    for (const auto& language : languages) {
        SetLanguage(language.language);
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            testkit::CScreenShape screen(shape);
            std::vector<std::string> problems;
            int kept = 0;
            COptionsDlg options;
            ce::agent::SetDialogListener([&](HWND dlg, UINT templateId) {
                if (templateId != IDD_OPTIONS)
                    return;
                // The dialog is made before it is shown: walk it once it is in front.
                testkit::When(
                    dlg, [dlg] { return testkit::InFront(dlg); },
                    [&, dlg] {
                        for (int page = 0; page < COptionsDlg::kPages; ++page) {
                            SelectPage(dlg, page);
                            std::wstring name =
                                std::wstring(language.tag) + L"_" + shape.name + L"_page" + std::to_wstring(page + 1);
                            for (const std::wstring& problem : testkit::PageProblems(dlg))
                                problems.push_back(testkit::Utf8(name + L": " + problem));
                            for (const std::wstring& problem : MissingControls(dlg, page))
                                problems.push_back(testkit::Utf8(name + L": " + problem));
                            kept += testkit::KeepShapeShot(dlg, name) ? 1 : 0;
                        }
                        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    });
            });
            options.Run(nullptr);
            ce::agent::SetDialogListener(nullptr);
            EXPECT_EQ(kept, (int)COptionsDlg::kPages) << testkit::Utf8(shape.name);
            for (const std::string& problem : problems)
                ADD_FAILURE() << problem;
        }
    }
}
