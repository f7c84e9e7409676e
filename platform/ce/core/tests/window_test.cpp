// A real dialog on the test display, driven by a timer and a button click.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>

namespace {

constexpr WORD kButtonId = 1001;
constexpr UINT_PTR kTimerId = 7;

// Dialog template built in memory: one push button.
std::vector<WORD> MakeTemplate()
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const wchar_t* s) {
        do
            t.push_back(*s);
        while (*s++);
    };
    auto align = [&] {
        if (t.size() % 2)
            t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    dword(0);
    t.push_back(1);  // one control
    t.push_back(0);
    t.push_back(0);
    t.push_back(120);
    t.push_back(60);
    t.push_back(0);
    t.push_back(0);  // no menu, default class
    text(L"Smoke");
    t.push_back(8);
    text(L"Tahoma");
    align();
    dword(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    dword(0);
    t.push_back(10);
    t.push_back(10);
    t.push_back(50);
    t.push_back(14);
    t.push_back(kButtonId);
    t.push_back(0xFFFF);
    t.push_back(0x0080);  // button class
    text(L"Go");
    t.push_back(0);  // no creation data
    return t;
}

struct State {
    int ticks = 0;
    bool clicked = false;
};

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* s = reinterpret_cast<State*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        SetTimer(dlg, kTimerId, 10, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wp == kTimerId && ++s->ticks == 2) {
            KillTimer(dlg, kTimerId);
            SendDlgItemMessageW(dlg, kButtonId, BM_CLICK, 0, 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == kButtonId && HIWORD(wp) == BN_CLICKED) {
            s->clicked = true;
            EndDialog(dlg, 42);
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace

TEST(Window, DialogEndsWithCodeAfterTimerClicksButton)
{
    std::vector<WORD> tmpl = MakeTemplate();
    State state;
    SetLastError(0xdeadbeef);
    INT_PTR rc = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()),
                                         nullptr, Proc, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(42, rc) << "error " << GetLastError();
    EXPECT_EQ(2, state.ticks);
    EXPECT_TRUE(state.clicked);
}
