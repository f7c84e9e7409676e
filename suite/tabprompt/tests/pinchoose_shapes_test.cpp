// pinchoose's page at every screen shape, in English and in German (the
// longest texts): everything on the screen, whole and reachable, and a
// picture of each for a person to look at.
#include "LauncherSettings.h"
#include "TabPromptDlg.h"
#include "TabPromptResource.h"

#include "ce/agent.h"
#include "ce/shellbars.h"
#include "testkit/clicks.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";

void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(key);
}

void SetText(const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    SetValue(path, name, REG_SZ, text.c_str(), (DWORD)((text.size() + 1) * sizeof(wchar_t)));
}

void SetDword(const std::wstring& path, const wchar_t* name, DWORD value)
{
    SetValue(path, name, REG_DWORD, &value, sizeof(value));
}

bool HasValue(const std::wstring& path, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

class PinchooseShapes : public testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        // Two link tabs, one with a long title, and the pending link.
        const wchar_t* titles[] = {L"Main", L"Programme und Einstellungen"};
        for (int i = 0; i < 2; ++i) {
            std::wstring tab = std::wstring(LAUNCHER_KEY) + L"\\Tab" + std::to_wstring(i);
            SetDword(tab, L"TitleType", 0);
            SetText(tab, L"Title", titles[i]);
            SetDword(tab, L"TitleID", 2);
        }
        std::string link = testkit::ReadBytes(testkit::Env(L"PINCHOOSE_DATA") + L"\\link.bin");
        ASSERT_FALSE(link.empty());
        SetValue(LAUNCHER_KEY, L"Link", REG_BINARY, link.data(), (DWORD)link.size());
        CTabPromptDlg::RegisterDialogClass(GetModuleHandleW(nullptr));
    }
    void TearDown() override
    {
        ce::agent::SetDialogListener(nullptr);
        RegDeleteKeyW(HKEY_CURRENT_USER, LAUNCHER_KEY);
        RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
    }
};

}  // namespace

TEST_F(PinchooseShapes, ThePageFitsEveryShapeInEnglishAndGerman)
{
    const struct {
        DWORD language;
        const wchar_t* tag;
    } languages[] = {{9, L"en"}, {7, L"de"}};
    for (const auto& language : languages) {
        SetDword(kLocaleKey, L"Locale", language.language);
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            std::wstring name = std::wstring(language.tag) + L"_" + shape.name;
            SCOPED_TRACE(testkit::Utf8(name));
            testkit::CScreenShape screen(shape);
            std::vector<std::wstring> problems;
            bool shown = false, kept = false;
            ce::agent::SetDialogListener([&](HWND dlg, UINT templateId) {
                if (templateId != IDD_TABPROMPT)
                    return;
                // The page is made before it is shown: walk it once it is in front.
                testkit::When(
                    dlg, [dlg] { return testkit::InFront(dlg); },
                    [&, dlg] {
                        shown = true;
                        problems = testkit::PageProblems(dlg);
                        kept = testkit::KeepShapeShot(dlg, name);
                        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    });
            });
            CTabPromptDlg dlg;
            dlg.DoModal(nullptr, GetModuleHandleW(nullptr), IDD_TABPROMPT);
            ce::agent::SetDialogListener(nullptr);
            EXPECT_TRUE(shown);
            EXPECT_TRUE(kept);
            for (const std::wstring& problem : problems)
                ADD_FAILURE() << testkit::Utf8(problem);
        }
    }
}

// The page shows OK in the title bar: a tap there files the link into the
// chosen tab, as the page's OK does.
TEST_F(PinchooseShapes, ATapOnTheTitleBarsOkFilesTheLink)
{
    static bool s_bLeftOpen = false;
    s_bLeftOpen = false;
    ce::CShellBars bars;
    ASSERT_TRUE(bars.Create(false));
    RECT bar;
    GetWindowRect(bars.TaskBar(), &bar);
    int button = ce::CShellBars::Scale(ce::kCloseButtonLogicalWidth);
    POINT tap = {bar.right - button / 2, (bar.top + bar.bottom) / 2};
    bool tapped = false;
    ce::agent::SetDialogListener([&](HWND dlg, UINT templateId) {
        if (templateId != IDD_TABPROMPT)
            return;
        HWND list = GetDlgItem(dlg, IDC_TABPROMPT_LIST);
        std::vector<std::wstring> titles = testkit::ListTexts(list, 1);
        for (size_t row = 0; row < titles.size(); ++row)
            if (titles[row] == L"Main")
                testkit::SelectRow(list, (int)row);
        // A page the tap leaves open is ended at the deadline, so that the test goes on.
        SetTimer(dlg, 0x5151, testkit::kDeadlineMs, [](HWND d, UINT, UINT_PTR, DWORD) {
            s_bLeftOpen = true;
            PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        // The page is made before it is shown: tap once it is in front and
        // the bar shows its OK, as a person would see it.
        testkit::When(
            dlg, [dlg] { return IsWindowVisible(dlg) && GetForegroundWindow() == dlg && ce::ShowsTitleBarOk(dlg); },
            [&tapped, tap] { tapped = testkit::TapAt(tap); });
    });
    CTabPromptDlg dlg;
    dlg.DoModal(nullptr, GetModuleHandleW(nullptr), IDD_TABPROMPT);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(s_bLeftOpen) << "the tap left the page open";
    EXPECT_TRUE(HasValue(std::wstring(LAUNCHER_KEY) + L"\\Tab0", L"Name0")) << "the link was not filed";
}
