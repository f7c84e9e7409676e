// The device shell's Today screen: the items the registry lists, below the
// shell's task bar (with its start and close buttons) and over its other
// windows, polled as the shell polls them and rebuilt when the item list
// changes (WM_SETTINGCHANGE 0xF2). The profile's [today] PollMs sets the period.
#include "ceplatform.h"

#include "ce/agent.h"
#include "ce/shellbars.h"
#include "ce/today.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int top = ce::CShellBars::Scale(ce::kTaskBarLogicalHeight);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // When tests switch the agent on, it watches this thread's windows from the
    // start: items ask their questions with plain message boxes.
    ce::agent::Enabled();
    ce::CShellBars shell;
    shell.Create(true);
    ce::CTodayHost host;
    host.QuitOnDestroy(true);
    if (!host.Create(0, top, width, height - top))
        return 1;
    host.LoadFromRegistry();
    host.SetPollPeriod((UINT)ce::ProfileInt(L"today", L"PollMs", 2000));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
