// setup's licence agreement, as the package installer shows it, at every
// screen shape, in English and in German (the longest texts): everything on
// the screen, whole and reachable, and a picture of each for a person.
#include <ceplatform.h>

#include "SetupResource.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kLocaleKey[] = L"SOFTWARE\\Nexalor\\QLX";
const wchar_t kInstalledMarker[] = L"\\windows\\zmhelp.htp";
// The harness ends with 10 + the export's result; 1 is a declined agreement.
const int kDeclined = 11;

void SetLanguage(DWORD language)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kLocaleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Locale", 0, REG_DWORD, (const BYTE*)&language, sizeof(language));
    RegCloseKey(key);
}

// The process's visible dialog, if it shows one.
HWND DialogOf(DWORD pid)
{
    struct Find {
        DWORD pid;
        HWND found;
    } find = {pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* f = (Find*)p;
            wchar_t cls[16] = L"";
            GetClassNameW(h, cls, 16);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == f->pid && IsWindowVisible(h) && !wcscmp(cls, L"#32770")) {
                f->found = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}

}  // namespace

TEST(SetupShapes, TheAgreementFitsEveryShapeInEnglishAndGerman)
{
    DeleteFileW(kInstalledMarker);
    const struct {
        DWORD language;
        const wchar_t* tag;
    } languages[] = {{9, L"en"}, {7, L"de"}};
    for (const auto& language : languages) {
        SetLanguage(language.language);
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            std::wstring name = std::wstring(language.tag) + L"_" + shape.name;
            SCOPED_TRACE(testkit::Utf8(name));
            testkit::CScreenShape screen(shape);
            std::wstring commandLine =
                L"\"" + testkit::Env(L"SETUP_HARNESS_DIR") + L"\\setup_harness.exe\" Install_Init";
            STARTUPINFOW si = {sizeof si};
            PROCESS_INFORMATION pi = {};
            ASSERT_TRUE(
                CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
            HWND dlg = nullptr;
            EXPECT_TRUE(testkit::PumpUntil([&] {
                wchar_t text[8] = L"";
                return (dlg = DialogOf(pi.dwProcessId)) != nullptr &&
                       GetDlgItemTextW(dlg, IDC_SETUP_AGREEMENT_TEXT, text, 8) > 0;
            }));
            if (dlg) {
                for (const std::wstring& problem : testkit::PageProblems(dlg))
                    ADD_FAILURE() << testkit::Utf8(problem);
                EXPECT_TRUE(testkit::KeepShapeShot(dlg, name));
                PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            EXPECT_EQ(testkit::RunToEnd(pi), kDeclined);
        }
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kLocaleKey);
}
