// Ampdeck.exe: the power panel. A second start hands its page to the running one.
#include "PanelFrame.h"
#include "AmpdeckResource.h"
#include "QLLocale.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CLocale locale;
    locale.Initialise();
    // The device hands a program its arguments only.
    int page = StartPageFromCommandLine(GetCommandLineW());
    if (!InitInstance(instance, showCommand, page)) {
        CoUninitialize();
        return 0;
    }
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_AMPDECK_ACCEL));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The keys are the frame's, whichever of its windows has the focus.
        if (!TranslateAcceleratorW(g_PanelHost.m_hFrame, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    CoUninitialize();
    return (int)msg.wParam;
}
