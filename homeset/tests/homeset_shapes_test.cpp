// homeset's only page, its question, at every screen shape (it ships in
// English only): everything on the screen, whole and reachable, a picture of
// each for a person to look at, and each answer given by a tap on its button.
#include <ceplatform.h>

#include "home_page.h"
#include "testkit/clicks.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HomesetShapes, TheQuestionFitsEveryShapeAndEachAnswerTakesATap)
{
    const std::wstring portal = PORTAL_START_PAGE;
    const struct {
        int answer;
        const wchar_t* tag;
        bool setsHome;
    } answers[] = {{IDYES, L"yes", true}, {IDNO, L"no", false}};
    for (const auto& answer : answers) {
        for (const testkit::ScreenShape& shape : testkit::kScreenShapes) {
            std::wstring name = std::wstring(shape.name) + std::wstring(L"_") + std::wstring(answer.tag);
            SCOPED_TRACE(testkit::Utf8(name));
            testkit::CScreenShape screen(shape);
            // A first start, with another home page: it asks.
            RegDeleteKeyW(HKEY_CURRENT_USER, kWayvoKey);
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAboutUrlsKey);
            STARTUPINFOW si = {sizeof(si)};
            PROCESS_INFORMATION pi = {};
            ASSERT_TRUE(CreateProcessW(L"\\Windows\\homeset.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                       nullptr, &si, &pi));
            HWND box = nullptr;
            ASSERT_TRUE(testkit::PumpUntil([&] {
                box = FindWindowW(L"#32770", L"Wayvo");
                return box || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
            }));
            ASSERT_TRUE(box) << "no question";
            ASSERT_TRUE(testkit::PumpUntil([&] { return IsWindowVisible(box) && GetDlgItem(box, answer.answer); }));
            // The box is homeset's own window: it may not have painted all of itself yet.
            std::vector<std::wstring> problems;
            testkit::PumpUntil([&] { return (problems = testkit::PageProblems(box)).empty(); }, 30000);
            for (const std::wstring& problem : problems)
                ADD_FAILURE() << testkit::Utf8(problem);
            EXPECT_TRUE(testkit::KeepShapeShot(box, name));
            HWND button = GetDlgItem(box, answer.answer);
            RECT rc;
            GetWindowRect(button, &rc);
            EXPECT_TRUE(testkit::TapAt(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
            bool ended = testkit::PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; });
            if (!ended) {
                ADD_FAILURE() << "the tap on the answer left the question open";
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer.answer, BN_CLICKED), 0);
            }
            DWORD code = 1;
            WaitForSingleObject(pi.hProcess, testkit::kDeadlineMs);
            GetExitCodeProcess(pi.hProcess, &code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            EXPECT_EQ(code, 0u);
            EXPECT_EQ(HomePage() == portal, answer.setsHome);
        }
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kWayvoKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAboutUrlsKey);
}
