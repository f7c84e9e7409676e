// The program entry that programs built on the library get by linking it.
#include "afxwin.h"

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow)
{
#ifdef GetCommandLineW
    // The device's command line already holds the arguments only.
    LPWSTR args = ::GetCommandLineW();
#else
    LPWSTR args = const_cast<LPWSTR>(AfxArgumentsOnly(::GetCommandLineW()));
#endif
    return AfxWinMain(hInstance, hPrevInstance, args, nCmdShow);
}
