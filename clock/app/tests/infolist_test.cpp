// The main dialog's info list as a finger uses it: a single tap opens a row's
// dialog, or in double-tap mode only a double tap does and a single tap shows
// the row's help.
#include "app_fixture.h"

#include "ce/agent.h"
#include "ce/shell.h"
#include "testkit/pump.h"

#include <commctrl.h>

namespace {

HWND g_main = nullptr;
HWND g_opened = nullptr;

// Ends the dialog a row opened, from inside its own modal loop.
void CALLBACK CloseOpenedDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND h = GetActiveWindow();
    if (!h || h == g_main)
        return;
    KillTimer(nullptr, id);
    g_opened = h;
    PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
}

void Tap(HWND list, LPARAM at, bool twice)
{
    ce::SetNextGesture(0);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    if (twice) {
        PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
    }
}

}  // namespace

using InfoListTest = AppTest;

TEST_F(InfoListTest, RowsOpenByTheActivationSetting)
{
    struct Case {
        DWORD dblClickActivation;
        bool twice;
        bool opens;
    } const cases[] = {
        {0, false, true},
        {1, false, false},
        {1, true, true},
    };
    for (const Case& c : cases) {
        SetProfile(L"DblClickActivation", c.dblClickActivation);
        g_opened = nullptr;
        std::wstring help;
        RunProgram([&](CCorvantaDlg& dlg) {
            g_main = dlg.m_hWnd;
            HWND list = GetDlgItem(dlg.m_hWnd, IDC_INFO_LIST);
            // Row 2 on a PXA25x device: the CPU load monitor.
            RECT r;
            ASSERT_TRUE(ListView_GetItemRect(list, 2, &r, LVIR_ICON));
            UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseOpenedDialog);
            Tap(list, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2), c.twice);
            if (c.opens)
                EXPECT_TRUE(testkit::PumpUntil([] { return g_opened != nullptr; }));
            else
                EXPECT_TRUE(testkit::PumpUntil(
                    [&] { return !ce::agent::ReadControl(dlg.m_hWnd, IDC_HELP_TEXT).text.empty(); }));
            testkit::PumpMessages();
            help = ce::agent::ReadControl(dlg.m_hWnd, IDC_HELP_TEXT).text;
            KillTimer(nullptr, timer);
        });
        EXPECT_EQ(g_opened != nullptr, c.opens) << "double-tap mode " << c.dblClickActivation;
        EXPECT_FALSE(help.empty()) << "the tapped row's help shows";
    }
}
