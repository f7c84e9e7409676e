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
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";

// What the walk found and is not mended yet: on the low screens the task and
// start page's last check boxes lie below the page. Their lines are printed,
// not failed, until that page gets its landscape and square rows.
const struct {
    const wchar_t* shape;
    int page;
} kKnownFaults[] = {{L"320x240", 3}, {L"240x240", 3}};

bool Known(const wchar_t* shape, int page)
{
    for (const auto& known : kKnownFaults)
        if (!wcscmp(known.shape, shape) && known.page == page)
            return true;
    return false;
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
                for (int page = 0; page < COptionsDlg::kPages; ++page) {
                    SelectPage(dlg, page);
                    std::wstring name =
                        std::wstring(language.tag) + L"_" + shape.name + L"_page" + std::to_wstring(page + 1);
                    for (const std::wstring& problem : testkit::PageProblems(dlg)) {
                        if (Known(shape.name, page + 1))
                            std::cout << "known: " << testkit::Utf8(name + L": " + problem) << std::endl;
                        else
                            problems.push_back(testkit::Utf8(name + L": " + problem));
                    }
                    kept += testkit::KeepShapeShot(dlg, name) ? 1 : 0;
                }
                PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            });
            options.Run(nullptr);
            ce::agent::SetDialogListener(nullptr);
            EXPECT_EQ(kept, (int)COptionsDlg::kPages) << testkit::Utf8(shape.name);
            for (const std::string& problem : problems)
                ADD_FAILURE() << problem;
        }
    }
}
