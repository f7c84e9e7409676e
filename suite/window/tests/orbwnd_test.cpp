// COrbWnd: one procedure for windows and dialogs, messages to virtual handlers.
#include "OrbWnd.h"

#include "ce/agent.h"

#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const UINT kDialogId = 100;

// Records which handler each message reached.
class CRecordingWnd : public COrbWnd {
public:
    std::vector<std::string> m_calls;
    POINT m_lastPoint = {};

protected:
    LRESULT OnSize(HWND, WPARAM, LPARAM) override { return Note("size"); }
    LRESULT OnTimer(HWND, WPARAM, LPARAM) override { return Note("timer"); }
    LRESULT OnCommand(HWND, WPARAM, LPARAM) override { return Note("command"); }
    LRESULT OnUser(HWND, UINT msg, WPARAM, LPARAM) override { return Note("user " + std::to_string(msg)); }
    LRESULT OnKeyDown(HWND, WPARAM, LPARAM) override { return Note("keydown"); }
    LRESULT OnLButtonDown(HWND, POINT& pt) override { return Point("down", pt); }
    LRESULT OnLButtonUp(HWND, POINT& pt) override { return Point("up", pt); }
    LRESULT OnMouseMove(HWND, POINT& pt) override { return Point("move", pt); }

private:
    LRESULT Note(const std::string& what)
    {
        m_calls.push_back(what);
        return 5;
    }
    LRESULT Point(const std::string& what, POINT& pt)
    {
        m_lastPoint = pt;
        return Note(what);
    }
};

int CountTopLevel(const wchar_t* cls, const wchar_t* title)
{
    int n = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, cls, title); w; w = FindWindowExW(nullptr, w, cls, title))
        ++n;
    return n;
}

}  // namespace

TEST(OrbWnd, MessagesReachTheirHandlersWithUnsignedPenCoordinates)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, nullptr, GetModuleHandleW(nullptr), nullptr, 0, 0, 100, 100, 0, WS_POPUP));
    wchar_t cls[64] = L"", title[64] = L"";
    GetClassNameW(wnd.m_hWnd, cls, 64);
    GetWindowTextW(wnd.m_hWnd, title, 64);
    EXPECT_STREQ(cls, L"OrbClassDefault");
    EXPECT_STREQ(title, L"OrbWndDefault");

    struct Case {
        UINT msg;
        LPARAM lParam;
        const char* call;
        LONG x, y;
    } cases[] = {
        {WM_LBUTTONDOWN, MAKELPARAM(-1, 40000), "down", 65535, 40000},
        {WM_LBUTTONUP, MAKELPARAM(32768, 3), "up", 32768, 3},
        {WM_MOUSEMOVE, MAKELPARAM(12, -2), "move", 12, 65534},
        {WM_TIMER, 0, "timer", 0, 0},
        {WM_COMMAND, 0, "command", 0, 0},
        {WM_KEYDOWN, 0, "keydown", 0, 0},
        {WM_USER + 5, 0, "user 1029", 0, 0},
    };
    for (const Case& c : cases) {
        wnd.m_calls.clear();
        wnd.m_lastPoint = {};
        EXPECT_EQ(SendMessageW(wnd.m_hWnd, c.msg, 0, c.lParam), 5) << c.call;
        ASSERT_EQ(wnd.m_calls.size(), 1u) << c.call;
        EXPECT_EQ(wnd.m_calls[0], c.call);
        EXPECT_EQ(wnd.m_lastPoint.x, c.x) << c.call;
        EXPECT_EQ(wnd.m_lastPoint.y, c.y) << c.call;
    }
    // After WM_DESTROY the object lets go of the window.
    HWND hwnd = wnd.m_hWnd;
    DestroyWindow(hwnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_TRUE(wnd.Destroy());
    // The class went with the object's window: a new object registers it again.
    CRecordingWnd again;
    EXPECT_TRUE(again.Create(L"Again", nullptr, GetModuleHandleW(nullptr), nullptr, 0, 0, 10, 10, 0, WS_POPUP));
}

TEST(OrbWnd, CreateWithTheNameOfARunningWindowRaisesIt)
{
    CRecordingWnd first, second;
    HINSTANCE module = GetModuleHandleW(nullptr);
    ASSERT_TRUE(first.Create(L"Only one", nullptr, module, L"OrbTestClass", 0, 0, 50, 50, 0, WS_POPUP | WS_VISIBLE));
    EXPECT_TRUE(second.Create(L"Only one", nullptr, module, L"OrbTestClass", 0, 0, 50, 50, 0, WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(CountTopLevel(L"OrbTestClass", L"Only one"), 1);
}

TEST(OrbWnd, ASecondDoModalRaisesTheRunningDialog)
{
    CRecordingWnd dlg;
    int shown = 0;
    INT_PTR second = 0;
    ce::agent::SetDialogListener([&](HWND hwnd, UINT id) {
        if (id != kDialogId)
            return;
        ++shown;
        // A second tap on the command that opened it.
        second = dlg.DoModal(nullptr, GetModuleHandleW(nullptr), kDialogId);
        EXPECT_EQ(dlg.m_hWnd, hwnd);
        ce::agent::EndWith(hwnd, 42);
    });
    EXPECT_EQ(dlg.DoModal(nullptr, GetModuleHandleW(nullptr), kDialogId), 42);
    ce::agent::SetDialogListener(nullptr);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(OrbWnd, DestroyClosesAModelessDialog)
{
    CRecordingWnd dlg;
    ASSERT_TRUE(dlg.DoModeless(nullptr, GetModuleHandleW(nullptr), kDialogId));
    HWND hwnd = dlg.m_hWnd;
    EXPECT_EQ(ce::agent::TemplateId(hwnd), kDialogId);
    EXPECT_TRUE(dlg.Destroy());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(dlg.DoModeless(nullptr, GetModuleHandleW(nullptr), 999));
}
