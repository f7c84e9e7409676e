// Ampdeck.exe in the device: its switches, the hand-over of a second start,
// its keys, and how long a start and a hand-over take.
#include "panel_kit.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <ceplatform.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

using ::testing::ElementsAre;

namespace {

const UINT kShowPage = WM_USER + 32;

struct Started {
    PROCESS_INFORMATION pi = {};
    DWORD startTick = 0;
};

Started Start(const std::wstring& arguments)
{
    Started s;
    std::wstring command = arguments;
    STARTUPINFOW si = {sizeof(si)};
    s.startTick = GetTickCount();
    EXPECT_TRUE(CreateProcessW(L"\\Windows\\Ampdeck.exe", arguments.empty() ? nullptr : &command[0], nullptr, nullptr,
                               FALSE, 0, nullptr, nullptr, &si, &s.pi));
    return s;
}

HWND WaitForFrame()
{
    HWND frame = nullptr;
    testkit::PumpUntil([&] { return (frame = FindWindowW(panelkit::kFrameClass, panelkit::kFrameTitle)) != nullptr; });
    return frame;
}

// The window the call at index made, once it is on screen.
bool WaitUntilShown(int index)
{
    const std::string text = panelkit::Calls(index)[0].text;
    HWND window = (HWND)(UINT_PTR)std::stoull(text.substr(text.find_last_of('\t') + 1));
    return testkit::PumpUntil([&] { return IsWindowVisible(window) != FALSE; });
}

// Closes the program with its close command and waits for it.
int Close(Started& s, HWND frame)
{
    PostMessageW(frame, WM_COMMAND, IDOK, 0);
    return testkit::RunToEnd(s.pi);
}

void PressWithControl(HWND frame, BYTE key)
{
    SetForegroundWindow(frame);
    testkit::PumpUntil([&] { return GetForegroundWindow() == frame; });
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = key;
    in[2].ki.wVk = key;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { panelkit::SetInstallDir(panelkit::Plugins()); }
};

}  // namespace

TEST_F(ProgramTest, EachSwitchOpensItsPageAndAnythingElseTheTimePage)
{
    struct Case {
        const wchar_t* arguments;
        const char *created, *released;  // the page's window, and the last teardown call
    } cases[] = {
        {L"-tr", "Gridwatt.dll\tPwrCreate\t3", "Gridwatt.dll\tPwrDestroy"},
        {L"-be", "Gridwatt.dll\tPwrCreate\t4", "Gridwatt.dll\tPwrDestroy"},
        {L"-sy", "Gridwatt.dll\tPwrCreate\t2", "Gridwatt.dll\tPwrDestroy"},
        {L"-bk", "Backglow.dll\tPwrCreate\t0", "Backglow.dll\tPwrDestroy"},
        {L"-TR", "Horalume.dll\tPwrCreate\t5", "Horalume.dll\tHLUninitialize"},
        {L" -tr", "Horalume.dll\tPwrCreate\t5", "Horalume.dll\tHLUninitialize"},
        {L"-tr -be", "Horalume.dll\tPwrCreate\t5", "Horalume.dll\tHLUninitialize"},
        {L"", "Horalume.dll\tPwrCreate\t5", "Horalume.dll\tHLUninitialize"},
    };
    for (const Case& c : cases) {
        size_t first = panelkit::CallCount();
        Started s = Start(c.arguments);
        HWND frame = WaitForFrame();
        ASSERT_NE(frame, nullptr);
        int created = panelkit::WaitForCall(c.created, first);
        EXPECT_GE(created, 0) << testkit::Utf8(c.arguments);
        if (created >= 0)
            EXPECT_EQ(panelkit::Calls(created)[0].pid, s.pi.dwProcessId);
        EXPECT_EQ(Close(s, frame), 0);
        // The one window made is released at the end; the show call is never made.
        std::vector<std::string> calls = panelkit::Texts(panelkit::Calls(first));
        for (const std::string& call : calls)
            EXPECT_EQ(call.find("PwrShow"), std::string::npos);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.released) << testkit::Utf8(c.arguments);
    }
}

TEST_F(ProgramTest, ASecondStartHandsItsPageToTheRunningPanelAndEnds)
{
    size_t first = panelkit::CallCount();
    Started running = Start(L"-sy");
    HWND frame = WaitForFrame();
    ASSERT_NE(frame, nullptr);
    int clean = panelkit::WaitForCall("Gridwatt.dll\tPwrCreate\t2", first);
    ASSERT_GE(clean, 0);
    ASSERT_TRUE(WaitUntilShown(clean));
    std::cout << "start to the first page shown: " << GetTickCount() - running.startTick << " ms" << std::endl;

    Started second = Start(L"-bk");
    EXPECT_EQ(testkit::RunToEnd(second.pi), 0);
    int light = panelkit::WaitForCall("Backglow.dll\tPwrCreate\t0", first);
    ASSERT_GE(light, 0);
    ASSERT_TRUE(WaitUntilShown(light));
    std::cout << "second start to its page shown in the running panel: " << GetTickCount() - second.startTick << " ms"
              << std::endl;
    for (const panelkit::Call& call : panelkit::Calls(first))
        EXPECT_EQ(call.pid, running.pi.dwProcessId) << call.text;

    // A second start without a switch only raises the running panel.
    size_t before = panelkit::CallCount();
    Started plain = Start(L"");
    EXPECT_EQ(testkit::RunToEnd(plain.pi), 0);
    EXPECT_EQ(panelkit::CallCount(), before);

    EXPECT_EQ(Close(running, frame), 0);
    EXPECT_THAT(panelkit::Texts(panelkit::Calls(before)),
                ElementsAre("Gridwatt.dll\tPwrDestroy", "Backglow.dll\tPwrDestroy"));
}

TEST_F(ProgramTest, CtrlAOpensAboutAndCtrlQEndsTheProgram)
{
    std::wstring agentLog = testkit::Artifact(L"ampdeck\\agent.log");
    DeleteFileW(agentLog.c_str());
    SetEnvironmentVariableW(L"CE_AGENT", L"1");
    SetEnvironmentVariableW(L"CE_AGENT_LOG", agentLog.c_str());
    Started s = Start(L"-ho");
    SetEnvironmentVariableW(L"CE_AGENT", nullptr);
    SetEnvironmentVariableW(L"CE_AGENT_LOG", nullptr);
    HWND frame = WaitForFrame();
    ASSERT_NE(frame, nullptr);
    PressWithControl(frame, 'A');
    EXPECT_TRUE(testkit::WaitForText(agentLog, "dialog 103", s.pi.hProcess));
    HWND about = nullptr;
    testkit::PumpUntil([&] { return (about = FindWindowW(nullptr, L"About Ampdeck")) != nullptr; });
    ASSERT_NE(about, nullptr);
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    testkit::PumpUntil([&] { return !IsWindow(about); });
    PressWithControl(frame, 'Q');
    EXPECT_EQ(testkit::RunToEnd(s.pi), 0);
}
